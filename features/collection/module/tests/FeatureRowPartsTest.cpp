// The parts the feature rows add around their managers: the frame's wake-ups (the offers'
// refresh and the power-ups' expiry sleep on them) and the power-ups' cache in the save.

#include "features/collection/module/PowerUpsCacheText.h"
#include "app/compose/RowsFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

// A clock kept in a local variable drives FrameWakeups, so time moves only when a test assigns
// `now`, and callbacks run from Poll and leave their trace in captured locals. The cache tests
// pass text instead: the output of WritePowerUpsCache, or hand-written JSON, is wrapped in a
// JsonText and handed by pointer to ReadPowerUpsCache. That reader returns a cache for malformed
// or null input too, so the checks look at which entries survived.
TEST(FrameWakeupsTest, WakesWhatIsDueInDueOrderAndNothingCancelled) {
    double now = 10.0;
    FrameWakeups wakeups([&now] { return now; });
    std::vector<std::string> woken;
    wakeups.After(3.0, [&] { woken.push_back("late"); });
    wakeups.After(1.0, [&] { woken.push_back("early"); });
    // Due at 12.0, before the poll at 12.5, so a cancel without effect would put "cancelled" right
    // after "early".
    const uint64_t cancelled = wakeups.After(2.0, [&] { woken.push_back("cancelled"); });
    wakeups.After(-5.0, [&] { woken.push_back("at once"); });  // a past due time is due now
    wakeups.Cancel(cancelled);

    wakeups.Poll();
    EXPECT_EQ(woken, std::vector<std::string>{"at once"});
    now = 12.5;
    wakeups.Poll();
    EXPECT_EQ(woken, (std::vector<std::string>{"at once", "early"}));
    now = 13.0;  // exactly due
    wakeups.Poll();
    EXPECT_EQ(woken, (std::vector<std::string>{"at once", "early", "late"}));
    EXPECT_EQ(wakeups.Pending(), 0u);
}

TEST(FrameWakeupsTest, AWakeMayCancelAnotherDueOrAskAgainForALaterFrame) {
    double now = 0.0;
    FrameWakeups wakeups([&now] { return now; });
    int first = 0, second = 0;
    uint64_t secondHandle = 0;
    // Captures by reference, so it sees the handle assigned to `secondHandle` further down and can
    // pass itself to After.
    std::function<void()> again = [&] {
        ++first;
        wakeups.Cancel(secondHandle);
        wakeups.After(0.0, again);  // at once again: the next frame's, never this one's
    };
    wakeups.After(1.0, again);
    // Same due time as `again` but added later, so it is still waiting when `again` cancels it in
    // the same Poll.
    secondHandle = wakeups.After(1.0, [&] { ++second; });
    now = 1.0;
    wakeups.Poll();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The clock has not moved: this runs the request made during the last Poll. Were it run in
    // that same Poll, `again` would keep renewing itself and Poll would not return.
    wakeups.Poll();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(wakeups.Pending(), 1u);
}

TEST(PowerUpsCacheTextTest, TheSavedCacheReadsBackAsItWasWritten) {
    PowerUpsInfoCache cache;
    cache.SetDurationPowerUp(PowerUpType::PowerUpCoins, 90.0);
    cache.SetDurationPowerUp(PowerUpType::PowerUpTimeCrateReduction, 0.5);
    cache.m_expiredPopupHiddenUntil = base::DateTime::ParseIso("2026-03-04T05:06:07Z");
    const base::JsonText text = base::JsonText::FromTrustedText(WritePowerUpsCache(cache));
    const PowerUpsInfoCache read = ReadPowerUpsCache(&text);
    EXPECT_EQ(read.m_powerUpTypeForDurationDictionary, cache.m_powerUpTypeForDurationDictionary);
    EXPECT_EQ(read.m_expiredPopupHiddenUntil.Ticks(), cache.m_expiredPopupHiddenUntil.Ticks());

    // A cache never hidden keeps the popup shown after the round trip.
    const base::JsonText fresh = base::JsonText::FromTrustedText(WritePowerUpsCache(PowerUpsInfoCache{}));
    EXPECT_EQ(ReadPowerUpsCache(&fresh).m_expiredPopupHiddenUntil.Ticks(), base::DateTime::MinValue.Ticks());
}

TEST(PowerUpsCacheTextTest, WhatCannotBeReadIsLeftOutAndTheRestKept) {
    struct Case {
        const char* text;
        double coinMinutes;  // the coins' minutes read back (0: none)
        size_t entries;
    };
    // In the fifth row only "1": 30 survives: "301" is dropped though numeric, "x" and "3x" are
    // not whole numbers, and "ten" is no duration. In the sixth, a bad date does not cost the 15.5
    // minutes.
    const Case cases[] = {
        {"", 0.0, 0},
        {"null", 0.0, 0},
        {"not json", 0.0, 0},
        {"[1, 2]", 0.0, 0},
        {R"({"m_powerUpTypeForDurationDictionary": {"1": 30, "301": 5, "x": 7, "2": "ten", "3x": 1}})", 30.0, 1},
        {R"({"m_powerUpTypeForDurationDictionary": {"1": 15.5}, "m_expiredPopupHiddenUntil": "no date"})", 15.5, 1},
        {R"({"m_powerUpTypeForDurationDictionary": [1, 2], "m_expiredPopupHiddenUntil": 4})", 0.0, 0},
    };
    for (const Case& c : cases) {
        const base::JsonText text = base::JsonText::FromTrustedText(c.text);
        const PowerUpsInfoCache read = ReadPowerUpsCache(&text);
        EXPECT_EQ(read.m_powerUpTypeForDurationDictionary.size(), c.entries) << c.text;
        // A missing entry reads as 0, so rows without coins expect 0.0.
        EXPECT_EQ(read.GetDurationPowerUp(PowerUpType::PowerUpCoins), c.coinMinutes) << c.text;
        EXPECT_EQ(read.m_expiredPopupHiddenUntil.Ticks(), base::DateTime::MinValue.Ticks()) << c.text;
    }
    // A null pointer, unlike the text "null" above, means there is no saved text at all.
    EXPECT_TRUE(ReadPowerUpsCache(nullptr).m_powerUpTypeForDurationDictionary.empty());
}

}  // namespace
}  // namespace pitlune::rows
