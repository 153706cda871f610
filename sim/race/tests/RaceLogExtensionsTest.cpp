/*
 * Checks the text of the lines that RaceLogExtensions writes about a race, from initialization
 * through duels to the result. The tests pass a RecordingLogger to the log functions and compare
 * what it recorded, where 'I' and 'W' mark the level. Small fakes supply cars, teams and weather
 * with freely chosen texts and numbers; the last test repeats part of the path with ServerCar
 * objects. The helpers Loadout, Stats and Matchmaking fill in distinct values, so that a mixed-up
 * slot, driver or team shows in the text.
 */
#include "sim/race/RaceLogExtensions.h"

#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/testing/CarTestRules.h"
#include "sim/race/DuelEnums.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using pitlune::BoostRaceData;
using pitlune::CarPerformanceCache;
using pitlune::CarStats;
using pitlune::Team;
using pitlune::testing::RecordingLogger;
using QZSimulation::Helpers::RaceLogExtensions;

// Stands in for a message enum. Its ToString sits in the same namespace, so a template can find it
// by argument-dependent lookup from the type alone.
enum class FakeMessageType : uint8_t { SetPitState = 3 };
std::string ToString(FakeMessageType) { return "SetPitState"; }

// Carries what the log functions ask of a car. The team index decides which GetTeamCars call
// returns it, and a null boost means that none is equipped.
struct FakeCar {
    explicit FakeCar(std::string text, int32_t teamIndex = 0, int32_t qualifyingRank = 0, int32_t raceStartIndex = 0,
                     std::shared_ptr<BoostRaceData> boost = nullptr)
        : text(std::move(text)),
          teamIndex(teamIndex),
          qualifyingRank(qualifyingRank),
          raceStartIndex(raceStartIndex),
          boost(std::move(boost)) {}

    std::string text;
    int32_t teamIndex = 0;
    int32_t qualifyingRank = 0;
    int32_t raceStartIndex = 0;
    std::shared_ptr<BoostRaceData> boost;
    std::string role = "None";
    bool wonDuel = false;

    std::string ToString() const { return text; }
    int32_t QualifyingRank() const { return qualifyingRank; }
    int32_t RaceStartIndex() const { return raceStartIndex; }
    const std::shared_ptr<BoostRaceData>& Boost() const { return boost; }
    std::string DuelInfoDebugStr() const { return text + " | role = " + role; }
    bool WonDuel() const { return wonDuel; }
};

struct FakeCarManager {
    std::vector<std::shared_ptr<FakeCar>> cars;
    // Keeps the order of the cars list, which fixes the order of the expected lines. A team
    // without cars gives an empty list.
    std::vector<std::shared_ptr<FakeCar>> GetTeamCars(int32_t team) const {
        std::vector<std::shared_ptr<FakeCar>> result;
        for (const auto& car : cars) {
            if (car->teamIndex == team) result.push_back(car);
        }
        return result;
    }
};

struct FakeTeam {
    int32_t score;
    int32_t highestRank;
    int32_t Score() const { return score; }
    int32_t HighestRaceRank() const { return highestRank; }
};

struct FakeWeather {
    float CurrentTemperature() const { return 21.5f; }
    float CurrentWeatherIntensity() const { return 0.25f; }
};

struct FakeDuelOutcome {
    QZSimulation::EDuelOutcome Outcome = QZSimulation::EDuelOutcome::AttackWin;
    float AttackerScore = 0.75f;
    float DefenderScore = 0.5f;
    bool ForceWin = false;
};

const std::string k_car1 = "[1] [Pos:2] Player (p-1) Car 0";
const std::string k_car2 = "[2] [Pos:1] Rival (BOT) Car 1";

// Owned and used counts are separate: the boost list prints the owned count, the race finish the
// used count.
std::shared_ptr<BoostRaceData> Boost(const std::string& guid, int32_t owned, int32_t used) {
    return std::make_shared<BoostRaceData>(guid, false, owned, used);
}

TEST(RaceLogExtensionsTest, PerCarLinesFollowTheirFormats) {
    const FakeCar car(k_car1);
    struct Case {
        // The callables hold the car by reference, so it is declared before the table and outlives
        // it.
        std::function<void(RecordingLogger&)> write;
        RecordingLogger::Line expected;
    };
    // Levels are fractions and print as percentages with one decimal: 0.1234 becomes 12.3 %. DRS
    // times print with two decimals instead.
    const std::vector<Case> cases = {
        {[&](RecordingLogger& log) { RaceLogExtensions::LogCarNewLap(log, car, 0.5f, 0.25f, 3, 10); },
         {'I', k_car1 + " began new lap. Power Unit Level 50.0 % Tyre Level 25.0 % (3/10)"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogCarNewLap(log, car, 1.0f, 0.0f, 1, 1); },
         {'I', k_car1 + " began new lap. Power Unit Level 100.0 % Tyre Level 0.0 % (1/1)"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogCarPowerUnitBattery(log, car, 0.0f); },
         {'I', k_car1 + " Power Unit Battery Level 0.0 %"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogCarTyreLevel(log, car, 0.1234f); },
         {'I', k_car1 + " Tyre Level 12.3 %"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogCarDuelCooldownOver(log, car); },
         {'I', k_car1 + " Duel cooldown complete"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogDrsActivated(log, car, 1.5f, 12.0f); },
         {'I', k_car1 + " activated DRS. Boost time: 1.50s. After that will be on cooldown for 12.00s"}},
        {[&](RecordingLogger& log) {
             RaceLogExtensions::LogSetDrivingStyleMessageReceived(log, pitlune::EDrivingStyle::Attack, car);
         },
         {'I', "Received SetDrivingStyle from " + k_car1 + " Speed Attack"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogRaceMessageReceived(log, FakeMessageType::SetPitState, 1); },
         {'I', "Received SetPitState from player 1"}},
        {[&](RecordingLogger& log) { RaceLogExtensions::LogDebugDisableCollisionBreakdownsMessageReceived(log); },
         {'I', "Received DebugDisableCollisionBreakdowns and now disabling collision breakdowns for all cars"}},
        {[&](RecordingLogger& log) {
             RaceLogExtensions::LogWeatherChanged(log, FakeWeather{}, pitlune::WeatherType::Sunny,
                                                  pitlune::WeatherType::LightRain);
         },
         {'I', "Weather Changed. From: Sunny To: LightRain Temp: 21.5 Intensity: 0.25"}},
    };
    for (const Case& test : cases) {
        // Each case gets a fresh logger and the whole list is compared, so a second line from one
        // call fails as well as a wrong text.
        RecordingLogger log;
        test.write(log);
        EXPECT_EQ(log.Lines(), std::vector<RecordingLogger::Line>{test.expected});
    }
}

TEST(RaceLogExtensionsTest, DuelLinesUseTheDuelTexts) {
    FakeCar attacker(k_car1);
    attacker.role = "Attacker";
    attacker.wonDuel = true;
    FakeCar defender(k_car2);
    defender.role = "Defender";
    RecordingLogger log;
    RaceLogExtensions::LogDuelStarted(log, attacker, defender, FakeDuelOutcome{});
    // The outcome passed here differs from the one at the start, so the expected line proves that
    // the timeout prints its own argument.
    RaceLogExtensions::LogDuelTimedOut(log, attacker, defender, QZSimulation::EDuelOutcome::DefenseWin);
    RaceLogExtensions::LogDuelFinished(log, attacker);
    // Only the timeout is a warning. Booleans print capitalised, as in "force win False" and "Won:
    // True".
    EXPECT_EQ(log.Lines(),
              (std::vector<RecordingLogger::Line>{
                  {'I', "Duel Started with outcome AttackWin and force win False. " + k_car1 +
                            " | role = Attacker (Score 0.75) vs " + k_car2 + " | role = Defender (Score 0.5)"},
                  {'W', "Duel Timeout. Cars Involved: " + k_car1 + " | role = Attacker; " + k_car2 +
                            " | role = Defender.  Expected outcome: DefenseWin"},
                  {'I', "Duel Finished. (" + k_car1 + " | role = Attacker)  Won: True"},
              }));
}

TEST(RaceLogExtensionsTest, RaceStartAndFinishListBothTeamsAndTheirBoosts) {
    FakeCarManager manager;
    // The AI car comes first and has a used boost, yet no line may mention it: only teams 0 and 1
    // are listed. p1 has no boost, and r0 owns one without having used it.
    manager.cars = {
        std::make_shared<FakeCar>("ai", 2, 5, 0, Boost("aaaa", 1, 1)),
        std::make_shared<FakeCar>("p0", 0, 2, 1, Boost("1111", 3, 2)),
        std::make_shared<FakeCar>("p1", 0, 4, 0),
        std::make_shared<FakeCar>("r0", 1, 1, 2, Boost("2222", 1, 0)),
    };
    pitlune::GameRules rules;
    // A car's start index picks an entry here, and the entry picks the grade name: index 1 gives
    // 3, an Average Start, and index 2 gives 5, a Poor Start.
    rules.RaceStartSettings.RaceStartGrades = {0, 3, 5};

    RecordingLogger log;
    RaceLogExtensions::LogTeamQualifyingResults(log, manager);
    RaceLogExtensions::LogRaceStarted(log, manager, rules);
    RaceLogExtensions::LogRaceFinished(log, manager);
    // At the start a car without a boost gets the text "none"; at the finish it is left out, so p1
    // has no last line. An unused boost is still listed, with 0 times.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "p0 qualifying position 2",
                               "p1 qualifying position 4",
                               "r0 qualifying position 1",
                               "p0 Race start score position 1 (Average Start)",
                               "p0 Boost Equipped: 1111",
                               "p1 Race start score position 0 (Perfect Start)",
                               "p1 Boost Equipped: none",
                               "r0 Race start score position 2 (Poor Start)",
                               "r0 Boost Equipped: 2222",
                               "p0 Used Boost 1111 2 times",
                               "r0 Used Boost 2222 0 times",
                           }));

    // Three grades allow indices 0 to 2, so 3 raises an exception. Start indices have to fit the
    // configured list.
    manager.cars[1]->raceStartIndex = 3;
    EXPECT_THROW(RaceLogExtensions::LogRaceStarted(log, manager, rules), base::IndexOutOfRangeException);
}

TEST(RaceLogExtensionsTest, MatchResultMarksOnlyTheDisconnectedPlayer) {
    const FakeTeam team1{120, 1};
    const FakeTeam team2{80, 3};
    // Keyed by the index of the disconnected player; -1 stands for nobody. The two lines are
    // worded differently: only the second one reports readiness, and it has a colon after Score.
    const std::map<int32_t, std::vector<std::string>> cases = {
        {-1,
         {"Player 0 finished race with state: Normal. Score 120, Highest Rank: 1",
          "Player 1 finished race with state: Normal and after being ready: True. Score: 80, Highest Rank: 3"}},
        {0,
         {"Player 0 finished race with state: Disconnected. Score 120, Highest Rank: 1",
          "Player 1 finished race with state: Normal and after being ready: True. Score: 80, Highest Rank: 3"}},
        {1,
         {"Player 0 finished race with state: Normal. Score 120, Highest Rank: 1",
          "Player 1 finished race with state: Disconnected and after being ready: True. Score: 80, Highest Rank: 3"}},
    };
    for (const auto& [index, expected] : cases) {
        RecordingLogger log;
        RaceLogExtensions::LogRaceMatchResult(log, index, true, team1, team2);
        EXPECT_EQ(log.Texts(), expected) << index;
    }
}

TEST(RaceLogExtensionsTest, CachedStatsAndDrsPerformanceTexts) {
    pitlune::NormalisedCarStats stats;
    stats.Blocking = 0.5f;
    stats.Cornering = 1.0f;
    // 0.125 lies exactly between 0.12 and 0.13, so it shows that this tie rounds up, where printf
    // would commonly give 0.12. The 0.996 below becomes 1.00.
    stats.Speed = 0.125f;
    stats.TyreUse = 0.996f;
    const CarPerformanceCache original(0.5f, 0.0f, 1.0f, 2.0f, 80.0f, 30.0f, 0.5f, 50.0f, 0.75f, 1.0f);
    const CarPerformanceCache boosted(0.5f, 0.25f, 1.25f, 1.5f, 88.0f, 30.0f, 0.5f, 50.0f, 0.75f, 1.0f);

    RecordingLogger log;
    RaceLogExtensions::LogCachedStatsUpdate(log, FakeCar(k_car1), stats, original);
    RaceLogExtensions::LogDrsCarPerformanceBoost(log, FakeCar(k_car1), "Straights", original, boosted);
    // ASSERT_EQ ends the test here if a line is missing, before the indexing below could run past
    // the end.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text,
              k_car1 +
                  " NormalisedCarStats: [Blocking:  0.50, Cornering:  1.00, Qualifying:  0.00, Overtaking:  0.00, "
                  "Power Unit:  0.00, Speed:  0.13, Race Start:  0.00, Tyre Use:  1.00] - CarPerformanceCache: "
                  "[Duel Attack:  0.50, Duel Defence:  0.00, Acceleration:  1.00, Deceleration:  2.00, Max Speed On "
                  "Straights:  80.00, Max Speed On Narrow Corners:  30.00, Speed Multiplier On Narrow Corner:  0.50, "
                  "Max Speed On Wide Corners:  50.00, Speed Multiplier On Wide Corner:  0.75, Tyre Use Wear Scale:  "
                  "1.00]");
    // The percentage is (new - old) / old: 80 to 88 gives 8 / 80 = 10.0%, and 2 to 1.5 gives
    // -25.0%. An old value of 0 has no ratio and reports 0.0%, though the difference still shows
    // +0.25. Gains carry a plus sign; a zero difference has none.
    EXPECT_EQ(log.Lines()[1].text, k_car1 +
                                     " has the following DRS car performance for Straights: \n"
                                     "Attack stat: 0.0% | 0.50 → 0.50 | Δ:0.00\n"
                                     "Defense stat: 0.0% | 0.00 → 0.25 | Δ:+0.25\n"
                                     "Acceleration: 25.0% | 1.00 → 1.25 | Δ:+0.25\n"
                                     "Deceleration: -25.0% | 2.00 → 1.50 | Δ:-0.50\n"
                                     "Max speed (straights): 10.0% | 80.00 → 88.00 | Δ:+8.00\n"
                                     "Max speed (narrow): 0.0% | 30.00 → 30.00 | Δ:0.00\n"
                                     "Speed multiplier (narrow): 0.0% | 0.50 → 0.50 | Δ:0.00\n"
                                     "Max speed (wide): 0.0% | 50.00 → 50.00 | Δ:0.00\n"
                                     "Speed multiplier (wide): 0.0% | 0.75 → 0.75 | Δ:0.00\n"
                                     "Tyre wear scale: 0.0% | 1.00 → 1.00 | Δ:0.00");
}

// Loadout with recognisable GUIDs: each card's GUID is its slot name.
pitlune::TeamLoadoutData Loadout(const std::string& prefix) {
    pitlune::TeamLoadoutData loadout;
    // Levels run from 1 to 8, one per slot, so a level printed beside the wrong slot is noticed
    // even if the GUID is right.
    loadout.m_driver1Component = {prefix + "d1", 1};
    loadout.m_driver2Component = {prefix + "d2", 2};
    loadout.m_frontWingComponent = {prefix + "fw", 3};
    loadout.m_rearWingComponent = {prefix + "rw", 4};
    loadout.m_suspensionComponent = {prefix + "su", 5};
    loadout.m_brakesComponent = {prefix + "br", 6};
    loadout.m_engineComponent = {prefix + "en", 7};
    loadout.m_gearboxComponent = {prefix + "gb", 8};
    return loadout;
}

CarStats Stats(int64_t teamScore, int32_t base) {
    CarStats stats;
    stats.m_teamScore = teamScore;
    // One number fills all the printed ratings of a driver, and the second driver gets the next
    // one up, so OVR [3] and OVR [4] tell the two apart.
    stats.m_driver1 = pitlune::DriverStats(base);
    stats.m_driver2 = pitlune::DriverStats(base + 1);
    stats.m_engine.Speed = base * 10;
    stats.m_brakes.PitStopTime = 0.5f;
    return stats;
}

pitlune::PlayerMatchmakingData Matchmaking(const std::string& prefix) {
    pitlune::PlayerMatchmakingData data;
    data.Loadout = Loadout(prefix);
    return data;
}

TEST(RaceLogExtensionsTest, TeamStatsAndLoadoutLines) {
    RecordingLogger log;
    RaceLogExtensions::LogTeamCarStats(log, Team::AITeam3, "AI", Stats(7, 3));
    RaceLogExtensions::LogPlayerLoadouts(log, Team::Rival, "p-2", Loadout("x"));
    // The driver index is zero-based while the text counts from 1, so 1 prints as Driver 2.
    RaceLogExtensions::LogDriverStats(log, "p-2", pitlune::DriverStats(9), 1);
    const CarStats stats = Stats(7, 3);
    // The car values are computed from an identical Stats object instead of being spelled out, so
    // this checks the layout and not the stat formulas. The components print in a different order
    // from the one Loadout fills them in.
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "[AITeam3] (AI) SPD [" + base::FormatValue(stats.Speed(1.0f)) + "] COR [" +
                      base::FormatValue(stats.Cornering(1.0f)) + "] POW [" + base::FormatValue(stats.PowerUnit(1.0f)) +
                      "] QLF [" + base::FormatValue(stats.Qualifying(1.0f)) + "] DRS [" +
                      base::FormatValue(stats.DRS(1.0f)) + "] PIT [" + base::FormatValue(stats.PitStopTime()) +
                      "] | (Driver 1) OVR [3] BLC [3] QLF [3] TYR [3] RST [3] | (Driver 2) OVR [4] BLC [4] QLF [4] "
                      "TYR [4] RST [4]",
                  "[Rival] (p-2) Drivers: xd1 (Lvl 1) | xd2 (Lvl 2)",
                  "[Rival] (p-2) Components: Front Wing [xfw (Lvl 3)] | Brakes [xbr (Lvl 6)] | Engine [xen (Lvl 7)] | "
                  "Gearbox [xgb (Lvl 8)] | Suspension [xsu (Lvl 5)] | Rear Wing [xrw (Lvl 4)]",
                  "(p-2) (Driver 2) OVR [9] BLC [9] QLF [9] TYR [9] RST [9]",
              }));
    // Rules out an empty comparison: were the speed 0, a car whose stats were never read would
    // print the same text.
    EXPECT_NE(stats.Speed(1.0f), 0.0f);
}

TEST(RaceLogExtensionsTest, RaceInitializationWithOnePlayerAndOneBotRival) {
    QZSimulation::QZServerRaceInitializationObject init;
    init.players = {Stats(500, 1)};
    // The bot team comes from its own list, but its loadout is the second matchmaking entry, and
    // BOT takes the place of a player id. One entry in PlayerIDs is therefore enough.
    init.botRivals = std::vector<CarStats>{Stats(400, 2)};
    init.aiTeams = {Stats(10, 3), Stats(20, 4)};
    init.PlayerIDs = {"p-1"};
    init.PlayerMatchmakingData = {Matchmaking("a"), Matchmaking("b")};

    RecordingLogger log;
    RaceLogExtensions::LogRaceInitialization(log, init);
    const std::vector<std::string> texts = log.Texts();
    // Nine lines: the scores, two stat lines, two loadout lines for each of the two sides, and one
    // stat line for each of the two AI teams.
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[0], "Player 1 (p-1) team score: 500 vs Player 2 (BOT) team score: 400");
    // rfind with start position 0 can match only at the beginning, so comparing its result with 0
    // is a prefix check.
    EXPECT_EQ(texts[1].rfind("[Player] (p-1) SPD [", 0), 0u);
    EXPECT_NE(texts[1].find("(Driver 1) OVR [1]"), std::string::npos);
    EXPECT_EQ(texts[2].rfind("[Rival] (BOT) SPD [", 0), 0u);
    EXPECT_NE(texts[2].find("(Driver 1) OVR [2]"), std::string::npos);
    EXPECT_EQ(texts[3], "[Player] (p-1) Drivers: ad1 (Lvl 1) | ad2 (Lvl 2)");
    EXPECT_EQ(texts[5], "[Rival] (BOT) Drivers: bd1 (Lvl 1) | bd2 (Lvl 2)");
    EXPECT_EQ(texts[6].rfind("[Rival] (BOT) Components: Front Wing [bfw (Lvl 3)]", 0), 0u);
    EXPECT_EQ(texts[7].rfind("[AITeam1] (AI) SPD [", 0), 0u);
    // AI teams are named by their place in aiTeams, starting with AITeam1 for entry 0.
    EXPECT_EQ(texts[8].rfind("[AITeam2] (AI) SPD [", 0), 0u);
    EXPECT_NE(texts[8].find("(Driver 1) OVR [4]"), std::string::npos);
}

TEST(RaceLogExtensionsTest, RaceInitializationWarnsWhenTeamsAreMissing) {
    QZSimulation::QZServerRaceInitializationObject init;
    // One player and no bot rivals leave the second side empty. The warning is then the only line,
    // so the AI team is not logged either.
    init.players = {Stats(500, 1)};
    init.aiTeams = {Stats(10, 3)};
    RecordingLogger log;
    RaceLogExtensions::LogRaceInitialization(log, init);
    EXPECT_EQ(log.Lines(),
              (std::vector<RecordingLogger::Line>{
                  {'W', "Failed to log team scores and loadouts, as there are not enough players or bot rivals"}}));

    init.players.push_back(Stats(450, 2));
    init.PlayerIDs = {"p-1", "p-2"};
    log.Clear();
    RaceLogExtensions::LogRaceInitialization(log, init);
    // With a second player the log goes on: scores, two stat lines, a warning in place of the
    // loadouts, and the AI team. Missing matchmaking data thus costs only the loadout lines.
    ASSERT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(log.Lines()[0].text, "Player 1 (p-1) team score: 500 vs Player 2 (p-2) team score: 450");
    EXPECT_EQ(log.Lines()[3],
              (RecordingLogger::Line{'W', "Race Log Initialization: Player Matchmaking Data has not been initialized!"}));
}

TEST(RaceLogExtensionsTest, FeatureRaceInitializationLogsThePlayerTeamOnly) {
    QZSimulation::QZServerRaceInitializationObject init;
    // One player without a rival is enough here, where LogRaceInitialization would stop with a
    // warning.
    init.players = {Stats(900, 5)};
    init.aiTeams = {Stats(10, 3)};
    init.PlayerIDs = {"p-1"};
    init.PlayerMatchmakingData = {Matchmaking("f")};
    RecordingLogger log;
    RaceLogExtensions::LogFeatureRaceInitialization(log, init);
    const std::vector<std::string> texts = log.Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "Player (p-1) team score: 900");
    EXPECT_EQ(texts[1].rfind("[Player] (p-1) SPD [", 0), 0u);
    EXPECT_EQ(texts[2], "[Player] (p-1) Drivers: fd1 (Lvl 1) | fd2 (Lvl 2)");
    EXPECT_EQ(texts[4].rfind("[AITeam1] (AI) SPD [", 0), 0u);
}

TEST(RaceLogExtensionsTest, PlayerBoostsSkipUnownedAndMarkEmptySlots) {
    RecordingLogger log;
    // The owned count decides: 2 prints as 2x g1, 0 leaves g0 out, and g3 appears although it has
    // been used. An empty slot prints as Null. The second player has no slots, which leaves just
    // the line's opening with its trailing space.
    RaceLogExtensions::LogPlayerBoosts(log, {{Boost("g1", 2, 0), nullptr, Boost("g0", 0, 0), Boost("g3", 1, 1)}, {}});
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Player 0 boosts: [2x g1][Null][1x g3]", "Player 1 boosts: "}));
}

TEST(RaceLogExtensionsTest, TheSimulatedCarsPrintThroughTheirTextForm) {
    using QZSimulation::ServerCar;
    auto rules = QZSimulation::testing::MakeCarTestRules();
    // Two grades are enough: the player uses start index 1, and the bot, which has none set, is
    // logged with 0.
    rules->RaceStartSettings.RaceStartGrades = {1, 2};
    auto state = std::make_shared<QZSimulation::SharedRaceState>(7, 0.5f, "", "", 0.0f);
    // Captures state and rules by reference and hands the same objects to all three cars, so they
    // share one race state and one rule set.
    const auto makeCar = [&](pitlune::ECarType type, Team team, std::string playerId, int32_t teamIndex,
                             int32_t driverIndex, int32_t carIndex) {
        return std::make_shared<ServerCar>(
            ServerCar::CarIdentity(type, team, std::move(playerId), teamIndex, driverIndex, carIndex), state, nullptr,
            rules, rules->CreateLoadout(0.5f, false), nullptr, nullptr);
    };
    QZSimulation::ServerCarManager manager;
    // Registered with team index -1, so it belongs to neither listed team and no line mentions it.
    manager.RegisterCar(makeCar(pitlune::ECarType::SafetyCar, Team::Safety, "", -1, 0, 0));
    const auto player = makeCar(pitlune::ECarType::Player, Team::Player, "p-9", 0, 1, 1);
    const auto bot = makeCar(pitlune::ECarType::AIBot, Team::Rival, "", 1, 0, 2);
    manager.RegisterCar(player);
    manager.RegisterCar(bot);
    manager.SetUpTeams();
    // Race rank, start index and qualifying rank get different numbers, so a line that used the
    // wrong one would show it.
    player->SetRaceRank(3);
    player->SetRaceStartIndex(1);
    player->SetQualifyingRank(4);
    player->SetBoost(Boost("1111", 2, 1));
    bot->SetRaceRank(1);
    bot->SetQualifyingRank(2);

    RecordingLogger log;
    RaceLogExtensions::LogCarNewLap(log, *player, 0.5f, 0.25f, 2, 3);
    RaceLogExtensions::LogTeamQualifyingResults(log, manager);
    RaceLogExtensions::LogRaceStarted(log, manager, *rules);
    RaceLogExtensions::LogRaceFinished(log, manager);
    // The text form joins car index, race rank, team, player id and driver index; the bot's empty
    // id appears as BOT. Grades 1 and 2 read as Fast Start and Good Start. The bot has no line at
    // the finish because it has no boost.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "[1] [Pos:3] Player (p-9) Car 1 began new lap. Power Unit Level 50.0 % Tyre Level "
                               "25.0 % (2/3)",
                               "[1] [Pos:3] Player (p-9) Car 1 qualifying position 4",
                               "[2] [Pos:1] Rival (BOT) Car 0 qualifying position 2",
                               "[1] [Pos:3] Player (p-9) Car 1 Race start score position 1 (Good Start)",
                               "[1] [Pos:3] Player (p-9) Car 1 Boost Equipped: 1111",
                               "[2] [Pos:1] Rival (BOT) Car 0 Race start score position 0 (Fast Start)",
                               "[2] [Pos:1] Rival (BOT) Car 0 Boost Equipped: none",
                               "[1] [Pos:3] Player (p-9) Car 1 Used Boost 1111 1 times",
                           }));
}

}  // namespace
