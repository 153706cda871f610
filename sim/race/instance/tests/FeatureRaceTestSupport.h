#pragma once
// Stand-ins for the challenge runners' tests: a car whose rank, grid place, best lap, pit-lane
// state and defences a test sets directly, and a car manager over it (ranks are whatever the
// cars say).

#include "sim/cars/SharedRaceState.h"
#include "sim/race/CarManager.h"
#include "sim/race/ICar.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>

namespace QZSimulation::testing {

class FakeCar final : public ICar {
public:
    FakeCar(int32_t carIndex, int32_t teamIndex, pitlune::Team team, int32_t driverIndex)
        : m_carIndex(carIndex), m_teamIndex(teamIndex), m_team(team), m_driverIndex(driverIndex) {}

    int32_t CarIndex() const override { return m_carIndex; }
    int32_t DriverIndex() const override { return m_driverIndex; }
    int32_t RaceRank() const override { return Rank; }
    void SetRaceRank(int32_t rank) override { Rank = rank; }
    int32_t Score() const override { return 0; }
    int32_t QualifyingRank() const override { return GridRank; }
    void SetQualifyingRank(int32_t rank) override { GridRank = rank; }
    pitlune::Team Team() const override { return m_team; }
    int32_t TeamIndex() const override { return m_teamIndex; }
    float TrackDistance() const override { return 0.0f; }
    bool PittingThisLap() const override { return false; }
    pitlune::ECarType Type() const override {
        return m_team == pitlune::Team::Safety ? pitlune::ECarType::SafetyCar : pitlune::ECarType::AI;
    }
    float LapProgress() const override { return 0.0f; }
    bool FinishedRace() const override { return false; }
    bool RemovedFromTrack() const override { return false; }
    bool IsSafetyCar() const override { return m_team == pitlune::Team::Safety; }
    float BestLapTime() const override { return BestLap; }
    bool IsInOrHeadingForPitLane() const { return HeadingForPits; }

    int32_t Rank = 0;
    int32_t GridRank = 0;
    float BestLap = 0.0f;
    bool HeadingForPits = false;
    struct {
        struct {
            int32_t DefendDuelsWon = 0;
        } Duel;
    } CarMetrics;

private:
    int32_t m_carIndex;
    int32_t m_teamIndex;
    pitlune::Team m_team;
    int32_t m_driverIndex;
};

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
                auto car = std::make_shared<FakeCar>(index, team, slot, driver);
                car->Rank = index;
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
