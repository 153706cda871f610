// The frame, fixed-step, pause and frame-rate hooks, with the offline notice through the
// screen manager's popup stack.

#include "app/game/tests/GameFakes.h"

#include "app/game/GameEventCodes.h"

#include "base/testing/AllocationCounter.h"

namespace pitlune::gametest {
namespace {

// Stands in for the race on the fixed-step path. The step counter shows that the engine's fixed
// updates travel through Game to the installed race, and the mode is what Game::RaceMode() must
// report while it is set.
struct FakeRace : IClientRace {
    RaceMode mode = RaceMode::Race;
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    RaceMode GetRaceMode() const override { return mode; }
};

// ClearStats goes through Note, while updates, pauses and disconnects are kept in members. That
// keeps the per-frame Update out of Calls(), so the exact list comparisons below need no entries
// for the collector.
struct RecordingCollector : QuietCollector {
    int updates = 0;
    std::vector<bool> pauses;
    int disconnects = 0;
    void ClearStats() override { Note("Collector.ClearStats"); }
    void KDPDisconnect() override { ++disconnects; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void Update() override { ++updates; }
};

class GameFrameTest : public ::testing::Test {
protected:
    GameFrameTest() {
        EventRouter::Global().AddHandlerForType(m_recorder, EventType::Of<MultiplayerEventCode>());
    }
    // The router is global and outlives the fixture, while the handler captures this. Left
    // registered, it would push a later test's event into a destroyed vector.
    ~GameFrameTest() override { EventRouter::Global().RemoveHandlerForType(m_recorder, EventType::Of<MultiplayerEventCode>()); }

    void SetOnline(bool online) {
        w.world.GetEngine().GetApplication().SetInternetReachability(
            online ? kiln::NetworkReachability::ReachableViaLocalAreaNetwork : kiln::NetworkReachability::NotReachable);
    }
    int Routed(MultiplayerEventCode code) const { return static_cast<int>(std::count(events.begin(), events.end(), code)); }

    // Members are destroyed in reverse order, so the world goes after the fakes and the event
    // list. The destructor body has already unhooked the recorder by then, so an event routed
    // during that teardown no longer reaches the list.
    GameWorld w;
    Fakes fakes;
    std::vector<MultiplayerEventCode> events;

private:
    EventRouter::Handler1 m_recorder{[this](EventValue value) { events.push_back(value.As<MultiplayerEventCode>()); }};
};

TEST_F(GameFrameTest, FeatureUpdatesWaitForTheFirstSyncAndPauseDuringAccountDeletion) {
    auto collector = std::make_shared<RecordingCollector>();
    Game::Setup().analyticsCollector = collector;
    RegisterEveryRow(Game::Setup().factories, fakes);
    w.Wake();
    // Drops what waking logged, so the empty checks below speak for the two frames alone.
    Calls().clear();
    w.world.RunFrames(2);
    EXPECT_EQ(collector->updates, 2);
    EXPECT_TRUE(CallsStartingWith("Leaderboards.").empty());
    EXPECT_TRUE(CallsStartingWith("Store.").empty());

    // Sync is now done but a deletion is running, so this frame separates the two conditions: the
    // deletion flag by itself has to hold the feature updates back.
    fakes.sync->synced = true;
    Game::AccountDeletionInProgress = true;
    w.world.RunFrame();
    EXPECT_TRUE(CallsStartingWith("Leaderboards.").empty());

    Game::AccountDeletionInProgress = false;
    Calls().clear();
    w.world.RunFrame();
    // Comparing the whole vector checks the order as well as the names, and fails on any extra
    // logged call in that frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Leaderboards.UpdateCooldownTimers", "ClubLeaderboards.UpdateCooldownTimers",
                                                 "ClubLeaderboards.RefreshExhibition", "RaceWeekends.Update",
                                                 "MatchMaking.UpdateMatchmaking", "Store.UpdateStore",
                                                 "Ads.UpdateAdProgress"}));
    // Two frames before the sync, one during the deletion and one after it make 4: the collector
    // is updated in each frame, whatever holds the features back.
    EXPECT_EQ(collector->updates, 4);
}

TEST_F(GameFrameTest, TheOfflineNoticeWaitsBehindAnotherYesNoPopupAndTheReturnEndsAWaitingMatch) {
    int shown = 0;
    Game::Setup().designers.offlinePopup = UIPopupSettings{};
    // Replaces the popup call with a counter, so the notice itself never lands on the screen
    // manager's stack. The popup that blocks it below is a real one.
    Game::Setup().showYesNoPopup = [&](const UIPopupSettings&, auto, auto, auto) { ++shown; };
    RegisterEveryRow(Game::Setup().factories, fakes);
    Game& game = w.Wake();
    w.world.RunFrames(2);
    QuarnScreenManager::OpenPopup(PopupNames::YesNoPopup, std::make_shared<QuarnPopupData>("Other", "Question"));
    w.world.RunFrames(3);
    // An assertion rather than an expectation: without the other popup on the stack, the zero
    // counts below would say nothing about waiting.
    ASSERT_TRUE(Game::ScreenManager()->IsPopupOpen(PopupNames::YesNoPopup));

    SetOnline(false);
    w.world.RunFrames(5);
    // The online state changes at once, although the routed event and the notice are both still
    // held back.
    EXPECT_FALSE(Game::IsOnline);
    EXPECT_EQ(Routed(MultiplayerEventCode::NetworkOffline), 0);
    EXPECT_EQ(shown, 0);

    QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup);
    w.world.RunFrames(5);
    // Closing the other popup releases the event and the notice together. Five frames run, yet
    // each count is 1, so the offline state is announced once and not per frame.
    EXPECT_EQ(Routed(MultiplayerEventCode::NetworkOffline), 1);
    EXPECT_EQ(shown, 1);

    // Back online while the match session still waits: the match ends and home opens.
    fakes.matchmaking->session = std::make_unique<Quarn::Core::UDP::SessionInfo>(
        Quarn::Core::UDP::ProtocolIds::QZ, 6, Quarn::Core::UDP::QuarnUDPProtocolHeader::ServerId{}, 1, 1);
    // Cleared before the connection returns, so the EndMatch counted below must come from the
    // return itself.
    Calls().clear();
    SetOnline(true);
    w.world.RunFrames(3);
    EXPECT_EQ(Routed(MultiplayerEventCode::NetworkOnline), 1);
    EXPECT_EQ(CallsStartingWith("MatchMaking.EndMatch").size(), 1u);
    EXPECT_TRUE(Game::IsOnline);
    (void)game;
}

TEST_F(GameFrameTest, TheGamesOwnFrameWorkAllocatesNothing) {
    // The sync fake is the one fake registered here, so call logging by the others, which stores
    // strings, cannot add to the allocation count.
    Game::Setup().factories.Register<11>([s = fakes.sync](GameBuildContext&) { return s; });
    fakes.sync->synced = true;
    Game& game = w.Wake();
    w.world.RunFrames(2);
    SetOnline(false);
    // Without a working counter, the before and after values would prove nothing, so the test is
    // skipped instead of passing emptily.
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "the sanitizers own the allocation functions";
    // Update is called directly instead of through RunFrame, which keeps the engine's own frame
    // work out of the measurement.
    game.Update();  // the transition itself may allocate (the notice)
    long long before = base::testing::AllocationCount();
    // Many rounds also catch an allocation that happens just now and then, such as a buffer that
    // grows after some dozens of frames.
    for (int i = 0; i < 200; ++i) game.Update();
    EXPECT_EQ(base::testing::AllocationCount(), before) << "offline";
    SetOnline(true);
    game.Update();
    // A fresh baseline, taken after the update that sees the connection return, so the cost of
    // that transition is left out as it was for going offline.
    before = base::testing::AllocationCount();
    for (int i = 0; i < 200; ++i) game.Update();
    EXPECT_EQ(base::testing::AllocationCount(), before) << "online";
}

TEST_F(GameFrameTest, FixedStepsDriveTheRacePausesReachChatAndAnalyticsAndQuitDisconnects) {
    auto collector = std::make_shared<RecordingCollector>();
    Game::Setup().analyticsCollector = collector;
    RegisterEveryRow(Game::Setup().factories, fakes);
    w.Wake();
    auto race = std::make_shared<FakeRace>();
    Game::SetRace(race);
    w.world.RunFrames(10);
    // How many fixed steps fit into ten frames depends on the time settings, so the test asks for
    // some steps and not for a number.
    EXPECT_GT(race->steps, 0);
    EXPECT_EQ(Game::RaceMode(), RaceMode::Race);
    Game::SetRace(nullptr);
    EXPECT_EQ(Game::RaceMode(), RaceMode::None);

    std::vector<bool> pausedEvents;
    // The handler captures a local vector by reference and therefore has to be removed before the
    // test ends. The cast throws if the event carries anything but a bool.
    EventRouter::Handler2 onPaused{[&](EventValue, const EventParameter& p) { pausedEvents.push_back(std::any_cast<bool>(p)); }};
    EventRouter::Global().AddHandlerForValues(onPaused, {QZEventCode::ApplicationPaused});
    Calls().clear();
    w.world.Host().PauseFor(0.1);
    EventRouter::Global().RemoveHandlerForValues(onPaused, {QZEventCode::ApplicationPaused});
    // A single PauseFor covers both edges: true on the way out and false on the way back. Chat
    // follows the same pair, closing its socket first and opening it afterwards.
    EXPECT_EQ(collector->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(pausedEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Chat.CloseSocketConnection", "Chat.OpenSocketConnection"}));

    w.world.GetEngine().Quit();
    EXPECT_EQ(collector->disconnects, 1);
}

TEST_F(GameFrameTest, FrameRateFollowsTheSaveOrTheDesignersAndOnlyFastRatesDropVerticalSync) {
    Game::Setup().designers.targetFrameRate = GameDesignerValues::TargetFrameRate::SixtyFramesPerSecond;
    Game& game = w.Wake();
    kiln::Application& app = w.world.GetEngine().GetApplication();
    game.ResetFrameRate();
    EXPECT_EQ(app.GetTargetFrameRate(), 60);
    // Starts from 1 so that a drop to 0 can be seen. Thirty frames per second must leave the value
    // alone, and the 120 rate must clear it.
    app.SetVSyncCount(1);
    game.SetFramerate(Game::TargetFrameRate::ThirtyFramesPerSecond);
    EXPECT_EQ(app.GetVSyncCount(), 1);
    game.SetFramerate(Game::TargetFrameRate::ALotFramesPerSecond);
    EXPECT_EQ(app.GetTargetFrameRate(), 120);
    EXPECT_EQ(app.GetVSyncCount(), 0);
    game.SetFramerate(Game::TargetFrameRate::ThirtyFramesPerSecond);
    EXPECT_EQ(app.GetTargetFrameRate(), 30);
    // Going back to a slow rate does not bring vertical sync back: the 0 written for the fast rate
    // stays.
    EXPECT_EQ(app.GetVSyncCount(), 0);
    // The event carries no rate. Its handler works the rate out again and lands on the designers'
    // 60, replacing the 30 set by hand just before.
    EventRouter::Global().RouteEvent(QZEventCode::TargetFPSChanged);
    EXPECT_EQ(app.GetTargetFrameRate(), 60);
}

}  // namespace
}  // namespace pitlune::gametest
