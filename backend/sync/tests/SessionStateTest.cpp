/*
 * Drives SessionState with server profiles and single updates, then checks its fields, the change
 * events it raises and the events it routes; UserData and the profile JSON parser are covered
 * alongside. The fixture gives each test its own router and gathers all routed events in one list,
 * so their order can be checked too. The first profile only sets the baseline and raises no change
 * events, so tests of later deltas start by sending one.
 */
#include "app/QZEventCode.h"
#include "backend/sync/QZUserAppProfileJson.h"
#include "backend/sync/SessionState.h"
#include "base/Exceptions.h"
#include "foundation/EventRouter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A session state on its own router, recording what it routes and raises.
class SessionStateTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so anything routed during their construction
    // would not be recorded. The handlers see events from the first update on.
    SessionStateTest() {
        m_router.AddHandlerForType(m_onGame, EventType::Of<QZEventCode>());
        m_router.AddHandlerForType(m_onMultiplayer, EventType::Of<MultiplayerEventCode>());
        m_currency = state.OnCurrencyChangedEvent.Subscribe([this](const CurrencyChangedArgs& a) { currency.push_back(a); });
        m_flags = state.OnFlagsChangedEvent.Subscribe([this](const FlagsChangedArgs& a) { flags.push_back(a); });
    }

    // Builds a named user with the given soft currency. Without a series argument seriesFlags
    // holds an empty array, which differs from the null array that one test sets by hand.
    static QZUserAppProfile Profile(int64_t soft, std::vector<int32_t> series = {}) {
        QZUserAppProfile profile;
        profile.quarnId = "12345678-aaaa";
        profile.socialName = "Ana";
        profile.softCurrency = soft;
        profile.seriesFlags = std::move(series);
        return profile;
    }
    int Count(QZEventCode code) const {
        int n = 0;
        for (const auto& [value, payload] : routed) n += value == EventValue(code) ? 1 : 0;
        return n;
    }

    // Declared before the objects that take its address. Members are built in this order and
    // destroyed in reverse, so the router outlives state and the handlers.
    EventRouter m_router;
    std::shared_ptr<UserData> player = std::make_shared<UserData>(true, &m_router);
    std::shared_ptr<UserData> rival = std::make_shared<UserData>(false, &m_router);
    SessionState state{player, rival, "en-GB", &m_router};
    std::vector<std::pair<EventValue, EventParameter>> routed;
    std::vector<CurrencyChangedArgs> currency;
    std::vector<FlagsChangedArgs> flags;

private:
    // Both handlers append to the same list, which keeps the order of game and multiplayer events
    // relative to each other.
    EventRouter::Handler2 m_onGame{[this](EventValue v, const EventParameter& p) { routed.emplace_back(v, p); }};
    EventRouter::Handler2 m_onMultiplayer{[this](EventValue v, const EventParameter& p) { routed.emplace_back(v, p); }};
    base::EventHandle m_currency;
    base::EventHandle m_flags;
};

TEST_F(SessionStateTest, TheFirstProfileIsSilentAndLaterChangesCarryDeltaAndContext) {
    state.UpdateProfileFromServer(Profile(1000, {3, 5, 2}), nullptr);
    EXPECT_EQ(state.SoftCurrency, 1000);
    EXPECT_THAT(state.SeriesFlags, ElementsAre(3, 5, 2));
    EXPECT_TRUE(currency.empty());
    EXPECT_TRUE(flags.empty());
    EXPECT_EQ(Count(QZEventCode::CurrencyChanged), 0);
    EXPECT_EQ(Count(QZEventCode::PlayerHighestDivisionChanged), 1);

    auto context = ChangeContext::Builder().WithSource("Store").Build();
    state.UpdateProfileFromServer(Profile(1200, {3, 6, 1}), context);
    ASSERT_EQ(currency.size(), 1u);
    EXPECT_EQ(currency[0].Type, QZCurrencyType::SoftCurrency);
    // 1200 minus the stored 1000. The event carries the change, while the routed payload checked
    // below carries the amount from before it.
    EXPECT_EQ(currency[0].Delta, 200);
    EXPECT_EQ(currency[0].Context, context);
    ASSERT_EQ(Count(QZEventCode::CurrencyChanged), 1);
    for (const auto& [value, payload] : routed) {
        if (value != EventValue(QZEventCode::CurrencyChanged)) continue;
        // The payload is a list with the currency type at index 0 and the old amount at index 1.
        // any_cast needs the exact type, so an amount stored as int instead of int64_t would throw
        // here.
        const auto& list = std::any_cast<const std::vector<std::any>&>(payload);
        EXPECT_EQ(std::any_cast<QZCurrencyType>(list.at(0)), QZCurrencyType::SoftCurrency);
        EXPECT_EQ(std::any_cast<int64_t>(list.at(1)), 1000);
    }
    // One event for the last series that changed.
    ASSERT_EQ(flags.size(), 1u);
    // Series 1 rose from 5 to 6 and series 2 fell from 2 to 1, but only series 2 is reported: a
    // change of -1, a new value of 1, and no race won because the count went down.
    EXPECT_EQ(flags[0].Series, 2);
    EXPECT_EQ(flags[0].FlagsAmount, -1);
    EXPECT_EQ(flags[0].SeriesFlags, 1);
    EXPECT_FALSE(flags[0].RaceWon);
    // The division event goes out on every update, unchanged or not.
    EXPECT_EQ(Count(QZEventCode::PlayerHighestDivisionChanged), 2);
    EXPECT_EQ(Count(QZEventCode::ProfileDataChanged), 2);
    // The player's flag count is the sum over the series: 3 + 6 + 1 = 10, the same total as 3 + 5
    // + 2 before.
    EXPECT_EQ(player->FlagCount, 10);
}

// A series the stored array does not hold yet counts as 0; a null array as empty.
TEST_F(SessionStateTest, SeriesAddedAfterBootCountFromZero) {
    state.UpdateProfileFromServer(Profile(0, {3, 5}), nullptr);
    // Indexes 2 and 3 are both new, but index 2 arrives as 0 and so counts as unchanged. Only
    // index 3 raises an event, from 0 to 4.
    state.UpdateSeriesFlags(std::vector<int32_t>{3, 5, 0, 4});
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].Series, 3);
    EXPECT_EQ(flags[0].FlagsAmount, 4);
    EXPECT_TRUE(flags[0].RaceWon);
    EXPECT_THAT(state.SeriesFlags, ElementsAre(3, 5, 0, 4));

    state.UpdateSeriesFlags(std::vector<int32_t>{3, 5, 0, 4, 0});  // a new series, still without flags
    EXPECT_EQ(flags.size(), 1u);
    // An update that changes no count is not stored, so the fifth series is still absent and the
    // array keeps four entries.
    EXPECT_THAT(state.SeriesFlags, ElementsAre(3, 5, 0, 4));

    state.UpdateSeriesFlags(std::nullopt);
    // An empty array has no series to compare, so the stored counts stay instead of being wiped.
    EXPECT_THAT(state.SeriesFlags, ElementsAre(3, 5, 0, 4));
    // An index below 0 or past the end reads as 0 instead of failing; 4 is one past the last
    // stored series.
    EXPECT_EQ(state.GetSeriesFlags(-1), 0);
    EXPECT_EQ(state.GetSeriesFlags(4), 0);
    EXPECT_EQ(state.GetSeriesFlags(3), 4);

    // A new state is needed because the null array must arrive with the very first profile, when
    // nothing is stored yet.
    SessionState fresh(player, rival, "en-GB", &m_router);
    QZUserAppProfile nullFlags = Profile(0);
    nullFlags.seriesFlags = std::nullopt;
    fresh.UpdateProfileFromServer(nullFlags, nullptr);
    EXPECT_TRUE(fresh.SeriesFlags.empty());
    EXPECT_EQ(fresh.GetTotalFlags(), 0);
}

TEST_F(SessionStateTest, LegacyPointsAfterTheFirstProfileRaiseThenAnnounceTheFirstUpdate) {
    state.UpdateProfileFromServer(Profile(0), nullptr);
    state.UpdateLegacyPoints(50, nullptr);
    ASSERT_EQ(currency.size(), 1u);
    EXPECT_EQ(currency[0].Type, QZCurrencyType::LegacyPoints);
    EXPECT_EQ(currency[0].Delta, 50);
    // Guards the index below: size() is unsigned, so size() - 2 would wrap around with fewer than
    // two entries.
    ASSERT_GE(routed.size(), 2u);
    // The currency change must be routed before the first-update event, so a handler of the latter
    // comes after the new balance was announced.
    EXPECT_EQ(routed[routed.size() - 2].first, EventValue(QZEventCode::CurrencyChanged));
    EXPECT_EQ(routed.back().first, EventValue(QZEventCode::InitialLegacyPointsUpdate));
    state.UpdateLegacyPoints(50, nullptr);
    EXPECT_EQ(Count(QZEventCode::InitialLegacyPointsUpdate), 1);

    SessionState other(player, rival, "en-GB", &m_router);
    other.UpdateLegacyPoints(0, nullptr);  // unchanged, still the first update
    // Both states route to the same router, so the total is one from state and one from other.
    EXPECT_EQ(Count(QZEventCode::InitialLegacyPointsUpdate), 2);
}

TEST_F(SessionStateTest, DisplayNameFallsBackToTheGuestName) {
    QZUserAppProfile profile = Profile(0);
    profile.socialName = "";
    profile.quarnId = "9a1b2c3d";
    state.UpdateProfileFromServer(profile, nullptr);
    // Matches only a part of the name, so the rest of the guest name is not fixed by this test.
    EXPECT_THAT(player->UserName(), HasSubstr("Guest"));
    EXPECT_EQ(Count(QZEventCode::ProfileDataChanged), 1);
}

TEST_F(SessionStateTest, FlagsAndCountersReadTheirBits) {
    using F = UserFlags::QZUserAppProfileFlags;
    struct Case {
        int32_t mask;
        int32_t category;
        PlayerType type;
    };
    const int32_t v1 = static_cast<int32_t>(F::VIP1), v2 = static_cast<int32_t>(F::VIP2);
    const int32_t v3 = static_cast<int32_t>(F::VIP3), v4 = static_cast<int32_t>(F::VIP4);
    // The expected categories follow the unbroken run of VIP bits starting at VIP1: VIP2 with VIP3
    // gives 0 because VIP1 is missing, VIP1, VIP2 and VIP4 give 2 because the run stops at VIP3,
    // and all four give 4. When Staff and Influencer are both set, Staff wins.
    for (const Case& c : {Case{0, 0, PlayerType::Standard}, Case{v2 | v3, 0, PlayerType::Standard},
                          Case{v1 | v2 | v4, 2, PlayerType::Standard}, Case{v1 | v2 | v3 | v4, 4, PlayerType::Standard},
                          Case{static_cast<int32_t>(F::Staff) | static_cast<int32_t>(F::Influencer), 0, PlayerType::Staff},
                          Case{static_cast<int32_t>(F::Influencer), 0, PlayerType::Influencer}}) {
        state.UserFlagsMask = c.mask;
        EXPECT_EQ(state.GetUserVIPCategory(), c.category) << c.mask;
        EXPECT_EQ(state.GetPlayerType(), c.type) << c.mask;
    }

    state.UpdateWinsRemainingCounter(3);
    state.UpdateWinsRemainingCounter(0);
    EXPECT_TRUE(state.ReadyToShowLDUnlockFlow);
    state.SetLDUnlockFlowAsSeen();
    // Another 0 after the flow was seen must not make it ready again.
    state.UpdateWinsRemainingCounter(0);
    EXPECT_FALSE(state.ReadyToShowLDUnlockFlow);

    const base::DateTime now(2026, 5, 1, 12, 0, 0, base::DateTimeKind::Utc);
    state.CrateTimeReduction = 20;
    // A reduction without an expiry counts as permanent.
    EXPECT_EQ(state.GetTimeReductionState(now), SessionState::CrateTimeReductionState::Permanent);
    state.CrateTimeReductionExpiry = now.AddHours(1);
    EXPECT_EQ(state.GetTimeReductionState(now), SessionState::CrateTimeReductionState::Temporary);
    // The expiry instant itself already counts as expired; the reduction is temporary only
    // strictly before it.
    EXPECT_EQ(state.GetTimeReductionState(now.AddHours(1)), SessionState::CrateTimeReductionState::TemporaryExpired);
    state.CrateTimeReduction = 0;
    // An amount of 0 gives None even though an expiry still in the future is set.
    EXPECT_EQ(state.GetTimeReductionState(now), SessionState::CrateTimeReductionState::None);
}

TEST_F(SessionStateTest, SetUserClampsFlagsToTheCap) {
    // Both values exceed the default cap of 1000 from GetMaxFlags, so both end at 1000.
    player->SetUser("A", 1500, 1200, "", false);
    EXPECT_EQ(player->FlagCount, 1000);
    EXPECT_EQ(player->HighestFlagCount, 1000);
    player->SetUser("A", 10, 4, "", false);
    EXPECT_EQ(player->FlagCount, 10);
    // The best-ever count can't lie below the current one, so the 4 is raised to 10.
    EXPECT_EQ(player->HighestFlagCount, 10);
    rival->SetUser("B", 1, 1, "", false);
    int rivalEvents = 0;
    // The comparison adds 1 or 0. The list also holds the two events of the player's SetUser
    // calls, so the rival's have to be picked out by code.
    for (const auto& [value, payload] : routed) rivalEvents += value == EventValue(MultiplayerEventCode::RivalInfoUpdated);
    EXPECT_EQ(rivalEvents, 1);
}

TEST(QZUserAppProfileJsonTest, ReadsUserMembersAndCrateSlots) {
    std::vector<std::string> errors;
    const auto log = [&](std::string_view m) { errors.emplace_back(m); };
    // Of the four crates two are kept: c2 in slot 2, and c0, which names no slot and lands in slot
    // 0. Slots 7 and -1 are out of range, so each is skipped with one log line and not counted.
    const QZUserAppProfile profile = QZUserAppProfileJson::Parse(
        R"({"user":{"quarnId":"q1","softCurrency":"12","seriesFlags":[1,2]},
            "crates":[{"slotIndex":2,"crateId":"c2","id":"r2"},{"slotIndex":7,"crateId":"x","id":"y"},
                      {"slotIndex":-1,"crateId":"x","id":"y"},{"crateId":"c0","id":"r0"}]})",
        log);
    EXPECT_EQ(profile.quarnId, "q1");
    EXPECT_EQ(profile.softCurrency, 12);
    EXPECT_EQ(profile.seriesFlags, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(profile.crateCount, 2);
    ASSERT_EQ(profile.crateIDs->size(), 4u);
    EXPECT_EQ((*profile.crateIDs)[0], "c0");
    EXPECT_EQ((*profile.crateIDs)[2], "c2");
    EXPECT_EQ((*profile.crateRecordIDs)[2], "r2");
    EXPECT_EQ((*profile.crateIDs)[1], "");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("slot 7"));
    EXPECT_THAT(errors[1], HasSubstr("slot -1"));

    // Two crates in one slot make the parser throw, unlike a slot out of range. The line is logged
    // before the throw, which is why it can be checked afterwards.
    EXPECT_THROW(QZUserAppProfileJson::Parse(R"({"crates":[{"slotIndex":1},{"slotIndex":1}]})", log),
                 base::InvalidOperationException);
    EXPECT_EQ(errors.back(), "Multiple crates in slot 1");

    const QZUserAppProfile empty = QZUserAppProfileJson::Parse("not json", log);
    EXPECT_EQ(empty.crateCount, 0);
    // Unreadable text still yields a profile with its four slots in place, so a caller can index
    // them without checking the count.
    EXPECT_EQ(empty.crateIDs->size(), 4u);
}

}  // namespace
}  // namespace pitlune
