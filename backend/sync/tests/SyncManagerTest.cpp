// The full sync over recording receivers and a request handler of the test's own: the steps
// in order with the reply's own records, a throwing or missing receiver that stops nothing
// else, the optional parts, readiness after an expired race-weekend record, one request at a
// time, the wait for a request already on the sync path, and the failures.

#include "app/GameEventCode.h"
#include "backend/sync/SessionState.h"
#include "backend/sync/SyncManager.h"
#include "backend/sync/testing/RecordingSyncReceivers.h"
#include "base/JsonWireReader.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventRouter.h"
#include "testing/backend/FixtureBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <any>
#include <set>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::RecordingSyncReceivers;

std::shared_ptr<SyncResponse> SampleSync() {
    auto reply = base::ReadWire<SyncResponse>(testing::FixtureBackend::SampleReply("sync_heavy_player.json"), "SyncResponse");
    reply->user->registrationDate = "2025-03-01T10:00:00.000Z";
    reply->user->previousLoginDate = "2025-03-01T10:00:00.000Z";
    if (!reply->currentSeason) reply->currentSeason = std::make_shared<SeasonDTO>();
    reply->currentSeason->index = 9;
    return reply;
}

// The calls of a whole sync with every manager present and both feature flags on.
const std::vector<std::string> kAllSteps = {
    "RemoteConfig", "SimData", "SeasonSchedule", "SeasonScore", "Cards", "Crates", "FtueFlags", "EasyRaces",
    "Spinner", "LeaguePrizes", "WeeklyLeague", "WeeklyLeaguePlayer", "RewardedAds", "GrandSlam", "Liveries", "Offers",
    "RaceWeekends", "RaceWeekendPlayers", "Medals", "TradeTime", "PitPass", "ClubsConfig", "Club", "ClubChat",
    "SprintRaces", "Devad", "PowerUps", "Objectives", "CrateQueue", "MilestonesSeason", "MilestonesPlayer",
    "MilestonesPoints", "ClubTournament", "WinsRemaining", "FeatureRaces", "DataPlatformSession"};

// Queues nothing itself: keeps each call, refuses when told to.
struct CapturingHandler final : IRequestHandler {
    void ExecuteRequest(const RequestCall& call) override { TryExecuteRequest(call); }
    bool TryExecuteRequest(const RequestCall& call) override {
        calls.push_back(call);
        return accept;
    }
    std::vector<RequestCall> calls;
    bool accept = true;
};

class SyncManagerTest : public ::testing::Test {
protected:
    SyncManagerTest() {
        m_router.AddHandlerForType(m_onGame, EventType::Of<GameEventCode>());
        m_logs = world.GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& line, const std::string&, kiln::LogType) { logs.push_back(line); });
        m_complete = sync.OnSyncComplete.Subscribe([this] { recorder->Record("SyncComplete"); });
    }

    int Failures() const {
        int n = 0;
        for (const auto& [code, payload] : failures) n += code == GameEventCode::Network_RequestFailed ? 1 : 0;
        return n;
    }
    // Answers the sync request the handler took.
    void Reply(const RequestCall& call, const std::shared_ptr<SyncResponse>& reply) { call.Succeed(reply); }

    kiln::testing::TestWorld world;
    EventRouter m_router;
    std::shared_ptr<RecordingSyncReceivers> recorder = std::make_shared<RecordingSyncReceivers>();
    CapturingHandler handler;
    bool pathBusy = false;
    SyncManager sync{recorder->Receivers(), [this](const std::string&) { return pathBusy; }, &handler, &m_router};
    std::vector<std::pair<GameEventCode, EventParameter>> failures;
    std::vector<std::string> logs;

private:
    EventRouter::Handler2 m_onGame{[this](EventValue v, const EventParameter& p) {
        failures.emplace_back(static_cast<GameEventCode>(v.Number()), p);
    }};
    base::ScopedEventHandle m_logs;
    base::ScopedEventHandle m_complete;
};

TEST_F(SyncManagerTest, StepsRunInOrderWithTheReplysOwnRecords) {
    auto reply = SampleSync();
    recorder->ageGroup = "18+";
    sync.SyncServer();
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_TRUE(sync.IsSyncing());
    Reply(handler.calls[0], reply);

    std::vector<std::string> expected = kAllSteps;
    expected.push_back("SyncComplete");
    EXPECT_THAT(recorder->calls, ElementsAreArray(expected));
    EXPECT_TRUE(sync.HasSynced());
    EXPECT_TRUE(sync.IsReady());
    EXPECT_FALSE(sync.IsSyncing());

    // The receivers were handed the reply's own records, not copies.
    EXPECT_EQ(recorder->received["Cards"], reply->deck.get());
    EXPECT_EQ(recorder->received["Crates"], &reply->crates);
    EXPECT_EQ(recorder->received["Offers"], &reply->offerReceipts);
    EXPECT_EQ(recorder->received["RaceWeekendPlayers"], &reply->gpEventPlayerDataArray);
    EXPECT_EQ(recorder->received["PowerUps"], &reply->powerUpEffects);
    EXPECT_EQ(recorder->received["Objectives"], reply->objectivesSync.get());
    EXPECT_EQ(recorder->medalSeason, 7);
    EXPECT_EQ(recorder->winsRemaining, reply->winsRemainingToUnlockLegendaryDrivers);
    EXPECT_EQ(recorder->tradeTime.Ticks(), reply->tradeInResetTime.Ticks());
    EXPECT_EQ(recorder->sprintUnlocked, reply->sprintRacesUnlocked > 0);
    EXPECT_EQ(recorder->milestoneSeason, 9);

    // The data platform's session: registration in Unix milliseconds, new when registered at
    // the previous login, the consent's age group.
    EXPECT_EQ(recorder->session.quarnId, reply->user->quarnId.value_or(""));
    EXPECT_EQ(recorder->session.registered, 1740823200000);
    EXPECT_TRUE(recorder->session.isNew);
    EXPECT_EQ(recorder->session.ageRange, "18+");

    // The request: a quiet GET of the sync path with the default retries.
    const RequestCall& call = handler.calls[0];
    EXPECT_EQ(call.Url, "api/game/sync_v2");
    EXPECT_FALSE(call.Payload.has_value());
    EXPECT_TRUE(call.IsQuietRequest);
    EXPECT_EQ(call.MaxRetries, 3);
    EXPECT_EQ(Failures(), 0);
}

// A receiver that throws, or one that is missing, costs its own step only: the later managers
// are applied and the sync still ends ready and complete.
TEST_F(SyncManagerTest, AFailingStepLeavesTheRestApplied) {
    struct Case {
        const char* name;
        std::set<std::string> throwOn;
        bool dropCards;
        bool dropRaceWeekends;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"cards throw", {"Cards"}, false, false, {}},
        {"several throw", {"RemoteConfig", "Medals", "FeatureRaces", "DataPlatformSession"}, false, false, {}},
        {"no card manager", {}, true, false, {"Cards"}},
        {"no race-weekend manager", {}, false, true, {"RaceWeekends", "RaceWeekendPlayers"}},
        {"race-weekend player data throws", {"RaceWeekendPlayers"}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder2 = std::make_shared<RecordingSyncReceivers>();
        recorder2->throwOn = c.throwOn;
        SyncReceivers receivers = recorder2->Receivers();
        if (c.dropCards) receivers.cards.reset();
        if (c.dropRaceWeekends) receivers.raceWeekends.reset();
        recorder2->expiredRaceWeekendRecord = false;
        SyncManager manager(receivers, {}, &handler, &m_router);
        bool completed = false;
        auto handle = manager.OnSyncComplete.Subscribe([&] { completed = true; });
        manager.OnSyncSuccess(*SampleSync());

        std::vector<std::string> expected;
        for (const auto& step : kAllSteps) {
            if (std::find(c.missing.begin(), c.missing.end(), step) == c.missing.end()) expected.push_back(step);
        }
        EXPECT_THAT(recorder2->calls, ElementsAreArray(expected));
        EXPECT_TRUE(manager.IsReady());
        EXPECT_TRUE(manager.HasSynced());
        EXPECT_TRUE(completed);
    }
    bool namedTheStep = false;
    for (const auto& line : logs) namedTheStep |= line.find("\"cards\" failed") != std::string::npos;
    EXPECT_TRUE(namedTheStep);
}

TEST_F(SyncManagerTest, OptionalPartsAndTheirConditions) {
    auto reply = SampleSync();
    reply->clubTournamentInfo.reset();
    reply->devad.reset();
    reply->currentSeason->index.reset();
    recorder->enabledFlags = {"DevadCreatorRegistrationEnabled"};  // clubs off
    recorder->driverUnlockOffers = {"driver-a"};
    SyncReceivers receivers = recorder->Receivers();
    receivers.pitPass.reset();
    receivers.sprintRaces.reset();
    receivers.consent.reset();
    receivers.featureFlags.reset();  // every flag off
    SyncManager manager(receivers, {}, &handler, &m_router);
    manager.OnSyncSuccess(*reply);
    for (const char* skipped : {"PitPass", "ClubsConfig", "Club", "ClubChat", "SprintRaces", "Devad", "ClubTournament"}) {
        EXPECT_EQ(recorder->Count(skipped), 0) << skipped;
    }
    EXPECT_EQ(recorder->milestoneSeason, -1);
    // One driver-unlock offer keeps its state; two are both marked seen.
    EXPECT_TRUE(recorder->seenOffers.empty());
    EXPECT_EQ(recorder->session.ageRange, "N/A");

    recorder->driverUnlockOffers = {"driver-a", "driver-b"};
    recorder->calls.clear();
    manager.Receivers().featureFlags = recorder;
    recorder->enabledFlags = {"ClubsEnabled", "DevadCreatorRegistrationEnabled"};
    manager.OnSyncSuccess(*reply);
    EXPECT_THAT(recorder->seenOffers, ElementsAreArray({"driver-a", "driver-b"}));
    EXPECT_EQ(recorder->Count("ClubsConfig"), 1);
    EXPECT_EQ(recorder->Count("Devad"), 0);  // flag on, but the reply has none
}

TEST_F(SyncManagerTest, AnExpiredRaceWeekendRecordHoldsReadinessUntilItsRefresh) {
    recorder->expiredRaceWeekendRecord = true;
    sync.SyncServer();
    Reply(handler.calls.at(0), SampleSync());
    EXPECT_TRUE(sync.HasSynced());
    EXPECT_FALSE(sync.IsReady());
    EXPECT_EQ(recorder->Count("SyncComplete"), 1);
    recorder->refreshCompleted.Invoke();
    EXPECT_TRUE(sync.IsReady());
    EXPECT_FALSE(recorder->refreshCompleted.HasHandlers());

    // A new sync clears readiness again; without an expired record it is ready at once.
    recorder->expiredRaceWeekendRecord = false;
    sync.SyncServer();
    EXPECT_FALSE(sync.IsReady());
    Reply(handler.calls.at(1), SampleSync());
    EXPECT_TRUE(sync.IsReady());
}

// The data platform's session starts whatever the profile's registration date holds; one that
// is not a date is logged and sent as time 0 (the sample sync's generated dates are such texts).
TEST_F(SyncManagerTest, TheDataPlatformSessionStartsEvenWhenTheRegistrationDateDoesNotRead) {
    struct Case {
        const char* what;
        std::optional<std::string> registration;
        int64_t registered;
        bool logged;
    };
    const Case cases[] = {
        {"an ISO date in UTC", "2025-03-01T10:00:00.000Z", 1740823200000, false},
        {"with an offset", "2025-03-01T12:00:00+02:00", 1740823200000, false},
        {"a text that is no date", "drs-54248", 0, true},
        {"an empty text", "", 0, true},
        {"none", std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        recorder->session = {};
        auto reply = SampleSync();
        reply->user->registrationDate = c.registration;
        sync.SyncServer();
        ASSERT_FALSE(handler.calls.empty());
        Reply(handler.calls.back(), reply);
        EXPECT_EQ(recorder->session.quarnId, reply->user->quarnId.value_or(""));
        EXPECT_EQ(recorder->session.registered, c.registered);
        const bool logged = std::any_of(logs.begin(), logs.end(), [](const std::string& line) {
            return line.find("registration date") != std::string::npos && line.find("registration time 0") != std::string::npos;
        });
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(SyncManagerTest, OneSyncAtATimeAndFailuresLetTheNextOneRun) {
    sync.SyncServer();
    sync.SyncServer();
    ASSERT_EQ(handler.calls.size(), 1u);

    handler.calls[0].Fail(500, "Internal");
    EXPECT_FALSE(sync.IsSyncing());
    EXPECT_FALSE(sync.IsReady());
    EXPECT_FALSE(sync.HasSynced());
    ASSERT_EQ(Failures(), 1);
    const auto& payload = std::any_cast<const std::vector<EventParameter>&>(failures.back().second);
    ASSERT_EQ(payload.size(), 3u);
    EXPECT_EQ(std::any_cast<int32_t>(payload[0]), 500);
    EXPECT_EQ(std::any_cast<std::string>(payload[1]), "Internal");
    EXPECT_EQ(std::any_cast<std::string>(payload[2]), "api/game/sync_v2");
    EXPECT_TRUE(recorder->calls.empty());  // a failed sync touches no manager

    // A request the handler refuses is a failed sync at once, and the next call sends again.
    handler.accept = false;
    sync.SyncServer();
    EXPECT_EQ(handler.calls.size(), 2u);
    EXPECT_FALSE(sync.IsSyncing());
    ASSERT_EQ(Failures(), 2);
    EXPECT_EQ(std::any_cast<int32_t>(std::any_cast<const std::vector<EventParameter>&>(failures.back().second)[0]), 0);
    handler.accept = true;
    sync.SyncServer();
    ASSERT_EQ(handler.calls.size(), 3u);
    Reply(handler.calls[2], SampleSync());
    EXPECT_TRUE(sync.HasSynced());
}

TEST_F(SyncManagerTest, ASyncWaitsForARequestAlreadyOnItsPath) {
    pathBusy = true;
    sync.SyncServer();
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_TRUE(sync.IsSyncing());
    world.RunFrames(30);
    sync.SyncServer();  // still one sync
    EXPECT_TRUE(handler.calls.empty());
    pathBusy = false;
    world.RunFrames(1);
    ASSERT_EQ(handler.calls.size(), 1u);
    Reply(handler.calls[0], SampleSync());
    EXPECT_TRUE(sync.IsReady());

    // A path that stays busy past the limit ends as a failed sync, not a wait for ever.
    SyncManager bounded(recorder->Receivers(), [](const std::string&) { return true; }, &handler, &m_router,
                        SyncManagerSettings{.requestWaitLimitSeconds = 2.0});
    bounded.SyncServer();
    world.RunFrames(90);  // 3 s at 30 frames per second
    EXPECT_FALSE(bounded.IsSyncing());
    EXPECT_EQ(handler.calls.size(), 1u);
    ASSERT_EQ(Failures(), 1);
}

TEST_F(SyncManagerTest, AReplyAfterTheManagerIsGoneFindsNothing) {
    RequestCall call;
    {
        SyncManager shortLived(recorder->Receivers(), {}, &handler, &m_router);
        shortLived.SyncServer();
        call = handler.calls.back();
    }
    call.Succeed(SampleSync());
    call.Fail(500, "late");
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(Failures(), 0);
}

TEST(SessionStateSyncReceiverTest, WritesTheCurrentSessionState) {
    EventRouter router;
    SessionState state(std::make_shared<UserData>(true, &router), std::make_shared<UserData>(false, &router), "en-GB",
                       &router);
    SessionStateSyncReceiver receiver([&] { return &state; });
    state.UserSeason = 12;
    EXPECT_EQ(receiver.UserSeason(), 12);
    const base::DateTime when(2026, 1, 2, 3, 4, 5, base::DateTimeKind::Utc);
    receiver.SetNextAssetsTradeTimestamp(when);
    EXPECT_EQ(state.NextAssetsTradeTimestamp.Ticks(), when.Ticks());
    receiver.UpdateWinsRemainingCounter(2);
    receiver.UpdateWinsRemainingCounter(0);
    EXPECT_TRUE(state.ReadyToShowLDUnlockFlow);
    SessionStateSyncReceiver none([] { return static_cast<SessionState*>(nullptr); });
    EXPECT_THROW(none.UserSeason(), base::InvalidOperationException);
}

}  // namespace
}  // namespace pitlune
