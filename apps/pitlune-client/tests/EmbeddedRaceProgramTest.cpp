// The plain program on its embedded backend (the coherent world, its game side and the race
// server's host in-process): a series tap from the home screen plays a whole race on the game's
// screens to the debrief and back home, with the wager taken at the search and the match the
// race server's host reported given back by the round-up. The round-up's balances, trophies and
// won crate are the server's (it took the stake when the race started and paid the result at
// its end), so a restart of the program on the same data folder and server reads them back.
// A race's analytics events carry the teams it raced (the player's selected loadout, the
// fixture's rival) and the rival's profile as the race-ready message gave it.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "app/game/Game.h"
#include "analytics/QuarnAnalytics.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/crates/CrateManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_weekends/MedalManager.h"
#include "platform/data/ClientFolders.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/LiveRaceInit.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "features/season/module/LeagueScreens.h"
#include "race/live/ClientRace.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "testing/backend/FixtureWorldSprint.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// The shared race taps by name (not a using-directive: a test compiled in one unit with this one
// may declare a name of its own that would hide the directive's).
using race_taps::EmbeddedOptions;
using race_taps::PlayedInTurn;
using race_taps::PopupOpen;
using race_taps::ScreenNow;
using race_taps::TapRun;
using race_taps::Tappable;
using race_taps::k_fps;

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
    // The weekly league's place after the winnings: the player's position on the board, the
    // placing trigger the screen fired, and the screen still up after the phone's back button.
    int32_t leaguePosition = -1;
    std::string placing;
    // The rows the place shows around the player's (the round-up's board), and the player's row.
    int32_t leagueRowsShown = 0;
    bool playerRowShown = false;
    bool placeStayedOnBack = false;
};

// The weekly league's place the winnings lead to: what it shows, the back button leaving it up,
// and its Continue.
bool PassTheLeaguePlace(const TapRun& run, Played& played) {
    played.stoppedAt = "the league's place";
    if (!run.Until([] { return ScreenNow() == "LeaderboardPositionUpdatedScreen"; }, 30.0)) return false;
    const auto* leagues = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager());
    played.leaguePosition = leagues != nullptr ? leagues->GetPlayerPosition(ELeaderboardType::League) : -1;
    if (const auto* place = dynamic_cast<const UIGameLeaderboardPositionUpdatedScreen*>(
            Game::ScreenManager()->GetScreen(ScreenNames::LeaderboardPositionUpdatedScreen))) {
        played.placing = place->Shown().trigger;
        for (const LeagueListRow& row : place->Shown().rows) played.leagueRowsShown += row.shown ? 1 : 0;
        played.playerRowShown = place->Shown().playerRow.shown && place->Shown().playerRow.isPlayer;
    }
    tappaths::PressBack(run.host, k_fps);
    run.Until([] { return false; }, 1.0);
    played.placeStayedOnBack = ScreenNow() == "LeaderboardPositionUpdatedScreen";
    return run.TapWhen("LeaderboardPositionUpdatedScreen/ContinueButton", 20.0);
}

bool SavedUnresolvedRace() {
    const Save* save = SaveManager::Current();
    return save != nullptr && save->m_hadUnresolvedRace;
}

// The player's race: home's race button, the duel, the series' panel (and the notice's
// yes when the crate slots are full), qualifying's tyre and ready, the race to its end (or its
// forfeit from the in-race settings), then the results, the winnings, the debrief and back, and
// Continue home.
ClientPlay PlaySeriesRace(kiln::HeadlessHost& host, Played& played, const std::string& seriesItem, bool forfeit,
                          const std::function<void()>& atResults = {}) {
    const TapRun run{host, played.screens, played.stoppedAt, played.tapErrors};
    const auto until = [&run](const std::function<bool()>& done, double gameSeconds) { return run.Until(done, gameSeconds); };
    const auto tapWhen = [&run](const std::string& path, double gameSeconds) { return run.TapWhen(path, gameSeconds); };
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return {1, "no session"};
    until([] {
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        return ScreenNow() == "HomeScreen" && crates != nullptr && crates->HasServerData();
    }, 10.0);
    played.before = StandingNow();
    played.lastMatchIdBefore = session->LastMatchId;
    played.coinsAtHome = session->SoftCurrency;
    if (!run.TapToTheSeriesSearch(seriesItem)) return {};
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
    if (!forfeit && atResults) {
        if (!until([&host] { return Tappable(host, "RaceFinishedScreen/Continue"); }, 900.0)) return {};
        atResults();
    }
    if (!forfeit && !tapWhen("RaceFinishedScreen/Continue", 900.0)) return {};
    // The winnings wait for the round-up: the match it reported is the session's last.
    played.stoppedAt = "the round-up";
    if (!until([&] { return !session->LastMatchId.empty() && session->LastMatchId != played.lastMatchIdBefore; }, 60.0)) return {};
    played.lastMatchId = session->LastMatchId;
    if (!tapWhen("RaceWinningsScreen/Debrief", 60.0) || !tapWhen("DebriefScreen/Back", 20.0) ||
        !tapWhen("RaceWinningsScreen/Continue", 20.0) || !PassTheLeaguePlace(run, played))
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

// Checks one race played to the debrief and home: its screens in turn, the stake the search
// took, and the round-up's standing, which is the server's: the stake it took when the race
// started, the pot (both stakes) of a win, the series' trophies won or lost, and a won race's
// crate in the first free slot.
void ExpectRacedToTheDebrief(const Played& played, const std::string& seriesItem) {
    SCOPED_TRACE(seriesItem);
    std::vector<std::string> flowOrder = {"SeriesScreen",       "MatchmakingScreen", "TrackLoadingScreen",
                                          "QualifyingScreen",   "RaceScreen",        "RaceFinishedScreen",
                                          "RaceWinningsScreen", "DebriefScreen",     "RaceWinningsScreen",
                                          "LeaderboardPositionUpdatedScreen",          "HomeScreen"};
    if (played.forfeited) std::erase(flowOrder, "RaceFinishedScreen");
    ASSERT_TRUE(PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens, flowOrder));
    EXPECT_TRUE(played.raceRan);
    // The world's weekly league runs: the winnings lead to the player's place in it, which only
    // its Continue leaves.
    ASSERT_GE(played.leaguePosition, 0);
    EXPECT_FALSE(played.placing.empty()) << "placed at " << played.leaguePosition;
    // The round-up's board of the player's bucket (six entries in the world): five rivals round him.
    EXPECT_EQ(played.leagueRowsShown, 5) << "placed at " << played.leaguePosition;
    EXPECT_TRUE(played.playerRowShown);
    EXPECT_TRUE(played.placeStayedOnBack) << "the back button left the league's place for the winnings of an unloaded race";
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

// ---- a race weekend race ----

struct WeekendPlayed {
    std::string stoppedAt;
    std::vector<std::string> screens;
    std::vector<std::string> tapErrors;
    bool raced = false;
    int64_t coinsBefore = -1, coinsAtQualifying = -1, coinsAfter = -1;
    std::string lastMatchIdBefore, lastMatchId;
    LastRaceResult result = LastRaceResult::NotRaced;
    bool unresolvedAtHome = true;
};

// The race weekend's race from home: the mode, the rules' three pages, the first tier joined and
// confirmed, the event's race and its entry fee, qualifying's ready, the race to its end, the
// results, the winnings, the debrief and back, and Continue.
void PlayRaceWeekendRace(kiln::HeadlessHost& host, WeekendPlayed& played) {
    const TapRun run{host, played.screens, played.stoppedAt, played.tapErrors};
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return;
    run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 20.0);
    played.coinsBefore = session->SoftCurrency;
    played.lastMatchIdBefore = session->LastMatchId;
    // (A tap is repeated until its screen or popup goes: the rules' Next turns all three pages.)
    for (const char* path : {"HomeScreen/RaceButton", "GameModeScreen/RaceWeekendButton", "RaceWeekendRulesPopup/NextButton",
                             "RaceWeekendDifficultyScreen/JoinButton",
                             "RaceWeekendJoinPopup/EnterButton", "RaceWeekendJoinConfirmPopup/ContinueButton", "RaceWeekendScreen/RaceButton",
                             "RaceWeekendEntryFeePopup/RaceButton"})
        if (!run.TapWhen(path, 20.0)) return;
    played.stoppedAt = "qualifying";
    if (!run.TapWhen("QualifyingScreen/Ready", 120.0)) return;
    played.coinsAtQualifying = session->SoftCurrency;
    played.raced = run.Until([] {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
    }, 60.0);
    if (!run.TapWhen("RaceFinishedScreen/Continue", 900.0)) return;
    played.stoppedAt = "the round-up";
    if (!run.Until([&] { return !session->LastMatchId.empty() && session->LastMatchId != played.lastMatchIdBefore; }, 60.0)) return;
    played.lastMatchId = session->LastMatchId;
    if (!run.TapWhen("RaceWinningsScreen/Debrief", 60.0) || !run.TapWhen("DebriefScreen/Back", 20.0) ||
        !run.TapWhen("RaceWinningsScreen/Continue", 20.0))
        return;
    played.stoppedAt = "after the winnings";
    if (!run.Until([] { return ScreenNow() != "RaceWinningsScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    played.coinsAfter = session->SoftCurrency;
    played.result = session->LastRaceResult;
    played.unresolvedAtHome = SavedUnresolvedRace();
    played.stoppedAt.clear();
}

TEST(EmbeddedRaceProgram, ARaceWeekendRacePlaysToTheDebriefAndItsWagerAndWinningsOutliveARestart) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-embedded-weekend-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    WeekendPlayed played;
    options.play = [&](kiln::HeadlessHost& host) {
        PlayRaceWeekendRace(host, played);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    EXPECT_TRUE(played.raced);
    const std::vector<std::string> flowOrder = {"RaceWeekendDifficultyScreen", "RaceWeekendScreen", "MatchmakingScreen",
                                                "QualifyingScreen", "RaceScreen", "RaceFinishedScreen", "RaceWinningsScreen",
                                                "DebriefScreen", "RaceWinningsScreen"};
    ASSERT_TRUE(PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens, flowOrder));
    EXPECT_FALSE(played.lastMatchId.empty()) << "the round-up reported the match";
    EXPECT_TRUE(played.result == LastRaceResult::PlayerWon || played.result == LastRaceResult::RivalWon) << static_cast<int>(played.result);
    // The world's tiers cost 1000 times their number to enter and 100 times it a race: the join
    // and the race took 1100 times the tier's number, and the round-up's balance is the one the
    // phone charged (one wallet for the race weekend paths and the race side).
    const int64_t paid = played.coinsBefore - played.coinsAtQualifying;
    EXPECT_TRUE(paid > 0 && paid % 1100 == 0 && paid <= 4400) << paid;
    EXPECT_EQ(played.coinsAfter, played.coinsAtQualifying) << "the round-up kept the entry and the race's fee";
    EXPECT_FALSE(played.unresolvedAtHome);

    // A restart on the same data folder and server.
    int64_t coins = -1;
    options.play = [&](kiln::HeadlessHost& host) {
        boot_rig::RunUntil(host, [] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, {.gameSeconds = 30.0, .framesPerSecond = k_fps});
        if (const SessionState* session = Game::BackendSessionState()) coins = session->SoftCurrency;
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    EXPECT_EQ(coins, played.coinsAfter) << "the sync serves the balance the race weekend left";
}

// ---- a feature race ----

// The world's first feature race at its first tier (the one the world player's series opens):
// its entry is 200 coins; its one challenge, a podium, pays 35 cash, and with it done the tier
// pays 3500 coins.
constexpr const char* kFeatureRaceId = "feature-race-1";
constexpr int64_t kFeatureRaceEntry = 200, kPodiumCash = 35, kTierCoins = 3500;

// The game's record of the feature race's first tier: its challenges completed and claimed.
struct TierRecord {
    std::vector<bool> completed, claimed;
    bool operator==(const TierRecord&) const = default;
};

TierRecord FeatureRaceTierNow() {
    TierRecord record;
    const auto* races = dynamic_cast<const FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
    const std::shared_ptr<FeatureRace> race = races != nullptr ? races->TryGetFeatureRace(kFeatureRaceId) : nullptr;
    const std::shared_ptr<FeatureRaceDifficulty> tier = race != nullptr ? race->TryGetDifficulty(FeatureRaceDifficultyType::Junior) : nullptr;
    if (tier == nullptr) return record;
    for (const ClientRaceChallenge& challenge : *tier->RaceChallenges) {
        record.completed.push_back(challenge.IsCompleted());
        record.claimed.push_back(challenge.IsRewardClaimed);
    }
    return record;
}

struct FeatureRacePlayed {
    std::string stoppedAt;
    std::vector<std::string> screens;
    std::vector<std::string> tapErrors;
    bool raced = false;
    int64_t coinsBefore = -1, cashBefore = -1, coinsAfter = -1, cashAfter = -1;
    TierRecord before, after;
    bool unresolvedAtHome = true;
};

// The feature race from its card: home's race button, the game modes' feature races, the world
// screen's race, its details' start, the card's Race, qualifying's ready, the race to its end,
// the winnings with the drivers' debrief cards and the claimed rewards, Continue (the rewards)
// and Continue home.
void PlayFeatureRace(kiln::HeadlessHost& host, FeatureRacePlayed& played) {
    const TapRun run{host, played.screens, played.stoppedAt, played.tapErrors};
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return;
    run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle() && !FeatureRaceTierNow().completed.empty(); }, 20.0);
    played.coinsBefore = session->SoftCurrency;
    played.cashBefore = session->PremiumCurrency;
    played.before = FeatureRaceTierNow();
    for (const char* path : {"HomeScreen/RaceButton", "GameModeScreen/FeatureRacesButton", "FeatureRaceWorldScreen/SelectButton"})
        if (!run.TapWhen(path, 10.0)) return;
    // The details panel opens over the world screen: its start button leaves for the card.
    if (!run.TapWhen("FeatureRaceWorldScreen/StartRaceButton", 10.0) || !run.TapWhen("CardsScreenFeatureRaces/RaceButton", 10.0))
        return;
    played.stoppedAt = "qualifying";
    if (!run.TapWhen("QualifyingScreen/Ready", 120.0)) return;
    played.raced = run.Until([] {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        return ScreenNow() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
    }, 60.0);
    // The winnings claim the race's rewards; the first Continue hands them over, the next leaves.
    played.stoppedAt = "the winnings";
    if (!run.Until([] { return ScreenNow() == "FeatureRaceWinningsScreen"; }, 900.0)) return;
    if (!run.Until([&host] { return boot_rig::BackendIdle() && Tappable(host, "FeatureRaceWinningsScreen/ContinueButton"); }, 60.0))
        return;
    for (int press = 0; press < 3 && ScreenNow() == "FeatureRaceWinningsScreen"; ++press)
        if (!run.TapWhen("FeatureRaceWinningsScreen/ContinueButton", 20.0)) return;
    played.stoppedAt = "home again";
    if (!run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    played.coinsAfter = session->SoftCurrency;
    played.cashAfter = session->PremiumCurrency;
    played.after = FeatureRaceTierNow();
    played.unresolvedAtHome = SavedUnresolvedRace();
    played.stoppedAt.clear();
}

// A feature race plays from its card to its winnings and home on the race server's host, which
// races the tier the backend handed over (no rival: the phone's field); the world takes the
// tier's entry and the claim pays the rewards of what the race completed; a restart reads the
// balances and the tier's progress back from the sync.
TEST(EmbeddedRaceProgram, AFeatureRaceFromItsCardPlaysToItsWinningsAndItsEntryAndRewardsOutliveARestart) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-embedded-feature-race-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    FeatureRacePlayed played;
    options.play = [&](kiln::HeadlessHost& host) {
        PlayFeatureRace(host, played);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    const std::vector<std::string> flowOrder = {"CardsScreenFeatureRaces", "QualifyingScreen", "RaceScreen", "FeatureRaceWinningsScreen",
                                                "HomeScreen"};
    ASSERT_TRUE(PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens, flowOrder));
    EXPECT_TRUE(played.raced);

    ASSERT_EQ(played.before.completed, std::vector<bool>{false}) << "the world's player has not raced it yet";
    ASSERT_EQ(played.after.completed.size(), 1u);
    const bool podium = played.after.completed[0];
    EXPECT_EQ(played.after.claimed[0], podium) << "a completed challenge is claimed at the winnings";
    EXPECT_EQ(played.coinsAfter, played.coinsBefore - kFeatureRaceEntry + (podium ? kTierCoins : 0)) << (podium ? "podium" : "no podium");
    EXPECT_EQ(played.cashAfter, played.cashBefore + (podium ? kPodiumCash : 0));
    EXPECT_FALSE(played.unresolvedAtHome);
    // One search, and the finish goes to the winnings once: one claim when the race left a reward
    // to claim, none without.
    const std::vector<std::string> requests = options.embeddedBackend->RequestLines();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "POST api/game/featureraces/matchmake"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "POST api/game/featureraces/claimrewards"), podium ? 1 : 0);

    // A restart on the same data folder and server.
    int64_t coins = -1, cash = -1;
    TierRecord tier;
    options.play = [&](kiln::HeadlessHost& host) {
        boot_rig::RunUntil(host, [] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle() && !FeatureRaceTierNow().completed.empty(); },
                           {.gameSeconds = 30.0, .framesPerSecond = k_fps});
        if (const SessionState* session = Game::BackendSessionState()) {
            coins = session->SoftCurrency;
            cash = session->PremiumCurrency;
        }
        tier = FeatureRaceTierNow();
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    EXPECT_EQ(coins, played.coinsAfter);
    EXPECT_EQ(cash, played.cashAfter);
    EXPECT_EQ(tier, played.after) << "the tier's progress and claims come back with the sync";
}

// ---- a sprint race ----

// The world player's sprint as the game holds it: his points in his bucket (-1 while he is not in
// it), whether the save keeps the entry, and the pending prizes.
struct SprintStanding {
    int64_t points = -1;
    bool cached = false;
    bool prizePending = true;
    bool operator==(const SprintStanding&) const = default;
};

SprintStanding SprintNow() {
    SprintStanding now;
    const auto* wrapper = dynamic_cast<const SprintRacesManagerWrapper*>(Game::SprintRacesManager());
    const SprintRacesManagerImpl* sprint = wrapper != nullptr ? wrapper->Active() : nullptr;
    if (sprint != nullptr) {
        if (const auto player = sprint->GetPlayerParticipantModel(sprint->EventModel())) now.points = player->Points();
        now.prizePending = sprint->GetPendingPrizeModel() != nullptr;
    }
    const Save* save = SaveManager::Current();
    now.cached = save != nullptr && save->IsSprintRaceInfoCached();
    return now;
}

std::ostream& operator<<(std::ostream& out, const SprintStanding& sprint) {
    return out << "points " << sprint.points << (sprint.cached ? ", kept in the save" : ", not in the save")
               << (sprint.prizePending ? ", a prize pending" : "");
}

struct SprintPlayed {
    std::string stoppedAt;
    std::vector<std::string> screens;
    std::vector<std::string> tapErrors;
    int64_t coinsAtStart = -1, coinsClaimed = -1, coinsAtQualifying = -1, coinsAfter = -1;
    SprintStanding atStart, entered, after;
    std::string lastMatchIdBefore, lastMatchId;
    int32_t wager = -1;
    LastRaceResult result = LastRaceResult::NotRaced;
};

// The sprint world's first boot shows last event's prize over the event screen: its claim, which
// enters the running event and shows its standings; the event screen's race, a series, qualifying,
// the race to its end, the results, the winnings, the debrief and back, and Continue.
void PlaySprintRace(kiln::HeadlessHost& host, SprintPlayed& played) {
    const TapRun run{host, played.screens, played.stoppedAt, played.tapErrors};
    SessionState* session = Game::BackendSessionState();
    if (session == nullptr) return;
    played.stoppedAt = "the prize over the event screen";
    if (!run.Until([] { return PopupOpen("WeeklyRacesRewardPopup") && boot_rig::BackendIdle(); }, 20.0)) return;
    played.coinsAtStart = session->SoftCurrency;
    played.atStart = SprintNow();
    played.lastMatchIdBefore = session->LastMatchId;
    if (!run.TapWhen("WeeklyRacesRewardPopup/ClaimButton", 20.0)) return;
    // The claim's coins show first; the entry follows, and then the event screen again.
    played.stoppedAt = "the event screen after the claim";
    if (!run.Until([] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            return SprintNow().cached && ScreenNow() == "WeeklyRacesScreen" && screens != nullptr &&
                   tappaths::OpenNow(*screens).popups.empty() && boot_rig::BackendIdle();
        }, 30.0))
        return;
    run.Until([] { return false; }, 1.0);
    played.coinsClaimed = session->SoftCurrency;
    played.entered = SprintNow();
    if (!run.TapWhen("WeeklyRacesScreen/RaceButton", 20.0) || !run.TapWhen("SeriesScreen/SeriesItem1/Series/Button", 20.0)) return;
    run.Until([] { return PopupOpen("YesNoPopup") || ScreenNow() == "MatchmakingScreen"; }, 5.0);
    if (PopupOpen("YesNoPopup") && !run.TapWhen("YesNoPopup/Yes", 5.0)) return;
    played.stoppedAt = "qualifying";
    if (!run.TapWhen("QualifyingScreen/Ready", 120.0)) return;
    played.coinsAtQualifying = session->SoftCurrency;
    if (const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList()); list != nullptr && list->CurrentSeries(false) != nullptr)
        played.wager = list->CurrentSeries(false)->Wager;
    if (!run.TapWhen("RaceFinishedScreen/Continue", 900.0)) return;
    played.stoppedAt = "the round-up";
    if (!run.Until([&] { return !session->LastMatchId.empty() && session->LastMatchId != played.lastMatchIdBefore; }, 60.0)) return;
    played.lastMatchId = session->LastMatchId;
    if (!run.TapWhen("RaceWinningsScreen/Debrief", 60.0) || !run.TapWhen("DebriefScreen/Back", 20.0) ||
        !run.TapWhen("RaceWinningsScreen/Continue", 20.0))
        return;
    played.stoppedAt = "after the winnings";
    if (!run.Until([] { return ScreenNow() != "RaceWinningsScreen" && boot_rig::BackendIdle(); }, 30.0)) return;
    played.coinsAfter = session->SoftCurrency;
    played.after = SprintNow();
    played.result = session->LastRaceResult;
    played.stoppedAt.clear();
}

TEST(EmbeddedRaceProgram, ASprintRacePlaysToTheDebriefAndItsPrizeWagerWinningsAndPointsOutliveARestart) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-embedded-sprint-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::CoherentSprintOpen);
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    SprintPlayed played;
    options.play = [&](kiln::HeadlessHost& host) {
        PlaySprintRace(host, played);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    const std::vector<std::string> flowOrder = {"WeeklyRacesScreen", "SeriesScreen", "MatchmakingScreen", "QualifyingScreen",
                                                "RaceScreen", "RaceFinishedScreen", "RaceWinningsScreen", "DebriefScreen",
                                                "RaceWinningsScreen"};
    ASSERT_TRUE(PlayedInTurn(played.stoppedAt, played.tapErrors, played.screens, flowOrder));

    // Last event's prize: paid once by the claim, which entered him in the running event at no points.
    EXPECT_EQ(played.atStart, (SprintStanding{-1, false, true}));
    EXPECT_EQ(played.coinsClaimed, played.coinsAtStart + testing::kWorldSprintPrizeCoins);
    EXPECT_EQ(played.entered, (SprintStanding{0, true, false}));
    // The race: the series' wager at the search, the pot for a win; the round-up's sprint points.
    ASSERT_GT(played.wager, 0);
    EXPECT_EQ(played.coinsAtQualifying, played.coinsClaimed - played.wager) << "the wager went with the search";
    ASSERT_TRUE(played.result == LastRaceResult::PlayerWon || played.result == LastRaceResult::RivalWon) << static_cast<int>(played.result);
    const bool won = played.result == LastRaceResult::PlayerWon;
    EXPECT_EQ(played.coinsAfter, played.coinsAtQualifying + (won ? 2 * played.wager : 0)) << (won ? "won" : "lost");
    EXPECT_EQ(played.after,
              (SprintStanding{won ? testing::kWorldSprintWinPoints : testing::kWorldSprintLossPoints, true, false}));

    // The claim's entry reports the enrolment once (the race's round-up finds the entry kept and
    // reports none), and the round-up the race's points and the player's place among the bucket's
    // drivers, each with the running event's payload.
    std::map<std::string, std::vector<Quarn::Analytics::EventParameters>> sprintEvents;
    for (const auto& [name, payload] : productAnalytics.Events())
        if (name.rfind("SprintEvent", 0) == 0) sprintEvents[name].push_back(payload);
    const int64_t points = won ? testing::kWorldSprintWinPoints : testing::kWorldSprintLossPoints;
    const int32_t place = 1 + static_cast<int32_t>(std::count_if(std::begin(testing::kWorldSprintRivalPoints),
                                                                 std::end(testing::kWorldSprintRivalPoints),
                                                                 [points](int64_t rival) { return rival > points; }));
    ASSERT_EQ(sprintEvents["SprintEvent.Enrolled"].size(), 1u);
    ASSERT_EQ(sprintEvents["SprintEvent.RaceComplete"].size(), 1u);
    const auto& enrolled = sprintEvents["SprintEvent.Enrolled"].front();
    const auto& raced = sprintEvents["SprintEvent.RaceComplete"].front();
    for (const auto* payload : {&enrolled, &raced}) {
        ASSERT_TRUE(payload->contains("EventID") && payload->contains("BucketID") && payload->contains("GoalRacePoints")) << payload->dump();
        EXPECT_EQ((*payload)["GoalRacePoints"], 3 * testing::kWorldSprintGoalStep) << "the world player's series asks 300";
        EXPECT_NE((*payload)["BucketID"], "") << "the player is in his bucket";
        EXPECT_EQ((*payload)["BucketSize"], 20) << "the running event's bucket size, as the world's sync gives it";
    }
    EXPECT_EQ(raced["EventID"], enrolled["EventID"]);
    EXPECT_EQ(raced["SprintEventPoints"], points) << "the points this race gained, from none";
    EXPECT_EQ(raced["SprintEventsLeaderboardPosition"], place) << raced.dump();

    // A restart on the same data folder and server: the coins and the sprint the round-up left.
    int64_t coinsAgain = -1;
    SprintStanding sprintAgain;
    bool home = false;
    options.play = [&](kiln::HeadlessHost& host) {
        home = static_cast<bool>(boot_rig::RunUntil(host, [] {
            return (ScreenNow() == "HomeScreen" || ScreenNow() == "WeeklyRacesScreen") && boot_rig::BackendIdle() && SprintNow().points >= 0;
        }, {.gameSeconds = 30.0, .framesPerSecond = k_fps}));
        if (const SessionState* session = Game::BackendSessionState()) coinsAgain = session->SoftCurrency;
        sprintAgain = SprintNow();
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    ASSERT_TRUE(home) << outAgain.str();
    EXPECT_EQ(coinsAgain, played.coinsAfter);
    EXPECT_EQ(sprintAgain, played.after) << sprintAgain << " after the restart, " << played.after << " before it";
}

// ---- the race events' payloads ----

// The unbuffed power of a loadout's components and of its drivers, as the card manager's cards
// of those levels (shifted by `levelOffset`) hold it; -1 for a card it does not know.
struct LoadoutPower {
    int64_t components = 0, drivers = 0;
};

LoadoutPower PowerOf(const CardManager& cards, const TeamLoadoutData& loadout, int32_t levelOffset) {
    LoadoutPower power;
    for (const CardIdentifier* part : {&loadout.m_frontWingComponent, &loadout.m_rearWingComponent, &loadout.m_suspensionComponent,
                                       &loadout.m_brakesComponent, &loadout.m_engineComponent, &loadout.m_gearboxComponent}) {
        const auto card = cards.GetComponentCard(part->Guid, part->Level + levelOffset);
        power.components += card ? card->PowerLevelUnbuffed() : -1;
    }
    for (const CardIdentifier* driver : {&loadout.m_driver1Component, &loadout.m_driver2Component}) {
        const auto card = cards.GetDriverCard(driver->Guid, driver->Level + levelOffset);
        power.drivers += card ? card->PowerLevelUnbuffed() : -1;
    }
    return power;
}

// What the program held when the race's results showed: the player's selected loadout and its
// cards' power, the rival's loadout as the fixture races it (the design data's starter loadout
// at the race server's levels, one below the phone's) and its power, the season, the sync's
// medal events, the rival's flags as the race-ready message carried them (a bot's, drawn around
// the player's best), the raced series' flag requirement, every series' flags together (a
// profile's cap), and the race's tick smoother.
struct RaceFacts {
    bool read = false;
    TeamLoadoutData selected, rival;
    LoadoutPower selectedPower, rivalPower;
    int32_t season = -1;
    std::vector<std::pair<std::string, std::string>> medalEvents;  // id, theme
    int32_t rivalFlags = -1, rivalHighestFlags = -1, flagRequirement = -1;
    int32_t profileFlagCap = -1;  // the cap the rival's profile puts on the highest flags it is given (UserData's)
    bool smoother = false;
    float jitter = -1.0f, gaps = -1.0f;
};

RaceFacts ReadRaceFacts() {
    RaceFacts facts;
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    const TeamLoadout* selected = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
    const SessionState* session = Game::BackendSessionState();
    const auto* medals = dynamic_cast<const MedalManager*>(Game::MedalManager());
    const auto* matchmaking = dynamic_cast<const QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    const auto* series = dynamic_cast<const SeriesList*>(Game::SeriesList());
    const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    if (cards == nullptr || selected == nullptr || session == nullptr || medals == nullptr || matchmaking == nullptr ||
        !matchmaking->RaceReadyMessage || series == nullptr || series->CurrentSeries(false) == nullptr || race == nullptr)
        return facts;
    facts.selected = selected->Data;
    facts.selectedPower = PowerOf(*cards, facts.selected, 0);
    const JsonDataProvider design(clientfolders::InSource("/data/design/"));
    facts.rival = design.GetTestLoadout("Starter").WithLevelsOffsetBy(1);
    facts.rivalPower = PowerOf(*cards, facts.rival, 0);
    facts.season = session->UserSeason;
    if (const auto& events = medals->CurrentMatchmakingMedals().MatchMakingMedalCollectionItems)
        for (const auto& event : *events) facts.medalEvents.emplace_back(event.Id, event.ThemeName);
    facts.rivalFlags = matchmaking->RaceReadyMessage->Rival.FlagCount;
    facts.rivalHighestFlags = matchmaking->RaceReadyMessage->Rival.HighestFlagCount;
    facts.flagRequirement = series->CurrentSeries(false)->FlagRequirement;
    if (const std::shared_ptr<PlayerProfile> rival = Game::RivalProfile()) facts.profileFlagCap = rival->GetMaxFlags();
    if (const auto* smoother = race->GetTickSmoother(); smoother != nullptr && race->IsUsingTickSmoother()) {
        facts.smoother = true;
        facts.jitter = smoother->Jitter();
        facts.gaps = smoother->Gaps();
    }
    facts.read = true;
    return facts;
}

// The keys every race event's race payload carries of the two teams and the rival, against the
// program's own managers and the fixture's rival.
void ExpectTeamsAndRival(const Quarn::Analytics::EventParameters& payload, const RaceFacts& facts) {
    const std::string dump = payload.dump();
    const auto integer = [&payload](const char* key) { return payload.contains(key) ? payload[key].get<int64_t>() : int64_t{-999}; };
    const auto text = [&payload](const std::string& key) { return payload.value(key, std::string("(absent)")); };

    // The player's team races the selected loadout: its cards, and their power as the cards
    // screen and the matchmaking screen's team score show it.
    EXPECT_EQ(text("Driver1Name"), facts.selected.m_driver1Component.Guid) << dump;
    EXPECT_EQ(text("Driver2Name"), facts.selected.m_driver2Component.Guid) << dump;
    EXPECT_EQ(integer("Driver1Level"), facts.selected.m_driver1Component.Level) << dump;
    EXPECT_EQ(text("EquippedGearbox"), facts.selected.m_gearboxComponent.Guid) << dump;
    EXPECT_EQ(integer("EquippedGearboxLevel"), facts.selected.m_gearboxComponent.Level) << dump;
    EXPECT_EQ(integer("PlayerTeamScore"), facts.selectedPower.components + facts.selectedPower.drivers) << dump;
    EXPECT_EQ(integer("PlayerTotalComponentStats"), facts.selectedPower.components) << dump;
    EXPECT_EQ(integer("PowerLevelDrivers"), facts.selectedPower.drivers) << dump;
    EXPECT_EQ(integer("PlayerTeamYear"), facts.season) << dump;

    // The rival races the fixture's loadout.
    EXPECT_EQ(text("RivalDriver1Name"), facts.rival.m_driver1Component.Guid) << dump;
    EXPECT_EQ(integer("RivalDriver2Level"), facts.rival.m_driver2Component.Level) << dump;
    EXPECT_EQ(text("RivalEquippedEngine"), facts.rival.m_engineComponent.Guid) << dump;
    EXPECT_EQ(integer("RivalEquippedEngineLevel"), facts.rival.m_engineComponent.Level) << dump;
    EXPECT_EQ(integer("RivalTeamScore"), facts.rivalPower.components + facts.rivalPower.drivers) << dump;
    EXPECT_EQ(integer("RivalTotalComponentStats"), facts.rivalPower.components) << dump;
    EXPECT_EQ(integer("PowerRivalDrivers"), facts.rivalPower.drivers) << dump;
    EXPECT_EQ(integer("RivalTeamYear"), facts.season) << dump;
    // The two AI teams by their place among the race's teams, after the player's and the rival's.
    for (const char* key : {"PowerTeam2Components", "PowerTeam2Drivers", "PowerTeam3Components", "PowerTeam3Drivers"})
        EXPECT_GT(integer(key), 0) << key << ": " << dump;
    for (const char* key : {"PowerTeam0Components", "PowerTeam1Components", "PowerTeam4Components"})
        EXPECT_FALSE(payload.contains(key)) << key << ": " << dump;

    // The rival's profile as the race-ready message carried it: its flags, its best flags raised
    // to the series' requirement (both within every series' flags together), no pass (the race
    // server sends none for the rival), and the fixture's medals named by the sync's medal events.
    // The race-ready message's flags and highest flags, as the rival's profile caps them (at its own
    // cap, which is not the series list's sum: a bot drawn near the top lands on the profile's cap).
    EXPECT_EQ(integer("RivalFlags"), std::min(facts.rivalFlags, facts.profileFlagCap)) << dump;
    EXPECT_EQ(integer("RivalMaxFlags"), std::min(std::max(facts.rivalHighestFlags, facts.flagRequirement), facts.profileFlagCap)) << dump;
    ASSERT_TRUE(payload.contains("RivalGoldenUsername")) << dump;
    EXPECT_FALSE(payload["RivalGoldenUsername"].get<bool>()) << dump;
    const PlayerMedalData rivalMedals = testing::LiveRaceInit::WorldRivalMedals();
    ASSERT_GE(facts.medalEvents.size(), rivalMedals.PlayerMedals.size());
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& medal = rivalMedals.PlayerMedals[i];
        const std::string expected = !medal ? std::string()
                                            : std::to_string(medal->SeasonId) + "," + facts.medalEvents[i].second + "," +
                                                  facts.medalEvents[i].first + "," + std::to_string(medal->Difficulty) + "," +
                                                  std::to_string(medal->MedalTier);
        EXPECT_EQ(text("RivalMedal" + std::to_string(i + 1)), expected) << dump;
    }
    // The world's player's best flags, as the sync gave them.
    EXPECT_EQ(integer("PlayerMaxFlags"), 990) << dump;
}

TEST(EmbeddedRaceProgram, ARacesEventsCarryTheRacedTeamsTheRivalsProfileAndTheSmoothersRatios) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-race-payload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    const Quarn::Analytics::InspectedProviderEvents provider("OfflineProductAnalytics");
    Played played;
    RaceFacts facts;
    options.play = [&](kiln::HeadlessHost& host) {
        PlaySeriesRace(host, played, "SeriesItem1", false, [&facts] { facts = ReadRaceFacts(); });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ExpectRacedToTheDebrief(played, "SeriesItem1");
    ASSERT_TRUE(facts.read) << "the program's managers at the results";
    EXPECT_GT(facts.rivalHighestFlags, facts.flagRequirement) << "the bot's best flags are drawn around the player's 990";

    std::map<std::string, std::vector<Quarn::Analytics::EventParameters>> events;
    for (const auto& [name, payload] : provider.Events()) events[name].push_back(payload);
    for (const char* name : {"Track.Load", "Qualifying.Complete", "Race.Complete"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(events[name].size(), 1u);
        ExpectTeamsAndRival(events[name].front(), facts);
    }
    // The smoother's ratios: none counted while the track loads; at the end, the race's own.
    const auto& loaded = events["Track.Load"].front();
    const auto& complete = events["Race.Complete"].front();
    ASSERT_TRUE(facts.smoother) << "a live race runs its tick smoother";
    EXPECT_EQ(loaded.value("TickSmootherJitter", -1.0f), 0.0f) << loaded.dump();
    EXPECT_EQ(loaded.value("PredictionRate", -1.0f), 0.0f) << loaded.dump();
    EXPECT_FLOAT_EQ(complete.value("TickSmootherJitter", -1.0f), facts.jitter) << complete.dump();
    EXPECT_FLOAT_EQ(complete.value("PredictionRate", -1.0f), facts.gaps) << complete.dump();
    // No emote control is in the race's screens: none was used.
    EXPECT_EQ(complete.value("ChatsUsed", std::string("(absent)")), "") << complete.dump();
}

}  // namespace
}  // namespace pitlune::client
