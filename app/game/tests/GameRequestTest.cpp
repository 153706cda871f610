// The request road on the fixture backend: the drops, the quiet failures, the reply handling
// with its mended cases, the send predicate and the resume time sync; and the shared
// post-processing of a reply of every shape.

#include "app/game/tests/GameFakes.h"

#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/testing/RestRig.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/ResponseInterfaces.h"

#include <algorithm>
#include <limits>

namespace pitlune::gametest {
namespace {

using Quarn::ServerResponses::QuarnResponse;
using testing::RestRig;
using testing::ScriptedReply;

// A race whose mode the test sets by hand, so the send predicate can be asked about a live and a
// finished race without simulating one.
struct FakeRace : IClientRace {
    RaceMode mode = RaceMode::Race;
    void FixedUpdate() override {}
    RaceMode GetRaceMode() const override { return mode; }
};

// Both arguments are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes. The server time may be in any form, which the odd time test relies on.
std::string ProfileBody(const std::string& quarnId, const std::string& serverTime) {
    return R"({"user":{"quarnId":")" + quarnId + R"(","currentSeries":2},"serverId":"s1","requestId":"00000000-0000-0000-0000-000000000001","serverTime":")" +
           serverTime + R"("})";
}

// A game in the rig's engine, talking to the fixture backend through the rig's facade.
class GameRequestTest : public ::testing::Test {
protected:
    // The rig's engine is made current before anything else is set up in it, and the backend and
    // factory rows are in the setup before the game is woken. The backend is a lambda, so the
    // facade is looked up each time it is asked for.
    GameRequestTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        ResetGameSetup(rig.host.GetEngine());
        rig.Start();
        Game::Setup().backend = [this] { return rig.facade.get(); };
        RegisterEveryRow(Game::Setup().factories, fakes);
        game = &WakeGameIn(rig.host.GetEngine());
        // The save never reaches a disk here.
        Save::Services services;
        // Clearing the save is passed on to the game, the path the test with another account
        // depends on when it expects the stored id to be emptied.
        services.clearData = [] { Game::RequestClearDataFromSave(); };
        services.save = [] {};
        Save::SetServices(services);
    }
    // Undoes the constructor while the rig's engine is still current: first the game, then the
    // save services, then the save manager, and the current engine last. These are global, so
    // anything left behind would reach the next test.
    ~GameRequestTest() override {
        TearDownGame();
        Save::SetServices({});
        // Only a test that created the manager has one to destroy.
        if (SaveManager::HasInstance()) kiln::DestroyImmediate(&SaveManager::Instance().GetGameObject());
        kiln::Engine::SetCurrent(nullptr);
    }

    // Login takes several frames, so the rig is run until the facade reports it.
    void LogIn() {
        rig.facade->LogInWithDeviceId();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
    }
    // Builds a request whose callbacks count into the caller's variables. Any of the pointers may
    // be null, but those given are kept in the callbacks and must stay valid until the request has
    // finished.
    template <class T = QuarnResponse>
    RequestCall Call(const std::string& path, std::optional<Payload> payload, bool quiet, int* successes, int* failures,
                     int32_t* status = nullptr) {
        typename Request<T>::Builder builder{GetEndpoint(path)};
        // Without a payload the request is a bare path, the kind that the duplicate check refuses
        // while the same path is still under way.
        if (payload) builder.WithPayload(*payload);
        return builder.WithQuietRequest(quiet)
            .WithMaxRetries(0)
            .WithSuccessCallback([successes](const std::shared_ptr<T>&) {
                // Goes into the same list as the fakes' calls, so a test can compare the position
                // of the caller's callback with that of a manager update.
                Note("caller success");
                if (successes) ++*successes;
            })
            .WithFailureCallback([failures, status](int32_t s, const std::string&) {
                if (failures) ++*failures;
                if (status) *status = s;
            })
            .Build()
            ->MakeCall();
    }
    std::vector<std::string> Lines() const { return rig.logLines; }

    // Declared first and so destroyed last, after the fakes.
    RestRig rig;
    Fakes fakes;
    // Not owned here. A session restart puts a new game in place, so a test that restarts asks
    // Game::Instance() afterwards.
    Game* game = nullptr;
};

TEST_F(GameRequestTest, BeforeLoginAndForASecondBarePathNothingIsSentOrCalled) {
    int successes = 0, failures = 0;
    // Refused before login: the call returns false and neither callback runs, which the totals at
    // the end confirm.
    EXPECT_FALSE(game->NetworkRequest(Call(EndPoints::k_timeSync.Url(), std::nullopt, false, &successes, &failures)));
    EXPECT_TRUE(Logged(Lines(), "NetworkRequest - User is not currently logged in!"));
    LogIn();
    rig.events.clear();

    // Holding the reply keeps the first request open, so the next ones really overlap with it.
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("api/user/timesync", held);
    EXPECT_TRUE(game->NetworkRequest(Call(EndPoints::k_timeSync.Url(), std::nullopt, false, &successes, &failures)));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.backend.RequestsTo("api/user/timesync").size() == 1u; }));
    // Refused although the letter case differs and an empty payload object is given: the path
    // comparison ignores case and an empty object counts as no body.
    EXPECT_FALSE(game->NetworkRequest(Call("API/USER/TIMESYNC", Payload::object(), false, &successes, &failures)));
    EXPECT_TRUE(Logged(Lines(), "The client is making two simultaneous GET requests to API/USER/TIMESYNC"));
    // A body of its own is never a duplicate.
    EXPECT_TRUE(game->NetworkRequest(Call(EndPoints::k_timeSync.Url(), Payload{{"a", 1}}, false, &successes, &failures)));
    // The first request and the one with a body; the refused one starts nothing.
    EXPECT_EQ(rig.EventCount(GameEventCode::Network_RequestStarted), 2);
    rig.backend.ReleaseHeld();
    // Waits for the sum of both counters, so a failure also ends the wait and is then reported by
    // the check below.
    ASSERT_TRUE(rig.RunUntil([&] { return successes + failures == 2; }));
    EXPECT_EQ(failures, 0);
    // Another second of frames gives an unwanted third reply the time to show up.
    rig.RunFor(1.0);
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(rig.backend.RequestsTo("api/user/timesync").size(), 2u);
    EXPECT_EQ(rig.EventCount(GameEventCode::Network_RequestSucceeded), 2);
}

TEST_F(GameRequestTest, QuietFailuresRouteNothingExceptA442) {
    LogIn();
    rig.events.clear();
    struct Case {
        int status;
        bool quiet;
        int routed;
    };
    // A quiet 500 routes nothing, a quiet 442 routes one event and a 500 that is not quiet routes
    // one. The last case has to stay last, because the check after the loop reads its event from
    // the end of the list.
    for (const Case& c : {Case{500, true, 0}, Case{442, true, 1}, Case{500, false, 1}}) {
        SCOPED_TRACE(c.status);
        // Each case gets a path of its own (fail500q, fail442q, fail500), so the scripted replies
        // do not mix.
        const std::string path = "api/probe/fail" + std::to_string(c.status) + (c.quiet ? "q" : "");
        ScriptedReply reply;
        reply.status = c.status;
        reply.body = R"({"message":"no"})";
        rig.backend.ScriptTimes(path, 10, reply);
        int failures = 0;
        int32_t status = 0;
        // The events pile up over the cases, so only the difference is compared.
        const int before = rig.EventCount(GameEventCode::Network_RequestFailed);
        ASSERT_TRUE(game->NetworkRequest(Call(path, std::nullopt, c.quiet, nullptr, &failures, &status)));
        ASSERT_TRUE(rig.RunUntil([&] { return failures > 0; }));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(rig.EventCount(GameEventCode::Network_RequestFailed) - before, c.routed);
    }
    // The failure event carries status, message and path.
    const auto& [code, parameter] = rig.events.back();
    ASSERT_EQ(code, GameEventCode::Network_RequestFailed);
    // A parameter of another type makes the cast throw std::bad_any_cast; the size is asserted
    // before the fields are indexed.
    const auto& fields = std::any_cast<const std::vector<EventParameter>&>(parameter);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(std::any_cast<int32_t>(fields[0]), 500);
    EXPECT_EQ(std::any_cast<std::string>(fields[2]), "api/probe/fail500");
}

TEST_F(GameRequestTest, AProfileReplyIsAppliedBeforeTheCallerAndSetsTheServerClock) {
    LogIn();
    ScriptedReply reply;
    reply.body = ProfileBody("player-1", "2026-01-02T03:04:05.000Z");
    rig.backend.Script("api/probe/profile", reply);
    int successes = 0;
    ASSERT_TRUE(game->NetworkRequest(Call<ProfileResponse>("api/probe/profile", std::nullopt, false, &successes, nullptr)));
    ASSERT_TRUE(rig.RunUntil([&] { return successes == 1; }));
    EXPECT_LT(IndexOf("Session.UpdateProfileFromServer"), IndexOf("caller success"));
    // Taken once the reply has been handled, as the zero point for the clock comparison.
    const double arrived = rig.host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble();
    rig.RunFor(10.0);
    // The clock keeps counting while the app is paused.
    rig.host.PauseFor(2.0);
    // About 10 s of frames plus 2 s of pause, so roughly 12 s.
    const double elapsed = rig.host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble() - arrived;
    const base::TimeSpan offset = Game::ServerTime() - base::DateTime(2026, 1, 2, 3, 4, 5);
    const double offsetSeconds = static_cast<double>(offset.Ticks()) / base::TimeSpan::TicksPerSecond;
    EXPECT_NEAR(offsetSeconds, elapsed, 0.5);
    // A clock that stood still during the pause would show about 10 s and fail here.
    EXPECT_GT(offsetSeconds, 11.5);
}

TEST_F(GameRequestTest, AServerTimeInAnotherFormIsLoggedAndTheRestOfTheReplyStillApplies) {
    LogIn();
    ScriptedReply reply;
    // Day first and without seconds, unlike the ISO form used elsewhere.
    reply.body = ProfileBody("player-1", "02/01/2026 03:04");
    rig.backend.Script("api/probe/oddtime", reply);
    int successes = 0;
    ASSERT_TRUE(game->NetworkRequest(Call<ProfileResponse>("api/probe/oddtime", std::nullopt, false, &successes, nullptr)));
    ASSERT_TRUE(rig.RunUntil([&] { return successes == 1; }));
    EXPECT_TRUE(Logged(Lines(), "is not in the expected form"));
    EXPECT_GE(IndexOf("Session.UpdateProfileFromServer"), 0);
    // With the odd time rejected the server clock stays with the local UTC clock, so the two
    // differ by less than a second in either direction.
    const base::TimeSpan skew = Game::ServerTime() - Game::Setup().utcNow();
    EXPECT_LT(std::abs(static_cast<double>(skew.Ticks()) / base::TimeSpan::TicksPerSecond), 1.0);
}

TEST_F(GameRequestTest, AReplyForAnotherAccountIsNotHandedOnAndTheSessionRestartsAtTheEndOfThatFrame) {
    // The reply can only belong to another account if the save already names one, so this test
    // creates a real save manager and stores player-1 in it.
    SaveManager::Create<SaveManager>();
    SaveManager::ResetLocal(SaveManager::k_saveName);
    SaveManager::Current()->m_quarnId = "player-1";
    fakes.sync->synced = true;
    LogIn();
    ScriptedReply reply;
    reply.body = ProfileBody("player-2", "2026-01-02T03:04:05.000Z");
    rig.backend.Script("api/probe/other", reply);
    int successes = 0;
    Game* before = game;
    ASSERT_TRUE(game->NetworkRequest(Call<ProfileResponse>("api/probe/other", std::nullopt, false, &successes, nullptr)));
    ASSERT_TRUE(rig.RunUntil([&] { return Game::IsRestarting; }));
    // The reply is dropped as a whole: no callback, no profile update (IndexOf gives -1 for a call
    // that was not noted) and no success event.
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(IndexOf("Session.UpdateProfileFromServer"), -1);
    EXPECT_EQ(rig.EventCount(GameEventCode::Network_RequestSucceeded), 0);
    // The other account's data is gone and a new game stands in the boot scene.
    EXPECT_TRUE(SaveManager::Current()->m_quarnId.empty());
    // Both conditions are needed: an instance alone could still be the old game while the restart
    // is pending.
    ASSERT_TRUE(rig.RunUntil([&] { return Game::Instance() != nullptr && !Game::RestartPending(); }, 2.0));
    EXPECT_GE(IndexOf("dispose ClubChatManager"), 0);
    (void)before;
}

TEST_F(GameRequestTest, ALiveRaceHoldsTheQueueUntilARoundUpIsQueued) {
    auto race = std::make_shared<FakeRace>();
    Game::SetRace(race);
    // A race in Race mode blocks sending; a finished one that is still set does not.
    EXPECT_FALSE(game->CanSendRequests());
    race->mode = RaceMode::Finished;
    EXPECT_TRUE(game->CanSendRequests());
    // Live again, so a later yes from the predicate must come from the queued round-up and not
    // from the race mode.
    race->mode = RaceMode::Race;
    fakes.matchmaking->session = std::make_unique<Quarn::Core::UDP::SessionInfo>(
        Quarn::Core::UDP::ProtocolIds::QZ, 6, Quarn::Core::UDP::QuarnUDPProtocolHeader::ServerId{}, 1, 1);
    LogIn();
    // The held reply keeps the round-up unfinished while the predicate is asked and the request
    // count is read.
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("api/game/raceroundup_v2", held);
    ASSERT_TRUE(game->NetworkRequest(Call(EndPoints::k_matchWinningsEndPoint.Url(), std::nullopt, true, nullptr, nullptr)));
    EXPECT_TRUE(game->CanSendRequests());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.backend.RequestsTo("api/game/raceroundup_v2").size() == 1u; }));
    rig.backend.ReleaseHeld();
    // The race is set through a static call, so it is taken away again before the fixture is torn
    // down.
    Game::SetRace(nullptr);
}

TEST_F(GameRequestTest, TwoResumesTenSecondsApartSendOneTimeSync) {
    fakes.sync->synced = true;
    LogIn();
    // The first sync is still unanswered when the second resume comes, 0.5 + 9.5 = 10 s after the
    // first.
    ScriptedReply held;
    held.hold = true;
    rig.backend.Script("api/user/timesync", held);
    rig.busyFramesPerSecond = 60.0;  // the held exchange would otherwise cost its 10 s in real time
    rig.host.PauseFor(0.1);
    rig.RunFor(0.5);
    ASSERT_TRUE(rig.facade->IsRequestActiveOrQueued("api/user/timesync"));
    rig.RunFor(9.5);
    rig.host.PauseFor(0.1);
    rig.RunFor(0.5);
    // Released only after the second resume; the 2 s that follow would let a second sync go out if
    // one had been queued.
    rig.backend.ReleaseHeld();
    rig.RunFor(2.0);
    EXPECT_EQ(rig.backend.RequestsTo("api/user/timesync").size(), 1u);
    // Past the 30 s the next resume syncs again.
    rig.RunFor(30.0);
    // By now 0.5 + 9.5 + 0.5 + 2 + 30 = 42.5 s of frames have run since the first resume, so the
    // interval is over.
    rig.host.PauseFor(0.1);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.backend.RequestsTo("api/user/timesync").size() == 2u; }, 5.0));
}

// A reply with every shape the post-processing knows.
struct EveryShapeReply : RaceRoundupResponse,
                         IProfileFrameResponse,
                         ICardRecordsResponse,
                         ICardRecordResponse,
                         IFreeCrateClaimTimeResponse,
                         ICrateTimeReductionResponse,
                         IStoreEntryResponse,
                         IObjectivesStoreEntryResponse,
                         IOfferReceiptsResponse,
                         IPowerUpEffectsResponse,
                         ICrateRecordsResponse,
                         ILegacyPointsResponse,
                         Objectives::IObjectivesProgressUpdate {
    base::WireText profileFrame = std::string("frame-7");
    // The arrays are present but empty, which is enough: the test expects Cards.UpdateCardRecords
    // for a list without entries.
    base::WireRecordArray<CardRecordDTO> cardRecords = std::vector<std::shared_ptr<CardRecordDTO>>{};
    std::shared_ptr<CardRecordDTO> cardRecord = std::make_shared<CardRecordDTO>();
    std::shared_ptr<StoreItemDTO> storeEntry = std::make_shared<StoreItemDTO>();
    std::shared_ptr<ObjectiveStoreItemDTO> objectivesStoreEntry = std::make_shared<ObjectiveStoreItemDTO>();
    std::shared_ptr<OfferReceiptDTO> offerReceipt = std::make_shared<OfferReceiptDTO>();
    base::WireRecordArray<OfferReceiptDTO> offerReceipts = std::vector<std::shared_ptr<OfferReceiptDTO>>{};
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects = std::vector<std::shared_ptr<PowerUpEffectDTO>>{};
    base::WireRecordArray<CrateRecordDTO> crateRecords = std::vector<std::shared_ptr<CrateRecordDTO>>{};
    std::optional<int64_t> legacyPoints = 75;
    base::WireRecordArray<ProgressDTO> objectiveProgressUpdates = std::vector<std::shared_ptr<ProgressDTO>>{};

    const base::WireText& ProfileFrame() const override { return profileFrame; }
    PITLUNE_CARD_RECORDS_VIEW
    const std::shared_ptr<CardRecordDTO>& CardRecord() const override { return cardRecord; }
    base::DateTime FreeCrateClaimTime() const override { return base::DateTime(2026, 1, 1); }
    int32_t CrateTimeReduction() const override { return 30; }
    // No expiry, although the reduction itself is 30; the test checks that the session's stored
    // expiry is not replaced.
    std::optional<base::DateTime> CrateTimeReductionExpiry() const override { return std::nullopt; }
    const std::shared_ptr<StoreItemDTO>& StoreEntry() const override { return storeEntry; }
    const std::shared_ptr<ObjectiveStoreItemDTO>& ObjectivesStoreEntry() const override { return objectivesStoreEntry; }
    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW
    PITLUNE_OBJECTIVES_VIEW
};

TEST(GamePostProcessingTest, AReplyOfEveryShapeReachesTheManagersInOrderWithTheEnlargedContext) {
    GameWorld w;
    Fakes fakes;
    RegisterEveryRow(Game::Setup().factories, fakes);
    Game& game = w.Wake();
    // Drops whatever the fakes noted while the game was waking, so the list holds only what the
    // reply causes.
    Calls().clear();

    EveryShapeReply reply;
    reply.serverTime = std::string("2026-01-02T03:04:05.000Z");
    reply.user = std::make_shared<QZUserAppProfile>();
    reply.gpLoadoutChallengeRewards = std::make_shared<RaceWeekendLoadoutChallengeRewardsDTO>();
    auto coins = std::make_shared<RewardDataDTO>();
    // Type 0 arrives in the change context as SoftCurrency, with the amount of 500 unchanged.
    coins->type = 0;
    coins->amount = 500;
    reply.gpLoadoutChallengeRewards->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{coins};
    // This sync and the reply's own objectiveProgressUpdates are both present, and
    // Objectives.UpdateObjectiveProgress is expected twice, near the start and at the very end.
    reply.objectivesSync = std::make_shared<ObjectiveSyncDTO>();
    reply.featureRaces = std::make_shared<FeatureRacesDTO>();
    // The price is taken off the player's points: 40 becomes a change of -40, made before the
    // store item itself is updated.
    reply.objectivesStoreEntry->objectivePointsPrice = 40;
    game.HandleBaseResponse(&reply, nullptr);

    // Compares the complete list, so a missing, additional or moved call fails the test. A new
    // step in the post-processing needs its place here.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Session.SetFrameId frame-7", "Objectives.UpdateObjectiveProgress",
                           "FeatureRaces.UpdateContentFromRaceRoundup", "Session.UpdateProfileFromServer",
                           "Cards.UpdateCardRecords", "Cards.UpdateCardRecord", "Crates.UpdateFreeCrateTime",
                           "Session.SetCrateTimeReduction", "Store.UpdateStoreItem",
                           "Objectives.ChangeCurrentObjectivePoints -40", "Store.UpdateObjectivesStoreItem",
                           "Offers.UpdateOfferFromServer", "Offers.AddNewOffersReceipts", "PowerUps.ParsePowerUpEffects",
                           "Crates.SetRecordsFromServer", "Session.UpdateLegacyPoints",
                           "Objectives.UpdateObjectiveProgress"}));
    EXPECT_EQ(Game::PlayerProfile()->FrameId(), "frame-7");
    ASSERT_TRUE(fakes.powerUps->lastContext && fakes.powerUps->lastContext->LoadoutChallengeBonusCurrency());
    EXPECT_EQ(*fakes.powerUps->lastContext->LoadoutChallengeBonusCurrency(),
              (std::vector<ChangeContext::CurrencyBonus>{{QZCurrencyType::SoftCurrency, 500}}));
    auto* session = static_cast<FakeSessionState*>(Game::SessionState().get());
    // The session and the power-ups must receive the very same context, the one that carries the
    // loadout bonus.
    EXPECT_EQ(session->lastContext, fakes.powerUps->lastContext);
    // An absent expiry keeps the stored one.
    EXPECT_FALSE(session->CrateTimeReductionExpiry().has_value());

    // A reply that is only the response base stores the server time and nothing else.
    Calls().clear();
    // Its serverTime is left unset, which is what the log line below reports.
    QuarnResponse bare;
    game.HandleBaseResponse(&bare, nullptr);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(w.Logged("received a null or empty server UTC date time string"));
}

// An objectives store entry's price below 0 (the lowest int64 among them, which has no
// negation) changes no objective points and is logged; the entry itself is still applied.
TEST(GamePostProcessingTest, AnObjectivesStoreEntryPricedBelowZeroChangesNoPoints) {
    // Negating the lowest int64 would give 2^63, one more than the type can hold, and negating -5
    // would turn a price into a gain of 5 points.
    for (const int64_t price : {std::numeric_limits<int64_t>::min(), int64_t{-5}}) {
        SCOPED_TRACE(price);
        // A new world for each price, so calls and log lines of the first round cannot satisfy the
        // second.
        GameWorld w;
        Fakes fakes;
        RegisterEveryRow(Game::Setup().factories, fakes);
        Game& game = w.Wake();
        Calls().clear();
        EveryShapeReply reply;
        reply.serverTime = std::string("2026-01-02T03:04:05.000Z");
        reply.objectivesStoreEntry->objectivePointsPrice = price;
        game.HandleBaseResponse(&reply, nullptr);
        const std::vector<std::string>& calls = Calls();
        // Looks for the name alone, since the amount follows it in the noted text.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& call) { return call.starts_with("Objectives.ChangeCurrentObjectivePoints"); }),
                  0);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "Store.UpdateObjectivesStoreItem"), calls.end());
        EXPECT_TRUE(w.Logged("carries the price " + std::to_string(price)));
    }
}

// A build whose modules fill none of the features' hooks: with every row there, a reply applies
// only the game's own parts and the derived accessors answer as without the features' rows.
TEST(GamePostProcessingTest, WithoutTheFeaturesHooksOnlyTheGamesOwnPartsApply) {
    GameWorld w;
    Fakes fakes;
    RegisterEveryRow(Game::Setup().factories, fakes);
    // Empties the hooks before the game wakes but leaves the rows registered, so a missing manager
    // cannot explain a missing call.
    Game::Setup().features = GameFeatureHooks{};
    Game& game = w.Wake();
    Calls().clear();

    EveryShapeReply reply;
    reply.serverTime = std::string("2026-01-02T03:04:05.000Z");
    reply.user = std::make_shared<QZUserAppProfile>();
    reply.objectivesSync = std::make_shared<ObjectiveSyncDTO>();
    reply.featureRaces = std::make_shared<FeatureRacesDTO>();
    game.HandleBaseResponse(&reply, nullptr);
    // Of the seventeen calls in the test with all hooks four remain, in the same relative order
    // and all on the session.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Session.SetFrameId frame-7", "Session.UpdateProfileFromServer",
                                                 "Session.SetCrateTimeReduction", "Session.UpdateLegacyPoints"}));

    // Row 26's crate is free and row 22 names season 1 of 2026, but no hook asks them.
    EXPECT_FALSE(Game::IsFreeCrateAvailable());
    EXPECT_FALSE(Game::HasActiveCrateTimeReduction());
    // Only the return value is checked; the out parameter is needed just for the call.
    std::shared_ptr<PitPassDTO> pass;
    EXPECT_FALSE(Game::TryGetCurrentPitPass(pass));
    // The fallback answers without hooks: a season in progress, and 0 for both season numbers.
    EXPECT_EQ(game.CurrentSeasonStage(), SeasonStage::InProgress);
    EXPECT_EQ(game.HighestSupportedSeason(), 0);
    EXPECT_EQ(game.HighestAnnouncedSeasonYear(), 0);
}

}  // namespace
}  // namespace pitlune::gametest
