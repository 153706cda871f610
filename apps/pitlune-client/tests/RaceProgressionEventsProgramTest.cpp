// A race played by taps from home on the embedded backend's coherent world with the pit pass open
// reports the pass's trophies its round-up brought at product analytics ("PitPass.Trophies.Gained",
// a duel's, as many as the backend gave for the result), and the pass holds them.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "race/live/ClientRace.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

namespace qa = Quarn::Analytics;
using race_taps::EmbeddedOptions;
using race_taps::ScreenNow;
using race_taps::TapRun;

// Plays one duel through the whole client on its embedded backend and checks that the trophies
// sent to analytics match the points the pass gained. The test hands RunClient a play callback;
// inside it PlayARace taps through the screens and records its progress in Played, which the test
// reads once the client has returned. The same inspected provider serves twice: during play its
// events tell PlayARace when to move on, and afterwards they are the evidence checked. The pass's
// points have to be read inside the callback, before the race and after the round-up.
std::vector<qa::EventParameters> Named(const qa::InspectedProviderEvents& provider, const std::string& name) {
    std::vector<qa::EventParameters> found;
    for (const auto& [eventName, payload] : provider.Events())
        if (eventName == name) found.push_back(payload);
    return found;
}

std::string Heard(const qa::InspectedProviderEvents& provider) {
    std::string names;
    for (const auto& [eventName, payload] : provider.Events()) names += eventName + " ";
    return names;
}

// Empty when the manager is of another type, no pass is current or the pass has no player data, so
// a missing pass is not mistaken for one with zero points.
std::optional<int32_t> PassPoints() {
    const auto* passes = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
    if (passes == nullptr || !passes->Current() || !passes->Current()->PlayerData()) return std::nullopt;
    return passes->Current()->PlayerData()->CurrentPoints;
}

struct Played {
    // Names the stage being attempted, so an early return leaves the place where play stopped;
    // empty means played through.
    std::string stoppedAt = "home";
    std::vector<std::string> screens, tapErrors;
    bool won = false;
    std::optional<int32_t> pointsBefore, pointsAfter;
};

// Home's race button to the duel of the first series, raced to its end and its winnings.
void PlayARace(kiln::HeadlessHost& host, Played& played, const qa::InspectedProviderEvents& product) {
    const TapRun run{host, played.screens, played.stoppedAt, played.tapErrors};
    if (!run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    // The running pass greets the player at home first; he dismisses it.
    run.Until([] { return race_taps::PopupOpen("ExhibitionWelcomePopup"); }, 3.0);
    // The wait above may run out without failing the run: with no welcome after 3 seconds there is
    // nothing to dismiss.
    if (race_taps::PopupOpen("ExhibitionWelcomePopup")) {
        const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), tappaths::k_backControl, race_taps::k_fps);
        if (!error.empty()) {
            played.tapErrors.push_back("back over the welcome: " + error);
            return;
        }
        if (!run.Until([] { return !race_taps::PopupOpen("ExhibitionWelcomePopup") && ScreenNow() == "HomeScreen"; }, 10.0)) return;
    }
    // Read after the welcome is gone and before the race is entered, so the later difference
    // covers this race alone.
    played.pointsBefore = PassPoints();
    if (!run.TapToTheSeriesSearch("SeriesItem1")) return;
    if (!run.TapWhen("QualifyingScreen/Ready", 120.0)) return;
    played.stoppedAt = "the race";
    // The race screen alone is not enough; the live race must also have reached its Race mode.
    if (!run.Until([] {
            const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
            return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
        }, 60.0))
        return;
    if (!run.TapWhen("RaceFinishedScreen/Continue", 900.0)) return;
    played.stoppedAt = "the winnings";
    // Waiting for exactly one completion event also guarantees that front() below has an element
    // to read.
    if (!run.Until([&] { return Named(product, "Race.Complete").size() == 1u && ScreenNow() == "RaceWinningsScreen" && boot_rig::BackendIdle(); },
                   60.0))
        return;
    // The winnings ask the backend for the race's round-up once they show; its reply brings the
    // pass's trophies.
    run.Until([&] { return !Named(product, "PitPass.Trophies.Gained").empty() && boot_rig::BackendIdle(); }, 60.0);
    played.pointsAfter = PassPoints();
    // The flag arrives as text, and a missing one counts as a loss.
    played.won = Named(product, "Race.Complete").front().value("RaceWon", std::string()) == "True";
    played.stoppedAt.clear();
}

TEST(RaceProgressionEventsProgramTest, ARaceWithThePitPassOpenReportsTheTrophiesItsRoundupBrought) {
    // The process id keeps runs at the same time out of each other's data folder.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-race-progression-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::CoherentPitPassOpen);
    const qa::InspectedProviderEvents product("OfflineProductAnalytics");
    Played played;
    options.play = [&](kiln::HeadlessHost& host) {
        PlayARace(host, played, product);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(race_taps::PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens,
                                        {"MatchmakingScreen", "QualifyingScreen", "RaceScreen", "RaceFinishedScreen", "RaceWinningsScreen"}));
    const std::vector<qa::EventParameters> reports = Named(product, "PitPass.Trophies.Gained");
    ASSERT_EQ(reports.size(), 1u) << "heard: " << Heard(product);
    const qa::EventParameters& payload = reports.front();
    // Either result passes, as the expected amount follows the reported outcome.
    const int64_t trophies = played.won ? testing::kFixturePitPassRaceWinTrophies : testing::kFixturePitPassRaceLossTrophies;
    EXPECT_EQ(payload.value("Amount", int64_t{-1}), trophies) << payload.dump();
    EXPECT_EQ(payload.value("Source", std::string()), "Duel") << payload.dump();
    // A missing field falls back to -1 and fails, so zero must really have been sent.
    EXPECT_EQ(payload.value("PowerUpAmount", -1), 0) << payload.dump();
    // The pass the player sees holds what was reported.
    ASSERT_TRUE(played.pointsBefore && played.pointsAfter);
    // Compares the gain, not the total: a pass going from 40 to 70 points needs a report of 30.
    EXPECT_EQ(*played.pointsAfter - *played.pointsBefore, trophies);
}

}  // namespace
}  // namespace pitlune::client
