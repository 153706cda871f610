// The plain program on its embedded backend (the coherent world, its game side and the race
// server's host in-process): a series tap from the home screen plays a whole race on the game's
// screens to the debrief and back home, with the wager taken at the search and the match the
// race server's host reported given back by the round-up. The round-up's balances, trophies and
// won crate are the server's (it took the stake when the race started and paid the result at
// its end), so a restart of the program on the same data folder and server reads them back.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/crates/CrateManager.h"
#include "features/season/SeriesList.h"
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

// The player's standing on the home screen: coins, trophies over all series and the crates held
// by slot (their definitions' ids, empty for a free slot).
struct Standing {
    int64_t coins = -1;
    int32_t trophies = -1;
    std::vector<std::string> crates;
    bool operator==(const Standing&) const = default;
};

Standing StandingNow() {
    Standing now;
    const SessionState* session = Game::BackendSessionState();
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    if (session == nullptr || crates == nullptr) return now;
    now.coins = session->SoftCurrency;
    now.trophies = session->GetTotalFlags();
    for (int32_t slot = 0; slot < CrateManager::k_numberOfSlots; ++slot) {
        const auto record = crates->GetCrateRecordInSlot(slot);
        now.crates.push_back(record ? record->CrateID() : std::string());
    }
    return now;
}

std::ostream& operator<<(std::ostream& out, const Standing& standing) {
    out << "coins " << standing.coins << ", trophies " << standing.trophies << ", crates";
    for (const std::string& crate : standing.crates) out << " [" << crate << "]";
    return out;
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
    Standing before, after;
    std::string lastMatchIdBefore;
    // The series raced (the list's selection at qualifying), its rules and its trophies before and after.
    int32_t series = -1;
    Series rules;
    int32_t seriesTrophiesBefore = -1, seriesTrophiesAfter = -1;
    LastRaceResult result = LastRaceResult::NotRaced;
    bool unresolvedDuringRace = false, unresolvedAtHome = true;
    bool forfeited = false;
};

bool SavedUnresolvedRace() {
    const Save* save = SaveManager::Current();
    return save != nullptr && save->m_hadUnresolvedRace;
}

// The player's race: home's race button, the duel, the series' panel (and the notice's
// yes when the crate slots are full), qualifying's tyre and ready, the race to its end (or its
// forfeit from the in-race settings), then the results, the winnings, the debrief and back, and
// Continue home.
ClientPlay PlaySeriesRace(kiln::HeadlessHost& host, Played& played, const std::string& seriesItem, bool forfeit) {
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
            for (const std::string& popup : tappaths::OpenNow(*Game::ScreenManager()).popups) played.stoppedAt += " [" + popup + "]";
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
        for (const std::string& popup : tappaths::OpenNow(*Game::ScreenManager()).popups) played.stoppedAt += " [" + popup + "]";
        return false;
    };
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return {1, "no session"};
    until([] {
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        return ScreenNow() == "HomeScreen" && crates != nullptr && crates->HasServerData();
    }, 10.0);
    played.before = StandingNow();
    played.lastMatchIdBefore = session->LastMatchId;
    played.coinsAtHome = session->SoftCurrency;
    if (!tapWhen("HomeScreen/RaceButton", 10.0) || !tapWhen("GameModeScreen/DuelButton", 10.0) ||
        !tapWhen("SeriesScreen/" + seriesItem + "/Series/Button", 10.0))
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
    played.unresolvedDuringRace = SavedUnresolvedRace();
    // A forfeit from the in-race settings: the race is lost.
    played.forfeited = forfeit;
    if (forfeit && (!tapWhen("RaceScreen/SettingsButton", 10.0) || !tapWhen("InRaceSettingsPopup/Forfeit", 10.0) ||
                    !tapWhen("RaceForfeitPopup/Confirm", 10.0)))
        return {};
    if (const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList()); list != nullptr && list->CurrentSeries(false) != nullptr) {
        played.series = list->CurrentSeriesIndex();
        played.rules = *list->CurrentSeries(false);
        played.seriesTrophiesBefore = session->GetSeriesFlags(played.series);
    }
    // The results screen follows a race run to its end; a forfeit goes on to the winnings.
    if (!forfeit && !tapWhen("RaceFinishedScreen/Continue", 900.0)) return {};
    // The winnings wait for the round-up: the match it reported is the session's last.
    played.stoppedAt = "the round-up";
    if (!until([&] { return !session->LastMatchId.empty() && session->LastMatchId != played.lastMatchIdBefore; }, 60.0)) return {};
    played.lastMatchId = session->LastMatchId;
    if (!tapWhen("RaceWinningsScreen/Debrief", 60.0) || !tapWhen("DebriefScreen/Back", 20.0) ||
        !tapWhen("RaceWinningsScreen/Continue", 20.0))
        return {};
    played.stoppedAt = "home again";
    if (!until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return {};
    played.after = StandingNow();
    played.seriesTrophiesAfter = session->GetSeriesFlags(played.series);
    played.result = session->LastRaceResult;
    played.unresolvedAtHome = SavedUnresolvedRace();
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

// Checks one race played to the debrief and home: its screens in turn, the stake the search
// took, and the round-up's standing, which is the server's: the stake it took when the race
// started, the pot (both stakes) of a win, the series' trophies won or lost, and a won race's
// crate in the first free slot.
void ExpectRacedToTheDebrief(const Played& played, const std::string& seriesItem) {
    SCOPED_TRACE(seriesItem);
    std::string screens;
    for (const std::string& screen : played.screens) screens += screen + " ";
    ASSERT_TRUE(played.stoppedAt.empty()) << "stopped at " << played.stoppedAt << "; screens " << screens;
    EXPECT_TRUE(played.tapErrors.empty()) << played.tapErrors.front();
    std::vector<std::string> flowOrder = {"SeriesScreen",       "MatchmakingScreen", "TrackLoadingScreen",
                                          "QualifyingScreen",   "RaceScreen",        "RaceFinishedScreen",
                                          "RaceWinningsScreen", "DebriefScreen",     "RaceWinningsScreen",
                                          "HomeScreen"};
    if (played.forfeited) std::erase(flowOrder, "RaceFinishedScreen");
    std::size_t at = 0;
    for (const std::string& screen : played.screens)
        if (at < flowOrder.size() && screen == flowOrder[at]) ++at;
    EXPECT_EQ(at, flowOrder.size()) << screens;
    EXPECT_TRUE(played.raceRan);
    EXPECT_LT(played.coinsAtQualifying, played.coinsAtHome) << "the wager went with the search";
    EXPECT_FALSE(played.lastMatchId.empty()) << "the round-up reported the match";

    const int64_t wager = played.coinsAtHome - played.coinsAtQualifying;
    ASSERT_TRUE(played.result == LastRaceResult::PlayerWon || played.result == LastRaceResult::RivalWon)
        << static_cast<int>(played.result);
    if (played.forfeited) {
        EXPECT_EQ(played.result, LastRaceResult::RivalWon) << "a forfeit loses";
    }
    const bool won = played.result == LastRaceResult::PlayerWon;
    EXPECT_EQ(played.after.coins, played.before.coins - wager + (won ? 2 * wager : 0)) << played.before << " -> " << played.after;
    ASSERT_GE(played.series, 0);
    const int32_t trophies = won ? std::min(played.seriesTrophiesBefore + played.rules.FlagsGainedOnWin, played.rules.MaxFlags)
                                 : std::max(played.seriesTrophiesBefore - played.rules.FlagsLostOnLoss, 0);
    EXPECT_EQ(played.seriesTrophiesAfter, trophies) << "series " << played.series << (won ? " won" : " lost");
    EXPECT_EQ(played.after.trophies - played.before.trophies, played.seriesTrophiesAfter - played.seriesTrophiesBefore)
        << "only the raced series' trophies change";
    EXPECT_EQ(wager, played.rules.Wager) << "the raced series' wager";
    ASSERT_EQ(played.before.crates.size(), played.after.crates.size());
    const auto firstFree = std::find(played.before.crates.begin(), played.before.crates.end(), std::string());
    for (std::size_t slot = 0; slot < played.before.crates.size(); ++slot) {
        if (won && played.before.crates.begin() + static_cast<std::ptrdiff_t>(slot) == firstFree) {
            EXPECT_FALSE(played.after.crates[slot].empty()) << "the won crate takes the first free slot " << slot << "; " << played.after;
        } else {
            EXPECT_EQ(played.after.crates[slot], played.before.crates[slot]) << "slot " << slot;
        }
    }
    EXPECT_TRUE(played.unresolvedDuringRace) << "the save marks the race unresolved while it runs";
    EXPECT_FALSE(played.unresolvedAtHome) << "the round-up resolved it in the save";
}

TEST(EmbeddedRaceProgram, SeriesTapsPlayRacesToTheDebriefAndHomeAndTheirOutcomeOutlivesARestart) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-embedded-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    // One server for both runs of the program, as a restart meets it.
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    // The first race, in the second series, forfeited from the in-race settings (a loss); then
    // races in the third and second series in turn until one is won (the world's player wins
    // most): both outcomes, and a won crate into the one free slot. The first win ends the play:
    // with every slot held the series asks first through the yes/no notice.
    const std::vector<std::string> seriesItems = {"SeriesItem1", "SeriesItem2", "SeriesItem1", "SeriesItem2", "SeriesItem1", "SeriesItem2"};
    std::vector<Played> played;
    const auto seenBoth = [&played] {
        const auto seen = [&played](LastRaceResult result) {
            return std::any_of(played.begin(), played.end(), [result](const Played& race) { return race.result == result; });
        };
        return seen(LastRaceResult::PlayerWon) && seen(LastRaceResult::RivalWon);
    };
    options.play = [&](kiln::HeadlessHost& host) {
        for (std::size_t race = 0; race < seriesItems.size() && !seenBoth(); ++race) {
            PlaySeriesRace(host, played.emplace_back(), seriesItems[race], race == 0);
            if (!played.back().stoppedAt.empty()) break;
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_FALSE(played.empty());
    for (std::size_t race = 0; race < played.size(); ++race) ExpectRacedToTheDebrief(played[race], seriesItems[race]);
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const Played& race) { return race.result == LastRaceResult::PlayerWon; }))
        << "a won race's crate is in the play";
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const Played& race) { return race.result == LastRaceResult::RivalWon; }))
        << "a lost race's trophies are in the play";

    // A restart on the same data folder and server: the standing the last round-up left.
    Standing again;
    bool home = false;
    options.play = [&](kiln::HeadlessHost& host) {
        home = static_cast<bool>(boot_rig::RunUntil(host, [] {
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            return ScreenNow() == "HomeScreen" && crates != nullptr && crates->HasServerData() && boot_rig::BackendIdle();
        }, {.gameSeconds = 30.0, .framesPerSecond = k_fps}));
        again = StandingNow();
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    ASSERT_TRUE(home) << outAgain.str();
    EXPECT_EQ(again, played.back().after) << again << " after the restart, " << played.back().after << " before it";
}

}  // namespace
}  // namespace pitlune::client
