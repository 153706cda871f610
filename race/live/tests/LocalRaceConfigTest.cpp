/*
 * Checks how a local race setup becomes the teams of a race. Named rules and loadouts are resolved
 * into the config, its loadouts are listed as player, optional rival and ten AI slots, and each
 * one's card stats are scaled by its side's modifiers within the rules' bounds. The fixtures give
 * each loadout a level of its own and derive its stats from that level, so a result shows which
 * loadout and which modifier it came from. The choice of a random track is tested separately at
 * the end.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/local/LocalRaceConfig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// A loadout told apart by its first driver card's level: the player's is 1, the rival's 2 and
// AI slot k's (k = 0..9) 3 + k.
TeamLoadoutData LocalRaceConfigTestLoadout(int32_t level) {
    // Only the first driver card is filled in; the other slots stay at their defaults, as the
    // stats function below reads nothing but this level.
    TeamLoadoutData loadout;
    loadout.m_driver1Component = CardIdentifier("driver-" + std::to_string(level), level);
    return loadout;
}

// The card collection's stats of a loadout: each driver stat 10 x level, each component's speed
// 4 x level (the car's speed 24 x level), so scales by 0.5 and 1.5 are exact.
CarStats LocalRaceConfigTestCardStats(const TeamLoadoutData& loadout) {
    const int32_t level = loadout.m_driver1Component.Level;
    CarStats stats;
    stats.m_driver1 = DriverStats(10 * level);
    stats.m_driver2 = DriverStats(10 * level);
    // All six components get the same values, so the car's total is six times one component: level
    // 3 gives 12 each and 72 in all.
    for (ComponentStats* component : {&stats.m_frontWing, &stats.m_rearWing, &stats.m_suspension, &stats.m_engine,
                                      &stats.m_gearbox, &stats.m_brakes}) {
        component->Speed = 4 * level;
        component->Cornering = 4 * level;
        component->PowerUnit = 4 * level;
        component->Qualifying = 4 * level;
        component->DRS = 4 * level;
    }
    return stats;
}

constexpr int32_t kLocalRaceConfigTestStatCap = 1000;

// Sets one round cap for the stats in place of the default maximum, while the lower bounds stay at
// their defaults. A result of 1000 can then be recognised as a capped one.
std::shared_ptr<const GameRules> LocalRaceConfigTestRules() {
    auto rules = std::make_shared<GameRules>();
    rules->MinMaxStats = MinMaxStats::Defaults();  // a driver stat at least 3, a component sum at least 6
    MaxedLoadoutSetting& caps = rules->MinMaxStats.MaxedStatValues;
    for (MaxedStatSetting* stat : {&caps.Overtaking, &caps.Defending, &caps.TyreManagement, &caps.RaceStart, &caps.Speed,
                                   &caps.Cornering, &caps.PowerUnit, &caps.DRS})
        stat->Base = kLocalRaceConfigTestStatCap;
    // Qualifying has separate caps for components and drivers, so it cannot go through the loop
    // above.
    caps.Qualifying.BaseComponent = kLocalRaceConfigTestStatCap;
    caps.Qualifying.BaseDriver = kLocalRaceConfigTestStatCap;
    return rules;
}

// Fills in the rules and loadouts directly, as if Resolve had already run. The rival's loadout is
// set even when HasRival is false, so a test can notice if it slips into the race anyway.
LocalRaceConfig LocalRaceConfigTestSetup(bool hasRival) {
    LocalRaceConfig config;
    config.name = "setup";
    config.HasRival = hasRival;
    config.CustomRules = LocalRaceConfigTestRules();
    config.Player = LocalRaceConfigTestLoadout(1);
    config.Rival = LocalRaceConfigTestLoadout(2);
    for (int32_t slot = 0; slot < 10; ++slot) config.AiTeams[static_cast<std::size_t>(slot)] = LocalRaceConfigTestLoadout(3 + slot);
    return config;
}

// The defaults of 1 mean unscaled, so an empty pair of braces in a table stands for a side without
// modifiers.
struct LocalRaceConfigTestSide {
    float driver = 1.0f;
    float components = 1.0f;
};

// A side's expected stats: a driver stat rounds and stays within 3..cap; the car's speed is
// exact within the bounds and lands on the bound past them, give or take what rounding each of
// the six components to a whole number moves.
void ExpectScaled(const CarStats& stats, int32_t level, LocalRaceConfigTestSide side, const std::string& what) {
    SCOPED_TRACE(what);
    // Rounding comes before the bounds. Level 2 times 200 gives 4000 and is cut to 1000; level 1
    // times 0.01 gives 0.1, rounds to 0 and is raised to 3.
    const int32_t driver = std::clamp(static_cast<int32_t>(std::lround(10.0 * level * side.driver)), 3, kLocalRaceConfigTestStatCap);
    EXPECT_EQ(stats.m_driver1.Overtaking, driver);
    EXPECT_EQ(stats.m_driver2.TyreUse, driver);
    const double speed = 24.0 * level * side.components;
    // At the cap each of the six components is rounded separately, and each may move the sum a
    // little, so a difference of up to 6 is allowed. At the lower bound and between the bounds the
    // result must be exact.
    if (speed > kLocalRaceConfigTestStatCap) {
        EXPECT_NEAR(stats.GetCarSpeedLevel(), kLocalRaceConfigTestStatCap, 6);
    } else if (speed < 6.0) {
        EXPECT_EQ(stats.GetCarSpeedLevel(), 6);
    } else {
        EXPECT_EQ(stats.GetCarSpeedLevel(), static_cast<int32_t>(speed));
    }
}

// Player, rival and AI modifiers differ in the rows that test assignment, so a modifier applied to
// the wrong side changes the result. With the AI components at 10, levels 3 and 4 stay in bounds
// at 720 and 960, while level 5 would reach 1200 and is capped, so one row covers both outcomes.
TEST(LocalRaceConfigTest, EachSideIsScaledByItsDriverThenComponentModifiersWithinTheRulesBounds) {
    struct Row {
        const char* name;
        bool hasRival;
        LocalRaceConfigTestSide player, rival, ai;
    };
    const std::vector<Row> rows = {
        {"rival, every modifier 1", true, {}, {}, {}},
        {"no rival, every modifier 1", false, {}, {}, {}},
        {"rival, within the bounds", true, {1.5f, 0.5f}, {0.5f, 1.5f}, {0.5f, 0.5f}},
        {"no rival: the entry after the player takes the AI modifiers", false, {1.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, 1.5f}},
        {"past the upper bounds", true, {1.0f, 100.0f}, {200.0f, 1.0f}, {20.0f, 10.0f}},
        {"past the lower bounds", false, {0.01f, 0.01f}, {1.5f, 1.5f}, {0.001f, 0.01f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LocalRaceConfig config = LocalRaceConfigTestSetup(row.hasRival);
        LocalRaceConfig::Modifiers modifiers;
        modifiers.PlayerDriverStatsModifier = row.player.driver;
        modifiers.PlayerComponentsStatsModifier = row.player.components;
        modifiers.RivalDriverStatsModifier = row.rival.driver;
        modifiers.RivalComponentsStatsModifier = row.rival.components;
        modifiers.AiDriverStatsModifier = row.ai.driver;
        modifiers.AiComponentsStatsModifier = row.ai.components;
        // The extreme factors, from 0.001 to 200, count as valid modifiers: the bounds are applied
        // to the resulting stats and not to the factors.
        ASSERT_TRUE(modifiers.IsValid());

        const std::vector<TeamLoadoutData> loadouts = config.Loadouts();
        const std::vector<CarStats> stats = config.GetCarStats(modifiers, LocalRaceConfigTestCardStats);
        // One player and ten AI slots, plus the rival when there is one. The check is fatal
        // because the loop below uses one index for both lists.
        ASSERT_EQ(loadouts.size(), row.hasRival ? 12u : 11u);
        ASSERT_EQ(stats.size(), loadouts.size());
        std::vector<int32_t> levels;
        for (const TeamLoadoutData& loadout : loadouts) levels.push_back(loadout.m_driver1Component.Level);
        std::vector<int32_t> expectedLevels{1};
        if (row.hasRival) expectedLevels.push_back(2);
        for (int32_t slot = 0; slot < 10; ++slot) expectedLevels.push_back(3 + slot);
        EXPECT_EQ(levels, expectedLevels) << "player, the rival when there is one, then the AI slots in order";

        for (std::size_t i = 0; i < stats.size(); ++i) {
            // Without a rival, entry 1 is the first AI slot at level 3. In the fourth row its
            // driver stat must be 30 x 1.5 = 45; the unused rival modifier would have made it 15.
            const LocalRaceConfigTestSide side = i == 0 ? row.player : (i == 1 && row.hasRival) ? row.rival : row.ai;
            ExpectScaled(stats[i], levels[i], side, "entry " + std::to_string(i));
        }
    }
}

// Uses the modifiers stored in the config itself instead of passing them in. The rival's driver
// stat is halved to 20 x 0.5 = 10, and the first AI slot's car speed to 72 x 0.5 = 36, while the
// player stays unscaled.
TEST(LocalRaceConfigTest, TheTeamsKeepTheirTeamValuesWithOrWithoutARivalAndRaceTheirScaledStats) {
    for (const bool hasRival : {true, false}) {
        SCOPED_TRACE(hasRival ? "rival" : "no rival");
        LocalRaceConfig config = LocalRaceConfigTestSetup(hasRival);
        config.m_modifiers.RivalDriverStatsModifier = 0.5f;
        config.m_modifiers.AiComponentsStatsModifier = 0.5f;
        const std::shared_ptr<QZSimulation::ClientRaceTeamsData> teams = config.GetTeamsData(LocalRaceConfigTestCardStats);
        ASSERT_NE(teams, nullptr);

        std::vector<Team> expected{Team::Player};
        if (hasRival) expected.push_back(Team::Rival);
        // Walks the enum by number, which relies on AITeam1 to AITeam10 being consecutive.
        for (int32_t team = static_cast<int32_t>(Team::AITeam1); team <= static_cast<int32_t>(Team::AITeam10); ++team)
            expected.push_back(static_cast<Team>(team));
        // Leaving out the rival shortens the list but does not renumber it: the first AI setup is
        // still AITeam1 and does not move into the rival's place.
        EXPECT_EQ(teams->AllTeamTypes(), expected) << "no AI setup is dropped and no slot is shifted";

        EXPECT_EQ(teams->TryGetTeam(Team::Player)->LoadoutData.m_driver1Component.Level, 1);
        ExpectScaled(teams->TryGetTeam(Team::Player)->GetCarStats(), 1, {}, "the player");
        if (hasRival) {
            EXPECT_EQ(teams->TryGetTeam(Team::Rival)->LoadoutData.m_driver1Component.Level, 2);
            ExpectScaled(teams->TryGetTeam(Team::Rival)->GetCarStats(), 2, {0.5f, 1.0f}, "the rival");
        }
        for (int32_t slot = 0; slot < 10; ++slot) {
            const auto entry = teams->TryGetTeam(static_cast<Team>(static_cast<int32_t>(Team::AITeam1) + slot));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->LoadoutData.m_driver1Component.Level, 3 + slot) << "AI slot " << slot;
            ExpectScaled(entry->GetCarStats(), 3 + slot, {1.0f, 0.5f}, "AI slot " + std::to_string(slot));
        }
    }
}

TEST(LocalRaceConfigTest, ResolveTakesTheNamedRulesAndLoadoutsAndReportsTheUnknownOnes) {
    // Levels stand in for whole loadouts, and the four differ, so each resolved level names the
    // entry it came from.
    const std::map<std::string, int32_t> design = {{"Starter", 1}, {"Rival", 2}, {"Rookie", 7}, {"Ace", 9}};
    const LocalRaceConfig::LoadoutLookup loadouts = [&](const std::string& name) -> std::optional<TeamLoadoutData> {
        const auto it = design.find(name);
        // An empty optional is how the lookup reports an unknown name; Resolve turns it into a
        // problem text.
        if (it == design.end()) return std::nullopt;
        return LocalRaceConfigTestLoadout(it->second);
    };
    const std::shared_ptr<const GameRules> easyRules = LocalRaceConfigTestRules();
    const LocalRaceConfig::RulesLookup rules = [&](const std::string& name) {
        return name == "EasyRaces" ? easyRules : nullptr;
    };

    LocalRaceConfig config;
    config.name = "setup";
    config.gameRules = "EasyRaces";
    config.playerLoadout = "Starter";
    config.rivalLoadout = "Rival";
    config.aiLoadout = "Rookie";
    config.aiLoadouts = {"Ace", "", "Ace"};
    std::string problem;
    EXPECT_FALSE(config.Resolve(loadouts, rules, &problem)) << "slot 3 names no loadout";
    // Resolve carries on after a failed name: the rules, the player and the rival are filled in
    // although it returned false. A caller has to check the result and not just whether the fields
    // are set.
    EXPECT_EQ(config.CustomRules, easyRules);
    EXPECT_EQ(config.Player.m_driver1Component.Level, 1);
    EXPECT_EQ(config.Rival.m_driver1Component.Level, 2);
    std::vector<int32_t> ai;
    for (const TeamLoadoutData& loadout : config.AiTeams) ai.push_back(loadout.m_driver1Component.Level);
    // The list has three entries, so the other seven slots take the common loadout Rookie, level
    // 7.
    EXPECT_EQ(ai, (std::vector<int32_t>{9, 0, 9, 7, 7, 7, 7, 7, 7, 7})) << "a slot of its own, else the field's loadout";
    EXPECT_EQ(problem, "the race setup 'setup' names no known AI loadout ''");

    config.aiLoadouts = {"Ace"};
    config.rivalLoadout.clear();
    // Cleared before each call, so the text compared or printed belongs to that call alone.
    problem.clear();
    EXPECT_TRUE(config.Resolve(loadouts, rules, &problem)) << problem;
    EXPECT_EQ(config.Rival.m_driver1Component.Level, 1) << "without a rival loadout the rival drives the player's";

    config.gameRules = "Missing";
    config.playerLoadout = "Nobody";
    problem.clear();
    EXPECT_FALSE(config.Resolve(loadouts, rules, &problem));
    // A failed lookup replaces the rules found by the earlier calls, so no stale rules remain.
    // Both unknown names are reported in one text, rules first, joined by a semicolon.
    EXPECT_EQ(config.CustomRules, nullptr);
    EXPECT_EQ(problem,
              "the race setup 'setup' names no known rules 'Missing'; the race setup 'setup' names no known player loadout 'Nobody'");
}

// An empty track list is an error, since there is no entry to fall back on. Otherwise the picker
// is given the number of tracks and its answer is limited to a valid index: with three tracks, 7
// becomes 2 and -1 becomes 0.
TEST(LocalRaceConfigTest, TheRandomTrackIsThePickersEntryKeptWithinTheList) {
    LocalRaceConfig config;
    config.name = "setup";
    EXPECT_THROW(config.GetRandomTrack({}), base::InvalidOperationException);
    config.tracks = {"a", "b", "c"};
    int32_t asked = 0;
    struct Row {
        int32_t answer;
        const char* track;
    };
    for (const Row row : {Row{0, "a"}, Row{2, "c"}, Row{7, "c"}, Row{-1, "a"}}) {
        EXPECT_EQ(config.GetRandomTrack([&](int32_t count) {
            asked = count;
            return row.answer;
        }),
                  row.track)
            << row.answer;
        EXPECT_EQ(asked, 3);
    }
    // With no picker set, the first track is taken.
    EXPECT_EQ(config.GetRandomTrack({}), "a");
}

}  // namespace
}  // namespace pitlune
