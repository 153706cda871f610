/*
 * Builds a car manager that holds a single player car, after refusing a missing rule set, layout
 * or race state, then takes it through registration, team set-up and race set-up in that order.
 */
#include "race/factory/SoloCarRace.h"

#include "base/Exceptions.h"
#include "sim/cars/ServerCarFactory.h"

namespace QZSimulation {

SoloCarRace::SoloCarRace(const QZServerRaceInitializationObject& init, std::shared_ptr<SharedRaceState> raceState)
    : m_logger(std::make_shared<pitlune::HDebugWrapper>()) {
    if (!init.gameRules) throw base::ArgumentException("Rules have not been assigned in constructor");
    if (!init.layout) throw base::ArgumentException("A solo car needs a track layout");
    if (!raceState) throw base::ArgumentNullException("raceState");
    m_carManager = std::make_shared<ServerCarManager>(m_logger);
    const ServerCar::CarIdentity identity(pitlune::ECarType::Player, pitlune::Team::Player, "", 1, 0, 1);
    // The race state is moved into this call, so its null check comes first and raceState must not
    // be read afterwards.
    m_car = std::make_shared<ServerCar>(identity, std::move(raceState), m_carManager.get(), init.gameRules,
                                        init.gameRules->CreateMaximumLoadoutForSeason(false), init.layout,
                                        m_logger);
    m_carManager->RegisterCar(m_car);
    m_carManager->SetUpTeams();
    m_carManager->SetupRace();
}

}  // namespace QZSimulation
