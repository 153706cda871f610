// The session restart: its teardown order, a restart from inside one of the game's own
// handlers, the requests it abandons, what the new session keeps; and clearing local data.

#include "app/game/tests/GameFakes.h"

#include "app/game/GameEventCodes.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/testing/RestRig.h"
#include "wire/core/messages/LoginMessages.h"

namespace pitlune::gametest {
namespace {

using testing::RestRig;
using testing::ScriptedReply;

// The restart test sets one of these before restarting, and its expected calls then open with the
// reboot-during-race step of matchmaking.
struct FakeRace : IClientRace {
    RaceMode mode = RaceMode::Qualifying;
    void FixedUpdate() override {}
    RaceMode GetRaceMode() const override { return mode; }
};

// Records three of its calls, Restart, Hide and ForceDestroyImmediateFtueUi. The rest stay silent,
// so the tests can compare the whole call list exactly.
struct FakeFtue : IFTUEManager {
    bool running = true;
    void Init(IABTestManager*) override {}
    void MigrateAndResume() override {}
    bool IsFTUEInPracticeRace() const override { return false; }
    bool IsFTUEInProgress() const override { return running; }
    bool IsOnEasyRaceOnboardingSection() const override { return false; }
    bool CanOpenFreeCrate() const override { return true; }
    bool IsFtueRunning() const override { return running; }
    void Restart() override { Note("Ftue.Restart"); }
    void Hide() override { Note("Ftue.Hide"); }
    void ForceFinishFTUEDueToSeasonChange() override {}
    void ForceDestroyImmediateFtueUi() override { Note("Ftue.ForceDestroyImmediateFtueUi"); }
    void EquipDefaultCards() override {}
};

class GameRestartTest : public ::testing::Test {
protected:
    // The setup is filled between the reset and the wake: waking runs the registered factories, so
    // whatever a test needs from them has to be in place by then.
    GameRestartTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        ResetGameSetup(rig.host.GetEngine());
        rig.Start();
        GameSetup& setup = Game::Setup();
        setup.backend = [this] { return rig.facade.get(); };
        setup.ftue = [this] { return &ftue; };
        setup.designers.palette = std::make_shared<FakeDisposablePalette>();
        RegisterEveryRow(setup.factories, fakes);
        game = &WakeGameIn(rig.host.GetEngine());
    }
    // The body runs before the members are destroyed, so the game goes down while the rig, the
    // fakes and the first-run fake it was given still exist, and while the engine is still
    // current.
    ~GameRestartTest() override {
        TearDownGame();
        kiln::Engine::SetCurrent(nullptr);
    }

    RestRig rig;
    Fakes fakes;
    FakeFtue ftue;
    // Not owned here. It points at the game woken by the constructor, so after a restart the test
    // asks Game::Instance() instead.
    Game* game = nullptr;
};

TEST_F(GameRestartTest, ARestartFromInsideAReplyHandlerTearsDownInOrderAndAbandonsTheQueue) {
    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
    Game::SetRace(std::make_shared<FakeRace>());
    // Leaves a persistent payload behind, so that its absence after the restart shows that the
    // teardown cleared it.
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);

    // A request whose reply restarts the session (twice), and one queued behind it.
    ScriptedReply slow;
    // The late reply keeps this request active while the next one waits behind it.
    slow.delayMs = 50;
    rig.backend.Script("api/user/timesync", slow);
    bool restarted = false;
    Request<Quarn::ServerResponses::QuarnResponse>::Builder(EndPoints::k_timeSync)
        .WithSuccessCallback([&](const auto&) {
            // The second call must add nothing to the teardown: each step appears once in the list
            // below, and the refusal is only logged.
            Game::Restart();
            Game::Restart();
            restarted = true;
        })
        .Build()
        ->Execute();
    // Counts success and failure alike, so a final zero means that neither callback ran.
    int queuedCalls = 0;
    Request<ProfileResponse>::Builder(GetEndpoint("api/probe/queued"))
        .WithSuccessCallback([&](const auto&) { ++queuedCalls; })
        .WithFailureCallback([&](int32_t, const std::string&) { ++queuedCalls; })
        .Build()
        ->Execute();
    // Changed after the first wake. The new session still reports en-GB below, so the culture is
    // carried over and not read from the device again.
    Game::Setup().deviceCulture = [] { return std::string("fr-FR"); };
    Calls().clear();
    ASSERT_TRUE(rig.RunUntil([&] { return restarted; }));

    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "MatchMaking.HandleRebootDuringRace", "dispose ClubChatManager", "dispose ClubChatSocketManager",
                           "dispose QZClubManager", "dispose ClubTournamentManager", "dispose CrateRecordQueueingCache",
                           "dispose PowerUpsManager", "dispose ObjectivesManager", "dispose TutorialsManager",
                           "dispose FeatureFlagsManager", "dispose CrateManager", "dispose WebStoreManager",
                           "dispose Palette", "Flags.ClearCallbacks", "Ftue.ForceDestroyImmediateFtueUi"}));
    EXPECT_TRUE(fakes.remoteConfig->callbacks.empty());
    // The handler has returned but the boot scene has not yet made the new game, so the state is
    // still that of a restart in progress.
    EXPECT_TRUE(Game::IsRestarting);
    EXPECT_FALSE(Game::IsLoaded);
    EXPECT_FALSE(EventRouter::Global().PersistentPayload(BootCodes::BOOT_PlatformInitialized).has_value());
    EXPECT_TRUE(Logged(rig.logLines, "a restart is already under way"));

    // The boot scene makes a new game; the abandoned request never calls back.
    ASSERT_TRUE(rig.RunUntil([&] { return Game::Instance() != nullptr && !Game::RestartPending(); }, 2.0));
    // Gives the abandoned request ample time to turn up before its absence is checked.
    rig.RunFor(2.0);
    EXPECT_EQ(queuedCalls, 0);
    EXPECT_TRUE(rig.backend.RequestsTo("api/probe/queued").empty());
    EXPECT_EQ(Game::ResolverChainRegistrations(), 1);
    EXPECT_EQ(Game::SessionState()->CultureInfo(), "en-GB");
    EXPECT_EQ(Game::ThreadCulture(), "EN-US");
    EXPECT_EQ(RequestHandlerWrapper::GlobalRequestHandler, Game::Instance());
    Game::SetRace(nullptr);
}

TEST_F(GameRestartTest, ClearingDataBeforeTheFirstSyncNeitherRestartsNorTouchesTheFirstRun) {
    auto& prefs = rig.host.GetEngine().GetPrefs();
    // The key is written first, so that its absence afterwards proves a removal.
    prefs.SetInt("IsFirstBoot", 0);
    Calls().clear();
    Game::ClearData(true);
    EXPECT_FALSE(game->RequiresRestart());
    EXPECT_FALSE(prefs.HasKey("IsFirstBoot"));
    EXPECT_TRUE(Calls().empty());

    // With a sync behind it the same call asks for a restart, but only through the flag: the calls
    // show the first run being reset and hidden, and no teardown.
    fakes.sync->synced = true;
    Game::ClearData(true);
    EXPECT_TRUE(game->RequiresRestart());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ftue.Restart", "Ftue.Hide"}));
}

// No game is woken here, so the restart has nothing to tear down and still has to load the scene.
TEST(GameRestartWithoutGameTest, ARestartWithNoGameStillLoadsTheBootScene) {
    kiln::testing::TestWorld world;
    ResetGameSetup(world.GetEngine());
    Game::Restart();
    EXPECT_TRUE(Game::RestartPending());
    world.RunFrames(3);
    EXPECT_FALSE(Game::RestartPending());
    EXPECT_NE(Game::Instance(), nullptr);  // the boot scene's Boot made one
    TearDownGame();
}

}  // namespace
}  // namespace pitlune::gametest
