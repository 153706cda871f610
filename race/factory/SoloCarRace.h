#pragma once
// One car alone on a track, for measurements: the player's car with the season's best cards
// (no buffs), set up on the grid of the given race state and ready to be stepped by a tool.

#include "base/Determinism.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/HDebugWrapper.h"
#include "sim/race/QZServerRaceInitializationObject.h"

#include <memory>

namespace QZSimulation {

class SoloCarRace {
public:
    // The init object's rules and layout are required; the race state is shared with the car.
    SoloCarRace(const QZServerRaceInitializationObject& init, std::shared_ptr<SharedRaceState> raceState);
    SoloCarRace(const SoloCarRace&) = delete;
    SoloCarRace& operator=(const SoloCarRace&) = delete;

    ServerCar& Car() const { return *m_car; }
    ServerCarManager& CarManager() const { return *m_carManager; }

private:
    std::shared_ptr<pitlune::HDebugWrapper> m_logger;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<ServerCar> m_car;
};

}  // namespace QZSimulation
