// Playing the booted program: the first run (the home chains' hand-over, the practice race and its
// guide's steps, restarts and quits on one data folder, the intro screen's terms) and the races
// (duels through the matchmaking row, local and easy races on the game's local race host, their
// reports, a race weekend's race).

#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "engine/ui/Selectable.h"
#include "pitlune_config/DebugTools.h"

// The home screen's popup chains and the first-run hand-over, played through the program's
// composition: a scripted player after the first screen closes each popup once it shows.
#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "pitlune_config/DebugTools.h"

#include <fstream>

namespace pitlune::client {
namespace {

// The heavy player lands on home: the launch's arrival chain finds nothing to show. The player
// then starts a race, loses it to the rival and comes back home: the next arrival answers the
// new race with the boost offer (boost ads remain), which shows by name and is closed by the
// player; the per-second task ticks while home is shown. What the chains opened is what the
// player saw, in the same order.
TEST(ClientCompositionTest, TheHeavyPlayerAtHomeRunsThePopupChainsInOrder) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-home-chains-");
    int frames = 0;
    PlayedBoot boot = BootAndPlay(data, "", 4.0, [&frames](PlayedBoot& played) {
        QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return;
        ++frames;
        if (frames == 5) {
            auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
            if (collector != nullptr) collector->RaceStarted();
            if (SessionState* session = Game::BackendSessionState()) session->LastRaceResult = LastRaceResult::RivalWon;
            QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        }
        if (frames == 10) QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        for (PopupNames popup : k_chainPopups) {
            QuarnScreenBase* shown = screens->GetPopup(popup);
            if (shown == nullptr || !shown->IsOpen()) continue;
            played.shown.emplace_back(UIEnumName(popup));
            QuarnScreenManager::ClosePopup(popup);
        }
    });
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    EXPECT_NE(boot.text.find("first screen: HomeScreen"), std::string::npos) << boot.text;
    ASSERT_FALSE(boot.outcome.screenStack.empty());
    EXPECT_EQ(boot.outcome.screenStack.back(), "HomeScreen") << "every popup was closed";

    const std::string line = LineOf(boot.text, "home chains: ");
    ASSERT_FALSE(line.empty()) << boot.text;
    EXPECT_EQ(line.rfind("home chains: 2 arrivals, ", 0), 0u) << line;
    // The free-boost offer is a screen object of its own, not a popup base: its close raises no
    // popup-closed event, so the closed-popup chain does not run after it.
    EXPECT_NE(line.find(", home shown; arrival > arrival > opened W2EBoostPopup"), std::string::npos) << line;
    EXPECT_EQ(line.find("closed W2EBoostPopup"), std::string::npos) << line;
    // The per-second task: at once on each arrival and then each second home was shown. Home
    // leaves on the 5th frame (before its first second) and is back on the 10th, a third of a
    // second in: once on the first arrival, then at once and at 1.33, 2.33 and 3.33 s of the 4.
    const int ticks = std::stoi(line.substr(line.find("arrivals, ") + 10));
    EXPECT_EQ(ticks, 5) << line;
    EXPECT_EQ(boot.shown, (std::vector<std::string>{"W2EBoostPopup"})) << line;
}

// A new player's boot ends in the first-run flow: the resume loads the first step, which opens
// the intro screen, and the boot leaves the screen to the flow. The player then starts the flow
// (a tap on the intro's accept button), which runs to its end; the next boot on the same data resumes nothing and
// ends at the home screen.
TEST(ClientCompositionTest, ANewPlayersBootEndsInTheFirstRunFlowAndAReturningPlayersAtHome) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-first-run-");
    std::filesystem::create_directories(data);
    const std::string configuration = (data.parent_path() / ("pitlune-first-run-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(configuration) << R"({"name": "FirstRunCheck", "steps": [
        {"id": "Intro", "nextStep": "BackFromTraining", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "BackFromTraining", "nextStep": "FTUE_END", "resumeStep": "BackFromTraining", "localFlag": 9},
        {"id": "FTUE_END", "resumeStep": "FTUE_END"}]})";

    bool accepted = false;
    // The heavy player is past the first run: the first boot is a new player's sync.
    const std::string newPlayer = std::filesystem::path(DefaultTextsFolder()).parent_path().parent_path().parent_path().string() +
                                  "/testing/data/backend/sync_new_player.json";
    PlayedBoot first = BootAndPlay(data, configuration, 1.0, nullptr, {{"api/game/sync_v2", "200:" + newPlayer}},
                                   [&accepted](kiln::HeadlessHost& host) { accepted = TapIntroAccept(host); });
    ASSERT_EQ(first.outcome.exitCode, 0) << first.text;
    EXPECT_TRUE(accepted) << "the player starts the flow by the intro's accept button\n" << first.text;
    EXPECT_NE(first.text.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << first.text;
    EXPECT_EQ(first.text.find("TermsAndConditionsPopup"), std::string::npos) << "the flow asks for the terms itself";
    EXPECT_NE(LineOf(first.text, "first run: ").find("first-run manager FirstRunCheck not running"), std::string::npos)
        << "the flow ran to its end after the player started it\n" << first.text;
    EXPECT_NE(LineOf(first.text, "platform sync receivers: ").find("first run"), std::string::npos) << first.text;

    PlayedBoot second = BootAndPlay(data, configuration, 0.0, nullptr);
    std::filesystem::remove_all(data);
    std::filesystem::remove(configuration);
    ASSERT_EQ(second.outcome.exitCode, 0) << second.text;
    EXPECT_NE(second.text.find("\nfirst screen: HomeScreen\n"), std::string::npos) << second.text;
    EXPECT_NE(LineOf(second.text, "first run: ").find("first-run manager FirstRunCheck not running"), std::string::npos)
        << second.text;
}

}  // namespace
}  // namespace pitlune::client

#include "features/ftue/module/FirstRunRow.h"
#include "features/race/module/LocalRaceRow.h"
#include "race/instance/AbstractRace.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "testing/backend/FixtureBackend.h"

#include <fstream>

namespace pitlune::client {
namespace {

// A new player boots into the first run and plays its practice race on the game's local race
// host to the finish: held on the grid, started, slowed to a stop while the guide talks and
// sped up again; the steps after it write their server flags, which land at the fixture. A
// reinstall of the same player reads them back at boot and resumes nothing: home.
TEST(ClientCompositionTest, ANewPlayerPlaysThePracticeRaceToItsEndAndTheFlagsLandAtTheFixture) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-practice-" + tag);
    const std::filesystem::path reinstall = std::filesystem::temp_directory_path() / ("pitlune-client-practice-again-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-practice-" + tag + ".json")).string();
    for (const auto& folder : {data, reinstall}) std::filesystem::remove_all(folder);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    // The program's simulation data: the practice race's rules, track and AI field come from it.
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;

    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    PracticeSeen seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        PlayPracticeRun(host, seen);
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_NE(text.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << text;
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Pause", "Race Finish",
                                                    "BackFromTraining", "Crate Opened", "FTUE_END"}))
        << text;
    EXPECT_EQ(seen.heldMode, "RaceCountdown") << "the grid step holds the race at its countdown";
    EXPECT_TRUE(seen.heldPaused);
    EXPECT_EQ(seen.lowestSpeed, 0.0f) << "the guide's pause slows the race to a stop";
    EXPECT_EQ(seen.speedAfterPause, 1.0f) << "and the race speeds up again after it";
    EXPECT_TRUE(seen.finished) << "the practice race reached its finish";
    EXPECT_TRUE(seen.flowDone) << "the flow ran to its end";
    EXPECT_TRUE(seen.endedMatch) << "the practice match ended once the flow left the race";

    const std::vector<std::string> players = fixture.PlayerIds();
    ASSERT_EQ(players, std::vector<std::string>{"player-1"});
    const std::map<std::string, int> flags = fixture.FtueFlags(players[0]);
    for (const char* flag : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"})
        EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;
    // The practice run's flag writes, in the order of its steps (the boot writes flags of its own).
    // A write whose reply came late sends again after the client's timeout (on the virtual clock a
    // loaded machine's fixture can answer after it) and reaches the fixture twice; the flag set is
    // idempotent, so the order of the first writes is what the steps decide.
    std::vector<std::string> written;
    for (const auto& set : fixture.RequestsTo("api/user/setftueflag")) {
        const nlohmann::json body = nlohmann::json::parse(set.body, nullptr, false);
        const std::string name = body.is_object() ? body.value("flagName", std::string()) : std::string();
        const bool practiceFlag =
            name == "TrainingRaceReward" || name == "StarterCardsAwarded" || name == "ExtendedFTUELastStepCompleted";
        if (practiceFlag && std::find(written.begin(), written.end(), name) == written.end()) written.push_back(name);
    }
    EXPECT_EQ(written, (std::vector<std::string>{"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"}))
        << text;
    EXPECT_EQ(text.find("belongs to another account"), std::string::npos) << "no reply clears the save:\n" << text;

    // The same player on a new install: the fixture's flags name the last step, so nothing resumes.
    fixture.SetClaims({{"userId", players[0]}});
    const auto [again, againText] = BootOnFixture(fixture, reinstall, configuration, nullptr);
    for (const auto& folder : {data, reinstall}) std::filesystem::remove_all(folder);
    std::filesystem::remove(configuration);
    ASSERT_EQ(again.exitCode, 0) << againText;
    EXPECT_NE(againText.find("\nfirst screen: HomeScreen\n"), std::string::npos) << againText;
    EXPECT_NE(LineOf(againText, "first run: ").find("first-run manager PracticeCheck not running"), std::string::npos)
        << LineOf(againText, "first run: ");
}

}  // namespace
}  // namespace pitlune::client

// The first run across engine restarts on one data folder: the practice configuration with the
// step after the race waiting for the player, so a run can stop at each kind of step.
namespace pitlune::client {
namespace {

// A new player's program quit at the step after the practice race (its own resume point) resumes
// there on the next start with the earlier steps' flags; quit after the last step, the next start
// is at home with the flow not running.
TEST(ClientCompositionTest, TheEngineRestartedOnOneDataFolderResumesAtEachKindOfSavedStep) {
    static const std::string kFixturesFirstPlayer = "player-1";
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-restarts-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-restarts-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << RestartableFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};

    // A fresh fixture for each start, so what resumes comes from the data folder's save alone.
    std::vector<std::unique_ptr<testing::FixtureBackend>> fixtures;
    auto boot = [&](const std::string& stopAt, RestartSeen& seen) {
        fixtures.push_back(std::make_unique<testing::FixtureBackend>());
        testing::FixtureBackend& fixture = *fixtures.back();
        fixture.EnableGameSide();
        // The new player's sync names the account the fixture's own routes answer for (its first
        // player), so their replies are the same account as the save's.
        nlohmann::json newPlayerSync = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_new_player.json"));
        newPlayerSync["user"]["quarnId"] = kFixturesFirstPlayer;
        testing::ScriptedReply newPlayer;
        newPlayer.body = newPlayerSync.dump();
        fixture.Script("api/game/sync_v2", newPlayer);
        return BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) { PlayUntil(host, stopAt, seen); });
    };

    RestartSeen first;
    const auto [one, oneText] = boot("BackFromTraining", first);
    ASSERT_EQ(one.exitCode, 0) << oneText;
    EXPECT_NE(oneText.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << oneText;
    EXPECT_EQ(first.atStart, (std::vector<std::string>{"Intro"}));
    ASSERT_TRUE(first.reached) << oneText;

    RestartSeen second;
    const auto [two, twoText] = boot("FTUE_END", second);
    ASSERT_EQ(two.exitCode, 0) << twoText;
    EXPECT_EQ(second.atStart, (std::vector<std::string>{"BackFromTraining"})) << twoText;
    EXPECT_TRUE(second.raceSetupFlag) << "the earlier steps' flags come back with the resume";
    EXPECT_TRUE(second.raceStartedFlag);
    EXPECT_TRUE(second.reached) << twoText;
    EXPECT_EQ(second.steps, (std::vector<std::string>{"BackFromTraining", "Crate Opened", "FTUE_END"})) << twoText;

    RestartSeen third;
    const auto [three, threeText] = boot("", third);
    ASSERT_EQ(three.exitCode, 0) << threeText;
    EXPECT_NE(threeText.find("\nfirst screen: HomeScreen\n"), std::string::npos) << threeText;
    EXPECT_TRUE(third.atStart.empty()) << ::testing::PrintToString(third.atStart);
    EXPECT_NE(LineOf(threeText, "first run: ").find("not running"), std::string::npos) << LineOf(threeText, "first run: ");
    EXPECT_NE(threeText.find("request: POST api/game/claim_ftue_crate: status 200"), std::string::npos)
        << "the boot after the flow's end claims the starter parts:\n" << threeText;
    for (const std::string* text : {&oneText, &twoText, &threeText}) {
        EXPECT_EQ(text->find("belongs to another account"), std::string::npos) << "no reply clears the save:\n" << *text;
    }
    for (const auto& fixture : fixtures) EXPECT_EQ(fixture->PlayerIds(), std::vector<std::string>{kFixturesFirstPlayer});

    // The run that reached the end wrote the last step's flag.
    const std::vector<std::string> players = fixtures[1]->PlayerIds();
    ASSERT_EQ(players.size(), 1u);
    const std::map<std::string, int> flags = fixtures[1]->FtueFlags(players[0]);
    EXPECT_EQ(flags.count("ExtendedFTUELastStepCompleted") ? flags.at("ExtendedFTUELastStepCompleted") : 0, 2);
}

}  // namespace
}  // namespace pitlune::client

// A new player's program quit while the practice race runs (paused at its first step): the next
// start in the same process logs in and boots as any other (the quit race is not left to hold
// back its requests), and the flow, which has no resume point inside the race, starts again at
// the intro with the race to play once more, through to the step after it.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, AStartAfterAQuitInsideThePracticeRaceLogsInAndResumesAtTheIntro) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-quit-race-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-quit-race-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << RestartableFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};

    std::vector<std::unique_ptr<testing::FixtureBackend>> fixtures;
    auto boot = [&](const std::string& stopAt, RestartSeen& seen) {
        fixtures.push_back(std::make_unique<testing::FixtureBackend>());
        testing::FixtureBackend& fixture = *fixtures.back();
        fixture.EnableGameSide();
        fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
        return BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) { PlayUntil(host, stopAt, seen); });
    };

    RestartSeen first;
    const auto [one, oneText] = boot("Race Pause", first);
    ASSERT_EQ(one.exitCode, 0) << oneText;
    ASSERT_TRUE(first.reached) << oneText;
    ASSERT_NE(Game::Race(), nullptr) << "the first start quit with its practice race live";

    RestartSeen second;
    const auto [two, twoText] = boot("BackFromTraining", second);
    ASSERT_EQ(two.exitCode, 0) << twoText;
    EXPECT_EQ(twoText.find("no response"), std::string::npos) << twoText;
    EXPECT_NE(twoText.find("\nfirst screen: FTUEIntroScreenFacebook\n"), std::string::npos) << twoText;
    EXPECT_EQ(second.atStart, (std::vector<std::string>{"Intro"})) << twoText;
    EXPECT_TRUE(second.reached) << twoText;
    for (const auto& fixture : fixtures) EXPECT_EQ(fixture->PlayerIds(), std::vector<std::string>{"player-1"});
}

}  // namespace
}  // namespace pitlune::client

// The first-run overlay in the booted game: a new player's first step with a text is drawn by
// the overlay the row made (its canvas on the first-run camera, touches taken, no blocker for a
// step without a tag), the first-run camera draws while the flow runs, and once the flow ends the
// overlay has let go of touches and the camera is off.
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "ui/core/UICameraController.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheFirstRunsOverlayDrawsItsStepsOnTheFirstRunCameraWhileTheFlowRuns) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-overlay-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-overlay-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << R"({"name": "OverlayCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "FTUE_END", "openScreen": "FTUEIntroScreenFacebook", "texts": ["FTUE_INTRO_WELCOME"],
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());

    struct Seen {
        bool overlay = false, stepShown = false, onFirstRunCamera = false, touches = false, blocker = true;
        bool cameraWhileRunning = false;
        bool keptDark = true, keptDarkWhenAsked = false;
        bool accepted = false, ended = false, touchesAfter = true, cameraAfter = true;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FirstRunRow* row = ComposedFirstRun();
        FTUEManager* flow = ComposedFtueManager();
        if (row == nullptr || flow == nullptr) return;
        host.RunUntil([&] { return flow->CurrentStepId() == "Intro" && flow->IsStepVisible; }, 300, 30.0);
        host.RunFrames(2, 30.0);
        FTUEUI* overlay = row->Overlay();
        kiln::Camera* camera = UICameraControllerFTUE::Camera();
        seen.overlay = overlay != nullptr;
        if (overlay == nullptr || camera == nullptr) return;
        seen.stepShown = overlay->CurrentStep() != nullptr && overlay->CurrentStep()->m_id == "Intro";
        seen.onFirstRunCamera = overlay->m_canvas.Get() != nullptr && overlay->m_canvas.Get()->GetWorldCamera() == camera;
        seen.touches = overlay->m_canvasRaycaster.Get() != nullptr && overlay->m_canvasRaycaster.Get()->IsEnabled();
        seen.blocker = overlay->InputBlocker() != nullptr && overlay->InputBlocker()->GetGameObject().IsActiveSelf();
        seen.cameraWhileRunning = camera->IsEnabled();
        // The blocker keeps its darkening exactly while the manager asks for it.
        if (FTUEInputBlocker* blocker = overlay->InputBlocker()) {
            seen.keptDark = blocker->KeepFadedIn && blocker->KeepFadedIn();
            flow->KeepBlockerFadedIn = true;
            seen.keptDarkWhenAsked = blocker->KeepFadedIn && blocker->KeepFadedIn();
            flow->KeepBlockerFadedIn = false;
        }
        seen.accepted = TapIntroAccept(host);
        seen.ended = host.RunUntil([&] { return !flow->IsFtueRunning(); }, 300, 30.0);
        host.RunFrames(2, 30.0);
        seen.touchesAfter = overlay->m_canvasRaycaster.Get() != nullptr && overlay->m_canvasRaycaster.Get()->IsEnabled();
        seen.cameraAfter = camera->IsEnabled();
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.overlay) << "the step with a text made no overlay\n" << text;
    EXPECT_TRUE(seen.stepShown);
    EXPECT_TRUE(seen.onFirstRunCamera);
    EXPECT_TRUE(seen.touches);
    EXPECT_FALSE(seen.blocker);
    EXPECT_TRUE(seen.cameraWhileRunning);
    EXPECT_FALSE(seen.keptDark);
    EXPECT_TRUE(seen.keptDarkWhenAsked);
    EXPECT_TRUE(seen.accepted) << "the guide's overlay leaves the intro's accept button to the player's tap";
    EXPECT_TRUE(seen.ended) << text;
    EXPECT_FALSE(seen.touchesAfter);
    EXPECT_FALSE(seen.cameraAfter);
    EXPECT_EQ(fixture.PlayerIds(), std::vector<std::string>{"player-1"});
}

}  // namespace
}  // namespace pitlune::client

// ---- a new player's first run through the tyre-wear pit stop to the first-run crate ----
// The practice race of two laps with the tyre-wear step between the start and the finish: the
// race slows to a stop once the player's second car has worn its tyres down to the
// configuration's trigger, the player calls the car in (a tap on the race screen's pit panel,
// whose command raises the confirmation the step waits for), the race speeds up again and the
// car changes its tyres. Back from the race the first-run crate is in slot 0; each step's
// analytics event reaches the providers in the order of the steps, and the flags land at the
// fixture for the fixture's own player.
#include "apps/pitlune-client/RaceRun.h"
#include "features/crates/CrateManager.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"

namespace pitlune::client {
namespace {

std::string TyreWearFirstRun() {
    return R"({"name": "TyreWearCheck", "practiceRaceLaps": 2, "tyreConditionPitStopTrigger": 0.9,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33, "analyticsEvent": "FTUE_START", "analyticsIndex": 1},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "openOverlay": "FTUEStartOfRaceOverlay",
         "userHasActionToPerform": true, "unblockEvent": 34,
         "analyticsEvent": "RaceSetup", "analyticsIndex": 2},
        {"id": "Race Start", "nextStep": "Tyre Wear", "localFlag": 8, "analyticsEvent": "RaceStart", "analyticsIndex": 3},
        {"id": "Tyre Wear", "nextStep": "Race Finish", "localFlag": 7, "userHasActionToPerform": true, "unblockEvent": 22,
         "analyticsEvent": "TyreWear", "analyticsIndex": 4},
        {"id": "Race Finish", "nextStep": "BackFromTraining", "localFlag": 3, "userHasActionToPerform": true, "unblockEvent": 7,
         "analyticsEvent": "RaceFinish", "analyticsIndex": 5},
        {"id": "BackFromTraining", "nextStep": "Crate Opened", "resumeStep": "BackFromTraining", "localFlag": 9,
         "setServerFlag": true, "serverFlag": "TrainingRaceReward", "serverFlagState": 2,
         "analyticsEvent": "BackFromTraining", "analyticsIndex": 6},
        {"id": "Crate Opened", "nextStep": "FTUE_END", "resumeStep": "Crate Opened", "localFlag": 10,
         "setServerFlag": true, "serverFlag": "StarterCardsAwarded", "serverFlagState": 2,
         "analyticsEvent": "CrateOpened", "analyticsIndex": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END", "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted",
         "serverFlagState": 2, "analyticsEvent": "FTUE_END", "analyticsIndex": 8}]})";
}

struct TyreWearSeen {
    std::vector<std::string> steps;
    float tyreWhenShown = 2.0f;      // the second car's tyre condition when the step showed
    float lowestSpeed = 1.0f;        // the host race's speed while the step waited for the pit
    float speedAfterPit = 0.0f;      // and two seconds after the tap
    std::string pitTapError;         // why the pit panel's tap failed, if it did
    bool pitCalled = false;          // the car was down for its stop after the tap
    float tyreAfterPit = 0.0f;       // the highest tyre condition after the tap
    bool flowDone = false;
    bool ftueCrateInSlot0 = false;   // seen once the flow left the race
    std::vector<std::pair<int, std::string>> stepEvents;  // "FTUE.Step": Step, EventName
    std::string events;              // every event name, for the failure message
};

void PlayTyreWearRun(kiln::HeadlessHost& host, TyreWearSeen& seen) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    auto* matchMaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    if (row == nullptr || flow == nullptr || matchMaking == nullptr || matchMaking->GetFakeServer() == nullptr) return;
    auto hostRace = [matchMaking]() -> QZSimulation::AbstractRace* {
        QZSimulation::FakeServer* server = matchMaking->GetFakeServer();
        return server != nullptr ? server->Race().get() : nullptr;
    };
    auto secondCar = [matchMaking]() -> QZSimulation::ClientCar* {
        QZSimulation::ClientRace* race = matchMaking->Race().get();
        return race != nullptr ? race->Cars.GetLocalPlayerCar(1) : nullptr;
    };
    auto shown = [&](const char* id) {
        seen.steps = row->LoadedSteps();
        return flow->CurrentStepId() == id && flow->IsStepVisible;
    };
    auto noteCrate = [&] {
        if (flow->IsFTUEInPracticeRace()) return;
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        const CrateManager::RecordPtr slot = crates != nullptr ? crates->GetCrateRecordInSlot(0) : nullptr;
        if (slot != nullptr && slot->IsFTUECrate()) seen.ftueCrateInSlot0 = true;
    };
    const double fps = 30.0;
    if (!TapIntroAccept(host)) return;
    if (!host.RunUntil([&] { return shown("Race Setup"); }, 600, fps)) return;
    if (!TapOverlayButton(host, OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton")) return;
    // The step waits for the worn tyres, then the race slows to a stop.
    if (!host.RunUntil([&] { return shown("Tyre Wear"); }, 200000, fps)) return;
    if (QZSimulation::ClientCar* car = secondCar()) seen.tyreWhenShown = car->TyreCondition;
    host.RunUntil(
        [&] {
            if (QZSimulation::AbstractRace* race = hostRace()) seen.lowestSpeed = std::min(seen.lowestSpeed, race->Speed());
            return seen.lowestSpeed == 0.0f;
        },
        600, fps);
    // The player calls the car in: the hard tyre tapped on the race screen's pit panel.
    const std::vector<std::string> pitTaps = GameControlTaps("RaceScreen/Driver1/Pit/Hard");
    if (pitTaps.empty()) seen.pitTapError = "no game control for the pit tap";
    for (const std::string& path : pitTaps) {
        seen.pitTapError = boot_rig::TapWhenTappable(host, path, 20.0);
        if (!seen.pitTapError.empty()) return;
    }
    host.RunFrames(60, fps);
    if (QZSimulation::AbstractRace* race = hostRace()) seen.speedAfterPit = race->Speed();
    if (QZSimulation::ClientCar* car = secondCar()) seen.pitCalled = car->PittingThisLap();
    seen.flowDone = host.RunUntil(
        [&] {
            seen.steps = row->LoadedSteps();
            if (QZSimulation::ClientCar* car = secondCar()) seen.tyreAfterPit = std::max(seen.tyreAfterPit, car->TyreCondition);
            noteCrate();
            return !flow->IsFtueRunning();
        },
        200000, fps);
    noteCrate();
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
}

TEST(ClientCompositionTest, ANewPlayersPracticeRaceStopsForTheTyreWearPitStopAndEndsWithTheFirstRunCrateInSlotZero) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-tyres-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-tyres-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << TyreWearFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());

    ProgramOptions options = boot_rig::BootOptions(data);
    options.firstRunConfiguration = configuration;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    TyreWearSeen seen;
    parties.playAtFirstScreen = [&seen](kiln::HeadlessHost& host) {
        PlayTyreWearRun(host, seen);
        return ClientPlay{};
    };
    // What the product-analytics provider was sent, whichever providers the program made.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    const std::string text = out.str();
    for (const auto& [name, payload] : productAnalytics.Events()) {
        seen.events += name + " ";
        if (name == "FTUE.Step" && payload.contains("Step") && payload.contains("EventName"))
            seen.stepEvents.emplace_back(payload["Step"].get<int>(), payload["EventName"].get<std::string>());
    }

    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Tyre Wear", "Race Finish",
                                                    "BackFromTraining", "Crate Opened", "FTUE_END"}))
        << text;
    EXPECT_LE(seen.tyreWhenShown, 0.9f) << "the step shows once the tyres are worn to the configuration's trigger";
    EXPECT_GT(seen.tyreWhenShown, 0.5f) << "and not at the built-in trigger";
    EXPECT_EQ(seen.lowestSpeed, 0.0f) << "the race stops for the pit call";
    EXPECT_EQ(seen.pitTapError, "") << "the pit panel's hard tyre was tapped";
    EXPECT_EQ(seen.speedAfterPit, 1.0f) << "and runs again once the player has called the car in";
    EXPECT_TRUE(seen.pitCalled);
    EXPECT_GT(seen.tyreAfterPit, 0.99f) << "the car changed its tyres";
    EXPECT_TRUE(seen.flowDone) << text;
    EXPECT_TRUE(seen.ftueCrateInSlot0) << "back from the race the first-run crate is in slot 0";
    const std::vector<std::pair<int, std::string>> expected{{1, "FTUE_START"}, {2, "RaceSetup"},        {3, "RaceStart"},
                                                            {4, "TyreWear"},   {5, "RaceFinish"},       {6, "BackFromTraining"},
                                                            {7, "CrateOpened"}, {8, "FTUE_END"}};
    EXPECT_EQ(seen.stepEvents, expected) << seen.events;
    EXPECT_EQ(fixture.PlayerIds(), std::vector<std::string>{"player-1"});
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    for (const char* flag : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted"})
        EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;
    EXPECT_EQ(text.find("belongs to another account"), std::string::npos) << text;
}

}  // namespace
}  // namespace pitlune::client

// ---- the guide's dialog in the booted game, moved on by the player's taps ----
// A new player's first step has two texts and nothing else to do: the overlay's dialog writes
// the first one and reveals it; a tap on the screen during the reveal completes it without moving
// on, the next tap takes the second text, and once that has been revealed (the manager hears the
// end of the step's texts, and the step's tap-anywhere hint shows half a second later) a tap moves
// the flow on to its last step, whose flag lands at the fixture. The taps go through the engine's
// input onto the overlay's tap area.
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/widgets/UIAnimatedText.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheFirstRunsDialogRevealsEachTextAndThePlayersTapsMoveItAndThenTheFlowOn) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-dialog-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-dialog-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << R"({"name": "DialogCheck", "practiceRaceLaps": 1,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "FTUE_END", "openScreen": "FTUEIntroScreenFacebook",
         "texts": ["FTUE_DIALOG_FIRST", "FTUE_DIALOG_SECOND"], "uiGesture": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());

    struct Seen {
        bool dialog = false;
        std::string firstText;
        bool revealingAtFirst = false;
        bool tapped[3] = {false, false, false};
        int indexAfterFirstTap = -1, forcedAfterFirstTap = -1;
        bool revealedAfterFirstTap = false;
        std::string secondText;
        bool fullyShownBeforeEnd = true, fullyShownAtEnd = false;
        bool hintAtTheEndOfTheTexts = true, hintAfterItsDelay = false;
        bool stillRunningBeforeLastTap = false;
        std::string beforeLastTap;
        bool ended = false;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FirstRunRow* row = ComposedFirstRun();
        FTUEManager* flow = ComposedFtueManager();
        if (row == nullptr || flow == nullptr) return;
        if (!host.RunUntil([&] { return flow->CurrentStepId() == "Intro" && flow->IsStepVisible; }, 300, 30.0)) return;
        host.RunFrames(1, 30.0);
        FTUEUI* overlay = row->Overlay();
        auto* dialog = overlay != nullptr ? dynamic_cast<UIFTUEDialog*>(overlay->FTUEDialog()) : nullptr;
        kiln::GameObject* area = overlay != nullptr ? overlay->TapToSkip() : nullptr;
        seen.dialog = dialog != nullptr && area != nullptr && dialog->m_animatedText.Get() != nullptr;
        if (!seen.dialog) return;
        UIAnimatedText& words = *dialog->m_animatedText.Get();
        seen.firstText = words.FullText();
        seen.revealingAtFirst = words.IsAnimating();
        seen.tapped[0] = TouchTheMiddleOf(host, *area);  // during the reveal
        seen.indexAfterFirstTap = dialog->CurrentIndex;
        seen.forcedAfterFirstTap = dialog->ForcedReveals();
        seen.revealedAfterFirstTap = !words.IsAnimating();
        seen.fullyShownBeforeEnd = flow->m_isStepFullyShown;
        host.RunFrames(15, 30.0);  // the player's taps come apart: buttons refuse presses in quick succession
        seen.tapped[1] = TouchTheMiddleOf(host, *area);
        seen.secondText = words.FullText();
        host.RunUntil([&] { return flow->m_isStepFullyShown; }, 300, 30.0);
        seen.fullyShownAtEnd = flow->m_isStepFullyShown;
        kiln::GameObject* hint = overlay->m_gestureTapScreen.Get();
        seen.hintAtTheEndOfTheTexts = hint != nullptr && hint->IsActiveSelf();
        host.RunFrames(18, 30.0);  // the hint's half second
        seen.hintAfterItsDelay = hint != nullptr && hint->IsActiveSelf();
        seen.stillRunningBeforeLastTap = flow->IsFtueRunning();
        seen.beforeLastTap = "index " + std::to_string(dialog->CurrentIndex) + " ready " + std::to_string(flow->IsReadyForNext) +
                             " blocked " + std::to_string(dialog->InputBlocked()) + " animating " + std::to_string(words.IsAnimating()) +
                             " action " + std::to_string(dialog->UserHasActionToPerform()) + " steps " + std::to_string(dialog->Steps().size());
        seen.tapped[2] = TouchTheMiddleOf(host, *area);
        seen.ended = host.RunUntil([&] { return !flow->IsFtueRunning(); }, 300, 30.0);
        host.RunUntil(
            [] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
            },
            20000, 30.0);
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.dialog) << "the overlay has no dialog\n" << text;
    EXPECT_EQ(seen.firstText, "FTUE_DIALOG_FIRST");
    EXPECT_TRUE(seen.revealingAtFirst);
    for (bool tapped : seen.tapped) EXPECT_TRUE(tapped) << "something covers the overlay's tap area";
    EXPECT_EQ(seen.indexAfterFirstTap, 1) << "a tap during the reveal does not move on";
    EXPECT_EQ(seen.forcedAfterFirstTap, 1);
    EXPECT_TRUE(seen.revealedAfterFirstTap) << "it completes the reveal";
    EXPECT_FALSE(seen.fullyShownBeforeEnd);
    EXPECT_EQ(seen.secondText, "FTUE_DIALOG_SECOND");
    EXPECT_TRUE(seen.fullyShownAtEnd) << "the manager hears the end of the step's texts";
    EXPECT_FALSE(seen.hintAtTheEndOfTheTexts);
    EXPECT_TRUE(seen.hintAfterItsDelay) << "the step's gesture hint shows half a second after its texts";
    EXPECT_TRUE(seen.stillRunningBeforeLastTap) << "the flow waits for the player's tap";
    EXPECT_TRUE(seen.ended) << seen.beforeLastTap << "\n" << text;
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    EXPECT_EQ(flags.count("ExtendedFTUELastStepCompleted") ? flags.at("ExtendedFTUELastStepCompleted") : 0, 2);
}

}  // namespace
}  // namespace pitlune::client

// ---- the new player's default loadout, equipped by the first run ----
// A new player's practice run on the fixture: back from the race (and again once the first crate
// is opened) the first-run flow gives him the season's default component cards, one per part
// type from the content, and equips them on the active loadout, which the saved loadouts write
// into the save.
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/module/LoadoutsRow.h"
#include "app/compose/RowSupport.h"

namespace pitlune::client {
namespace {

// The fixture's content with one starter card of each part type in season 1 (the sample's
// parts are all of higher rarities): the second season-1 card of each type, so that the
// season's default loadout (the first of each type) is not the starter set. Their GUIDs, by
// part type, are returned.
testing::ScriptedReply ContentWithStarterParts(std::map<int, std::string>& starters) {
    nlohmann::ordered_json content = nlohmann::ordered_json::parse(testing::FixtureBackend::SampleReply("content_latest.json"));
    std::map<int, int> seenOfType;
    for (auto& part : content["carparts"]) {
        if (!part.is_object() || part.value("season", 0) != 1 || !part.contains("carPartType")) continue;
        const int type = part["carPartType"].get<int>();
        if (++seenOfType[type] != 2) continue;
        part["rarity"] = 0;
        starters[type] = part["id"].get<std::string>();
    }
    testing::ScriptedReply reply;
    reply.body = content.dump();
    return reply;
}

struct DefaultLoadoutSeen {
    std::vector<std::string> defaults;  // the season's default component cards
    std::vector<bool> ownedAtIntro;
    std::vector<bool> equippedAtIntro;
    std::vector<bool> owned;
    std::vector<bool> equipped;
    bool savedWithThem = false;
    PracticeSeen practice;
};

TEST(ClientCompositionTest, ANewPlayerBackFromThePracticeRaceOwnsAndHasEquippedTheSeasonsDefaultCards) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-loadout-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-loadout-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    std::map<int, std::string> starters;
    fixture.ScriptTimes("api/content/latest_v2", 4, ContentWithStarterParts(starters));
    ASSERT_EQ(starters.size(), 6u) << "the sample's content has six part types";

    DefaultLoadoutSeen seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        if (cards == nullptr) return;
        const auto ids = cards->GetDefaultComponentGuids(rows::UserSeason());
        seen.defaults.assign(ids.begin(), ids.end());
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        TeamLoadout* atIntro = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
        for (const std::string& id : seen.defaults) {
            seen.ownedAtIntro.push_back(cards->DoesOwnCard(id));
            const std::shared_ptr<ComponentCard> card = cards->GetComponentCard(id, 1);
            seen.equippedAtIntro.push_back(atIntro != nullptr && card != nullptr && atIntro->IsEquipped(card.get()));
        }
        PlayPracticeRun(host, seen.practice);
        TeamLoadout* active = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
        for (const std::string& id : seen.defaults) {
            seen.owned.push_back(cards->DoesOwnCard(id));
            const std::shared_ptr<ComponentCard> card = cards->GetComponentCard(id, 1);
            seen.equipped.push_back(active != nullptr && card != nullptr && active->IsEquipped(card.get()));
        }
        const Save* save = rows::CurrentSave();
        const std::string saved = save != nullptr && !save->m_currentSeasonTeamLoadouts.IsNull() ? save->m_currentSeasonTeamLoadouts.Text() : "";
        seen.savedWithThem = !seen.defaults.empty();
        for (const std::string& id : seen.defaults) seen.savedWithThem = seen.savedWithThem && saved.find(id) != std::string::npos;
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_TRUE(seen.practice.flowDone) << text;
    ASSERT_EQ(seen.defaults.size(), 6u);
    std::vector<std::string> expected, got = seen.defaults;
    for (const auto& [type, id] : starters) expected.push_back(id);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "the season's default cards are the content's starter parts";
    for (size_t i = 0; i < seen.defaults.size(); ++i) {
        EXPECT_FALSE(seen.equippedAtIntro[i]) << "not equipped before the practice race: " << seen.defaults[i]
                                              << (seen.ownedAtIntro[i] ? " (owned)" : " (not owned)");
        EXPECT_TRUE(seen.owned[i]) << seen.defaults[i];
        EXPECT_TRUE(seen.equipped[i]) << "equipped on the active loadout: " << seen.defaults[i] << "\n" << text;
    }
    EXPECT_TRUE(seen.savedWithThem) << "the saved loadout names the default cards";
}

}  // namespace
}  // namespace pitlune::client

// ---- the practice race's camera steps, played by the player's fingers ----
// In the practice race the guide asks the player to turn the race camera and then to zoom it:
// a one-finger drag through the engine's input turns the camera (a pinch during that step does
// not zoom: the zoom is not granted yet) until the step's goal moves the flow on; a two-finger
// pinch then zooms it until the next step. With the cinematic camera as the default the two steps
// are skipped. Either way the practice race runs on to the end of the flow.
namespace pitlune::client {
namespace {

std::string CameraStepsFirstRun() {
    return R"({"name": "CameraCheck", "practiceRaceLaps": 1, "cameraRotationRequired": 45, "cameraZoomRequired": 50,
      "trainingRaces": [{"name": "PracticeRace_S1", "gameRules": "FTUE", "playerLoadout": "Starter",
                         "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
      "steps": [
        {"id": "Intro", "nextStep": "Race Setup", "openScreen": "FTUEIntroScreenFacebook",
         "userHasActionToPerform": true, "unblockEvent": 33},
        {"id": "Race Setup", "nextStep": "Race Start", "localFlag": 16, "openOverlay": "FTUEStartOfRaceOverlay",
         "userHasActionToPerform": true, "unblockEvent": 34},
        {"id": "Race Start", "nextStep": "Camera Rotate", "localFlag": 8},
        {"id": "Camera Rotate", "nextStep": "Camera Zoom", "localFlag": 4, "texts": ["FTUE_CAMERA_ROTATE"],
         "userHasActionToPerform": true, "unblockEvent": 17, "uiGesture": 2},
        {"id": "Camera Zoom", "nextStep": "Race Finish", "localFlag": 5, "texts": ["FTUE_CAMERA_ZOOM"],
         "userHasActionToPerform": true, "unblockEvent": 18, "uiGesture": 1},
        {"id": "Race Finish", "nextStep": "FTUE_END", "userHasActionToPerform": true, "unblockEvent": 7},
        {"id": "FTUE_END", "resumeStep": "FTUE_END",
         "setServerFlag": true, "serverFlag": "ExtendedFTUELastStepCompleted", "serverFlagState": 2}]})";
}

struct CameraStepsSeen {
    std::vector<std::string> steps;
    bool freePoint = false;             // a screen point the UI does not take
    float yawAtRotateStep = 0.0f, yawWhenRotateLeft = 0.0f;
    float zoomChangeByPinchInRotateStep = -1.0f;
    int dragFrames = -1;                // frames of dragging until the step was left
    float zoomAtZoomStep = 0.0f, zoomWhenZoomLeft = 0.0f;
    int pinchFrames = -1;
    bool flowDone = false;
};

// Touches through the engine's input for one frame each: fingers at the given points (moved
// after their first frame), then lifted.
void TouchFrame(kiln::HeadlessHost& host, const std::vector<kiln::Vector2>& fingers, bool began) {
    std::vector<kiln::Touch> touches;
    for (size_t i = 0; i < fingers.size(); ++i) {
        kiln::Touch touch;
        touch.fingerId = static_cast<int32_t>(i);
        touch.position = fingers[i];
        touch.phase = began ? kiln::TouchPhase::Began : kiln::TouchPhase::Moved;
        touches.push_back(touch);
    }
    host.GetEngine().GetInput().SetTouches(touches);
    host.RunFrames(1, 30.0);
}

void LiftFingers(kiln::HeadlessHost& host) {
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(2, 30.0);
}

void PlayCameraSteps(kiln::HeadlessHost& host, bool cinematic, CameraStepsSeen& seen) {
    FirstRunRow* row = ComposedFirstRun();
    FTUEManager* flow = ComposedFtueManager();
    if (row == nullptr || flow == nullptr) return;
    if (cinematic) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        if (flags == nullptr) return;
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::UseCinematicCameraAsDefault, true);
    }
    const PracticeRaceCameraTouch& camera = row->PracticeCamera();
    auto readyAt = [&](const char* id) {
        seen.steps = row->LoadedSteps();
        return flow->CurrentStepId() == id && flow->IsStepVisible && flow->m_isStepFullyShown;
    };
    const double fps = 30.0;
    if (!TapIntroAccept(host)) return;
    // The grid step shows once the race screen shows the practice race.
    if (!host.RunUntil([&] { return flow->CurrentStepId() == "Race Setup" && flow->IsStepVisible; }, 600, fps)) return;
    if (!TapOverlayButton(host, OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton")) return;
    if (!cinematic) {
        // A point of the screen no UI takes (the guide's text box, the gesture hint and the
        // countdown take theirs), with room for the fingers' moves around it.
        kiln::Vector2 free{};
        auto findFree = [&] {
            host.RunFrames(20, fps);  // the step's gesture hint has come in
            seen.freePoint = false;
            for (float y = 1700.0f; y > 200.0f && !seen.freePoint; y -= 50.0f) {
                for (float x = 400.0f; x < 700.0f && !seen.freePoint; x += 50.0f) {
                    bool clear = true;
                    for (const float dx : {-300.0f, -150.0f, 0.0f, 150.0f, 300.0f}) {
                        std::vector<kiln::RaycastResult> hits;
                        kiln::UIRaycast(host.GetEngine(), {x + dx, y}, hits);
                        clear = clear && hits.empty();
                    }
                    if (clear) free = {x, y}, seen.freePoint = true;
                }
            }
            return seen.freePoint;
        };
        if (!host.RunUntil([&] { return readyAt("Camera Rotate"); }, 3000, fps) || !findFree()) return;
        // A pinch while only turning is allowed: no zoom.
        const float zoomBefore = camera.CurrentZoom();
        TouchFrame(host, {{free.x - 60.0f, free.y}, {free.x + 60.0f, free.y}}, true);
        for (int i = 1; i <= 10; ++i) TouchFrame(host, {{free.x - 60.0f - 5.0f * i, free.y}, {free.x + 60.0f + 5.0f * i, free.y}}, false);
        LiftFingers(host);
        seen.zoomChangeByPinchInRotateStep = std::fabs(camera.CurrentZoom() - zoomBefore);
        // The drag: a finger moving right 15 px a frame until the flow leaves the step.
        seen.yawAtRotateStep = camera.CurrentYaw();
        TouchFrame(host, {{free.x - 200.0f, free.y}}, true);
        for (int i = 1; i <= 60 && flow->CurrentStepId() == "Camera Rotate"; ++i) {
            TouchFrame(host, {{free.x - 200.0f + 15.0f * i, free.y}}, false);
            seen.yawWhenRotateLeft = camera.CurrentYaw();
            if (flow->CurrentStepId() != "Camera Rotate") seen.dragFrames = i;
        }
        LiftFingers(host);
        if (!host.RunUntil([&] { return readyAt("Camera Zoom"); }, 600, fps) || !findFree()) return;
        // The pinch: two fingers moving apart 4 px a frame each.
        seen.zoomAtZoomStep = camera.CurrentZoom();
        TouchFrame(host, {{free.x - 60.0f, free.y}, {free.x + 60.0f, free.y}}, true);
        for (int i = 1; i <= 60 && flow->CurrentStepId() == "Camera Zoom"; ++i) {
            TouchFrame(host, {{free.x - 60.0f - 4.0f * i, free.y}, {free.x + 60.0f + 4.0f * i, free.y}}, false);
            seen.zoomWhenZoomLeft = camera.CurrentZoom();
            if (flow->CurrentStepId() != "Camera Zoom") seen.pinchFrames = i;
        }
        LiftFingers(host);
    }
    seen.flowDone = host.RunUntil(
        [&] {
            seen.steps = row->LoadedSteps();
            return !flow->IsFtueRunning();
        },
        200000, fps);
    host.RunUntil(
        [] {
            QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
            return backend == nullptr || !backend->IsRequestActiveOrQueued("api/user/setftueflag");
        },
        20000, fps);
}

TEST(ClientCompositionTest, ThePracticeRacesCameraStepsTurnAndZoomTheCameraByThePlayersFingersUnlessItIsCinematic) {
    const std::string tag = std::to_string(::getpid());
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-camera-" + tag + ".json")).string();
    std::ofstream(configuration) << CameraStepsFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove(configuration);
        }
    } clear{configuration};
    for (const bool cinematic : {false, true}) {
        SCOPED_TRACE(cinematic ? "cinematic default camera" : "aerial default camera");
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-client-ftue-camera-" + tag + (cinematic ? "-c" : "-a"));
        std::filesystem::remove_all(data);
        testing::FixtureBackend fixture;
        fixture.EnableGameSide();
        fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
        CameraStepsSeen seen;
        const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&](kiln::HeadlessHost& host) {
            PlayCameraSteps(host, cinematic, seen);
        });
        std::filesystem::remove_all(data);
        ASSERT_EQ(outcome.exitCode, 0) << text;
        EXPECT_TRUE(seen.flowDone) << text;
        if (cinematic) {
            EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Finish", "FTUE_END"}));
            continue;
        }
        EXPECT_EQ(seen.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Camera Rotate", "Camera Zoom",
                                                        "Race Finish", "FTUE_END"}));
        ASSERT_TRUE(seen.freePoint) << "the UI covers the whole screen";
        EXPECT_EQ(seen.zoomChangeByPinchInRotateStep, 0.0f) << "the turning step does not let the player zoom";
        EXPECT_GT(seen.dragFrames, 0) << "the drag turned the camera to the step's goal; yaw " << seen.yawAtRotateStep << " > "
                                      << seen.yawWhenRotateLeft;
        EXPECT_GE(FTUERaceSpeed::RotationAngle(seen.yawAtRotateStep, seen.yawWhenRotateLeft), 45.0f);
        EXPECT_GT(seen.pinchFrames, 0) << "the pinch zoomed the camera to the step's goal; zoom " << seen.zoomAtZoomStep << " > "
                                       << seen.zoomWhenZoomLeft;
        EXPECT_GE(std::fabs(seen.zoomWhenZoomLeft - seen.zoomAtZoomStep), 50.0f);
    }
}

}  // namespace
}  // namespace pitlune::client

// ---- the intro screen's terms, accepted by the player's tap ----
// A new player's first screen is the first run's intro screen: its skip buttons are hidden, and a
// tap on its accept button through the engine's input records the terms' version in the save and
// starts the first run (the flow leaves its intro step for the race setup).
#include "features/ftue/FTUEIntroScreens.h"
#include "engine/Application.h"
#include "features/ftue/TermsLinkText.h"
#include "features/ftue/module/FirstRunIntroScreen.h"
#include "ui/core/GestureController.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/core/QuarnScreenManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ANewPlayerAcceptsTheTermsOnTheIntroScreenByATapAndTheFirstRunStarts) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ftue-terms-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-terms-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::SourceFolder() + "/data/design/";
    rows::SetLocalRaceRowSettings(local);
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    struct Seen {
        bool introShown = false;
        bool skipHidden = false, skipRaceHidden = false;
        int termsAfter = -1;
        bool tapped = false;
        std::string stepAfter;
        std::string termsText;
        int linksTapped = 0;
        std::vector<std::string> opened;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FTUEManager* flow = ComposedFtueManager();
        if (flow == nullptr) return;
        UIFTUEIntroScreen* intro = nullptr;
        host.RunUntil(
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
                intro = dynamic_cast<UIFTUEIntroScreen*>(screen);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            300, 30.0);
        seen.introShown = intro != nullptr;
        if (intro == nullptr) return;
        host.RunFrames(5, 30.0);
        seen.skipHidden = intro->m_skipButton.Get() != nullptr && !intro->m_skipButton.Get()->IsActiveSelf();
        seen.skipRaceHidden = intro->m_skipRaceButton.Get() != nullptr && !intro->m_skipRaceButton.Get()->IsActiveSelf();
        // The terms text's two links (to the game's terms and privacy pages), each tapped through
        // the engine's input on its first character: the privacy link, then the terms link.
        if (auto* links = intro->GetGameObject().GetComponentInChildren<UIFTUETextLinkEventListener>()) {
            QuarnTextPro* label = links->m_TextMeshPro.Get();
            seen.termsText = label != nullptr ? label->GetText() : std::string();
            const size_t linkCount = label != nullptr ? label->GetTextInfo().linkInfo.size() : 0;
            for (size_t link : {size_t{1}, size_t{0}}) {
                if (link >= linkCount) continue;
                const auto& info = label->GetTextInfo();
                const auto& c = info.characterInfo[static_cast<size_t>(info.linkInfo[link].linkTextfirstCharacterIndex)];
                const kiln::Vector3 local{(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2, 0.0f};
                const kiln::Vector3 screen = label->GetGameObject().GetTransform().TransformPoint(local);
                seen.linksTapped += TouchAt(host, {screen.x, screen.y}, label->GetGameObject()) ? 1 : 0;
            }
            seen.opened = host.GetEngine().GetApplication().GetOpenedUrls();
        }
        // As for a player who accepted no version of the terms yet.
        Save* save = SaveManager::Current();
        if (save != nullptr) save->m_termsAndConditionsAcceptedForVersion = -1;
        auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
        kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
        if (accept == nullptr) return;
        seen.tapped = TouchTheMiddleOf(host, accept->GetGameObject());
        host.RunUntil([&] { return flow->CurrentStepId() != "Intro"; }, 120, 30.0);
        seen.stepAfter = flow->CurrentStepId();
        save = SaveManager::Current();
        seen.termsAfter = save != nullptr ? save->m_termsAndConditionsAcceptedForVersion : -1;
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.introShown) << text;
    EXPECT_TRUE(seen.skipHidden);
    EXPECT_TRUE(seen.skipRaceHidden);
    EXPECT_TRUE(seen.tapped) << "something covers the accept button";
    EXPECT_EQ(seen.termsAfter, Save::k_currentTermsVersion);
    EXPECT_EQ(seen.stepAfter, "Race Setup") << text;
    EXPECT_NE(seen.termsText.find("<u><link=\"TOS\">Terms of Service</link></u>"), std::string::npos) << seen.termsText;
    EXPECT_NE(seen.termsText.find("<u><link=\"PACP\">Privacy Policy</link></u>"), std::string::npos) << seen.termsText;
    // The pages are the build's game configuration's links.
    EXPECT_EQ(seen.linksTapped, 2) << "something covers the terms text";
    EXPECT_EQ(seen.opened, (std::vector<std::string>{"https://pitlune.example/privacy", "https://pitlune.example/terms"}));
}

}  // namespace
}  // namespace pitlune::client

// ---- a new player's whole first run in one program run ----
#include "backend/api/BackendAPI.h"

namespace pitlune::client {
namespace {

// What the whole run saw of its easy races.
struct WholeRunEasyRaces {
    int started = 0, ended = 0, finished = 0;
    std::vector<bool> activeAfterEach;  // the first run's easy races still on after each end
    int entered = -1;
    bool activeAtStart = false;
    std::string notStarted;
};

// One easy race at home as the race screens run it: the backend told of the start, the easy
// match on the game's local race host, raced to its finish on its fixed steps, the end with its
// result reported; the reply's flags and counts reach the first run and the easy races.
void PlayOneEasyRace(kiln::HeadlessHost& host, WholeRunEasyRaces& seen) {
    const double fps = 30.0;
    SessionState* session = Game::BackendSessionState();
    Save* save = rows::CurrentSave();
    const int32_t series = save != nullptr ? save->GetCurrentSeries() : 0;
    bool started = false, failed = false;
    BackendAPI::StartEasyRace(series, [&started] { started = true; }, [&failed] { failed = true; });
    // The backend answers on its own thread: game time stands while the reply is on its way.
    boot_rig::RunUntil(host, [&] { return started || failed; }, {.gameSeconds = 100.0, .framesPerSecond = fps});
    if (!started) return void(seen.notStarted = "the backend did not take the easy race's start");
    ++seen.started;
    seen.notStarted = StartEasyRaceAtHome();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    QZSimulation::FakeServer* server = rows::GameFakeServer();
    if (!seen.notStarted.empty() || race == nullptr || manager == nullptr || server == nullptr || session == nullptr) {
        if (seen.notStarted.empty()) seen.notStarted = "no race, matchmaking, race host or session";
        return;
    }
    race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
    race->CmdPlayerReadyForQualifying();
    for (int step = 0; step < 60000 && race->RaceFinished == nullptr; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        server->FixedStep();
        manager->UpdateMatchmaking();
    }
    if (race->RaceFinished == nullptr) return void(seen.notStarted = "the easy race did not finish");
    ++seen.finished;
    const bool won = race->GetServerRaceResult() == RaceResult::PlayerWon;
    bool ended = false;
    BackendAPI::EndEasyRace(won, won ? 100 : 50, {"", ""}, {0, 0}, false, series, false,
                            [&ended](const std::shared_ptr<EndEasyRaceResponse>&) { ended = true; }, [&failed] { failed = true; });
    boot_rig::RunUntil(host, [&] { return ended || failed; }, {.gameSeconds = 100.0, .framesPerSecond = fps});
    manager->EndMatch({});
    host.RunFrames(3, fps);
    if (!ended) return void(seen.notStarted = "the backend did not take the easy race's end");
    ++seen.ended;
    FTUEManager* flow = ComposedFtueManager();
    seen.activeAfterEach.push_back(flow != nullptr && flow->AreEasyRacesActive());
}

// A new player from the terms to the end of the easy races in one run of the program: the
// player's tap on the intro's accept button starts the run, the practice race plays to its end,
// the steps after it write their flags and the flow ends at "FTUE_END"; then easy races are
// started and ended on the fixture until its reply brings "EasyRaces" Completed, which ends them
// for the first run and the easy races' manager alike.
TEST(ClientCompositionTest, ANewPlayerRunsTheWholeFirstRunFromTheTermsToTheEndOfTheEasyRacesInOneRun) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-whole-run-" + tag);
    const std::string configuration = (std::filesystem::temp_directory_path() / ("pitlune-whole-run-" + tag + ".json")).string();
    std::filesystem::remove_all(data);
    std::ofstream(configuration) << PracticeRaceFirstRun();
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct Clear {
        std::filesystem::path data;
        std::string configuration;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
            std::filesystem::remove(configuration);
        }
    } clear{data, configuration};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.Script("api/game/sync_v2", FixturesNewPlayerSync());
    fixture.SetEasyRacesEnd(0, 2);  // the server ends the easy races after two entries
    struct Seen {
        bool tapped = false;
        int termsAfter = -1;
        PracticeSeen practice;
        WholeRunEasyRaces easy;
        bool flagsBeforeEasy = false;
    } seen;
    const auto [outcome, text] = BootOnFixture(fixture, data, configuration, [&seen](kiln::HeadlessHost& host) {
        FTUEManager* flow = ComposedFtueManager();
        if (flow == nullptr) return;
        UIFTUEIntroScreen* intro = nullptr;
        host.RunUntil(
            [&] {
                QuarnScreenManager* screens = Game::ScreenManager();
                intro = dynamic_cast<UIFTUEIntroScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
                return intro != nullptr && !GestureController::WaitingForScreens();
            },
            300, 30.0);
        if (intro == nullptr) return;
        host.RunFrames(5, 30.0);
        if (Save* save = SaveManager::Current()) save->m_termsAndConditionsAcceptedForVersion = -1;
        auto* buttons = intro->GetGameObject().GetComponent<FirstRunIntroButtons>();
        kiln::Button* accept = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
        if (accept == nullptr) return;
        seen.tapped = TouchTheMiddleOf(host, accept->GetGameObject());
        if (Save* save = SaveManager::Current()) seen.termsAfter = save->m_termsAndConditionsAcceptedForVersion;
        PlayPracticeRun(host, seen.practice, false);
        if (!seen.practice.flowDone) return;
        seen.easy.activeAtStart = flow->AreEasyRacesActive();
        for (int race = 0; race < 4 && flow->AreEasyRacesActive() && seen.easy.notStarted.empty(); ++race)
            PlayOneEasyRace(host, seen.easy);
        if (auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager()); row != nullptr && row->Manager() != nullptr)
            seen.easy.entered = row->Manager()->EasyRacesEntered();
    });
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_TRUE(seen.tapped) << "something covers the accept button";
    EXPECT_EQ(seen.termsAfter, Save::k_currentTermsVersion);
    EXPECT_EQ(seen.practice.steps, (std::vector<std::string>{"Intro", "Race Setup", "Race Start", "Race Pause", "Race Finish",
                                                             "BackFromTraining", "Crate Opened", "FTUE_END"}))
        << text;
    EXPECT_TRUE(seen.practice.finished);
    ASSERT_TRUE(seen.practice.flowDone) << text;
    EXPECT_TRUE(seen.easy.activeAtStart) << "a new player's easy races are on once the flow has ended";
    ASSERT_TRUE(seen.easy.notStarted.empty()) << seen.easy.notStarted;
    EXPECT_EQ(seen.easy.started, 2);
    EXPECT_EQ(seen.easy.finished, 2);
    EXPECT_EQ(seen.easy.ended, 2);
    EXPECT_EQ(seen.easy.activeAfterEach, (std::vector<bool>{true, false})) << "the second end brings EasyRaces";
    EXPECT_EQ(seen.easy.entered, 2) << "the easy races' count comes from the end's reply";
    const std::map<std::string, int> flags = fixture.FtueFlags("player-1");
    for (const char* flag : {"TrainingRaceReward", "StarterCardsAwarded", "ExtendedFTUELastStepCompleted", "EasyRaces"})
        EXPECT_EQ(flags.count(flag) ? flags.at(flag) : 0, 2) << flag;
    EXPECT_EQ(fixture.RequestsTo("api/game/startftuematch_v2").size(), 2u);
    EXPECT_EQ(fixture.RequestsTo("api/game/endftuematch_v2").size(), 2u);
}

}  // namespace
}  // namespace pitlune::client

// ---- a duel started through the game's matchmaking row ----

#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/CardManager.h"
#include "features/race/module/MatchMakingRow.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/SimDataManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/backend/FixtureBackend.h"

#include <iostream>
#include <set>

namespace pitlune::client {
namespace {

// The boot reaches the home screen with row 13 composed; a duel started through it runs against
// the fixture backend and the race server's host on the stepped session clock: the wager is
// taken from the session's balance, the race is `Game.Race` until the match ends, and the
// round-up's winnings are what the backend recorded.
TEST(ClientCompositionTest, ADuelStartedThroughTheGamesMatchmakingRowPlaysToItsWinnings) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-row-duel-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the race, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos) raceLog.push_back(line);
        });
    };
    // The wiring dump runs after the first screen with the game still up: the duel is played there.
    RowDuelOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayDuelThroughTheRow(duel, *engine, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;
    EXPECT_NE(WiringLine(text, "rows: ").find("13 MatchMaking"), std::string::npos) << text;
    EXPECT_EQ(WiringLine(text, "matchmaking: ").rfind("remote, state 0, ", 0), 0u) << text;
    EXPECT_NE(WiringLine(text, "matchmaking: ").find("duel wager 100, simulation data on"), std::string::npos) << text;
    ASSERT_TRUE(outcome.played);

    EXPECT_EQ(outcome.softAfterWager, outcome.softBefore - 100) << "the wager taken from the session's balance";
    EXPECT_TRUE(outcome.unresolvedDuringRace);
    ASSERT_EQ(outcome.winnings.size(), 1u);
    EXPECT_EQ(duel.fixture.RequestsTo("api/game/raceroundup_v2").size(), 2u) << "unchanged once, then the match";
    EXPECT_EQ(outcome.lastMatchId, duel.host.MatchId(0));
    EXPECT_EQ(outcome.winnings[0].CurrencyChange,
              outcome.result == RaceResult::PlayerWon ? testing::FixtureBackend::kRaceWinSoftCurrency : 0);
    EXPECT_EQ(outcome.softAfterRoundup, outcome.softBefore + outcome.winnings[0].CurrencyChange)
        << "the round-up's balance reached the game's session";
    EXPECT_TRUE(outcome.raceGoneAfterEnd) << "Game.Race is empty after the end of the match";
    EXPECT_EQ(duel.unloads, 1);
    EXPECT_EQ(outcome.endCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client

#include "base/Guid.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/ftue/module/FtueRowTypes.h"

namespace pitlune::client {
namespace {

// What the easy race did, read once the game is gone.
struct EasyRaceOutcome {
    bool played = false;
    bool hostHadTheRace = false;
    bool hostRaceIsEasy = false;
    bool hostTickedInFrames = false;
    bool clientLocal = false;
    RaceMode finalMode = RaceMode::None;
    bool resultArrived = false;
    bool raceGoneAfterEnd = false;
    bool hostRaceGoneAfterEnd = false;
    int32_t endCallbacks = 0;
    std::vector<std::string> requestLines;
};

// The easy races' manager at home is given one phase of one setup on a circuit of the content,
// starts its easy match, and the game's frames play it against the game's local race host to
// the finish (the race scene's part, the track and the qualifying animation, played here).
void PlayEasyRaceAtHome(kiln::HeadlessHost& engine, const EmbeddedBackend& fixture, EasyRaceOutcome& outcome) {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    ASSERT_NE(row, nullptr) << "row 7 is the easy races' row";
    EasyRacesManager* easy = row->Manager();
    ASSERT_NE(easy, nullptr) << "the sync made the easy races' manager";
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    ASSERT_NE(simData, nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    ASSERT_FALSE(simData->TrackDTOs().empty());
    SessionState* session = Game::BackendSessionState();
    ASSERT_NE(session, nullptr);
    const size_t season = static_cast<size_t>(std::max(session->UserSeason, 0));
    LocalRaceConfig setup;
    setup.name = "easy-1";
    setup.tracks = {simData->TrackDTOs().begin()->first};
    easy->m_raceCollections.resize(season + 1);
    easy->m_raceCollections[season].m_localRaceConfigs = {setup};
    easy->m_defaultConfigs.resize(season + 1);
    EasyRacesConfig& config = easy->m_defaultConfigs[season].Config;
    config.ConfigId = "easy-test";
    config.NumberOfRaces = 3;
    config.EndSeries = 4;
    EasyRacesConfig::Phase phase;
    phase.LocalRaceConfigName = "easy-1";
    phase.VictoriesToProceed = 3;
    config.Phases = {phase};
    ASSERT_TRUE(easy->CanCreateEasyMatch());

    const size_t requestsBefore = fixture.RequestLines().size();
    easy->CreateEasyMatch();
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    ASSERT_NE(race, nullptr) << "Game.Race is the easy race";
    QZSimulation::FakeServer* host = rows::GameFakeServer();
    ASSERT_NE(host, nullptr) << "Game.FakeServer";
    outcome.hostHadTheRace = host->Race() != nullptr;
    outcome.hostRaceIsEasy = host->Race() != nullptr && host->Race()->IsEasyRace;
    outcome.clientLocal = race->LocalRaceHostRunning;
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    ASSERT_NE(manager, nullptr);
    race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
        JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
    race->CmdPlayerReadyForQualifying();
    // A few of the game's own frames: the host ticks its race after the fixed steps' hooks.
    const int64_t ticksBefore = host->TickUpdatesRun;
    engine.RunFrames(10, 30.0);
    outcome.hostTickedInFrames = host->TickUpdatesRun > ticksBefore;
    // Then the game's fixed step in virtual time, as the engine runs it: the race's step, the
    // host's tick after it, and the frame's matchmaking update.
    for (int32_t step = 0; step < 400000 && race->GetRaceMode() != RaceMode::Finished; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        race->FixedUpdate(0.033f);
        host->FixedStep();
        manager->UpdateMatchmaking();
    }
    outcome.finalMode = race->GetRaceMode();
    outcome.resultArrived = race->RaceFinished != nullptr;
    const std::vector<std::string> lines = fixture.RequestLines();
    outcome.requestLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(requestsBefore), lines.end());
    manager->EndMatch([&] { ++outcome.endCallbacks; });
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.hostRaceGoneAfterEnd = host->Race() == nullptr;
    outcome.played = true;
}

// After the boot reaches home, the easy races' manager starts an easy match through row 13 on
// the game's local race host: the game's frames tick it, and its fixed steps, run by the test
// in virtual time, play it to the finish with no race server and no matchmaking request;
// ending the match clears `Game.Race` and the host's race.
TEST(ClientCompositionTest, AnEasyRaceStartedAtHomePlaysToTheFinishOnTheGamesLocalRaceHost) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    // The content's cards are not held by the sample player: every team races the season's
    // strongest car.
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    // Every slot filled: the race-ready message carries the loadouts' card GUIDs.
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-easy-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the local races, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            for (const char* word : {"MatchMaking", "FakeServer", "Easy", "easy"})
                if (line.find(word) != std::string::npos) return raceLog.push_back(line);
        });
    };
    EasyRaceOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayEasyRaceAtHome(*engine, *fixture, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    EXPECT_NE(text.find("first screen: HomeScreen"), std::string::npos) << text;
    ASSERT_TRUE(outcome.played);
    EXPECT_TRUE(outcome.hostHadTheRace);
    EXPECT_TRUE(outcome.hostRaceIsEasy);
    EXPECT_TRUE(outcome.hostTickedInFrames) << "the game's frames tick the host's race";
    EXPECT_TRUE(outcome.clientLocal);
    EXPECT_EQ(outcome.finalMode, RaceMode::Finished) << ToString(outcome.finalMode);
    EXPECT_TRUE(outcome.resultArrived) << "the host's result reached the client race";
    for (const std::string& line : outcome.requestLines)
        EXPECT_EQ(line.find("matchmake"), std::string::npos) << "no race server is asked for: " << line;
    EXPECT_TRUE(outcome.raceGoneAfterEnd);
    EXPECT_TRUE(outcome.hostRaceGoneAfterEnd);
    EXPECT_EQ(outcome.endCallbacks, 1);
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// ---- a local duel driven through the debug panel ----
#include "debug/composition/RaceDebugOverlayScreen.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune::client {
namespace {

// The local race's fixed step as the game runs it: the race, the host's tick after it, the
// frame's matchmaking update; until `done` or the step limit.
bool StepLocalRace(ClientRace& race, QZSimulation::FakeServer& host, MatchMakingManager& manager, const std::function<bool()>& done) {
    for (int32_t step = 0; step < 400000; ++step) {
        if (done()) return true;
        if (race.GetRaceMode() == RaceMode::Qualifying) race.CmdFinishedQualifyingAnim();
        race.FixedUpdate(0.033f);
        host.FixedStep();
        manager.UpdateMatchmaking();
    }
    return done();
}

// A local duel on the game's local race host, started at home: the Race section knows it for
// a local race, and its "Win Race" closes the panel and ends the race with the player's win.
TEST(ClientCompositionTest, ALocalDuelWonThroughTheDebugPanelEndsWithThePlayersWin) {
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
    // The sample player holds none of the content's cards: every team races the strongest car.
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    // The AI teams keep the program's loadouts: without them the client's race would never leave qualifying.
    rows::SetLocalRaceRowSettings(local);
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    struct Seen {
        bool started = false, inRace = false, opened = false, localShown = false, pressedAndClosed = false, finished = false;
        bool overlayPressed = false, overlaySpeedControls = false;
        std::string overlaySession, overlayPage;
        RaceResult result = RaceResult::Draw;
        RaceMode modeReached = RaceMode::None;
        std::string drawn;  // the open Race section's controls, for the failure messages
    } seen;
    const DebugPanelBoot boot = BootWithDebugPanel([&seen](PanelAtHome& panel) {
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        ASSERT_TRUE(manager != nullptr && simData != nullptr);
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
        manager->SwitchMode(MatchMakingManager::Mode::Local);
        std::optional<bool> found;
        manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&found](bool ok) { found = ok; });
        panel.FramesUntil([&] { return found.has_value(); });
        auto* race = dynamic_cast<ClientRace*>(Game::Race());
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        ASSERT_TRUE(found.value_or(false) && race != nullptr && host != nullptr && host->Race() != nullptr);
        seen.started = true;
        race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
            JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
        race->CmdPlayerReadyForQualifying();
        seen.inRace = StepLocalRace(*race, *host, *manager, [&] { return race->GetRaceMode() == RaceMode::Race; });
        seen.modeReached = race->GetRaceMode();
        if (!seen.inRace) return;
        seen.opened = panel.OpenSection("Race");
        // The grid's press opens the section in its own pass: the section is drawn from the next one.
        panel.Frames(1);
        seen.localShown = CurrentPanelGui().Find("Debug Local Race: True") != nullptr;
        for (const DebugGuiItem& item : CurrentPanelGui().Items()) seen.drawn += item.kind + " " + item.caption + "\n";
        // The race debug overlay over the phone-hosted race, from the section's closing button:
        // its session text names the race, its page shows the selected car, its speed controls show.
        seen.overlayPressed = panel.Press("Toggle Debug Mode");
        auto shownOverlay = []() -> UIGameRaceDebugOverlay* {
            QuarnScreenManager* screens = Game::ScreenManager();
            auto* overlay = screens != nullptr ? dynamic_cast<UIGameRaceDebugOverlay*>(screens->GetOverlay(OverlayNames::RaceDebugOverlay)) : nullptr;
            return overlay != nullptr && overlay->IsOpen() ? overlay : nullptr;
        };
        panel.FramesUntil([&] { return shownOverlay() != nullptr; });
        panel.Frames(1);
        {
            if (UIGameRaceDebugOverlay* overlay = shownOverlay()) {
                seen.overlaySession = overlay->m_sessionInfo.Get() != nullptr ? std::string(overlay->m_sessionInfo->GetText()) : "";
                seen.overlayPage = overlay->m_categoryContent.Get() != nullptr ? std::string(overlay->m_categoryContent->GetText()) : "";
                seen.overlaySpeedControls = overlay->m_speedControls.Get() != nullptr && overlay->m_speedControls->IsActiveInHierarchy();
            }
        }
        if (!DebugPanel::IsOpen()) panel.Press("Open Debug");
        panel.Frames(1);
        if (CurrentPanelGui().Find("Win Race") == nullptr) panel.Press("Race");
        panel.Frames(1);
        // A closing button. The host applies the win within the press's frames, so a second press
        // in the same race is not possible here (the section's own tests send one win for two presses).
        // The panel reads as open for the rest of the frame that closed it.
        seen.pressedAndClosed = panel.Press("Win Race");
        panel.Frames(1);
        seen.pressedAndClosed = seen.pressedAndClosed && !DebugPanel::IsOpen();
        seen.finished = StepLocalRace(*race, *host, *manager, [&] { return race->RaceFinished != nullptr; });
        if (seen.finished) seen.result = race->GetServerRaceResult();
        manager->EndMatch({});
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_TRUE(seen.started) << "a local duel started on the game's host";
    ASSERT_TRUE(seen.inRace) << "the duel reached its race, not " << ToString(seen.modeReached);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.localShown) << "the Race section reads the game's local race host\n" << seen.drawn;
    EXPECT_TRUE(seen.overlayPressed) << "\"Toggle Debug Mode\" is drawn during the local race";
    EXPECT_FALSE(seen.overlaySession.empty()) << "the overlay opened from its template shows the session text";
    EXPECT_FALSE(seen.overlayPage.empty()) << "and the selected car's page";
    EXPECT_TRUE(seen.overlaySpeedControls) << "the phone-hosted race's speed controls show";
    EXPECT_TRUE(seen.pressedAndClosed) << "\"Win Race\" is drawn and closes the panel";
    ASSERT_TRUE(seen.finished) << "the win ended the race";
    EXPECT_EQ(seen.result, RaceResult::PlayerWon) << "neither the rival's win nor a draw";
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The race reports of the game's matchmaking row.
namespace pitlune::client {
namespace {

// A duel played through row 13 to its end reports its end to the game's collector once, as the
// race's result, and no lost race.
TEST(ClientCompositionTest, ADuelThroughTheMatchmakingRowReportsItsEndToTheCollectorOnce) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-row-duel-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    RowDuelOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayDuelThroughTheRow(duel, *engine, outcome);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(outcome.played);

    const std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events = productAnalytics.Events();
    std::vector<Quarn::Analytics::EventParameters> completes;
    int32_t aborts = 0;
    for (const auto& [name, payload] : events) {
        if (name == "Race.Complete") completes.push_back(payload);
        if (name == "Connection.Abort") ++aborts;
    }
    ASSERT_EQ(completes.size(), 1u) << events.size() << " events";
    ASSERT_TRUE(completes[0].contains("RaceWon"));
    EXPECT_EQ(completes[0]["RaceWon"].get<std::string>(), outcome.result == RaceResult::PlayerWon ? "True" : "False");
    EXPECT_EQ(aborts, 0);
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// ---- the race events of a local duel, from the search to the finish ----
#include "analytics/AnalyticsServices.h"
#include "analytics/QuarnAnalytics.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "platform/data/FeatureFlagsManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/RaceFlowScreens.h"

#include <fstream>

namespace pitlune::client {
namespace {

// A race event's own keys in order, as the golden list in analytics/tests/data/events holds them.
std::vector<std::string> GoldenRaceKeys(const std::string& event) {
    std::ifstream in(boot_rig::SourceFolder() + "/analytics/tests/data/events/" + event + ".txt");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) keys.push_back(line);
    return keys;
}

// The keys of a payload, without the analytics front's own two.
std::vector<std::string> PayloadKeys(const Quarn::Analytics::EventParameters& payload) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items())
        if (item.key() != "session_id" && item.key() != "event_order") keys.push_back(item.key());
    return keys;
}

struct LocalRaceAnalyticsCase {
    const char* name;
    int32_t racesCompletedBefore;  // the collector's count of completed races before this one
    bool marketingFlag;            // the feature flag of the marketing race events
    bool expectCountEvent;         // "RaceComplete7" follows
    bool expectMarketingEvent;     // the customer-engagement service hears of the 2nd race
};

struct LocalRaceAnalyticsOutcome {
    bool played = false;
    std::string failure;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    int32_t racesWon = -1;
    bool won = false;
    bool secondReportLogged = false;
    bool foundMatch = false;
};

// The booted game plays a local duel on its local race host on the game's own screens: the
// matchmaking screen's search, the track loading screen with the game's track loader and race
// scene hub, qualifying with its animation's end, the race won through the host's debug command
// and its finish; every analytics hook is the program's own (the matchmaking row's, the race
// scene's, the screen's timer).
void PlayLocalRaceForAnalytics(kiln::HeadlessHost& host, const LocalRaceAnalyticsCase& c, LocalRaceAnalyticsOutcome& outcome,
                               std::vector<std::string>& errors) {
    auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
    auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
    if (manager == nullptr || simData == nullptr || collector == nullptr || flags == nullptr) {
        outcome.failure = "no matchmaking, simulation data, collector or flags";
        return;
    }
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    collector->SetIntStat("RacesCompleted", c.racesCompletedBefore, true);
    collector->SetIntStat("RacesWon", 0, true);
    flags->Debug_SetFeatureFlagValue(FeatureFlagKey::SendBrazeRaceEvents, c.marketingFlag);
    manager->SwitchMode(MatchMakingManager::Mode::Local);

    // The game's matchmaking screen, where a series tap's search lands: its search on the game's
    // local race host, then the game's track loading screen, whose track loader and race scene hub
    // carry the race module's analytics hooks, to qualifying; on the game's frames and clock.
    QuarnScreenManager::GoToScreen(ScreenNames::MatchmakingScreen);
    const auto screenNow = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string("none");
    };
    for (int frame = 0; frame < 3000 && screenNow() != "QualifyingScreen"; ++frame) {
        host.RunFrames(1, 30.0);
        if (screenNow() == "TrackLoadingScreen") outcome.foundMatch = true;
    }
    auto* race = dynamic_cast<ClientRace*>(Game::Race());
    QZSimulation::FakeServer* localHost = rows::GameFakeServer();
    if (!outcome.foundMatch || race == nullptr || localHost == nullptr || localHost->Race() == nullptr) {
        outcome.failure = "the local duel was not found; screen " + screenNow();
        return;
    }
    if (screenNow() != "QualifyingScreen") {
        outcome.failure = "the track never loaded; screen " + screenNow();
        return;
    }

    // Qualifying and the race, in the game's fixed steps (the race, the host's tick, the frame's
    // matchmaking update); the player's win once the race runs.
    race->CmdPlayerReadyForQualifying();
    bool winSent = false;
    for (int32_t step = 0; step < 400000 && race->RaceFinished == nullptr; ++step) {
        if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
        if (race->GetRaceMode() == RaceMode::Race && !winSent) {
            race->CmdDebugWinMatch();
            winSent = true;
        }
        race->FixedUpdate(0.033f);
        localHost->FixedStep();
        manager->UpdateMatchmaking();
    }
    if (race->RaceFinished == nullptr) {
        outcome.failure = std::string("the race did not finish; mode ") + ToString(race->GetRaceMode());
        return;
    }
    outcome.won = race->GetServerRaceResult() == RaceResult::PlayerWon;
    outcome.racesWon = collector->GetRacesWon();
    // The match reported again (a restart's report after the finish): refused and logged.
    const size_t errorsBefore = errors.size();
    collector->RaceComplete(Quarn::Analytics::RaceResult::PlayerWon);
    for (size_t i = errorsBefore; i < errors.size(); ++i)
        if (errors[i].find("already reported") != std::string::npos) outcome.secondReportLogged = true;
    manager->EndMatch({});
    outcome.played = true;
}

// A local duel through the program's composition against the fixture backend and the game's
// local race host: the search, the track load with its timers, qualifying and the race's end each
// reach the recording providers once, with the standard payload first and then the event's own
// keys as their golden lists in analytics/tests/data/events give them; "RacesWon" is counted by
// the time the event is out, a repeated report of the match is refused, "RaceComplete7" follows
// the 7th race and the customer-engagement service hears of the 2nd race only with its flag.
TEST(ClientCompositionTest, ALocalDuelsRaceEventsReachTheProvidersWithTheirGoldenKeys) {
    const LocalRaceAnalyticsCase cases[] = {
        {"2nd race, flag on", 1, true, false, true},
        {"2nd race, flag off", 1, false, false, false},
        {"7th race", 6, true, true, false},
    };
    for (const LocalRaceAnalyticsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
        SetFeatureRowSettings(ProgramRowSettings());
        rows::LocalRaceRowSettings local = ProgramLocalRaceRowSettings();
        // The sample player holds none of the content's cards: every team races the strongest car.
        local.loadoutStats = [](const TeamLoadoutData&) {
            auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
            return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
        };
        // One seed for every run: the same race, so the same keys.
        local.utcTicks = [] { return int64_t{638000000000000000}; };
        rows::SetLocalRaceRowSettings(local);
        std::vector<std::string> marketing;
        SetCustomerEngagementEvents([&marketing](const std::string& name) { marketing.push_back(name); });
        struct ClearSettings {
            ~ClearSettings() {
                SetFeatureRowSettings({});
                rows::SetLocalRaceRowSettings({});
                SetCustomerEngagementEvents({});
            }
        } clearSettings;
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-analytics-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        // What the program's product-analytics provider was sent.
        const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
        std::vector<std::string> errors;
        base::EventHandle logHandle;
        parties.onEngine = [&](kiln::HeadlessHost& host) {
            logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&errors](const std::string& line, const std::string&, kiln::LogType) {
                errors.push_back(line);
            });
        };
        LocalRaceAnalyticsOutcome outcome;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            PlayLocalRaceForAnalytics(host, c, outcome, errors);
            // The race ran in fixed steps without frames: the service providers take what waits
            // a few events a frame.
            if (auto* services = dynamic_cast<Quarn::Analytics::AnalyticsServices*>(parties.analytics)) {
                for (int32_t frame = 0; frame < 1000 && services->Front() && services->Front()->WaitingEvents() > 0; ++frame)
                    host.RunFrames(1, 30.0);
            }
            outcome.events = productAnalytics.Events();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        fixture->ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_EQ(boot.exitCode, 0) << out.str();
        ASSERT_TRUE(outcome.played) << outcome.failure;

        // Each race event once, in the race's order, and the count event where it is due.
        std::vector<std::string> raceNames;
        std::map<std::string, Quarn::Analytics::EventParameters> byName;
        const std::set<std::string> raceEvents{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                               "Qualifying.Complete", "Race.Complete", "RaceComplete7", "Connection.Abort",
                                               "Track.Load.Failed"};
        for (const auto& [name, payload] : outcome.events) {
            if (raceEvents.count(name) == 0) continue;
            raceNames.push_back(name);
            byName.emplace(name, payload);
        }
        std::vector<std::string> expected{"Matchmake.Start", "Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load",
                                          "Qualifying.Complete", "Race.Complete"};
        if (c.expectCountEvent) expected.push_back("RaceComplete7");
        ASSERT_EQ(raceNames, expected);

        // The standard payload is the search's whole payload; every race event starts with it.
        const std::vector<std::string> standard = PayloadKeys(byName["Matchmake.Start"]);
        ASSERT_FALSE(standard.empty());
        for (const char* event : {"Matchmake.InQueue", "Matchmake.FoundOpponent", "Track.Load", "Qualifying.Complete", "Race.Complete"}) {
            SCOPED_TRACE(event);
            const std::vector<std::string> keys = PayloadKeys(byName[event]);
            ASSERT_GE(keys.size(), standard.size());
            EXPECT_TRUE(std::equal(standard.begin(), standard.end(), keys.begin())) << "the standard payload comes first";
            std::vector<std::string> own(keys.begin() + static_cast<std::ptrdiff_t>(standard.size()), keys.end());
            // The safety car's numbered laps follow its appearances in this race; their count is checked below.
            const std::regex appearanceLap("SafetyCarAppearance[0-9]+Lap");
            const auto numbered = std::count_if(own.begin(), own.end(), [&](const std::string& key) { return std::regex_match(key, appearanceLap); });
            own.erase(std::remove_if(own.begin(), own.end(), [&](const std::string& key) { return std::regex_match(key, appearanceLap); }), own.end());
            std::string ownText;
            for (const std::string& key : own) ownText += key + "\n";
            const std::string name(event);
            if (name.rfind("Matchmake.", 0) == 0) {
                EXPECT_TRUE(own.empty()) << ownText;
            } else {
                EXPECT_EQ(own, GoldenRaceKeys(name)) << "own keys:\n" << ownText;
            }
            if (byName[event].contains("SafetyCarAppearances")) {
                EXPECT_EQ(numbered, byName[event]["SafetyCarAppearances"].get<int64_t>());
            }
        }

        // The track load's timers: the search's, started by the matchmaking screen, and the load's own.
        const auto& load = byName["Track.Load"];
        ASSERT_TRUE(load.contains("MatchmakingTime") && load.contains("TrackLoadTime"));
        EXPECT_GE(load["MatchmakingTime"].get<double>(), 0.0) << "the matchmaking screen ran the timer";
        EXPECT_GE(load["TrackLoadTime"].get<double>(), 0.0);
        // The race payload reads the local race and its result.
        const auto& complete = byName["Race.Complete"];
        EXPECT_EQ(complete["RaceType"].get<std::string>(), "Normal");
        EXPECT_EQ(complete["EndState"].get<std::string>(), "finishedNormally");
        // The frame rate since the race started, from the run's diagnostics: this race steps
        // without engine frames, so none were counted.
        EXPECT_EQ(complete["FrameRateAverage"].get<double>(), 0.0);
        EXPECT_EQ(complete["FrameRateMax"].get<int>(), 0);
        EXPECT_EQ(complete["RaceWon"].get<std::string>(), outcome.won ? "True" : "False");
        EXPECT_EQ(complete["RaceWonSim"].get<std::string>(), outcome.won ? "True" : "False");
        EXPECT_TRUE(outcome.won) << "the host's debug win";
        EXPECT_EQ(outcome.racesWon, outcome.won ? 1 : 0) << "a win counts once";
        EXPECT_TRUE(outcome.secondReportLogged) << "the repeated report is logged as refused";
        EXPECT_EQ(marketing, c.expectMarketingEvent ? std::vector<std::string>{"braze_pqv_easy_race_1_complete"}
                                                            : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// ---- the automatic pit stop in the program's local easy races ----
// A car of the player's may pit by itself (the automatic pit-stop tutorial's trigger) only in a
// local easy race, with the automatic pit-stop flag on, for a player whose game save does not
// hold the tutorial's key. Easy races started at home on the game's local race host: each car
// asks once (a "no" rules the car out for the race), so each case takes a fresh car.
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ALocalEasyRacesCarsMayPitByThemselvesOnlyWithTheFlagAndBeforeTheTutorialsKey) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-auto-pit-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the races are made while the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    const AutoPitCase cases[] = {
        {"flag off", false, false, false},
        {"flag on, tutorial not seen", true, false, true},
        {"flag on, tutorial's key in the game save", true, true, false},
    };
    std::vector<std::string> got;
    std::string notStarted;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (flags == nullptr || manager == nullptr || save == nullptr) {
            notStarted = "no feature flags, matchmaking or save";
            return lines;
        }
        for (const AutoPitCase& c : cases) {
            notStarted = StartEasyRaceAtHome();
            auto* race = dynamic_cast<ClientRace*>(Game::Race());
            QZSimulation::FakeServer* host = rows::GameFakeServer();
            QZSimulation::ClientCar* car = nullptr;
            if (race != nullptr && host != nullptr) {
                // The track, the player ready, then the race's steps until its cars are made.
                race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
                    JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
                race->CmdPlayerReadyForQualifying();
                for (int step = 0; step < 3000 && (car = race->Cars.GetLocalPlayerCar(0)) == nullptr; ++step) {
                    if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
                    race->FixedUpdate(0.033f);
                    host->FixedStep();
                    manager->UpdateMatchmaking();
                }
            }
            if (!notStarted.empty() || car == nullptr) {
                notStarted += " (no player car)";
                return lines;
            }
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::AutomaticPitStopEnabled, c.flag);
            auto& seen = save->m_tutorialsSeen;
            seen.erase(std::remove(seen.begin(), seen.end(), TutorialKey::AutomaticPitStopTutorial), seen.end());
            if (c.keyInSave) seen.push_back(TutorialKey::AutomaticPitStopTutorial);
            got.push_back(std::string(c.name) + ": " + (car->CanAutoPit() ? "pits by itself" : "does not"));
            manager->EndMatch({});
        }
        save->m_tutorialsSeen.clear();
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(notStarted.empty()) << notStarted;
    std::vector<std::string> expected;
    for (const AutoPitCase& c : cases) expected.push_back(std::string(c.name) + ": " + (c.expected ? "pits by itself" : "does not"));
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace pitlune::client

// A race weekend race from its entry-fee popup, on the duel's rig (the fixture's game side and
// the race server's host on the stepped session clock).
#include "analytics/QuarnAnalytics.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/race_weekends/module/RaceWeekendRaceSearch.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "testing/backend/FixtureRaceWeekends.h"

namespace pitlune::client {
namespace {

// What the race weekend race did, read once the game is gone.
struct WeekendRaceOutcome {
    bool played = false;
    bool popupOpen = false;
    int32_t raceShown = -1;
    int64_t entryFee = -1;
    int32_t searchesBefore = 0;
    int32_t searchesStarted = 0;
    std::optional<bool> found;
    bool popupOpenAfterRace = true;
    int requestType = -1;  // the manager's match request's type
    int64_t softBefore = 0;
    int64_t softAfterWager = 0;
    std::vector<QZSimulation::MatchMakingManager::RaceWinnings> winnings;
    std::string lastMatchId;
    bool raceGoneAfterEnd = false;
    // What the race's finish told the race weekend and leaderboard managers.
    bool finishedRacePayloadKept = false;
    int32_t raceWeekendRaceCount = -1;
    std::string lastRaceWeekendId, eventId;
    int32_t leagueRacesBefore = -1, leagueRacesAfter = -1;
    // What the round-up gave the race weekend manager: its player data (a new record, made
    // from the round-up's), the loadout challenge report it sent and the race's scores then.
    bool playerDataReplaced = false;
    std::string playerDataEventId, playerDataQuarnId;
    int32_t playerDataTier = -1, playerDataState = -9;
    std::vector<std::string> playerDataBuckets;
    size_t refreshesDuringRace = 0;
    bool finishedRacePayloadAfterRoundup = true;
    int32_t conditionsMetForRace = -1;
    int32_t playerScore = -1, rivalScore = -1;
};

UIGameRaceWeekendEntryFeePopup* WeekendRaceEntryFeePopup() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameRaceWeekendEntryFeePopup*>(screens->GetPopup(PopupNames::RaceWeekendEntryFeePopup))
                              : nullptr;
}

// The player's two drivers and a component of each part, which the search's loadout is made of.
void HoldWeekendRaceLoadout(CardManager& cards) {
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    // The catalogue lists a card once per season it is in: each is held once.
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        for (const auto& held : *records)
            if (held->cardId == guid) return;
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    for (const auto& driver : cards.Drivers())
        if (deck->drivers->size() < 2 && driver->CardRarity != Rarity::Legendary && cards.IsDriver(driver->GUID)) hold(deck->drivers, driver->GUID);
    std::set<ComponentCard::CarpartType> parts;
    for (const auto& component : cards.Components())
        if (cards.IsComponent(component->GUID) && parts.insert(component->ComponentType()).second) hold(deck->carparts, component->GUID);
    cards.SetDeckFromServer(deck);
}

// The entry-fee popup of the running round's next race, its race button, the search on the race
// weekend's matchmaking path, the race to its finish and the server's report, the round-up.
void PlayWeekendRaceFromThePopup(RowDuel& duel, kiln::HeadlessHost& engine, WeekendRaceOutcome& outcome) {
    auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    SessionState* session = Game::BackendSessionState();
    ASSERT_TRUE(manager != nullptr && weekends != nullptr && simData != nullptr && cards != nullptr && session != nullptr);
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    const std::shared_ptr<RaceWeekendData> event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends->CurrentRaceWeekendPlayerData();
    ASSERT_TRUE(event != nullptr && player != nullptr) << "the sync's race weekend and the player's entry";
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = weekends->GetCurrentPlayerDifficultyTier(*event);
    ASSERT_NE(tier, nullptr);
    Game::ScreenManager()->CloseAllPopups();
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendEntryFeePopup,
                                  std::make_shared<RaceWeekendEntryFeePopupData>(event, player, tier, event->GetLimitationType(*tier)));
    outcome.popupOpen = duel.FramesUntil(engine, [] { return WeekendRaceEntryFeePopup() != nullptr && WeekendRaceEntryFeePopup()->IsOpen(); },
                                         3000);
    UIGameRaceWeekendEntryFeePopup* popup = WeekendRaceEntryFeePopup();
    ASSERT_TRUE(outcome.popupOpen && popup != nullptr && popup->m_raceButton != nullptr);
    outcome.raceShown = popup->Shown().raceIndex;
    outcome.entryFee = popup->Shown().entryFee;
    outcome.softBefore = session->SoftCurrency;
    outcome.eventId = event->RaceWeekendID;
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) outcome.leagueRacesBefore = save->m_leagueRaceCount;
    outcome.searchesBefore = rows::RaceWeekendRaceSearchesSoFar().started;
    HoldWeekendRaceLoadout(*cards);
    ASSERT_TRUE(cards->IsLoadoutSupportedByLocalCardContent({rows::HeldCardsLoadout(*cards)}));
    const size_t requestsBefore = duel.fixture.Requests().size();
    popup->m_raceButton->onClick.Invoke();
    outcome.searchesStarted = rows::RaceWeekendRaceSearchesSoFar().started - outcome.searchesBefore;
    ASSERT_TRUE(duel.FramesUntil(engine, [] { return rows::RaceWeekendRaceSearchesSoFar().lastFound.has_value(); }, 3000))
        << "no answer to the race weekend search";
    outcome.found = rows::RaceWeekendRaceSearchesSoFar().lastFound;
    outcome.popupOpenAfterRace = Game::ScreenManager()->IsPopupOpen(PopupNames::RaceWeekendEntryFeePopup);
    ASSERT_TRUE(*outcome.found) << "the search failed; races allocated: " << duel.host.RaceCount() << "; requests since the press:" << [&] {
        std::string paths;
        const auto requests = duel.fixture.Requests();
        for (size_t i = requestsBefore; i < requests.size(); ++i) paths += " " + requests[i].path;
        return paths;
    }() << "; the held loadout now:" << [&] {
        std::string ids;
        for (const CardIdentifier& id : rows::HeldCardsLoadout(*cards).ToCardIdentifierArray())
            ids += " " + (id.Guid.empty() ? std::string("(none)") : id.Guid) + (cards->DoesCardExist(id.Guid) ? "" : "(unknown)");
        return ids;
    }() << "; the deck's drivers " << cards->Drivers().size() << ", components " << cards->Components().size();
    ASSERT_NE(duel.Race(), nullptr);
    if (const auto* request = manager->CurrentMatchRequest()) outcome.requestType = static_cast<int>(request->Type);
    outcome.softAfterWager = session->SoftCurrency;
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return duel.Race()->GetRaceMode() == RaceMode::Finished; }, 200000));
    outcome.finishedRacePayloadKept = weekends->HasFinishedRaceAnalyticsPayload();
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
        outcome.raceWeekendRaceCount = save->m_raceWeekendRaceCount;
        outcome.lastRaceWeekendId = save->m_lastRaceWeekendId;
        outcome.leagueRacesAfter = save->m_leagueRaceCount;
    }
    auto reported = [&] {
        for (const auto& match : duel.fixture.RecordedMatches())
            if (match.endpoint.rfind("service/api/game/endmatch", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(duel.FramesUntil(engine, reported, 20000)) << "the race server reported the match";
    const size_t refreshesBefore = duel.fixture.RequestsTo("api/game/gpevent/refreshplayerdata").size();
    manager->WaitForWinnings([&](const QZSimulation::MatchMakingManager::RaceWinnings& w) { outcome.winnings.push_back(w); });
    ASSERT_TRUE(duel.FramesUntil(engine, [&] { return !outcome.winnings.empty(); }, 20000));
    outcome.lastMatchId = session->LastMatchId;
    outcome.refreshesDuringRace = duel.fixture.RequestsTo("api/game/gpevent/refreshplayerdata").size() - refreshesBefore;
    if (const std::shared_ptr<RaceWeekendPlayerData> after = weekends->CurrentRaceWeekendPlayerData()) {
        outcome.playerDataReplaced = after != player;
        outcome.playerDataEventId = after->RaceWeekendID;
        outcome.playerDataQuarnId = after->QuarnID;
        outcome.playerDataTier = static_cast<int32_t>(after->DifficultyTierIndex);
        outcome.playerDataState = static_cast<int32_t>(after->PlayerState);
        outcome.playerDataBuckets = after->AllRoundBuckets.value_or(std::vector<std::string>{});
    }
    outcome.finishedRacePayloadAfterRoundup = weekends->HasFinishedRaceAnalyticsPayload();
    outcome.conditionsMetForRace = weekends->LoadoutChallengeAnalytics().NumberOfLoadoutChallengeConditionsMetForRace;
    if (const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race()))
        race->GetPlayerAndRivalRaceScore(outcome.playerScore, outcome.rivalScore);
    manager->EndMatch([] {});
    outcome.raceGoneAfterEnd = Game::Race() == nullptr;
    outcome.played = true;
}

// The program as it ships, the player entered in a race weekend an hour into its first qualifying
// round, whose tiers have a loadout challenge for the qualifying stage worth 15 race points. The
// entry-fee popup offers the round's first race (fee 100); its race button closes it and
// searches on the race weekend's matchmaking path, whose race the fixture allocates on the race
// server's host: the wager is the tier's race price, the race runs to its finish, the server
// reports it and the round-up names the match. The round-up carries the player's race weekend
// entry, which becomes the manager's player data, and the challenge met: the manager's
// loadout-challenge report goes once, over the finished race's report, with the 15 points added.
TEST(ClientCompositionTest, ARaceWeekendRaceFromItsEntryFeePopupRunsOnTheRaceServersHost) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::string racer = "weekend-race-player";
    duel.fixture.SetClaims(nlohmann::json{{"userId", racer}});
    testing::FixtureRaceWeekends& weekends = duel.fixture.RaceWeekends();
    const std::string eventId = weekends.AddEvent(3600);
    testing::FixtureRaceWeekends::Entry entry;
    entry.quarnId = racer;
    entry.buckets.assign(5, testing::FixtureRaceWeekends::kEmptyBucket);
    entry.buckets[0] = eventId + "-bucket-0";
    weekends.entries[eventId][racer] = entry;
    constexpr int64_t kChallengePoints = 15;
    const nlohmann::ordered_json challengePoints{{"itemGUID", ""}, {"type", static_cast<int>(RewardData::Type::RacePoints)},
                                                 {"amount", kChallengePoints}};
    weekends.loadoutChallenges = {{{"name", "Fixture Challenge"},
                                   {"description", "Any loadout"},
                                   {"theme", "spring"},
                                   {"winnerOnly", false},
                                   {"rewards", nlohmann::ordered_json::array({challengePoints})}},
                                  nullptr,
                                  nullptr};
    duel.fixture.SetRaceWeekendLoadoutChallengeMet(racer, true);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-weekend-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    // The game's log lines of matchmaking and the race, for the failure messages.
    std::vector<std::string> raceLog;
    base::EventHandle logHandle;
    parties.onEngine = [&](kiln::HeadlessHost& host) {
        engine = &host;
        logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&raceLog](const std::string& line, const std::string&, kiln::LogType) {
            if (line.find("MatchMaking") != std::string::npos || line.find("ClientRace") != std::string::npos ||
                line.find("Loadout") != std::string::npos)
                raceLog.push_back(line);
        });
    };
    WeekendRaceOutcome outcome;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        PlayWeekendRaceFromThePopup(duel, *engine, outcome);
        if (!outcome.played)
            for (const std::string& line : raceLog) std::cerr << "game log: " << line << "\n";
        return lines;
    };
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    const std::string text = out.str();
    ASSERT_EQ(boot.exitCode, 0) << text;
    ASSERT_TRUE(outcome.played) << text;

    EXPECT_EQ(outcome.raceShown, 0) << "the round's first race";
    EXPECT_EQ(outcome.entryFee, 100);
    EXPECT_EQ(outcome.searchesStarted, 1);
    EXPECT_FALSE(outcome.popupOpenAfterRace);
    EXPECT_EQ(outcome.requestType, static_cast<int>(QZSimulation::MatchmakeType::GP));
    EXPECT_EQ(duel.fixture.RequestsTo("api/game/gpevent/matchmake").size(), 1u);
    EXPECT_TRUE(duel.fixture.RequestsTo("api/game/matchmake").empty()) << "no duel was searched";
    EXPECT_EQ(outcome.softAfterWager, outcome.softBefore - 100) << "the tier's race price";
    ASSERT_EQ(outcome.winnings.size(), 1u);
    EXPECT_EQ(outcome.lastMatchId, duel.host.MatchId(0));
    EXPECT_TRUE(outcome.raceGoneAfterEnd);
    // The finish reached the race weekend manager (its report kept for the round-up's, the
    // event's race counted in the save) and counted for the week's league.
    EXPECT_TRUE(outcome.finishedRacePayloadKept);
    EXPECT_EQ(outcome.raceWeekendRaceCount, 1);
    EXPECT_EQ(outcome.lastRaceWeekendId, outcome.eventId);
    ASSERT_GE(outcome.leagueRacesBefore, 0);
    EXPECT_EQ(outcome.leagueRacesAfter, outcome.leagueRacesBefore + 1);
    // The round-up's race weekend entry became the manager's player data (no refresh ran).
    EXPECT_EQ(outcome.refreshesDuringRace, 0u);
    EXPECT_TRUE(outcome.playerDataReplaced) << "a new record, from the round-up";
    EXPECT_EQ(outcome.playerDataEventId, eventId);
    EXPECT_EQ(outcome.playerDataQuarnId, racer);
    EXPECT_EQ(outcome.playerDataTier, entry.tier);
    EXPECT_EQ(outcome.playerDataState, entry.status);
    EXPECT_EQ(outcome.playerDataBuckets, entry.buckets);
    // The loadout challenge report: once, over the finished race's report, with the challenge's points.
    EXPECT_FALSE(outcome.finishedRacePayloadAfterRoundup) << "the kept report is used up";
    std::vector<Quarn::Analytics::EventParameters> finished, withChallenge;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name == "WKND.Updated") finished.push_back(payload);
        if (name == "WKND.UpdatedWithLoadoutChallengeInfo") withChallenge.push_back(payload);
    }
    ASSERT_EQ(finished.size(), 1u);
    ASSERT_EQ(withChallenge.size(), 1u);
    const Quarn::Analytics::EventParameters& report = withChallenge[0];
    EXPECT_EQ(report.value("RaceWeekendId", std::string()), eventId);
    for (const char* kept : {"RaceWeekendId", "raceFee", "RaceWon"}) {
        ASSERT_TRUE(finished[0].contains(kept)) << kept;
        EXPECT_EQ(report.value(kept, Quarn::Analytics::EventParameters()), finished[0][kept]) << kept;
    }
    EXPECT_EQ(report.value("LoadoutChallengeBonusMet", false), true);
    EXPECT_EQ(report.value("LoadoutChallengeConditionsMet", -1), outcome.conditionsMetForRace);
    EXPECT_EQ(report.value("pointsEarnedLoadoutChallenge", -1), kChallengePoints);
    ASSERT_GE(outcome.playerScore, 0);
    EXPECT_EQ(report.value("PlayerScore", -1), outcome.playerScore);
    EXPECT_EQ(report.value("RivalScore", -1), outcome.rivalScore);
    EXPECT_EQ(report.value("pointsEarned", -1), outcome.playerScore + kChallengePoints);
}

}  // namespace
}  // namespace pitlune::client

// ---- a local easy race in the program that runs to the automatic pit stop ----
#include "base/DeepCopy.h"
#include "features/race/module/CommentaryRow.h"
#include "race/live/Commentary.h"

namespace pitlune::client {
namespace {

// The design data's rules with tyres that last a fifth of their range: the sample's easy race
// ends with its tyres well above the low-tyre advice, and the automatic pit stop waits for it.
// The race's arithmetic is untouched; only the rules' tyre ranges are shorter.
void LoadDesignContentWithShortTyres(QZSimulation::SimDataManager& sim) {
    QZSimulation::testing::LoadDesignContent(sim, *sim.GetLocalSimData());
    std::vector<pitlune::GameRulesDTO> rules;
    for (const auto& baked : sim.GetLocalSimData()->AllBakedGameRules) {
        pitlune::GameRules copy = base::DeepCopy(*baked.Data);
        for (TyreValue* range : {&copy.TyreRangeKM_DrivingConserve, &copy.TyreRangeKM_DrivingNeutral, &copy.TyreRangeKM_DrivingAttack})
            for (float* km : {&range->Soft, &range->Hard, &range->Wet, &range->Medium}) *km *= 0.2f;
        pitlune::GameRulesDTO dto;
        dto.name = baked.name;
        dto.type = pitlune::ToString(baked.Data->Type);
        dto.jsonRules = base::WriteJson(copy);
        rules.push_back(dto);
    }
    std::vector<pitlune::TrackDataDTO> tracks;
    for (const auto& [id, track] : sim.TrackDTOs()) tracks.push_back(track);
    sim.SetDataFromServer(tracks, rules, std::nullopt);
}

// An easy race at home on the program's local race host, on rules whose tyres wear out within
// the race, driven by the race's own fixed steps: the player's car reaches the low-tyre advice
// and pits by itself, which starts the automatic pit-stop tutorial; the tutorial follows the car
// into the pit lane and ends by writing its key to the game save. The stop waits for the
// low-tyre advice to have been heard: the game's commentary (row 4, over the program's
// commentary file) plays it, with no race screen in the program while the race runs.
TEST(ClientCompositionTest, ALocalEasyRaceOnShortLivedTyresPitsByItselfAndTheTutorialRunsToItsKey) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    SetFeatureRowSettings(ProgramRowSettings());
    rows::LocalRaceRowSettings local;
    local.designFolder = boot_rig::DesignFolder();
    local.loadoutStats = [](const TeamLoadoutData&) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        return simData->DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    };
    TeamLoadoutData cards;
    for (CardIdentifier* card : {&cards.m_driver1Component, &cards.m_driver2Component, &cards.m_frontWingComponent,
                                 &cards.m_rearWingComponent, &cards.m_suspensionComponent, &cards.m_brakesComponent,
                                 &cards.m_engineComponent, &cards.m_gearboxComponent})
        *card = CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    local.activeLoadout = [cards] { return cards; };
    rows::SetLocalRaceRowSettings(std::move(local));
    struct ClearSettings {
        ~ClearSettings() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
        }
    } clearSettings;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-auto-pit-race-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the race is made while the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&engine](kiln::HeadlessHost& host) { engine = &host; };
    struct Seen {
        std::string notStarted;
        float tyresAtStart = -1.0f, lowestTyres = 2.0f;
        int automaticPitStops = 0, lowTyreAdvice = 0;
        bool pitLane = false, keyInSave = false, raceOver = false;
        int stepsToPitStop = -1;
    } seen;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* manager = dynamic_cast<MatchMakingManager*>(Game::MatchMaking());
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        auto* tutorials = dynamic_cast<TutorialsRow*>(Game::TutorialsManager());
        QZSimulation::Commentary* commentary = rows::GameCommentary();
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (flags == nullptr || manager == nullptr || simData == nullptr || tutorials == nullptr || commentary == nullptr ||
            save == nullptr) {
            seen.notStarted = "no feature flags, matchmaking, simulation data, tutorials, commentary or save";
            return lines;
        }
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::AutomaticPitStopEnabled, true);
        save->m_tutorialsSeen.clear();
        const EventRouter::Handler1 counter([&seen](EventValue) { ++seen.automaticPitStops; });
        const std::vector<EventValue> trigger = {EventValue(Tutorials::TutorialTrigger::OnAutomaticPitStop)};
        EventRouter::Global().AddHandlerForValues(counter, trigger);
        // The advice the commentary shows; the low-tyre line comes before the stop.
        const EventRouter::Handler2 advice([&seen](EventValue, const EventParameter& payload) {
            const auto* shown = std::any_cast<QZSimulation::DriverFeedbackEventData>(&payload);
            if (shown != nullptr && shown->Feedback && shown->Feedback->FeedbackId == EFeedbackId::LowTyres) ++seen.lowTyreAdvice;
        });
        const std::vector<EventValue> adviceShown = {EventValue(MultiplayerEventCode::ShowDriverFeedback)};
        EventRouter::Global().AddHandlerForValues(advice, adviceShown);
        seen.notStarted = StartEasyRaceAtHome(LoadDesignContentWithShortTyres);
        auto* race = dynamic_cast<ClientRace*>(Game::Race());
        QZSimulation::FakeServer* host = rows::GameFakeServer();
        if (seen.notStarted.empty() && race != nullptr && host != nullptr) {
            race->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(
                JsonDataProvider(boot_rig::DesignFolder()).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
            race->CmdPlayerReadyForQualifying();
            // The race screen is current: the commentary speaks and the tutorials act there.
            QuarnScreenManager::GoToScreen(ScreenNames::RaceScreen);
            for (int frame = 0; engine != nullptr && frame < 300; ++frame) {
                const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
                if (current != nullptr && current->ScreenName() == ScreenNames::RaceScreen) break;
                engine->RunFrames(1, 30.0);
            }
            const auto over = [host] { return host->Race() != nullptr && host->Race()->IsRaceOver(); };
            // The race's fixed steps on both sides, the tutorials' frame beside them, until the key
            // is saved or the race is over (a race of the sample's circuit is a few thousand steps).
            for (int step = 0; step < 60000 && !seen.keyInSave && !over(); ++step) {
                if (race->GetRaceMode() == RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
                race->FixedUpdate(0.033f);
                host->FixedStep();
                manager->UpdateMatchmaking();
                tutorials->Update(0.033f);
                if (commentary != nullptr) commentary->Update(0.033f);
                if (QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(0)) {
                    if (seen.tyresAtStart < 0.0f) seen.tyresAtStart = car->RemainingTyreLaps();
                    seen.lowestTyres = std::min(seen.lowestTyres, car->RemainingTyreLaps());
                    seen.pitLane = seen.pitLane || (seen.automaticPitStops > 0 && car->InPitLane());
                }
                if (seen.automaticPitStops > 0 && seen.stepsToPitStop < 0) seen.stepsToPitStop = step;
                seen.keyInSave = std::find(save->m_tutorialsSeen.begin(), save->m_tutorialsSeen.end(),
                                           TutorialKey::AutomaticPitStopTutorial) != save->m_tutorialsSeen.end();
            }
            seen.raceOver = over();
            manager->EndMatch({});
        } else if (seen.notStarted.empty()) {
            seen.notStarted = "no race or race host";
        }
        EventRouter::Global().RemoveHandlerForValues(counter, trigger);
        EventRouter::Global().RemoveHandlerForValues(advice, adviceShown);
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.notStarted.empty()) << seen.notStarted;
    EXPECT_GE(seen.lowTyreAdvice, 1) << "the commentary showed the low-tyre advice";
    // Each of the player's two cars may call its stop once (the tutorial runs once either way).
    EXPECT_GE(seen.automaticPitStops, 1) << "tyres from " << seen.tyresAtStart << " laps down to " << seen.lowestTyres
                                         << (seen.raceOver ? ", race over" : "") << ", low-tyre advice " << seen.lowTyreAdvice;
    EXPECT_LE(seen.automaticPitStops, 2);
    EXPECT_TRUE(seen.pitLane) << "the car went into the pit lane after the automatic pit stop";
    EXPECT_TRUE(seen.keyInSave) << "after " << seen.stepsToPitStop << " steps to the pit stop";
}

}  // namespace
}  // namespace pitlune::client

// A duel raced through the program with the pit pass on: the round-up that reports the race
// brings the pass with its trophies (the fixture's 20 for a win, 5 otherwise), and the matchmaking
// row hands that part to the pit pass manager.
#include "apps/pitlune-client/RaceRun.h"
#include "backend/sync/UserData.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/season/SeriesList.h"
#include "testing/backend/FixturePitPassRoutes.h"

namespace pitlune::client {
namespace {

// The duel also reads what the race program's winnings and standings take of the booted game:
// the current pass for the winnings' pit pass marks (its event, the reminder while the premium
// track is locked) and both names on the standings: the player's from the server's profile
// before the search, the rival's from the race-ready message once the match is made (its
// highest flags at least the current series' requirement).
TEST(ClientCompositionTest, ARacedDuelsRoundUpBringsThePitPassTrophiesToThePassManager) {
    RowDuel duel;
    const boot_rig::ProgramRows programRows;
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    duel.fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-duel-pitpass-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(duel.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(duel.fixture.BaseUrl(), duel.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    RowDuelOutcome outcome;
    bool passSynced = false;
    int32_t pointsBefore = -1, pointsAfter = -1;
    std::optional<WinningsCaptureFacts::PitPass> winningsPass;
    int32_t passIndex = -1;
    std::string passTheme;
    bool premiumUnlocked = true;
    RaceProfileLooks looks;
    RaceProfileLooks raceLooks;
    std::string sessionName;
    std::string readyRivalName;
    int32_t rivalHighestFlags = -1;
    int32_t seriesFlagRequirement = -1;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || engine == nullptr || !SaveManager::HasInstance()) return lines;
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        pass->PitPassSync();
        passSynced = ObjectiveFramesUntil(*engine, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!passSynced) return lines;
        pointsBefore = pass->GetActivePitPass()->PlayerData()->CurrentPoints;
        winningsPass = GameWinningsPitPass(10, false);
        if (const auto& current = pass->Current()) {
            passIndex = current->Event()->Index;
            passTheme = current->Event()->Theme;
            premiumUnlocked = current->PlayerData() && current->PlayerData()->IsPremiumUnlocked;
        }
        looks = GameRaceProfileLooks();
        if (const SessionState* session = Game::BackendSessionState(); session && session->PlayerUserData)
            sessionName = session->PlayerUserData->UserName();
        PlayDuelThroughTheRow(duel, *engine, outcome);
        raceLooks = GameRaceProfileLooks();
        if (const auto* manager = dynamic_cast<const QZSimulation::MatchMakingManager*>(Game::MatchMaking());
            manager != nullptr && manager->RaceReadyMessage)
            readyRivalName = manager->RaceReadyMessage->Rival.Name;
        if (const auto rival = Game::RivalProfile()) rivalHighestFlags = rival->HighestFlagCount;
        if (const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList()); list && list->CurrentSeries(false))
            seriesFlagRequirement = list->CurrentSeries(false)->FlagRequirement;
        if (pass->GetActivePitPass() && pass->GetActivePitPass()->PlayerData()) pointsAfter = pass->GetActivePitPass()->PlayerData()->CurrentPoints;
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    ASSERT_TRUE(passSynced);
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(pointsBefore, testing::kFixturePitPassStartTrophies);
    const int32_t earned = outcome.result == RaceResult::PlayerWon ? testing::kFixturePitPassRaceWinTrophies : testing::kFixturePitPassRaceLossTrophies;
    EXPECT_EQ(pointsAfter, testing::kFixturePitPassStartTrophies + earned) << "the round-up's pit pass part reached the manager";

    ASSERT_TRUE(winningsPass.has_value()) << "the winnings' pit pass marks see the current pass";
    EXPECT_EQ(winningsPass->index, passIndex);
    EXPECT_EQ(winningsPass->theme, passTheme);
    EXPECT_EQ(winningsPass->playerHasPremium, premiumUnlocked);
    EXPECT_EQ(winningsPass->showPurchaseReminder, !premiumUnlocked) << "the reminder while the premium track is locked";
    EXPECT_FALSE(sessionName.empty());
    EXPECT_EQ(looks.playerName, sessionName) << "the standings show the player's name";
    EXPECT_TRUE(looks.rivalName.empty()) << "no match yet: no rival";
    EXPECT_EQ(raceLooks.playerName, sessionName);
    EXPECT_FALSE(readyRivalName.empty()) << "the race server names the rival";
    EXPECT_EQ(raceLooks.rivalName, readyRivalName) << "the standings show the rival's name";
    EXPECT_NE(raceLooks.rivalName, raceLooks.playerName);
    ASSERT_GE(seriesFlagRequirement, 0) << "the game has a current series";
    EXPECT_GE(rivalHighestFlags, seriesFlagRequirement);
}

}  // namespace
}  // namespace pitlune::client
