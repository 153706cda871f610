#pragma once
// The race log: the human-readable account of a race, written through the race's own logger.
// Every line is a fixed format; operations hold no state and report nothing. The operations
// over cars, teams, managers and the weather are templates over those types, so the log reads
// the simulated car, the phone's drawn car and small stand-ins alike.
//
// What the templates read:
//   car      ToString() (its text form), QualifyingRank(), RaceStartIndex(), Boost()
//            (a BoostRaceData pointer or none), DuelInfoDebugStr() and WonDuel()
//   manager  GetTeamCars(teamIndex) -> cars of that team
//   team     Score(), HighestRaceRank()
//   weather  CurrentTemperature(), CurrentWeatherIntensity()
//   duel     Outcome, ForceWin, AttackerScore, DefenderScore

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/CarPerformanceCache.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/NormalisedCarStats.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TeamLoadoutData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {
class QZServerRaceInitializationObject;
}

namespace QZSimulation::Helpers {

class RaceLogExtensions {
public:
    RaceLogExtensions() = delete;

    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    static constexpr std::string_view k_bot = "BOT";
    static constexpr std::string_view k_normalRaceEndState = "Normal";
    static constexpr std::string_view k_disconnectedRaceEndState = "Disconnected";
    static constexpr int32_t k_playerOneTeamIndex = 0;
    static constexpr int32_t k_playerTwoTeamIndex = 1;

    // ---- Race set-up and result ----

    // The regular race's opening lines: both teams' scores, stats and loadouts, then the AI
    // teams' stats. Only a warning when the players and bot rivals do not make two teams.
    static void LogRaceInitialization(Logger& logger, const QZServerRaceInitializationObject& initialization);
    static void LogFeatureRaceInitialization(Logger& logger, const QZServerRaceInitializationObject& initialization);

    template <typename TCarManager>
    static void LogTeamQualifyingResults(Logger& logger, const TCarManager& carManager) {
        for (int32_t team : {k_playerOneTeamIndex, k_playerTwoTeamIndex}) {
            for (const auto& car : carManager.GetTeamCars(team)) {
                logger.Log(base::Format("{0} qualifying position {1}", car->ToString(), car->QualifyingRank()));
            }
        }
    }

    // Two lines per car of both teams: its race-start grade and its equipped boost. A race-start
    // index outside the rules' grade table fails with base::IndexOutOfRangeException.
    template <typename TCarManager>
    static void LogRaceStarted(Logger& logger, const TCarManager& carManager, const pitlune::GameRules& gameRules) {
        const std::vector<int32_t>& grades = gameRules.RaceStartSettings.RaceStartGrades;
        for (int32_t team : {k_playerOneTeamIndex, k_playerTwoTeamIndex}) {
            for (const auto& car : carManager.GetTeamCars(team)) {
                const int32_t index = car->RaceStartIndex();
                if (index < 0 || static_cast<std::size_t>(index) >= grades.size()) {
                    throw base::IndexOutOfRangeException();
                }
                const auto grade = static_cast<pitlune::RaceStartGrade>(grades[static_cast<std::size_t>(index)]);
                logger.Log(base::Format("{0} Race start score position {1} ({2} Start)", car->ToString(), index,
                                        pitlune::ToString(grade)));
                const auto& boost = car->Boost();
                logger.Log(base::Format("{0} Boost Equipped: {1}", car->ToString(),
                                        boost ? boost->Guid : std::string("none")));
            }
        }
    }

    // One line per car of both teams that has a boost.
    template <typename TCarManager>
    static void LogRaceFinished(Logger& logger, const TCarManager& carManager) {
        for (int32_t team : {k_playerOneTeamIndex, k_playerTwoTeamIndex}) {
            for (const auto& car : carManager.GetTeamCars(team)) {
                const auto& boost = car->Boost();
                if (!boost) continue;
                logger.Log(base::Format("{0} Used Boost {1} {2} times", car->ToString(), boost->Guid, boost->Used()));
            }
        }
    }

    // possibleDisconnectedTeamIndex: the forfeiting player's team, or -1.
    template <typename TTeam>
    static void LogRaceMatchResult(Logger& logger, int32_t possibleDisconnectedTeamIndex, bool disconnectedAfterReady,
                                   const TTeam& team1, const TTeam& team2) {
        logger.Log(base::Format("Player {0} finished race with state: {1}. Score {2}, Highest Rank: {3}",
                                k_playerOneTeamIndex, RaceEndState(possibleDisconnectedTeamIndex, k_playerOneTeamIndex),
                                team1.Score(), team1.HighestRaceRank()));
        logger.Log(base::Format(
            "Player {0} finished race with state: {1} and after being ready: {2}. Score: {3}, Highest Rank: {4}",
            k_playerTwoTeamIndex, RaceEndState(possibleDisconnectedTeamIndex, k_playerTwoTeamIndex),
            disconnectedAfterReady, team2.Score(), team2.HighestRaceRank()));
    }

    // ---- Weather, duels and per-car events ----

    template <typename TWeatherSystem>
    static void LogWeatherChanged(Logger& logger, const TWeatherSystem& weatherSystem, pitlune::WeatherType weatherBefore,
                                  pitlune::WeatherType weatherAfter) {
        logger.Log(base::Format("Weather Changed. From: {0} To: {1} ", pitlune::ToString(weatherBefore),
                                pitlune::ToString(weatherAfter)) +
                   base::Format("Temp: {0} Intensity: {1}", weatherSystem.CurrentTemperature(),
                                weatherSystem.CurrentWeatherIntensity()));
    }

    template <typename TCar, typename TDuelOutcome>
    static void LogDuelStarted(Logger& logger, const TCar& attacker, const TCar& defender,
                               const TDuelOutcome& duelOutcome) {
        logger.Log(base::Format("Duel Started with outcome {0} and force win {1}. ", NameOf(duelOutcome.Outcome),
                                duelOutcome.ForceWin) +
                   base::Format("{0} (Score {1}) vs {2} (Score {3})", attacker.DuelInfoDebugStr(),
                                duelOutcome.AttackerScore, defender.DuelInfoDebugStr(), duelOutcome.DefenderScore));
    }

    template <typename TCar, typename TOutcome>
    static void LogDuelTimedOut(Logger& logger, const TCar& car, const TCar& opponent, TOutcome expectedOutcome) {
        logger.LogWarning(base::Format("Duel Timeout. Cars Involved: {0}; {1}.  Expected outcome: {2}",
                                       car.DuelInfoDebugStr(), opponent.DuelInfoDebugStr(), NameOf(expectedOutcome)));
    }

    template <typename TCar>
    static void LogDuelFinished(Logger& logger, const TCar& car) {
        logger.Log(base::Format("Duel Finished. ({0})  Won: {1}", car.DuelInfoDebugStr(), car.WonDuel()));
    }

    template <typename TCar>
    static void LogCarDuelCooldownOver(Logger& logger, const TCar& car) {
        logger.Log(base::Format("{0} Duel cooldown complete", car.ToString()));
    }

    // The battery and tyre condition are fractions from 0 to 1, printed as percentages.
    template <typename TCar>
    static void LogCarNewLap(Logger& logger, const TCar& serverCar, float powerUnitBattery, float tyreCondition,
                             int32_t currentLap, int32_t totalLaps) {
        logger.Log(base::Format("{0} began new lap. Power Unit Level {1:P1} Tyre Level {2:P1} ({3}/{4})",
                                serverCar.ToString(), powerUnitBattery, tyreCondition, currentLap, totalLaps));
    }

    template <typename TCar>
    static void LogCarPowerUnitBattery(Logger& logger, const TCar& serverCar, float batteryLevel) {
        logger.Log(base::Format("{0} Power Unit Battery Level {1:P1}", serverCar.ToString(), batteryLevel));
    }

    template <typename TCar>
    static void LogCarTyreLevel(Logger& logger, const TCar& serverCar, float tyreLevel) {
        logger.Log(base::Format("{0} Tyre Level {1:P1}", serverCar.ToString(), tyreLevel));
    }

    template <typename TCar>
    static void LogDrsActivated(Logger& logger, const TCar& serverCar, float boostTime, float cooldownTime) {
        logger.Log(base::Format("{0} activated DRS. Boost time: {1:F2}s. After that will be on cooldown for {2:F2}s",
                                serverCar.ToString(), boostTime, cooldownTime));
    }

    template <typename TCar>
    static void LogCachedStatsUpdate(Logger& logger, const TCar& serverCar, const pitlune::NormalisedCarStats& newCarStats,
                                     const pitlune::CarPerformanceCache& carPerformanceCache) {
        logger.Log(base::Format("{0} {1}: [{2}] - {3}: [{4}]", serverCar.ToString(), "NormalisedCarStats",
                                NormalisedCarStatsLogText(newCarStats), "CarPerformanceCache",
                                CarPerformanceCacheLogText(carPerformanceCache)));
    }

    // One entry of eleven lines: the heading, then each cache value's change.
    template <typename TCar>
    static void LogDrsCarPerformanceBoost(Logger& logger, const TCar& serverCar, std::string_view boostLocation,
                                          const pitlune::CarPerformanceCache& originalPerformanceCache,
                                          const pitlune::CarPerformanceCache& boostedPerformanceCache) {
        logger.Log(DrsCarPerformanceBoostText(serverCar.ToString(), boostLocation, originalPerformanceCache,
                                              boostedPerformanceCache));
    }

    // ---- Received commands ----

    // The type prints by its name.
    template <typename TMessageType>
    static void LogRaceMessageReceived(Logger& logger, TMessageType messageType, uint16_t playerId) {
        logger.Log(base::Format("Received {0} from player {1}", NameOf(messageType), playerId));
    }

    template <typename TCar>
    static void LogSetDrivingStyleMessageReceived(Logger& logger, pitlune::EDrivingStyle drivingStyle, const TCar& car) {
        logger.Log(base::Format("Received {0} from {1} Speed {2}", "SetDrivingStyle", car.ToString(),
                                pitlune::ToString(drivingStyle)));
    }

    static void LogDebugDisableCollisionBreakdownsMessageReceived(Logger& logger);

    // ---- Teams, stats and loadouts ----

    static void LogPlayerScore(Logger& logger, std::string_view playerID, const pitlune::CarStats& playerStats);
    static void LogTeamScores(Logger& logger, std::string_view playerOneID, const pitlune::CarStats& playerOneCarStats,
                              std::string_view playerTwoID, const pitlune::CarStats& playerTwoCarStats);
    static void LogTeamCarStats(Logger& logger, pitlune::Team team, std::string_view playerID,
                                const pitlune::CarStats& carStats);
    static void LogPlayerLoadouts(Logger& logger, pitlune::Team team, std::string_view playerID,
                                  const pitlune::TeamLoadoutData& teamLoadoutData);
    static void LogEquippedDrivers(Logger& logger, pitlune::Team team, std::string_view playerID,
                                   const pitlune::TeamLoadoutData& teamLoadoutData);
    static void LogEquippedComponents(Logger& logger, pitlune::Team team, std::string_view playerID,
                                      const pitlune::TeamLoadoutData& teamLoadoutData);
    static void LogDriverStats(Logger& logger, std::string_view playerID, const pitlune::DriverStats& driverStats,
                               int32_t driverNumber);
    // One line per player; an empty slot prints "[Null]", a boost owned 0 times nothing.
    static void LogPlayerBoosts(Logger& logger,
                                const std::vector<std::vector<std::shared_ptr<pitlune::BoostRaceData>>>& matchBoosts);

    // ---- Texts the lines are built from ----

    static std::string NormalisedCarStatsLogText(const pitlune::NormalisedCarStats& stats);
    static std::string CarPerformanceCacheLogText(const pitlune::CarPerformanceCache& cache);
    static std::string DriverStatsLogText(const pitlune::DriverStats& driverStats, int32_t driverIndex);
    static std::string DrsCarPerformanceBoostText(const std::string& carText, std::string_view boostLocation,
                                                  const pitlune::CarPerformanceCache& originalPerformanceCache,
                                                  const pitlune::CarPerformanceCache& boostedPerformanceCache);

private:
    // An enumeration value by its member name: through the race data model's name tables, or
    // the value's own text form.
    template <typename E>
    static std::string NameOf(E value) {
        if constexpr (requires { pitlune::ToString(value); }) {
            return std::string(pitlune::ToString(value));
        } else {
            return base::FormatValue(value);
        }
    }

    static std::string_view RaceEndState(int32_t possibleDisconnectedTeamIndex, int32_t teamIndex) {
        return possibleDisconnectedTeamIndex == teamIndex ? k_disconnectedRaceEndState : k_normalRaceEndState;
    }
};

}  // namespace QZSimulation::Helpers
