#pragma once
// A car's planned incidents and its retirement. The car factory schedules a crash sector or a
// breakdown sector; the car reports every completed sector, and from its crash sector on the
// car tries to crash (the first wall or car it touches retires it). A crashed car is removed
// from the track 15 s later; a car stuck for 15 s counts as crashed. Car-collision impulses
// are summed for the race's statistics.

#include "base/Determinism.h"
#include "base/Event.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation {

class CarCrashBehaviour {
public:
    static constexpr int32_t k_defaultCrashSectorValue = -1;
    static constexpr int32_t k_defaultBreakdownSectorValue = -1;
    static constexpr float k_timeToRemoveRetiredCars = 15.0f;
    static constexpr float k_timeToCrashStuckCars = 15.0f;

    base::Event<> OnCarRemovedFromTrack;
    base::Event<pitlune::ECrashType> OnCarCrashed;

    float TotalCollisionImpulse = 0.0f;
    int32_t TotalCollisionImpulseInputs = 0;
    pitlune::ERetiredState RetiredState = pitlune::ERetiredState::None;
    bool IsReadyToCrash = false;
    bool IsReadyToBreakdown = false;

    void ScheduleCrash(int32_t sector, int32_t maxSector, int32_t leaderSectors);
    void ResetCrashSchedule();
    void ScheduleBreakdown(int32_t sector) { m_breakdownOnSector = sector; }
    void ResetBreakdownSchedule() { m_breakdownOnSector = k_defaultBreakdownSectorValue; }

    bool IsSetToCrash() const { return m_crashOnSector != k_defaultCrashSectorValue; }
    bool IsSetToBreakdown() const { return m_breakdownOnSector != k_defaultBreakdownSectorValue; }
    bool HasCrashed() const { return RetiredState != pitlune::ERetiredState::None; }
    // Laps are counted from 1; a car without a schedule gives 0.
    int32_t LapToCrash() const { return LapOfSector(m_crashOnSector); }
    int32_t LapToBreakdown() const { return LapOfSector(m_breakdownOnSector); }
    int32_t CrashOnSector() const { return m_crashOnSector; }
    int32_t BreakdownOnSector() const { return m_breakdownOnSector; }
    float MeanCollisionImpulse() const;

    void UpdateCrashIntention(int32_t sectorsCompleted, int32_t leaderSectorsCompleted);
    void UpdateBreakdownIntention(int32_t sectorsCompleted);

    void Crash(pitlune::ECrashType crashType);
    void RemoveFromTrack();
    void UpdateTrackRemoval(float dt);
    void UpdateStuck(bool isStuck, float dt);
    // The impulse keeps its sign: car-collision impulses are zero or negative.
    void AddImpulse(float magnitude);
    void ResetRetiredState();
    void ReconcileState(pitlune::ERetiredState state) { RetiredState = state; }
    int32_t GetCrashSectorDelta(int32_t sectorsCompleted) const { return sectorsCompleted - m_crashOnSector; }

    float TimeSpentRetiredOnTrack() const { return m_timeSpentRetiredOnTrack; }
    float TimeSpentStuck() const { return m_timeSpentStuck; }

private:
    static int32_t LapOfSector(int32_t sector);

    float m_timeSpentRetiredOnTrack = 0.0f;
    float m_timeSpentStuck = 0.0f;
    int32_t m_crashOnSector = k_defaultCrashSectorValue;
    int32_t m_maxSectorToCrash = 0;
    int32_t m_completedSectorsByRaceLeaderWhereNoMoreCrashesOccur = 0;
    int32_t m_breakdownOnSector = k_defaultBreakdownSectorValue;
};

}  // namespace QZSimulation
