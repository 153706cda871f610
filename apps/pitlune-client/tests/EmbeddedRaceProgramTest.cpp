// The plain program on its embedded backend (the coherent world, its game side and the race
// server's host in-process): a series tap from the home screen plays a whole race on the game's
// screens to the debrief and back home, with the wager taken at the search and the match the
// race server's host reported given back by the round-up.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "race/live/ClientRace.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr double k_fps = 30.0;

std::string ScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string("none");
}

bool PopupOpen(const std::string& popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const std::vector<std::string> open = tappaths::OpenNow(*screens).popups;
    return std::find(open.begin(), open.end(), popup) != open.end();
}

bool Tappable(kiln::HeadlessHost& host, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    const std::vector<std::string> controls = tappaths::TappableControls(host.GetEngine(), *screens);
    return std::find(controls.begin(), controls.end(), path) != controls.end();
}

// What the boot saw: the balance at home before the race and on the qualifying screen, the match
// the round-up reported, the screens in turn, and where the play stopped (empty: it played through).
struct Played {
    std::string stoppedAt;
    std::vector<std::string> screens;
    std::vector<std::string> tapErrors;
    int64_t coinsAtHome = -1, coinsAtQualifying = -1;
    std::string lastMatchId;
    bool raceRan = false;
};

// The player's race: home's race button, the duel, the first series' panel (and the notice's
// yes when the crate slots are full), qualifying's tyre and ready, the race to its end, then the
// results, the winnings, the debrief and back, and Continue home.
ClientPlay PlaySeriesRace(kiln::HeadlessHost& host, Played& played) {
    const auto seen = [&played] {
        const std::string now = ScreenNow();
        if (played.screens.empty() || played.screens.back() != now) played.screens.push_back(now);
    };
    const auto until = [&](const std::function<bool()>& done, double gameSeconds) {
        return static_cast<bool>(boot_rig::RunUntil(host, [&] {
            seen();
            return done();
        }, {.gameSeconds = gameSeconds, .framesPerSecond = k_fps, .realSeconds = 240.0}));
    };
    const auto tapWhen = [&](const std::string& path, double gameSeconds) {
        played.stoppedAt = path;
        if (!until([&] { return Tappable(host, path); }, gameSeconds)) {
            for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager()))
                played.stoppedAt += " " + control;
            return false;
        }
        // A control shown before its screen takes it ("not possible now") is tapped again, as a
        // player would, until its screen goes (bounded by the same game time).
        const std::string screen = path.substr(0, path.find('/'));
        for (int tries = 0; tries < static_cast<int>(gameSeconds); ++tries) {
            const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, k_fps);
            if (!error.empty()) {
                played.tapErrors.push_back(path + ": " + error);
                return false;
            }
            seen();
            if (until([&] { return ScreenNow() != screen && !PopupOpen(screen); }, 1.0)) return true;
            if (!Tappable(host, path)) return true;
        }
        return false;
    };
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return {1, "no session"};
    until([] { return ScreenNow() == "HomeScreen"; }, 10.0);
    played.coinsAtHome = session->SoftCurrency;
    if (!tapWhen("HomeScreen/RaceButton", 10.0) || !tapWhen("GameModeScreen/DuelButton", 10.0) ||
        !tapWhen("SeriesScreen/SeriesItem1/Series/Button", 10.0))
        return {};
    until([] { return PopupOpen("YesNoPopup") || ScreenNow() == "MatchmakingScreen"; }, 5.0);
    if (PopupOpen("YesNoPopup") && !tapWhen("YesNoPopup/Yes", 5.0)) return {};
    played.stoppedAt = "qualifying";
    if (!tapWhen("QualifyingScreen/Ready", 120.0)) return {};
    played.coinsAtQualifying = session->SoftCurrency;
    played.stoppedAt = "the race";
    played.raceRan = until([] {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
    }, 60.0);
    if (!tapWhen("RaceFinishedScreen/Continue", 900.0)) return {};
    // The winnings wait for the round-up: the match it reported is the session's last.
    played.stoppedAt = "the round-up";
    if (!until([&] { return !session->LastMatchId.empty(); }, 60.0)) return {};
    played.lastMatchId = session->LastMatchId;
    if (!tapWhen("RaceWinningsScreen/Debrief", 60.0) || !tapWhen("DebriefScreen/Back", 20.0) ||
        !tapWhen("RaceWinningsScreen/Continue", 20.0))
        return {};
    played.stoppedAt = "home again";
    if (!until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return {};
    played.stoppedAt.clear();
    return {};
}

ProgramOptions EmbeddedOptions(const std::filesystem::path& data) {
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.deviceCulture = "en-US";
    options.client.quiet = true;
    options.client.virtualTransferPacing = 1.0;
    options.virtualClock = true;
    return options;
}

TEST(EmbeddedRaceProgram, ASeriesTapPlaysARaceOnTheEmbeddedBackendToTheDebriefAndHome) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-embedded-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    Played played;
    options.play = [&](kiln::HeadlessHost& host) { return PlaySeriesRace(host, played); };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);

    std::string screens;
    for (const std::string& screen : played.screens) screens += screen + " ";
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(played.stoppedAt.empty()) << "stopped at " << played.stoppedAt << "; screens " << screens;
    EXPECT_TRUE(played.tapErrors.empty()) << played.tapErrors.front();
    const std::vector<std::string> flowOrder = {"SeriesScreen",       "MatchmakingScreen", "TrackLoadingScreen",
                                                "QualifyingScreen",   "RaceScreen",        "RaceFinishedScreen",
                                                "RaceWinningsScreen", "DebriefScreen",     "RaceWinningsScreen",
                                                "HomeScreen"};
    std::size_t at = 0;
    for (const std::string& screen : played.screens)
        if (at < flowOrder.size() && screen == flowOrder[at]) ++at;
    EXPECT_EQ(at, flowOrder.size()) << screens;
    EXPECT_TRUE(played.raceRan);
    EXPECT_LT(played.coinsAtQualifying, played.coinsAtHome) << "the wager went with the search";
    EXPECT_FALSE(played.lastMatchId.empty()) << "the round-up reported the match";
}

}  // namespace
}  // namespace pitlune::client
