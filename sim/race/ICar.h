#pragma once
// The race core's read side of a car: what the car manager, the team records and the race
// modes need of every car, whichever car type (the simulated car, the phone's drawn car)
// implements it.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation {

class ICar {
public:
    virtual ~ICar() = default;

    virtual int32_t CarIndex() const = 0;
    virtual int32_t DriverIndex() const = 0;
    virtual int32_t RaceRank() const = 0;  // 1 = leader
    virtual void SetRaceRank(int32_t rank) = 0;
    virtual int32_t Score() const = 0;
    virtual int32_t QualifyingRank() const = 0;
    virtual void SetQualifyingRank(int32_t rank) = 0;
    virtual pitlune::Team Team() const = 0;
    virtual int32_t TeamIndex() const = 0;
    virtual float TrackDistance() const = 0;
    virtual bool PittingThisLap() const = 0;
    virtual pitlune::ECarType Type() const = 0;
    virtual float LapProgress() const = 0;
    virtual bool FinishedRace() const = 0;
    virtual bool RemovedFromTrack() const = 0;
    virtual bool IsSafetyCar() const = 0;
    virtual float BestLapTime() const = 0;  // seconds; 0 until the car has completed a lap
};

}  // namespace QZSimulation
