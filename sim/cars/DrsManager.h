#pragma once
// The race-start policy of the drag-reduction system: when the race proper begins, every car
// but the safety car starts with no cool-down, a cool-down by its DRS scale, a fixed cool-down,
// or (by its activation lap) none until it has completed the rules' number of laps.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/GameRules.h"

#include <memory>

namespace QZSimulation {

class DrsManager {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    // None of the collaborators may be absent. The car manager is the race's: it outlives this.
    DrsManager(std::shared_ptr<const pitlune::GameRules> gameRules, ServerCarManager& carManager,
               std::shared_ptr<Logger> logger);

    // False when the system is disabled or the rules name an unknown strategy (logged as an
    // error); true once the policy is applied and logged.
    bool TryPutAllCarsWithOnCooldown();

private:
    std::shared_ptr<const pitlune::GameRules> m_gameRules;
    ServerCarManager& m_carManager;
    std::shared_ptr<Logger> m_logger;
};

}  // namespace QZSimulation
