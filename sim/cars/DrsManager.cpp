/*
 * Applies the rules' chosen starting cool-down to the cars' DRS timers and logs which policy was
 * used. The manager keeps no progress between calls: the strategy is read from the rules on each
 * call and the timers live on the cars. Variable and fixed cool-downs write timers, while the
 * other two strategies only log.
 */
#include "sim/cars/DrsManager.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/race/MinMaxFloat.h"

namespace QZSimulation {

using pitlune::DrsStartCooldownStrategy;

DrsManager::DrsManager(std::shared_ptr<const pitlune::GameRules> gameRules,
                       ServerCarManager& carManager, std::shared_ptr<Logger> logger)
    : m_gameRules(std::move(gameRules)), m_carManager(carManager), m_logger(std::move(logger)) {
    // The members are tested because the parameters were emptied by the moves above.
    if (!m_gameRules) throw base::ArgumentNullException("gameRules");
    if (!m_logger) throw base::ArgumentNullException("logger");
}

bool DrsManager::TryPutAllCarsWithOnCooldown() {
    const pitlune::DrsConfig& config = m_gameRules->DrsConfig;
    if (config.FeatureState == pitlune::DrsFeatureState::Disabled) return false;
    const pitlune::DrsActivationConfig& activation = config.ActivationConfig;
    const pitlune::DrsRaceStartConfig& start = activation.RaceStartConfig;
    switch (start.InitialCooldownStrategy) {
        // Timers are left as they stand, not reset to zero.
        case DrsStartCooldownStrategy::None:
            m_logger->Log("DRS Initial Cooldown: None - Cars starting with no cooldown restrictions");
            return true;
        case DrsStartCooldownStrategy::Cooldown: {
            const pitlune::MinMaxFloat& cooldown = pitlune::RequireRange(activation.CoolDown);
            std::string line = base::Format(
                "DRS Initial Cooldown: Variable Cooldown - Based on car DRS scale ({0:F2}s-{1:F2}s). ", cooldown.Min,
                cooldown.Max);
            line += "\n";
            for (const auto& car : m_carManager.ExceptSafety()) {
                // Cars without the stat keep their present timers; the fixed cool-down below makes
                // no such exception.
                if (!car->HasDrsStat()) continue;
                const float seconds = cooldown.Get(car->DrsScale());
                // Current and maximum start equal, so the cool-down begins at its full length.
                car->DrsTimers.CooldownCurrent = seconds;
                car->DrsTimers.CooldownMax = seconds;
                // Only the log line is limited to players and rivals; the timers above are set for
                // the others too.
                if (car->IsPlayerOrRival()) line += base::Format("Car {0}: Cooldown = {1:F2}s; ", *car, seconds);
            }
            m_logger->Log(line);
            return true;
        }
        case DrsStartCooldownStrategy::FixedCooldown:
            for (const auto& car : m_carManager.ExceptSafety()) {
                car->DrsTimers.CooldownCurrent = start.InitialTimerCooldown;
                car->DrsTimers.CooldownMax = start.InitialTimerCooldown;
            }
            m_logger->Log(base::Format("DRS Initial Cooldown: Fixed Cooldown - All cars starting with {0:F2}s cooldown",
                                       start.InitialTimerCooldown));
            return true;
        case DrsStartCooldownStrategy::CompletedLaps:
            m_logger->Log(base::Format("DRS Initial Cooldown: CompletedLaps - DRS will be available after {0} lap(s)",
                                       start.NumberOfCompletedLaps));
            return true;
    }
    // Each case returns, so only a value outside the listed strategies gets here. The exception is
    // built for its message alone and never thrown; the caller sees false.
    const base::ArgumentOutOfRangeException error("InitialCooldownStrategy", "Unknown cooldown strategy");
    m_logger->LogError(base::Format("DRS Initial Cooldown: ERROR - {0}", error.what()));
    return false;
}

}  // namespace QZSimulation
