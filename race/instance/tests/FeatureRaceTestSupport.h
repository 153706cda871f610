#pragma once
// Stand-ins for the challenge runners' tests: a car manager over stand-in cars (ranks are
// whatever the cars say) and a race state.

#include "sim/cars/SharedRaceState.h"
#include "sim/race/CarManager.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/testing/FakeCar.h"

#include <cstdint>
#include <memory>

namespace QZSimulation::testing {

// Car 0 the safety car, then `teams` teams of `carsPerTeam` cars in team-index order (team 0
// the player, 1 the rival, then AI slots); every car ranked by its index at first.
class FakeCarManager final : public CarManager<FakeCar> {
public:
    FakeCarManager(int32_t teams, int32_t carsPerTeam) {
        RegisterCar(std::make_shared<FakeCar>(0, -1, pitlune::Team::Safety, 0));
        int32_t index = 1;
        for (int32_t team = 0; team < teams; ++team) {
            const auto slot = static_cast<pitlune::Team>(team);  // Player, Rival, AITeam1, ...
            for (int32_t driver = 0; driver < carsPerTeam; ++driver, ++index) {
                auto car = std::make_shared<FakeCar>(index, team, slot, driver, index);
                car->GridRank = index;
                RegisterCar(std::move(car));
            }
        }
        SetUpTeams();
    }

    FakeCar& Car(int32_t carIndex) const { return *GetCar(carIndex); }
    // Puts the car at the rank and moves the others up or down, as a pass does.
    void MoveTo(int32_t carIndex, int32_t rank) const {
        FakeCar& moved = Car(carIndex);
        const int32_t from = moved.Rank;
        for (const auto& car : AllCars()) {
            if (car->IsSafetyCar() || car.get() == &moved) continue;
            if (rank < from && car->Rank >= rank && car->Rank < from) car->Rank += 1;
            if (rank > from && car->Rank <= rank && car->Rank > from) car->Rank -= 1;
        }
        moved.Rank = rank;
    }
};

inline std::shared_ptr<SharedRaceState> MakeRaceState(int32_t seed = 7) {
    return std::make_shared<SharedRaceState>(seed, 0.5f, "", "", 0.0f);
}

}  // namespace QZSimulation::testing
