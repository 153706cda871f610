#pragma once
// The client race's cars: the race core's car collection over client cars, with the look-ups
// the race's handlers and the HUD make by player, rival and rank. Main thread only.

#include "base/Determinism.h"
#include "race/live/scene/ClientCar.h"
#include "sim/race/CarManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

class ClientCarManager final : public CarManager<ClientCar> {
public:
    ClientCarManager() = default;

    // The teams, then the array the rank look-ups walk.
    void SetUpTeams() override;
    // The car at a car index, or null for an index the race does not hold.
    ClientCar* TryGetCar(int32_t carIndex) const;
    ClientCar* GetLocalPlayerCar(int32_t driverIndex) const;
    ClientCar* GetRivalCar(int32_t driverIndex) const;
    // The first car whose latest fast-tick rank is `rank`; allocates nothing.
    ClientCar* GetCarAtRaceRankNonAlloc(int32_t rank) const;
    // Race cars by best qualifying lap (ties: further round the lap first); the i-th gets race
    // and qualifying rank i.
    void UpdateQualifyRanks();

private:
    std::vector<ClientCar*> m_carsArray;
    std::vector<ClientCar*> m_rankScratch;
};

}  // namespace QZSimulation
