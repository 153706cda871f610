// The car's pit stop: the pit flag, the bay, queueing behind the teammate, the stop and its
// timing, the work done 0.1 s before its end, and the pit state sent in ticks.

#include "base/Format.h"
#include "sim/cars/PitTimeCalculator.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "base/Exceptions.h"

#include <limits>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

using pitlune::ECarType;
using pitlune::EPitState;
using pitlune::ETyreType;

void ServerCar::SetPittingThisLap(bool value) {
    if (value == m_doPitStop) return;
    m_doPitStop = value;
    RebuildRacingLine(NextSpan());
}

void ServerCar::AssignPitStop() {
    m_pitStopType = AITrackPoint::GetTeamPitType(IsSafetyCar(), m_teamIndex);
    m_pitStopTrackPoint = &layout().GetPitBayPoint(m_pitStopType, m_pitStopPointIndex);
}

bool ServerCar::CanSetPitState(ETyreType tyreType) const {
    if (Retired() || m_finishedRace) return false;
    if (tyreType == ETyreType::None && InPitLane) return false;
    const EPitState state = PitState();
    return state != EPitState::TyreChange && state != EPitState::Repairing;
}

void ServerCar::WaitBehindPittingCar(const ServerCar& other) {
    m_remainingPitQueueTime = other.m_remainingPitTime + k_endOfPitQueueDelay;
}

void ServerCar::StartQueuing() {
    ServerCar* teammate = TeammateCar();
    if (teammate == nullptr) throw base::NullReferenceException();
    WaitBehindPittingCar(*teammate);
    // An AI car waits in the bay itself; the others wait just before it.
    if (m_type == ECarType::AI) {
        TeleportToTeamPits();
    } else {
        TeleportToTeamPitsWaiting();
    }
}

void ServerCar::StartPitting() {
    TeleportToTeamPits();
    m_hardStop = true;
    if (IsSafetyCar()) {
        m_remainingPitTime = std::numeric_limits<float>::max();
        return;
    }

    SetPittingThisLap(false);
    const PitTimeCalculator& times = PitTimes();
    const float changeTime = GetPitTyreChangeTime();
    const bool repairing = IsBrokenDown();
    const float repairTime = repairing ? times.GetBreakdownRepairPenaltyConstant() : 0.0f;
    const float stopTime = changeTime + repairTime;
    if (HMathf::Approximately(m_bestPitStopTime, 0.0f) || stopTime < m_bestPitStopTime) m_bestPitStopTime = stopTime;

    const float timeWarp = rules().TimeWarp;
    m_currentPitRepairTime = repairTime * timeWarp;
    m_remainingPitTime = stopTime * timeWarp;

    if (m_type == ECarType::Player || m_type == ECarType::AIBot) {
        const std::string repair =
            repairing ? base::Format("repair breakdown duration: {0:N3}s", repairTime) : std::string("no repair");
        LogInfo(base::Format("{0} tyre change (tyre {1}) will take: {2:N3}s + ", *this, m_nextPitTyres, changeTime) +
                base::Format("{0} = {1:N3}s in real time (shown in UI)", repair, stopTime));
    }
}

float ServerCar::GetPitTyreChangeTime() const {
    const float performanceFactor = GetCurrentPerformanceFactor();
    const float boostScale = PitStopBoostScale();
    return PitTimes().GetPitTyreChangeTime(performanceFactor, boostScale);
}

float ServerCar::PitStopBoostScale() const {
    if (!m_boost || !m_boost->IsActive()) return 0.0f;
    const int32_t maxValue = rules().BoostsSettings.PitStopTimeMaxBoostValue;
    if (maxValue < 1) {
        LogError(base::Format("[{0}]> Invalid PitStopTime boost max value! Max = {1}", *this, maxValue));
        return 0.0f;
    }
    const float modifier = static_cast<float>(m_boost->GetStatModifier(pitlune::ECarStat::PitStopTime));
    return modifier / static_cast<float>(maxValue);
}

bool ServerCar::WillChangeTyresThisTick(float dt) const {
    return m_remainingPitTime >= k_timeFromEndOfPitToSwapTyres &&
           m_remainingPitTime - dt < k_timeFromEndOfPitToSwapTyres;
}

void ServerCar::ApplyPitStopChanges() {
    const int32_t lap = m_currentSectorInLap == 0 ? m_currentLap - 1 : m_currentLap;
    if (m_nextPitTyres != ETyreType::None) {
        m_tyreChangeRecords.emplace_back(m_nextPitTyres, lap);
        CurrentTyres = m_nextPitTyres;
        m_nextPitTyres = ETyreType::None;
    } else {
        // No fitting is recorded: a record without a compound cannot be counted in the result.
        LogError(base::Format(
            "Player {0} is trying to set current tyres to {1}! Ignoring this tyre change but continuing with pit changes...",
            m_playerId, ETyreType::None));
    }

    TyreCondition = 1.0f;
    CrashBehaviour.ResetRetiredState();
    if (rules().PowerUnitSettings.RechargeBatteryAtPitstop) PowerUnitBattery = 1.0f;

    if (IsBrokenDown()) {
        m_powerReductionFactor = 1.0f;
        PitRepairCount += 1;
        m_breakdownState = EBreakdownState::CantBreakDown;
    }

    ApplyBoost();
    m_numPitStops += 1;
}

void ServerCar::UpdatePitStopTimer(float dt) {
    // A held car stays in its bay until the hold runs out.
    m_remainingPitTime = HMathf::Max(m_remainingPitTime - dt, m_pitWaitToLeave);
}

void ServerCar::UpdatePitQueueTimer(float dt) {
    m_remainingPitQueueTime = HMathf::Max(0.0f, m_remainingPitQueueTime - dt);
}

void ServerCar::UpdatePitTimers(float dt) {
    if (m_remainingPitTime > 0.0f) {
        // Tyres are swapped 0.1 s before the end of the stop.
        if (WillChangeTyresThisTick(dt) && m_nextPitTyres != ETyreType::None) ApplyPitStopChanges();
        UpdatePitStopTimer(dt);
    } else if (m_remainingPitQueueTime > 0.0f) {
        const ServerCar* teammate = TeammateCar();
        if (teammate != nullptr && teammate->m_remainingPitTime > 0.0f) WaitBehindPittingCar(*teammate);
        if (WillStopQueueingThisTick(dt)) StartPitting();
        UpdatePitQueueTimer(dt);
    }
    m_pitWaitToLeave = HMathf::Max(0.0f, m_pitWaitToLeave - dt);
}

const PitTimeCalculator& ServerCar::PitTimes() const {
    if (!m_pitTimeCalculator) throw base::NullReferenceException();
    return *m_pitTimeCalculator;
}

EPitState ServerCar::PitState() const {
    if (m_remainingPitQueueTime > 0.0f) return EPitState::Queueing;
    if (IsBrokenDown() && 0.0f < m_remainingPitTime && m_remainingPitTime < m_currentPitRepairTime) {
        return EPitState::Repairing;
    }
    if (m_remainingPitTime <= m_pitWaitToLeave) return EPitState::None;
    if (m_nextPitTyres != ETyreType::None) return EPitState::TyreChange;
    return IsSafetyCar() ? EPitState::TyreChange : EPitState::None;
}

}  // namespace QZSimulation
