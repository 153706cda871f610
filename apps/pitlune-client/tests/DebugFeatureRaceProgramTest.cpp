// The designers' debug feature races in the booted program on the embedded backend's coherent
// world, by the debug panel's presses and taps only. The panel's "Feature Races" section reads
// the build's set-up file (data/client/feature_race_setups.json: two set-ups around an empty
// entry), adds its debug races to the game, switches the first one's custom player loadout on
// and plays its Junior tier, whose set-up names a test loadout: the race runs on the in-process
// local race host with that loadout (not the player's own), through qualifying and the race to
// the debug race's winnings and home, and asks the backend for no match and no reward.

#include "pitlune_config/DebugTools.h"

#include "app/game/Game.h"
#include "boot/ClientRowSettings.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/race/module/LocalRaceRow.h"
#include "race/live/ClientRace.h"
#include "race/live/local/FakeServer.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

#ifdef PITLUNE_DEBUG_TOOLS

// The Junior tier's test loadout in the set-up file: its two drivers, Mila Strand and Rafael
// Quint, whom the world's player holds but does not race with.
constexpr const char* kTestDriver1 = "9cc8da92-2ef5-5ea1-9e43-35186300d8fa";
constexpr const char* kTestDriver2 = "c6d5b370-b6c3-5d63-87a2-683933c24688";

bool TappableNow(kiln::HeadlessHost& host, const std::string& path) {
    const std::vector<std::string> controls = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
    return std::find(controls.begin(), controls.end(), path) != controls.end();
}

// Taps the control once it is there; false (with what could be tapped) when it never is.
bool TapWhen(PanelAtHome& panel, const std::string& path, std::string& stoppedAt, double gameSeconds = 120.0) {
    stoppedAt = path;
    if (!boot_rig::RunUntil(panel.Host(), [&] { return TappableNow(panel.Host(), path); }, {.gameSeconds = gameSeconds})) {
        for (const std::string& control : tappaths::TappableControls(panel.Host().GetEngine(), *Game::ScreenManager()))
            stoppedAt += " " + control;
        return false;
    }
    // A control shown before its screen takes it ("not possible now") is tapped again, as a
    // player would, until its screen goes.
    const std::string screen = path.substr(0, path.find('/'));
    for (int tries = 0; tries < 60; ++tries) {
        const std::string error = tappaths::TapPath(panel.Host(), *Game::ScreenManager(), path, 30.0);
        if (!error.empty()) {
            stoppedAt += ": " + error;
            return false;
        }
        if (boot_rig::RunUntil(panel.Host(), [&] { return CurrentScreenName() != screen; }, {.gameSeconds = 1.0})) return true;
        if (!TappableNow(panel.Host(), path)) return true;
    }
    return false;
}

struct DebugRaceSeen {
    std::string stoppedAt = "the section";
    bool setupsRead = false, bothListed = false, switchedOn = false;
    bool onLocalHost = false, hostRaceIsDebug = false, featureRaceOnHost = false;
    std::vector<std::string> playerDrivers;
    std::string activeDriver1;
    std::string driversLine;
    std::vector<std::string> screens;
};

TEST(DebugFeatureRaceProgramTest, TheDebugPanelPlaysASetUpsTierOnTheLocalRaceHostWithItsTestLoadout) {
    // The local race host fills the circuit as the program's run does.
    rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    struct ClearSettings {
        ~ClearSettings() { rows::SetLocalRaceRowSettings({}); }
    } clearSettings;
    DebugRaceSeen seen;
    const auto noteScreen = [&seen] {
        const std::string now = CurrentScreenName();
        if (seen.screens.empty() || seen.screens.back() != now) seen.screens.push_back(now);
        return now;
    };
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        if (!panel.OpenSection("Feature Races")) return;
        panel.Frames(2);
        seen.setupsRead = LabelHolding("Set-ups: 2 in feature_race_setups.json") != nullptr;
        if (!panel.Press("Add Debug Feature Races")) return;
        panel.Frames(2);
        // Numbered by their place in the file: the empty entry keeps its number.
        seen.bothListed = CurrentPanelGui().Find("Play Debug Feature Race 0 - Junior (test loadout)") != nullptr &&
                          CurrentPanelGui().Find("Play Debug Feature Race 0 - Champion") != nullptr &&
                          CurrentPanelGui().Find("Play Debug Feature Race 2 - Open (test loadout)") != nullptr;
        if (!panel.Press("Debug Feature Race 0 - Custom Player Loadout: Off")) return;
        panel.Frames(2);
        seen.switchedOn = CurrentPanelGui().Find("Debug Feature Race 0 - Custom Player Loadout: On") != nullptr;
        seen.stoppedAt = "play";
        if (!panel.Press("Play Debug Feature Race 0 - Junior (test loadout)")) return;

        seen.stoppedAt = "qualifying";
        if (!panel.FramesUntil([&] { return noteScreen() == "QualifyingScreen"; })) return;
        const QZSimulation::FakeServer* host = rows::GameFakeServer();
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        seen.onLocalHost = host != nullptr && host->Race() != nullptr && race != nullptr && race->LocalRaceHostRunning;
        if (seen.onLocalHost) {
            seen.hostRaceIsDebug = host->Race()->IsDebugRace();
            seen.featureRaceOnHost = host->Race()->RaceType == RaceType::FeatureRace;
            seen.activeDriver1 = host->ActiveLoadout().m_driver1Component.Guid;
        }
        if (race != nullptr && race->TeamsData() != nullptr) {
            if (const auto player = race->TeamsData()->TryGetTeam(Team::Player)) {
                seen.playerDrivers = {player->LoadoutData.m_driver1Component.Guid, player->LoadoutData.m_driver2Component.Guid};
            }
        }
        // The section names the drivers racing.
        if (panel.Press("Open Debug")) {
            panel.Frames(2);
            if (LabelHolding("Racing drivers:") == nullptr) panel.Press("Feature Races");
            panel.Frames(2);
            if (const DebugGuiItem* line = LabelHolding("Racing drivers:")) seen.driversLine = line->caption;
            panel.Press("Close Debug");
        }

        if (!TapWhen(panel, "QualifyingScreen/Ready", seen.stoppedAt)) return;
        seen.stoppedAt = "the race";
        if (!panel.FramesUntil([&] { return noteScreen() == "RaceScreen"; })) return;
        // The race to its finish, the standings' Continue, the debug race's winnings.
        if (!TapWhen(panel, "RaceFinishedScreen/Continue", seen.stoppedAt, 900.0)) return;
        seen.stoppedAt = "the winnings";
        const auto toWinnings = boot_rig::RunUntil(panel.Host(), [&] { return noteScreen() == "FeatureRaceWinningsScreen"; }, {.gameSeconds = 60.0});
        if (!toWinnings) {
            seen.stoppedAt += std::string(": ") + toWinnings.message();
            return;
        }
        for (int press = 0; press < 3 && CurrentScreenName() == "FeatureRaceWinningsScreen"; ++press)
            if (!TapWhen(panel, "FeatureRaceWinningsScreen/ContinueButton", seen.stoppedAt)) return;
        seen.stoppedAt = "home again";
        if (!panel.FramesUntil([&] { return noteScreen() == "HomeScreen"; })) return;
        seen.stoppedAt.clear();
    }, false, EmbeddedWorld::Coherent);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    std::string screens;
    for (const std::string& screen : seen.screens) screens += screen + " ";
    EXPECT_TRUE(seen.stoppedAt.empty()) << "stopped at " << seen.stoppedAt << "; screens " << screens;
    EXPECT_TRUE(seen.setupsRead);
    EXPECT_TRUE(seen.bothListed);
    EXPECT_TRUE(seen.switchedOn);
    EXPECT_TRUE(seen.onLocalHost) << "the debug race runs on the in-process host";
    EXPECT_TRUE(seen.hostRaceIsDebug);
    EXPECT_TRUE(seen.featureRaceOnHost);
    EXPECT_EQ(seen.playerDrivers, (std::vector<std::string>{kTestDriver1, kTestDriver2})) << "the tier's test loadout races";
    EXPECT_NE(seen.activeDriver1, kTestDriver1) << "the player's own loadout is another";
    EXPECT_EQ(seen.driversLine, "Racing drivers: Mila Strand Rafael Quint") << "the section names the racing drivers";
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST api/game/featureraces/matchmake"), 0u) << "no search of the backend's";
    EXPECT_EQ(CountOf(boot.fixtureRequests, "POST api/game/featureraces/claimrewards"), 0u) << "a debug race claims nothing";
}

#endif  // PITLUNE_DEBUG_TOOLS

}  // namespace
}  // namespace pitlune::client
