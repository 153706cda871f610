// A series race played by the booted program from the home screen, by taps on the game's own race
// screens, against the fixture backend's game side and the race server's host: the search, the
// track loading, qualifying, the race with its popups, the results, the debrief and home again,
// with the wager and the round-up in the session.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/season/SeriesList.h"
#include "race/live/ClientRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/testing/DesignContent.h"
#include "race/ui/RacePopups.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr double k_fps = 90.0;

std::string ScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string("none");
}

// Open now (not only asked for).
bool PopupOpen(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const std::vector<std::string> open = tappaths::OpenNow(*screens).popups;
    return std::find(open.begin(), open.end(), std::string(UIEnumName(popup))) != open.end();
}

struct SeriesRaceRun {
    bool played = false;
    std::string stoppedAt;
    std::vector<std::string> screens;  // each current screen in turn
    std::vector<std::string> tapErrors;
    int64_t coinsBefore = 0, coinsAtRace = 0, coinsAtHome = 0;
    int64_t wager = 0;
    RaceFlowShown flow;
    bool rankingsOpened = false, settingsOpened = false, forfeitFromSettings = false;
    std::string lastMatchId;
    bool raceFinished = false;
    std::size_t roundups = 0, matchmakes = 0;
};

// The series tap and the race's taps by control path, the frames run by the race rig (the host's
// clock, the settling of the link) in between.
void PlaySeriesRace(boot_rig::MatchedRaceRig& rig, kiln::HeadlessHost& host, SeriesRaceRun& run) {
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    SessionState* session = Game::BackendSessionState();
    run.stoppedAt = "rows";
    if (simData == nullptr || simData->GetLocalSimData() == nullptr || session == nullptr) return;
    QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
    simData->IsTrackAILoadoutsEnabled = true;
    // The track loading screen loads the track through the game's track loader; the game's clock
    // keeps pace with the host's, and the rig alone steps the race.
    rig.trackLoaded = true;
    rig.framesPerSecond = 1000.0 / static_cast<double>(boot_rig::MatchedRaceRig::k_stepMilliseconds);
    Game::SetRaceSteppedByHost(true);
    const auto seen = [&run] {
        const std::string now = ScreenNow();
        if (run.screens.empty() || run.screens.back() != now) run.screens.push_back(now);
    };
    const auto until = [&](const std::function<bool()>& done, int64_t frames) { return rig.FramesUntil(host, done, frames, seen); };
    const auto tap = [&](const std::string& path) {
        const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, k_fps);
        if (!error.empty()) run.tapErrors.push_back(path + ": " + error);
        seen();
        return error.empty();
    };
    const auto tapWhen = [&](const std::string& path, const std::function<bool()>& ready, int64_t frames) {
        return until(ready, frames) && tap(path);
    };
    until([] { return ScreenNow() == "HomeScreen"; }, 300);
    run.coinsBefore = session->SoftCurrency;
    run.stoppedAt = "series screen";
    if (!tap("HomeScreen/RaceButton") || !tapWhen("GameModeScreen/DuelButton", [] { return ScreenNow() == "GameModeScreen"; }, 300)) return;
    if (!until([] { return ScreenNow() == "SeriesScreen"; }, 300)) return;
    until([] { return false; }, 30);
    if (!tap("SeriesScreen/SeriesItem1/Series/Button")) return;
    if (const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList()); list != nullptr && list->CurrentSeries(false) != nullptr)
        run.wager = list->CurrentSeries(false)->Wager;

    run.stoppedAt = "qualifying";
    GameRaceFlow& flow = GameRaceFlow::Get();
    if (!until([&] { return ScreenNow() == "QualifyingScreen" && flow.Qualifying().IsRaceReadyScreenVisible(); }, 40000)) return;
    run.coinsAtRace = session->SoftCurrency;
    tap("QualifyingScreen/Driver0Medium");
    tap("QualifyingScreen/Ready");

    run.stoppedAt = "race screen";
    if (!until([&] {
            const auto* race = dynamic_cast<QZSimulation::ClientRace*>(Game::Race());
            return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
        }, 40000))
        return;
    tap("RaceScreen/Driver0Attack");
    tap("RaceScreen/RankingsButton");
    until([] { return PopupOpen(PopupNames::RankingPopup); }, 30);
    run.rankingsOpened = PopupOpen(PopupNames::RankingPopup);
    tap("RankingPopup/Teams");
    tap("RankingPopup/Close");
    until([] { return !PopupOpen(PopupNames::RankingPopup); }, 30);
    tap("RaceScreen/SettingsButton");
    until([] { return PopupOpen(PopupNames::InRaceSettingsPopup); }, 30);
    run.settingsOpened = PopupOpen(PopupNames::InRaceSettingsPopup);
    // The settings' way to the forfeit popup, left without forfeiting.
    tap("InRaceSettingsPopup/Forfeit");
    until([] { return PopupOpen(PopupNames::RaceForfeitPopup); }, 30);
    run.forfeitFromSettings = PopupOpen(PopupNames::RaceForfeitPopup) && !PopupOpen(PopupNames::InRaceSettingsPopup);
    tap("RaceForfeitPopup/Cancel");
    until([] { return !PopupOpen(PopupNames::RaceForfeitPopup); }, 30);

    run.stoppedAt = "race finished";
    if (!tapWhen("RaceFinishedScreen/Continue",
                 [&] { return ScreenNow() == "RaceFinishedScreen" && flow.Finished().Continue().ContinueShown(); }, 200000))
        return;
    run.raceFinished = true;
    run.stoppedAt = "winnings";
    const auto winningsReady = [&] {
        return ScreenNow() == "RaceWinningsScreen" && flow.Winnings().Winnings() && !flow.Winnings().WaitingForTrackUnload();
    };
    if (!tapWhen("RaceWinningsScreen/Debrief", winningsReady, 20000)) return;
    run.stoppedAt = "debrief";
    if (!tapWhen("DebriefScreen/Back", [] { return ScreenNow() == "DebriefScreen"; }, 3000)) return;
    run.stoppedAt = "winnings again";
    if (!tapWhen("RaceWinningsScreen/Continue", winningsReady, 3000)) return;
    run.stoppedAt = "home";
    if (!until([] { return ScreenNow() == "HomeScreen"; }, 3000)) return;
    until([] { return false; }, 30);
    run.coinsAtHome = session->SoftCurrency;
    run.lastMatchId = session->LastMatchId;
    run.flow = flow.Shown();
    run.roundups = rig.fixture.RequestsTo("api/game/raceroundup_v2").size();
    run.matchmakes = rig.fixture.RequestsTo("api/game/matchmake").size();
    run.stoppedAt.clear();
    run.played = true;
    Game::SetRaceSteppedByHost(false);
}

// The program as it ships: home's race button, the duel and the first series' panel start a
// search the matchmaking screen joins (one matchmake), the track loads through the track loader,
// qualifying's tyres and ready go to the race, whose rankings, settings and forfeit popups open
// and close from the race screen; the results go through the winnings to the debrief and back,
// and Continue ends on the home screen with the wager taken and the round-up's winnings paid.
TEST(ProgramRaceFlow, ASeriesTapPlaysTheRaceOnTheGamesScreensFromHomeToHome) {
    boot_rig::MatchedRaceRig rig(boot_rig::MatchedRaceSettings{});
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-race-flow-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(rig.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    SeriesRaceRun run;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> ClientPlay {
        PlaySeriesRace(rig, host, run);
        return {0, ""};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    std::string screens;
    for (const std::string& screen : run.screens) screens += screen + " ";
    ASSERT_TRUE(run.played) << "stopped at " << run.stoppedAt << "; screens " << screens << "; race " << (Game::Race() != nullptr);
    EXPECT_TRUE(run.tapErrors.empty()) << run.tapErrors.front();

    // Every screen of the flow, in order, and home at the end.
    const std::vector<std::string> flowOrder = {"SeriesScreen",       "MatchmakingScreen",  "TrackLoadingScreen", "QualifyingScreen",
                                                "RaceScreen",         "RaceFinishedScreen", "RaceWinningsScreen", "DebriefScreen",
                                                "RaceWinningsScreen", "HomeScreen"};
    std::size_t at = 0;
    for (const std::string& screen : run.screens)
        if (at < flowOrder.size() && screen == flowOrder[at]) ++at;
    EXPECT_EQ(at, flowOrder.size()) << screens;
    EXPECT_EQ(run.flow.searchesJoined, 1);
    EXPECT_EQ(run.flow.searchesStarted, 0) << "the tap's search is the only one";
    EXPECT_EQ(run.matchmakes, 1u);
    EXPECT_EQ(run.flow.tracksLoaded, 1);
    EXPECT_TRUE(run.rankingsOpened);
    EXPECT_TRUE(run.settingsOpened);
    EXPECT_TRUE(run.forfeitFromSettings);
    EXPECT_TRUE(run.raceFinished);

    // The wager went with the search, the round-up's winnings came with the results.
    ASSERT_GT(run.wager, 0);
    EXPECT_EQ(run.coinsAtRace, run.coinsBefore - run.wager);
    EXPECT_GE(run.roundups, 1u);
    EXPECT_FALSE(run.lastMatchId.empty());
    EXPECT_NE(run.coinsAtHome, run.coinsAtRace) << "the round-up changed the balance";
}

}  // namespace
}  // namespace pitlune::client
