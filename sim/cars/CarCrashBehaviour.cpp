/*
 * Decides from sector counts when a planned crash or breakdown falls due, and takes a car from
 * crashed to removed as time passes. The intention updates only set readiness flags; retirement
 * itself comes from Crash, or from UpdateStuck once the stuck time runs out. Both zero the timer
 * that UpdateTrackRemoval then runs. RetiredState is set before each event fires, so handlers see
 * the new state.
 */
#include "sim/cars/CarCrashBehaviour.h"

namespace QZSimulation {

using pitlune::ECrashType;
using pitlune::ERetiredState;

void CarCrashBehaviour::ScheduleCrash(int32_t sector, int32_t maxSector, int32_t leaderSectors) {
    m_crashOnSector = sector;
    m_maxSectorToCrash = maxSector;
    m_completedSectorsByRaceLeaderWhereNoMoreCrashesOccur = leaderSectors;
}

void CarCrashBehaviour::ResetCrashSchedule() {
    m_crashOnSector = k_defaultCrashSectorValue;
    m_maxSectorToCrash = 0;
    m_completedSectorsByRaceLeaderWhereNoMoreCrashesOccur = 0;
}

float CarCrashBehaviour::MeanCollisionImpulse() const {
    if (TotalCollisionImpulseInputs == 0) return 0.0f;
    return TotalCollisionImpulse / static_cast<float>(TotalCollisionImpulseInputs);
}

void CarCrashBehaviour::UpdateCrashIntention(int32_t sectorsCompleted, int32_t leaderSectorsCompleted) {
    if (HasCrashed()) return;
    // The upper bounds are exclusive: with a crash sector of 5 and a maximum of 8, the car is
    // ready after 5, 6 or 7 completed sectors.
    IsReadyToCrash = IsSetToCrash() && sectorsCompleted >= m_crashOnSector && sectorsCompleted < m_maxSectorToCrash &&
                     leaderSectorsCompleted < m_completedSectorsByRaceLeaderWhereNoMoreCrashesOccur;
}

void CarCrashBehaviour::UpdateBreakdownIntention(int32_t sectorsCompleted) {
    IsReadyToBreakdown = IsSetToBreakdown() && sectorsCompleted >= m_breakdownOnSector;
}

void CarCrashBehaviour::Crash(ECrashType crashType) {
    if (HasCrashed()) return;
    RetiredState = ERetiredState::Crashed;
    m_timeSpentRetiredOnTrack = 0.0f;
    OnCarCrashed.Invoke(crashType);
}

void CarCrashBehaviour::RemoveFromTrack() {
    if (RetiredState == ERetiredState::RemovedFromTrack) return;
    RetiredState = ERetiredState::RemovedFromTrack;
    OnCarRemovedFromTrack.Invoke();
}

void CarCrashBehaviour::UpdateTrackRemoval(float dt) {
    if (RetiredState != ERetiredState::Crashed) return;
    m_timeSpentRetiredOnTrack += dt;
    if (m_timeSpentRetiredOnTrack > k_timeToRemoveRetiredCars) {
        RetiredState = ERetiredState::RemovedFromTrack;
        OnCarRemovedFromTrack.Invoke();
    }
}

void CarCrashBehaviour::UpdateStuck(bool isStuck, float dt) {
    if (isStuck) {
        m_timeSpentStuck += dt;
        if (m_timeSpentStuck > k_timeToCrashStuckCars && !HasCrashed()) {
            RetiredState = ERetiredState::Crashed;
            m_timeSpentRetiredOnTrack = 0.0f;
            OnCarCrashed.Invoke(ECrashType::Stuck);
        }
    } else {
        // Free running drains the time instead of clearing it: 10 s stuck and then 4 s free leaves
        // 6 s, so brief escapes do not restart the count.
        m_timeSpentStuck -= dt;
        if (m_timeSpentStuck < 0.0f) m_timeSpentStuck = 0.0f;
    }
}

void CarCrashBehaviour::AddImpulse(float magnitude) {
    TotalCollisionImpulse += magnitude;
    TotalCollisionImpulseInputs += 1;
}

void CarCrashBehaviour::ResetRetiredState() {
    RetiredState = ERetiredState::None;
    TotalCollisionImpulse = 0.0f;
    TotalCollisionImpulseInputs = 0;
}

int32_t CarCrashBehaviour::LapOfSector(int32_t sector) {
    // Integer division rounds toward zero, so negatives are floored by hand: sector 4 gives lap 2,
    // and the unscheduled -1 gives lap 0 instead of 1.
    const int32_t floorThird = sector >= 0 ? sector / 3 : -((-sector + 2) / 3);
    return floorThird + 1;
}

}  // namespace QZSimulation
