/*
 * Builds one race's duel manager and race director over the same car manager, shared state and
 * rules, then steps the duels and a caller-supplied manipulator on update. Creating cars and
 * wrapping the logger are static, so both work before an instance exists.
 */
#include "sim/race/instance/RaceCarSystems.h"

#include "base/Exceptions.h"
#include "sim/cars/ServerCarFactory.h"
#include "sim/race/DisabledRaceManipulator.h"

namespace QZSimulation {

RaceCarSystems::RaceCarSystems(std::shared_ptr<ServerCarManager> cars, std::shared_ptr<SharedRaceState> raceState,
                               std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<Logger> logger)
    : m_cars(std::move(cars)) {
    // Tests m_cars because the cars parameter was already moved from and is empty here.
    if (!m_cars || !raceState || !rules || !logger) throw base::ArgumentNullException();
    // Takes copies, and must stay ahead of the director, whose construction moves rules, raceState
    // and logger away.
    m_duels = std::make_unique<DuelManager>(rules, m_cars, raceState, logger);
    m_director = std::make_unique<RaceDirector>(std::move(rules), m_cars, std::move(raceState),
                                                std::make_shared<pitlune::DisabledRaceManipulatorOf<ServerCar>>(),
                                                std::move(logger));
}

ServerCar::Logger RaceCarSystems::CarLogger(std::shared_ptr<Logger> logger) {
    return ServerCarFactory::CarLogger(std::move(logger));
}

// ---- Building the cars ----

std::vector<RaceCarSystems::CarPtr> RaceCarSystems::CreateCars(const QZServerRaceInitializationObject& init,
                                                                const std::shared_ptr<SharedRaceState>& raceState,
                                                                ServerCarManager& cars,
                                                                const std::shared_ptr<Logger>& logger) {
    // The factory is a temporary that ends with this call; only the returned cars outlive it.
    return ServerCarFactory(init, raceState, cars, logger).CreateCars();
}

// ---- Race director ----

void RaceCarSystems::UpdateRaceDirector(float dt, pitlune::IRaceManipulator& raceManipulator) {
    m_duels->Update(dt);
    // Steps the caller's manipulator with the same dt, not the disabled one handed to m_director.
    raceManipulator.Update(dt);
}

}  // namespace QZSimulation
