/*
 * Writes the race's starting line-up and other race data to a logger as readable text. The two
 * initialization methods pick the cars and ids from the initialization object, then pass them to
 * the smaller Log methods, which build lines from the shared prefix, card and stat helpers. The
 * methods ending in Text return a string and log nothing, leaving that to the caller. No state is
 * kept between calls, and the order of the log lines is the order of the calls.
 */
#include "sim/race/RaceLogExtensions.h"

#include "sim/race/ETyreTypeExtensions.h"
#include "sim/race/MathHelpers.h"
#include "sim/race/QZServerRaceInitializationObject.h"

#include <array>
#include <utility>

namespace QZSimulation::Helpers {

namespace {

using pitlune::CarPerformanceCache;
using pitlune::CarStats;
using pitlune::ECarStat;
using pitlune::Team;

// "[<team>] (<player id>) ", the opening of every team line.
std::string TeamPrefix(Team team, std::string_view playerID) {
    std::string text = "[";
    text += pitlune::ToString(team);
    text += "] (";
    text += playerID;
    text += ") ";
    return text;
}

// The format comes from the caller and must use {0} for the card's Guid and {1} for its level.
std::string CardText(std::string_view format, const pitlune::CardIdentifier& card) {
    return base::Format(format, card.Guid, card.Level);
}

// Gives the car's own stats as "name [value]" pairs separated by spaces, in array order. The
// driver stats are added by LogTeamCarStats.
std::string ComponentStatsText(const CarStats& carStats) {
    const std::array<std::pair<ECarStat, float>, 6> stats = {{
        {ECarStat::Speed, carStats.Speed(1.0f)},
        {ECarStat::Cornering, carStats.Cornering(1.0f)},
        {ECarStat::PowerUnit, carStats.PowerUnit(1.0f)},
        {ECarStat::Qualifying, carStats.Qualifying(1.0f)},
        {ECarStat::Drs, carStats.DRS(1.0f)},
        {ECarStat::PitStopTime, carStats.PitStopTime()},
    }};
    std::string text;
    for (const auto& [stat, value] : stats) {
        if (!text.empty()) text += ' ';
        text += base::Format("{0} [{1}]", ETyreTypeExtensions::ToShortString(stat), value);
    }
    return text;
}

// One line of the drag-reduction comparison: the percentage change, both values and their
// difference, in single precision.
std::string DrsLine(std::string_view label, float original, float boosted) {
    const float change = MathHelpers::PercentageChange(original, boosted);
    const float delta = boosted - original;
    // The label becomes part of the format string, so it must not contain braces. The last
    // placeholder has separate patterns for positive, negative and zero differences: 2.0 to 2.5 is
    // shown as +0.50.
    return base::Format(std::string(label) + ": {0:F1}% | {1:F2} \u2192 {2:F2} | \u0394:{3:+0.00;-0.00;0.00}", change,
                        original, boosted, delta);
}

}  // namespace

// Logs a two-sided race. Human players fill the sides first and bot rivals take what is left, so
// the Player side is a bot only when there are no human players.
void RaceLogExtensions::LogRaceInitialization(Logger& logger, const QZServerRaceInitializationObject& initialization) {
    const std::vector<CarStats>& players = initialization.players;
    const std::size_t p = players.size();
    // An absent bot list counts as zero bots.
    const std::size_t r = initialization.botRivals ? initialization.botRivals->size() : 0;
    // Exactly two cars are required: two players, one of each, or two bots. The element accesses
    // below rely on this, and any other total ends the method with just the warning.
    if (p + r != 2) {
        logger.LogWarning("Failed to log team scores and loadouts, as there are not enough players or bot rivals");
        return;
    }
    const std::vector<std::string>& ids = initialization.PlayerIDs;
    // The k_bot text stands in both for a side without a human player and for a player whose id is
    // not in the list.
    const std::string id1 = p >= 1 && ids.size() >= 1 ? ids[0] : std::string(k_bot);
    const std::string id2 = p >= 2 && ids.size() >= 2 ? ids[1] : std::string(k_bot);
    // With two bots, front() and back() are different cars. With one player and one bot, only
    // back() is used and it is that single bot.
    const CarStats& stats1 = p >= 1 ? players[0] : initialization.botRivals->front();
    const CarStats& stats2 = p >= 2 ? players[1] : initialization.botRivals->back();

    LogTeamScores(logger, id1, stats1, id2, stats2);
    LogTeamCarStats(logger, Team::Player, id1, stats1);
    LogTeamCarStats(logger, Team::Rival, id2, stats2);
    const auto& matchmaking = initialization.PlayerMatchmakingData;
    // Both entries are needed because they are matched to the sides by position, 0 for Player and
    // 1 for Rival. With fewer than two, neither loadout is logged, but the AI teams below still
    // are.
    if (matchmaking.size() >= 2) {
        LogPlayerLoadouts(logger, Team::Player, id1, matchmaking[0].Loadout);
        LogPlayerLoadouts(logger, Team::Rival, id2, matchmaking[1].Loadout);
    } else {
        logger.LogWarning("Race Log Initialization: Player Matchmaking Data has not been initialized!");
    }
    for (std::size_t i = 0; i < initialization.aiTeams.size(); ++i) {
        // AI teams start at value 2 in Team, after Player and Rival, so index 0 is AITeam1 and
        // index 9 is AITeam10.
        LogTeamCarStats(logger, static_cast<Team>(static_cast<int32_t>(i) + 2), "AI", initialization.aiTeams[i]);
    }
}

// The one-sided counterpart of LogRaceInitialization: one car is enough, no rival is logged, and
// the score line names a single player.
void RaceLogExtensions::LogFeatureRaceInitialization(Logger& logger,
                                                     const QZServerRaceInitializationObject& initialization) {
    // Points into the initialization object, so nothing is copied. The first player is preferred,
    // then the first bot, and a null pointer afterwards means that neither list had a car.
    const CarStats* stats = nullptr;
    if (!initialization.players.empty()) {
        stats = &initialization.players.front();
    } else if (initialization.botRivals && !initialization.botRivals->empty()) {
        stats = &initialization.botRivals->front();
    }
    if (!stats) {
        logger.LogWarning("Failed to log team scores and loadouts, as there are not enough players or bot rivals");
        return;
    }
    const std::string id = initialization.PlayerIDs.empty() ? std::string(k_bot) : initialization.PlayerIDs.front();
    LogPlayerScore(logger, id, *stats);
    LogTeamCarStats(logger, Team::Player, id, *stats);
    // One entry is enough here, since there is only one loadout to show.
    if (!initialization.PlayerMatchmakingData.empty()) {
        LogPlayerLoadouts(logger, Team::Player, id, initialization.PlayerMatchmakingData.front().Loadout);
    } else {
        logger.LogWarning("Race Log Initialization: Player Matchmaking Data has not been initialized!");
    }
    // Uses the same offset of 2 as LogRaceInitialization, so a team has the same name in both
    // kinds of race log.
    for (std::size_t i = 0; i < initialization.aiTeams.size(); ++i) {
        LogTeamCarStats(logger, static_cast<Team>(static_cast<int32_t>(i) + 2), "AI", initialization.aiTeams[i]);
    }
}

void RaceLogExtensions::LogDebugDisableCollisionBreakdownsMessageReceived(Logger& logger) {
    // Only records that the message arrived; the collision setting is not changed here.
    logger.Log("Received DebugDisableCollisionBreakdowns and now disabling collision breakdowns for all cars");
}

void RaceLogExtensions::LogPlayerScore(Logger& logger, std::string_view playerID, const CarStats& playerStats) {
    logger.Log(base::Format("Player ({0}) team score: {1}", playerID, playerStats.m_teamScore));
}

void RaceLogExtensions::LogTeamScores(Logger& logger, std::string_view playerOneID, const CarStats& playerOneCarStats,
                                      std::string_view playerTwoID, const CarStats& playerTwoCarStats) {
    // The two halves are formatted separately, so each starts again at {0}, and are then joined so
    // that both scores stay in one log entry.
    logger.Log(base::Format("Player 1 ({0}) team score: {1} vs ", playerOneID, playerOneCarStats.m_teamScore) +
               base::Format("Player 2 ({0}) team score: {1}", playerTwoID, playerTwoCarStats.m_teamScore));
}

// Writes one entry with the car stats and both drivers. The drivers are passed as 0 and 1 and
// appear as Driver 1 and Driver 2.
void RaceLogExtensions::LogTeamCarStats(Logger& logger, Team team, std::string_view playerID,
                                        const CarStats& carStats) {
    logger.Log(TeamPrefix(team, playerID) + ComponentStatsText(carStats) + " | " +
               DriverStatsLogText(carStats.m_driver1, 0) + " | " + DriverStatsLogText(carStats.m_driver2, 1));
}

// Produces two log entries, drivers first and then car components.
void RaceLogExtensions::LogPlayerLoadouts(Logger& logger, Team team, std::string_view playerID,
                                          const pitlune::TeamLoadoutData& teamLoadoutData) {
    LogEquippedDrivers(logger, team, playerID, teamLoadoutData);
    LogEquippedComponents(logger, team, playerID, teamLoadoutData);
}

// Both drivers share one entry. The "Drivers: " heading is in the first format only, so the second
// card follows the separator directly.
void RaceLogExtensions::LogEquippedDrivers(Logger& logger, Team team, std::string_view playerID,
                                           const pitlune::TeamLoadoutData& teamLoadoutData) {
    logger.Log(TeamPrefix(team, playerID) + CardText("Drivers: {0} (Lvl {1})", teamLoadoutData.m_driver1Component) +
               " | " + CardText("{0} (Lvl {1})", teamLoadoutData.m_driver2Component));
}

void RaceLogExtensions::LogEquippedComponents(Logger& logger, Team team, std::string_view playerID,
                                              const pitlune::TeamLoadoutData& teamLoadoutData) {
    // Each format carries its own label and brackets, and array order is display order. The cards
    // are held by pointer, which avoids copying them and is valid because the loadout outlives
    // this call.
    const std::array<std::pair<std::string_view, const pitlune::CardIdentifier*>, 6> cards = {{
        {"Front Wing [{0} (Lvl {1})]", &teamLoadoutData.m_frontWingComponent},
        {"Brakes [{0} (Lvl {1})]", &teamLoadoutData.m_brakesComponent},
        {"Engine [{0} (Lvl {1})]", &teamLoadoutData.m_engineComponent},
        {"Gearbox [{0} (Lvl {1})]", &teamLoadoutData.m_gearboxComponent},
        {"Suspension [{0} (Lvl {1})]", &teamLoadoutData.m_suspensionComponent},
        {"Rear Wing [{0} (Lvl {1})]", &teamLoadoutData.m_rearWingComponent},
    }};
    std::string text = TeamPrefix(team, playerID) + "Components: ";
    bool first = true;
    for (const auto& [format, card] : cards) {
        if (!first) text += " | ";
        first = false;
        text += CardText(format, *card);
    }
    logger.Log(text);
}

// Despite its name, driverNumber counts from zero: DriverStatsLogText adds 1, so 0 is logged as
// "(Driver 1)".
void RaceLogExtensions::LogDriverStats(Logger& logger, std::string_view playerID,
                                       const pitlune::DriverStats& driverStats, int32_t driverNumber) {
    std::string text = "(";
    text += playerID;
    text += ") ";
    logger.Log(text + DriverStatsLogText(driverStats, driverNumber));
}

// Writes one line per player, even when no boost qualifies. Players are numbered from 0 here,
// unlike the "Player 1" and "Player 2" of LogTeamScores.
void RaceLogExtensions::LogPlayerBoosts(
    Logger& logger, const std::vector<std::vector<std::shared_ptr<pitlune::BoostRaceData>>>& matchBoosts) {
    for (std::size_t i = 0; i < matchBoosts.size(); ++i) {
        std::string text = base::Format("Player {0} boosts: ", static_cast<int32_t>(i));
        for (const auto& boost : matchBoosts[i]) {
            // The null test has to come before Owned is read. A null entry is shown, while a boost
            // with an Owned count of 0 or less is left out.
            if (!boost) {
                text += "[Null]";
            } else if (boost->Owned > 0) {
                text += base::Format("[{0}x {1}]", boost->Owned, boost->Guid);
            }
        }
        logger.Log(text);
    }
}

// Every value has its own Format call using {0}, so a stat can be added or moved without
// renumbering the others. The last one ends without a comma.
std::string RaceLogExtensions::NormalisedCarStatsLogText(const pitlune::NormalisedCarStats& stats) {
    return base::Format("Blocking: {0: 0.00}, ", stats.Blocking) +
           base::Format("Cornering: {0: 0.00}, ", stats.Cornering) +
           base::Format("Qualifying: {0: 0.00}, ", stats.Qualifying) +
           base::Format("Overtaking: {0: 0.00}, ", stats.Overtaking) +
           base::Format("Power Unit: {0: 0.00}, ", stats.PowerUnit) + base::Format("Speed: {0: 0.00}, ", stats.Speed) +
           base::Format("Race Start: {0: 0.00}, ", stats.RaceStart) + base::Format("Tyre Use: {0: 0.00}", stats.TyreUse);
}

// Lists the same ten values in the same order as DrsCarPerformanceBoostText, but from a separate
// list, so a value added to one does not appear in the other.
std::string RaceLogExtensions::CarPerformanceCacheLogText(const CarPerformanceCache& cache) {
    return base::Format("Duel Attack: {0: 0.00}, ", cache.DuelAttackStatScore()) +
           base::Format("Duel Defence: {0: 0.00}, ", cache.DuelDefenseStatScore()) +
           base::Format("Acceleration: {0: 0.00}, ", cache.AccelerationFactor()) +
           base::Format("Deceleration: {0: 0.00}, ", cache.DecelerationFactor()) +
           base::Format("Max Speed On Straights: {0: 0.00}, ", cache.MaxSpeedOnStraights()) +
           base::Format("Max Speed On Narrow Corners: {0: 0.00}, ", cache.MaxSpeedOnNarrowCorners()) +
           base::Format("Speed Multiplier On Narrow Corner: {0: 0.00}, ", cache.SpeedMultiplierOnNarrowCorner()) +
           base::Format("Max Speed On Wide Corners: {0: 0.00}, ", cache.MaxSpeedOnWideCorners()) +
           base::Format("Speed Multiplier On Wide Corner: {0: 0.00}, ", cache.SpeedMultiplierOnWideCorner()) +
           base::Format("Tyre Use Wear Scale: {0: 0.00}", cache.TyreUseWearScale());
}

// Takes a zero-based index and shows it plus one. Used both for the team lines and for
// LogDriverStats, so a change here alters both.
std::string RaceLogExtensions::DriverStatsLogText(const pitlune::DriverStats& driverStats, int32_t driverIndex) {
    const std::array<std::pair<ECarStat, int32_t>, 5> stats = {{
        {ECarStat::Overtaking, driverStats.Overtaking},
        {ECarStat::Blocking, driverStats.Blocking},
        {ECarStat::Qualifying, driverStats.Qualifying},
        {ECarStat::TyreUse, driverStats.TyreUse},
        {ECarStat::RaceStart, driverStats.RaceStart},
    }};
    std::string text = base::Format("(Driver {0}) ", driverIndex + 1);
    // A flag is needed because the text already holds the driver heading; the empty-text test used
    // in ComponentStatsText would put an extra space before the first stat.
    bool first = true;
    for (const auto& [stat, value] : stats) {
        if (!first) text += ' ';
        first = false;
        text += base::Format("{0} [{1}]", ETyreTypeExtensions::ToShortString(stat), value);
    }
    return text;
}

std::string RaceLogExtensions::DrsCarPerformanceBoostText(const std::string& carText, std::string_view boostLocation,
                                                          const CarPerformanceCache& original,
                                                          const CarPerformanceCache& boosted) {
    using Getter = float (CarPerformanceCache::*)() const;
    // Holding member function pointers lets one loop read the same value from both caches, so a
    // label cannot be paired with two different getters. An entry must be a const method without
    // arguments that returns float.
    const std::array<std::pair<std::string_view, Getter>, 10> values = {{
        {"Attack stat", &CarPerformanceCache::DuelAttackStatScore},
        {"Defense stat", &CarPerformanceCache::DuelDefenseStatScore},
        {"Acceleration", &CarPerformanceCache::AccelerationFactor},
        {"Deceleration", &CarPerformanceCache::DecelerationFactor},
        {"Max speed (straights)", &CarPerformanceCache::MaxSpeedOnStraights},
        {"Max speed (narrow)", &CarPerformanceCache::MaxSpeedOnNarrowCorners},
        {"Speed multiplier (narrow)", &CarPerformanceCache::SpeedMultiplierOnNarrowCorner},
        {"Max speed (wide)", &CarPerformanceCache::MaxSpeedOnWideCorners},
        {"Speed multiplier (wide)", &CarPerformanceCache::SpeedMultiplierOnWideCorner},
        {"Tyre wear scale", &CarPerformanceCache::TyreUseWearScale},
    }};
    std::string text = base::Format("{0} has the following DRS car performance for {1}: ", carText, boostLocation);
    for (const auto& [label, getter] : values) {
        // The line break goes before each row, so the result is a heading and ten rows with no
        // trailing newline.
        text += '\n';
        text += DrsLine(label, (original.*getter)(), (boosted.*getter)());
    }
    return text;
}

}  // namespace QZSimulation::Helpers
