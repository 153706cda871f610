#pragma once
// A stand-in car for tests of the race core and the race modes: its rank, grid place, best lap,
// pit-lane state and defences are plain fields a test sets directly. The safety car is the
// one on team Safety; every other car is an AI car.

#include "sim/race/ICar.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation::testing {

class FakeCar final : public ICar {
public:
    FakeCar(int32_t carIndex, int32_t teamIndex, pitlune::Team team, int32_t driverIndex, int32_t rank = 0)
        : Rank(rank), m_carIndex(carIndex), m_teamIndex(teamIndex), m_team(team), m_driverIndex(driverIndex) {}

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

}  // namespace QZSimulation::testing
