// The plain program on its embedded backend with a player whose easy races are still to race: a
// series tap from the home screen plays an easy race (no online search, the backend told of its
// start, the race on the local race host) on the game's race screens to the winnings, the
// debrief of that race and back, and home; the race's end reaches the backend once, and the easy
// races' count the end's reply brought is read back from the sync after a restart. Played to the last of the five the designers' set-up gives,
// the easy races end with that race's reply, and the next series tap searches online. The first
// of them, and only it, reports "FTUE.Completed" right after its "Race.Complete"; each race's
// count of races finished, and the first easy race's start, land in the game's save.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "app/game/Game.h"
#include "analytics/QuarnAnalytics.h"
#include "backend/persistence/SaveManager.h"
#include "engine/HeadlessHost.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/race/module/LocalRaceRow.h"
#include "race/live/ClientRace.h"
#include "race/live/local/FakeServer.h"
#include "race/ui/RaceFlowScreens.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// The shared race taps by name (not a using-directive: a test compiled in one unit with this one
// may declare a name of its own that would hide the directive's).
using race_taps::EmbeddedOptions;
using race_taps::PlayedInTurn;
using race_taps::ScreenNow;
using race_taps::TapRun;
using race_taps::Tappable;
using race_taps::k_fps;

// The easy races' manager of the running program (none before the sync made it).
const EasyRacesManager* EasyRaces() {
    auto* row = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    return row != nullptr ? row->Manager() : nullptr;
}

bool EasyRacesOn() {
    const FTUEManager* ftue = ComposedFtueManager();
    return ftue != nullptr && ftue->AreEasyRacesActive();
}

int EasyRacesEntered() {
    const EasyRacesManager* easy = EasyRaces();
    return easy != nullptr ? easy->EasyRacesEntered() : -1;
}

int Requests(const EmbeddedBackend& backend, const std::string& line) {
    const std::vector<std::string> lines = backend.RequestLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// What the play saw: the screens in turn, where it stopped (empty: it played through), the
// race raced, and the easy races' state at home before and after.
struct EasyPlayed {
    std::string stoppedAt;
    std::vector<std::string> screens;
    std::vector<std::string> tapErrors;
    std::string homeState;  // where the play began: the screen, the manager and the first run
    bool activeAtHome = false, activeAfter = false;
    int enteredBefore = -1, enteredAfter = -1;
    bool raceWasEasy = false, raceWasOnline = true;
    int startsAtMatchmaking = -1, endsBeforeWinnings = -1, endsAfterWinnings = -1;
    std::string screenAtEnd;  // the screen shown when the end call had reached the backend
    // The trip to the debrief and back, when taken: the race's cars (the safety car aside) and
    // the debrief's pit-wall rows by driver name, whether it showed sample data, the best-lap
    // table's first name, the end calls when back on the winnings, and whether the winnings were
    // still shown there.
    std::vector<std::string> raceCars, pitWall;
    bool debriefSampled = true, winningsKept = false;
    std::string fastestInDebrief;
    int endsAfterDebrief = -1;
};

// The race's drivers by their three letters, the safety car aside, in the race's car order.
std::vector<std::string> RaceDrivers() {
    std::vector<std::string> drivers;
    if (const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race()))
        for (const auto& car : race->Cars.AllCars())
            if (!car->IsSafetyCar()) drivers.push_back(car->DriverName3Letter());
    return drivers;
}

// The winnings' Debrief, its Drivers and Cars tabs, and Back to the winnings.
bool TripToTheDebrief(const TapRun& taps, const EmbeddedBackend& backend, EasyPlayed& played) {
    played.stoppedAt = "the debrief";
    played.raceCars = RaceDrivers();
    if (!taps.TapWhen("RaceWinningsScreen/Debrief", 60.0)) return false;
    if (!taps.Until([] { return ScreenNow() == "DebriefScreen"; }, 10.0)) return false;
    UIDebriefScreen& debrief = GameRaceFlow::Get().Debrief();
    for (const DebriefPitWallRow& row : debrief.PitWall()) played.pitWall.push_back(row.name);
    const auto& payload = GameRaceFlow::Get().Winnings().DebriefPayload();
    played.debriefSampled = !payload || payload->UseRandomData;
    if (!debrief.BestLaps().empty()) played.fastestInDebrief = debrief.BestLaps().front().name;
    if (!taps.TapWhen("DebriefScreen/Drivers", 10.0) || !taps.TapWhen("DebriefScreen/Cars", 10.0) ||
        !taps.TapWhen("DebriefScreen/Back", 10.0))
        return false;
    if (!taps.Until([] { return ScreenNow() == "RaceWinningsScreen"; }, 10.0)) return false;
    // A frame or two on the winnings: a second end call would leave as the screen opens again.
    taps.Until([] { return false; }, 1.0);
    played.endsAfterDebrief = Requests(backend, "POST api/game/endftuematch_v2");
    played.winningsKept = GameRaceFlow::Get().Winnings().Winnings().has_value();
    return true;
}

// Home's race button, the duel mode, the series' panel (and the notice's yes when the crate
// slots are full), qualifying's ready, the race to its end, the results' and the winnings'
// Continue (with a trip to the debrief and back first when `debrief`), home. The end calls are
// counted on the results screen, before its Continue: the winnings send the end as they open,
// and its reply may be in before the tap's frames are over.
void PlayEasyRace(kiln::HeadlessHost& host, const EmbeddedBackend& backend, EasyPlayed& played, bool debrief = false) {
    const TapRun taps{host, played.screens, played.stoppedAt, played.tapErrors};
    taps.Until([] {
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        return ScreenNow() == "HomeScreen" && crates != nullptr && crates->HasServerData() && EasyRaces() != nullptr &&
               boot_rig::BackendIdle();
    }, 20.0);
    played.activeAtHome = EasyRacesOn();
    played.homeState = ScreenNow() + (EasyRaces() != nullptr ? " with" : " without") + " the easy races' manager, " +
                       (ComposedFtueManager() != nullptr ? "with" : "without") + " the first run";
    for (const std::string& line : backend.RequestLines())
        if (line.find("ftue") != std::string::npos || line.find("sync") != std::string::npos) played.homeState += "; " + line;
    played.enteredBefore = EasyRacesEntered();
    if (!taps.TapToTheSeriesSearch("SeriesItem1")) return;
    if (!taps.TapWhen("QualifyingScreen/Ready", 120.0)) return;
    played.startsAtMatchmaking = Requests(backend, "POST api/game/startftuematch_v2");
    // The race on the local race host is the easy race.
    if (const QZSimulation::FakeServer* local = rows::GameFakeServer(); local != nullptr && local->Race() != nullptr)
        played.raceWasEasy = local->Race()->IsEasyRace;
    played.stoppedAt = "the results";
    if (!taps.Until([&host] { return Tappable(host, "RaceFinishedScreen/Continue"); }, 900.0)) return;
    played.endsBeforeWinnings = Requests(backend, "POST api/game/endftuematch_v2");
    if (!taps.TapWhen("RaceFinishedScreen/Continue", 60.0)) return;
    played.stoppedAt = "the easy race's end";
    if (!taps.Until([&] {
            if (Requests(backend, "POST api/game/endftuematch_v2") <= played.endsBeforeWinnings) return false;
            played.screenAtEnd = ScreenNow();
            return true;
        }, 60.0))
        return;
    if (debrief && !TripToTheDebrief(taps, backend, played)) return;
    if (!taps.TapWhen("RaceWinningsScreen/Continue", 60.0)) return;
    played.stoppedAt = "home again";
    if (!taps.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    played.endsAfterWinnings = Requests(backend, "POST api/game/endftuematch_v2");
    played.raceWasOnline = Requests(backend, "POST api/game/matchmake") > 0;
    played.activeAfter = EasyRacesOn();
    played.enteredAfter = EasyRacesEntered();
    played.stoppedAt.clear();
}

TEST(EasyRaceProgram, ASeriesTapPlaysAnEasyRaceToTheDebriefAndHomeAndItsCountOutlivesARestart) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-easy-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    // One server for both runs of the program, as a restart meets it.
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::CoherentEasyRacesOpen);
    const EmbeddedBackend& backend = *options.embeddedBackend;
    EasyPlayed played;
    options.play = [&](kiln::HeadlessHost& host) {
        PlayEasyRace(host, backend, played, true);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(played.activeAtHome) << "the world's player has his easy races to race; at " << played.homeState;
    EXPECT_EQ(played.enteredBefore, 0);
    ASSERT_TRUE(PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens,
                             {"SeriesScreen", "MatchmakingScreen", "TrackLoadingScreen", "QualifyingScreen", "RaceScreen",
                              "RaceFinishedScreen", "RaceWinningsScreen", "DebriefScreen", "RaceWinningsScreen", "HomeScreen"}));
    EXPECT_TRUE(played.raceWasEasy) << "the race was the local easy race";
    EXPECT_FALSE(played.raceWasOnline) << "no online search ran for a player on his easy races";
    EXPECT_EQ(played.startsAtMatchmaking, 1) << "the matchmaking screen told the backend of the start";
    EXPECT_EQ(played.endsBeforeWinnings, 0) << "the end waits for the winnings";
    EXPECT_EQ(played.screenAtEnd, "RaceWinningsScreen") << "the winnings send the end";
    // The debrief is the easy race's own: a row for each of its cars, by name, and its fastest
    // lap; back on the winnings they show as they were, and the race is not ended again.
    EXPECT_FALSE(played.debriefSampled) << "the debrief read the easy race, not sample data";
    ASSERT_FALSE(played.raceCars.empty());
    std::vector<std::string> wall = played.pitWall, cars = played.raceCars;
    std::sort(wall.begin(), wall.end());
    std::sort(cars.begin(), cars.end());
    EXPECT_EQ(wall, cars) << "the pit wall shows the race's cars";
    EXPECT_NE(std::find(cars.begin(), cars.end(), played.fastestInDebrief), cars.end())
        << "the best laps name a driver of the race, not \"" << played.fastestInDebrief << "\"";
    EXPECT_EQ(played.endsAfterDebrief, 1) << "coming back from the debrief sends no second end";
    EXPECT_TRUE(played.winningsKept) << "the winnings still show after the debrief";
    EXPECT_EQ(played.endsAfterWinnings, 1);
    EXPECT_EQ(played.enteredAfter, 1) << "the end's reply counts the race";
    EXPECT_TRUE(played.activeAfter) << "one race of five does not end the easy races";

    // A restart on the same data folder and server: the sync brings the count back.
    int enteredAgain = -1;
    bool activeAgain = false;
    options.play = [&](kiln::HeadlessHost& host) {
        boot_rig::RunUntil(host, [] { return ScreenNow() == "HomeScreen" && EasyRaces() != nullptr && boot_rig::BackendIdle(); },
                           {.gameSeconds = 30.0, .framesPerSecond = k_fps});
        enteredAgain = EasyRacesEntered();
        activeAgain = EasyRacesOn();
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    EXPECT_EQ(enteredAgain, 1) << outAgain.str();
    EXPECT_TRUE(activeAgain);
}

// Home's popups after a race (the free-boost offer after a lost one), each closed by its close
// button, once home has had a moment to open them.
void CloseHomePopups(const TapRun& taps) {
    const auto open = [] { return tappaths::OpenNow(*Game::ScreenManager()).popups; };
    taps.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 10.0);
    taps.Until([&] { return !open().empty(); }, 2.0);
    for (int popups = 0; popups < 5 && !open().empty(); ++popups)
        if (!taps.TapWhen(open().back() + "/CloseButton", 5.0)) return;
}

TEST(EasyRaceProgram, TheFifthEasyRaceEndsTheEasyRacesAndTheNextSeriesTapSearchesOnline) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-easy-races-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::CoherentEasyRacesOpen);
    const EmbeddedBackend& backend = *options.embeddedBackend;
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    // After each race: the first-run completions reported so far, the event that came just
    // before the first of them, and the save's races finished and first-easy-race mark.
    struct SaveAfter {
        int ftueCompleted = -1;
        std::string beforeFirstCompletion;
        int32_t racesFinished = -1;
        bool firstEasyStarted = false;
    };
    std::vector<SaveAfter> after;
    int32_t racesFinishedAtStart = -1;
    bool firstEasyStartedAtStart = true;
    const auto readAfter = [&] {
        SaveAfter now;
        now.ftueCompleted = 0;
        std::string previous;
        for (const auto& [name, payload] : productAnalytics.Events()) {
            if (name == "FTUE.Completed" && now.ftueCompleted++ == 0) now.beforeFirstCompletion = previous;
            previous = name;
        }
        if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
            now.racesFinished = save->m_racesFinished;
            now.firstEasyStarted = save->m_hasStartedFirstEasyRace;
        }
        return now;
    };
    std::vector<EasyPlayed> races;
    std::string stoppedAt = "the sixth series tap";
    std::vector<std::string> screens, tapErrors;
    bool finishedAfter = false, flagCompleted = false, online = false;
    int startsAfter = -1;
    options.play = [&](kiln::HeadlessHost& host) {
        const TapRun taps{host, screens, stoppedAt, tapErrors};
        for (int race = 0; race < 5; ++race) {
            if (race > 0) CloseHomePopups(taps);
            if (race == 0 && SaveManager::HasInstance()) {
                racesFinishedAtStart = SaveManager::Current()->m_racesFinished;
                firstEasyStartedAtStart = SaveManager::Current()->m_hasStartedFirstEasyRace;
            }
            races.emplace_back();
            PlayEasyRace(host, backend, races.back());
            after.push_back(readAfter());
            if (!races.back().stoppedAt.empty()) return ClientPlay{};
        }
        const EasyRacesManager* easy = EasyRaces();
        finishedAfter = easy != nullptr && easy->HasFinishedEasyRaces();
        const FTUEManager* ftue = ComposedFtueManager();
        flagCompleted = ftue != nullptr && ftue->GetFTUEFlagState(EFTUEServerFlag::EasyRaces) == EFTUEFlagState::Completed;
        CloseHomePopups(taps);
        if (!taps.TapToTheSeriesSearch("SeriesItem1")) return ClientPlay{};
        online = static_cast<bool>(taps.Until([&] { return Requests(backend, "POST api/game/matchmake") > 0; }, 30.0));
        startsAfter = Requests(backend, "POST api/game/startftuematch_v2");
        stoppedAt.clear();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_EQ(races.size(), 5u) << "race " << races.size() << " stopped at " << (races.empty() ? std::string() : races.back().stoppedAt)
                                << (races.empty() || races.back().tapErrors.empty() ? std::string() : "; " + races.back().tapErrors.front());
    for (std::size_t i = 0; i < races.size(); ++i) {
        const EasyPlayed& played = races[i];
        ASSERT_TRUE(played.stoppedAt.empty()) << "race " << i + 1 << " stopped at " << played.stoppedAt;
        EXPECT_TRUE(played.activeAtHome) << "race " << i + 1;
        EXPECT_TRUE(played.raceWasEasy) << "race " << i + 1;
        EXPECT_FALSE(played.raceWasOnline) << "race " << i + 1;
        EXPECT_EQ(played.enteredAfter, static_cast<int>(i) + 1) << "race " << i + 1;
        EXPECT_EQ(played.activeAfter, i + 1 < races.size()) << "race " << i + 1 << ": the fifth's reply ends the easy races";
    }
    // The first easy race completes the first run, once; each race is counted in the game's save.
    EXPECT_FALSE(firstEasyStartedAtStart) << "the world's player has not started his first easy race";
    ASSERT_GE(racesFinishedAtStart, 0);
    ASSERT_EQ(after.size(), races.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE("after race " + std::to_string(i + 1));
        EXPECT_EQ(after[i].ftueCompleted, 1) << "the first easy race, and no later one, reports the first run completed";
        EXPECT_EQ(after[i].beforeFirstCompletion, "Race.Complete");
        EXPECT_TRUE(after[i].firstEasyStarted);
        EXPECT_EQ(after[i].racesFinished, racesFinishedAtStart + static_cast<int32_t>(i) + 1);
    }
    EXPECT_TRUE(finishedAfter) << "the game counts them finished";
    EXPECT_TRUE(flagCompleted) << "the server's \"EasyRaces\" flag came Completed";
    EXPECT_TRUE(stoppedAt.empty()) << stoppedAt << (tapErrors.empty() ? std::string() : "; " + tapErrors.front());
    EXPECT_TRUE(online) << "the sixth series tap searches online";
    EXPECT_EQ(startsAfter, 5) << "no sixth easy race was started";
}

}  // namespace
}  // namespace pitlune::client
