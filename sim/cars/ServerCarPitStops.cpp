// The car's pit bay and stop: the pit flag, the bay, the pit state.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

using pitlune::EPitState;

void ServerCar::SetPittingThisLap(bool value) {
    if (value == m_doPitStop) return;
    m_doPitStop = value;
    RebuildRacingLine(NextSpan());
}

void ServerCar::AssignPitStop() {
    m_pitStopType = AITrackPoint::GetTeamPitType(IsSafetyCar(), m_teamIndex);
    m_pitStopTrackPoint = &layout().GetPitBayPoint(m_pitStopType, m_pitStopPointIndex);
}

EPitState ServerCar::PitState() const {
    if (m_remainingPitQueueTime > 0.0f) return EPitState::Queueing;
    if (IsBrokenDown() && 0.0f < m_remainingPitTime && m_remainingPitTime < m_currentPitRepairTime) {
        return EPitState::Repairing;
    }
    if (m_remainingPitTime <= m_pitWaitToLeave) return EPitState::None;
    if (m_nextPitTyres != pitlune::ETyreType::None) return EPitState::TyreChange;
    return IsSafetyCar() ? EPitState::TyreChange : EPitState::None;
}

}  // namespace QZSimulation
