/*
 * Runs the spinner page on a real SpinnerState whose spin service only records what it is given. A
 * test presses a spin button, answers the stored callbacks itself and then checks the page's
 * counters, or the slot labels after another pass. The fixture loads the wheel before the page
 * starts, so that there are slots to tally against. The text helpers are tested apart, as static
 * functions without a fixture.
 */
#include "debug/meta/collection/DebugSpinner.h"

#include "base/JsonWire.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ContentMessages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <numeric>

namespace pitlune {
namespace {

using store::SpinnerState;

// A free wheel of series 1 with twelve slots paying 1 to 12 coins.
base::WireRecordArray<SpinnerDefinitionDTO> FreeWheel() {
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    // Each slot pays a different amount, so a coin reward points to exactly one slot. The shares
    // grow with the amount and add up to 78.
    for (int k = 1; k <= 12; ++k) {
        slots.push_back({{"rollChanceShares", k}, {"reward", {{"itemGUID", ""}, {"type", 0}, {"amount", k}}}});
    }
    base::WireRecordArray<SpinnerDefinitionDTO> out(std::in_place);
    out->push_back(base::ReadWire<SpinnerDefinitionDTO>(
        nlohmann::ordered_json{{"name", "free"}, {"series", 1}, {"slots", slots}}.dump(), "wheel"));
    return out;
}

// A reply with one reward that has the same type and item id as the wheel's slots, so the amount
// alone decides which slot it belongs to.
std::shared_ptr<SpinGameResponse> Won(int64_t coins) {
    return base::ReadWire<SpinGameResponse>(
        nlohmann::ordered_json{{"rewards", {{{"itemGUID", ""}, {"type", 0}, {"amount", coins}}}}}.dump(), "reply");
}

// The page asks for the spinner, the clock and the branding count through functions. That is why
// it can be built while the spinner pointer is still null, as long as the constructor body fills
// the pointer before Start.
class DebugSpinnerTest : public ::testing::Test {
protected:
    DebugSpinnerTest() {
        store::SpinnerServices services;
        services.spin = [this](Payload payload, std::shared_ptr<const ChangeContext>, store::SpinnerServices::SpinReply onReply,
                               FailureCallbackFn onFailure) {
            // The three lists grow together: index i holds the payload, the success callback and
            // the failure callback of the same spin.
            payloads.push_back(std::move(payload));
            replies.push_back(std::move(onReply));
            failures.push_back(std::move(onFailure));
            return true;
        };
        services.usesChanged = [] {};
        spinner = std::make_unique<SpinnerState>(services);
        spinner->GetRewardsFromContentLatest(FreeWheel());
        page.Start();
        harness.Open("Spinners");
    }

    testing::PanelHarness harness;
    std::unique_ptr<SpinnerState> spinner;
    std::vector<Payload> payloads;
    std::vector<store::SpinnerServices::SpinReply> replies;
    std::vector<FailureCallbackFn> failures;
    base::DateTime now = base::DateTime::ParseIso("2026-12-30T12:00:00Z");
    int32_t brandings = 1;
    DebugSpinner page{harness.gui,
                      {[this] { return spinner.get(); }, {}, [this] { return now; }, [] { return 1; },
                       [this] { return brandings; },
                       [](int32_t b) -> std::optional<std::string> {
                           // Branding 3 has no livery name, which gives the tests a way to reach
                           // the Player text.
                           if (b == 3) return std::nullopt;
                           return "Livery" + std::to_string(b);
                       },
                       {}}};
};

TEST_F(DebugSpinnerTest, HundredSpinsAreTalliedPerSlotAgainstTheServersRolls) {
    ASSERT_TRUE(harness.Press("Use 100 spins"));
    // All hundred requests go out at once, without waiting for a reply, and the remaining count
    // drops only as replies come in.
    ASSERT_EQ(replies.size(), 100u);
    EXPECT_EQ(payloads[0].at("rollType"), "free");
    EXPECT_EQ(page.NumSpinsRemaining(), 100);
    // Thirteen entries so that the coin amount itself is the index; entry 0 stays unused.
    std::vector<int32_t> rolled(13, 0);
    for (size_t i = 0; i < replies.size(); ++i) {
        // 7 and 12 share no factor, so twelve replies in a row hit all twelve amounts once. A
        // hundred replies make eight rounds plus four more, for 1, 8, 3 and 10 coins; the 12-coin
        // slot ends with 8 wins and the label reads 8 / 100 and 8%.
        const int64_t coins = static_cast<int64_t>(i * 7 % 12) + 1;
        ++rolled[static_cast<size_t>(coins)];
        replies[i](Won(coins));
    }
    EXPECT_EQ(page.NumSpinsRemaining(), 0);
    EXPECT_EQ(page.NumSpinsCompleted(), 100);
    const auto& results = *page.SpinResults();
    EXPECT_EQ(std::accumulate(results.begin(), results.end(), 0), 100);
    harness.Pass();
    // The 12-coin slot's label: its wins over all, the rate in "#.#", its stated share.
    const std::string label = "12 Coins: Won " + std::to_string(rolled[12]) + " / 100. Reward drop rate: " +
                              std::to_string(rolled[12]) + "%. Expected: ";
    bool found = false;
    // Searching backwards from position 0 makes this a prefix test; the expected share after the
    // prefix is not checked.
    for (const auto& item : harness.gui.Items()) found |= item.caption.rfind(label, 0) == 0;
    EXPECT_TRUE(found) << label;
    EXPECT_NE(harness.Find("Test Spin Rewards: 0 spins remaining."), nullptr);
}

TEST_F(DebugSpinnerTest, ARewardMatchingNoSlotIsNotCountedAndTheRateReadsADash) {
    ASSERT_TRUE(harness.Press("Use 100 spins"));
    // 999 coins fit no slot, and the next spin fails outright. Neither moves a counter, so the
    // rate has nothing to divide by and must show a dash instead of a not-a-number text.
    replies[0](Won(999));
    failures[1](500, "down");
    EXPECT_EQ(page.NumSpinsRemaining(), 100);
    EXPECT_EQ(page.NumSpinsCompleted(), 0);
    harness.Pass();
    bool dash = false, nan = false;
    for (const auto& item : harness.gui.Items()) {
        dash |= item.caption.find("Reward drop rate: -%") != std::string::npos;
        nan |= item.caption.find("nan") != std::string::npos || item.caption.find("NaN") != std::string::npos;
    }
    EXPECT_TRUE(dash);
    EXPECT_FALSE(nan);
}

TEST_F(DebugSpinnerTest, ResetWithoutASlotListDrawsNoSlotLabels) {
    ASSERT_TRUE(harness.Press("Reset Reward Counts"));
    harness.Pass();
    for (const auto& item : harness.gui.Items()) EXPECT_EQ(item.caption.find("Won "), std::string::npos) << item.caption;
    // A second press adds to the first: 100 and 100 leave 200 spins outstanding.
    ASSERT_TRUE(harness.Press("Use 100 spins"));
    ASSERT_TRUE(harness.Press("Use 100 spins"));
    EXPECT_EQ(replies.size(), 200u);
    EXPECT_EQ(page.NumSpinsRemaining(), 200);
}

TEST(DebugSpinnerTexts, HashDotHashCountdownAndLivery) {
    // One decimal after rounding, with needless zeros dropped on both sides of the point: 0.5
    // gives .5, 0.04 rounds to zero and gives an empty text, 99.96 rounds up to 100.
    const std::pair<float, const char*> numbers[] = {{0.0f, ""}, {12.5f, "12.5"}, {10.0f, "10"}, {33.333f, "33.3"},
                                                     {0.5f, ".5"}, {0.04f, ""}, {99.96f, "100"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(DebugSpinner::FormatHashDotHash(value), text) << value;

    const base::DateTime now = base::DateTime::ParseIso("2026-12-30T12:00:00Z");
    // A moment already past reads Ready, while exactly zero still counts as running. Whole days
    // fall away, so 25 hours show as 1h.
    const std::pair<base::TimeSpan, const char*> spans[] = {
        {base::TimeSpan::FromSeconds(-1), "Ready"},
        {base::TimeSpan(), "0h 0m 0s"},
        {base::TimeSpan::FromHours(25), "1h 0m 0s"},
        {base::TimeSpan::FromSeconds(3 * 3600 + 7 * 60 + 42), "3h 7m 42s"},
    };
    for (const auto& [span, text] : spans) EXPECT_EQ(DebugSpinner::Countdown(now + span, now), text) << text;

    const auto material = [](int32_t b) -> std::optional<std::string> {
        if (b == 3) return std::nullopt;
        return "Livery" + std::to_string(b);
    };
    // The arguments are the branding count, the offset and the name lookup. The second number in
    // brackets is the last index, count less one, held at 0 when there are no brandings. With five
    // brandings, offset 1 lands on 2, and offset 2 lands on 3, which has no name.
    EXPECT_EQ(DebugSpinner::LiveryLabel(0, 0, material), "Todays Livery: (0/0): Player");
    EXPECT_EQ(DebugSpinner::LiveryLabel(1, 0, material), "Todays Livery: (0/0): Player");
    EXPECT_EQ(DebugSpinner::LiveryLabel(5, 0, material), "Todays Livery: (0/4): Livery0");
    EXPECT_EQ(DebugSpinner::LiveryLabel(5, 1, material), "Todays Livery: (2/4): Livery2");  // branding 1 never shows
    EXPECT_EQ(DebugSpinner::LiveryLabel(5, 2, material), "Todays Livery: (3/4): Player");
}

TEST_F(DebugSpinnerTest, OneBrandingDrawsIndexZeroAndPlayer) {
    brandings = 1;
    harness.Pass();
    EXPECT_NE(harness.Find("Todays Livery: (0/0): Player"), nullptr);
    // The offset moves on even though a single branding leaves nothing else to show.
    ASSERT_TRUE(harness.Press("Next ->"));
    EXPECT_EQ(page.LiveryOffset(), 1);
}

}  // namespace
}  // namespace pitlune
