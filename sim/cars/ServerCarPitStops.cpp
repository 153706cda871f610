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

// Returns early when the flag is unchanged, which spares a rebuild. The flag has to be stored
// first, because RebuildRacingLine reads it when it asks the layout for each following span.
void ServerCar::SetPittingThisLap(bool value) {
    if (value == m_pit.DoPitStop) return;
    m_pit.DoPitStop = value;
    RebuildRacingLine(NextSpan());
}

// The type is chosen first because the bay lookup needs it; HandlePassingSpan later compares it
// with track point types to start the stop.
void ServerCar::AssignPitStop() {
    m_pit.StopType = AITrackPoint::GetTeamPitType(IsSafetyCar(), m_teamIndex);
    m_pit.StopTrackPoint = &layout().GetPitBayPoint(m_pit.StopType, m_pit.StopPointIndex);
}

// A request for None is refused once the car is in the pit lane, while a compound is still
// accepted there and during queueing. Once the state is TyreChange or Repairing, both are refused.
bool ServerCar::CanSetPitState(ETyreType tyreType) const {
    if (Retired() || m_progress.FinishedRace) return false;
    if (tyreType == ETyreType::None && InPitLane) return false;
    const EPitState state = PitState();
    return state != EPitState::TyreChange && state != EPitState::Repairing;
}

// The wait is a copy of the teammate's timer at this moment, so UpdatePitTimers calls this again
// while that stop lasts, to follow a hold that lengthens it.
void ServerCar::WaitBehindPittingCar(const ServerCar& other) {
    m_pit.RemainingQueueTime = other.m_pit.RemainingTime + k_endOfPitQueueDelay;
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
        // Subtracting a tick from the largest float leaves it unchanged, so this stop does not run
        // out by itself. DoPitStop also stays set, because the return comes before it is cleared.
        m_pit.RemainingTime = std::numeric_limits<float>::max();
        return;
    }

    SetPittingThisLap(false);
    const PitTimeCalculator& times = PitTimes();
    const float changeTime = GetPitTyreChangeTime();
    const bool repairing = IsBrokenDown();
    const float repairTime = repairing ? times.GetBreakdownRepairPenaltyConstant() : 0.0f;
    const float stopTime = changeTime + repairTime;
    // A best time of zero means that no stop has been timed yet, so the first one is taken
    // whatever its length.
    if (HMathf::Approximately(m_pit.BestStopTime, 0.0f) || stopTime < m_pit.BestStopTime) m_pit.BestStopTime = stopTime;

    const float timeWarp = rules().TimeWarp;
    // BestStopTime keeps real seconds, while these two timers are scaled by the time warp. A 2.5 s
    // change, a 3 s repair and a TimeWarp of 2 give a RemainingTime of 11 and a CurrentRepairTime
    // of 6, so with a compound requested PitState reports TyreChange down to 6 and Repairing below
    // it.
    m_pit.CurrentRepairTime = repairTime * timeWarp;
    m_pit.RemainingTime = stopTime * timeWarp;

    if (m_type == ECarType::Player || m_type == ECarType::AIBot) {
        const std::string repair =
            repairing ? base::Format("repair breakdown duration: {0:N3}s", repairTime) : std::string("no repair");
        LogInfo(base::Format("{0} tyre change (tyre {1}) will take: {2:N3}s + ", *this, m_pit.NextTyres, changeTime) +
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
    // Guards the division below against zero and a flipped sign. A modifier of 3 with a maximum of
    // 5 gives 0.6.
    if (maxValue < 1) {
        LogError(base::Format("[{0}]> Invalid PitStopTime boost max value! Max = {1}", *this, maxValue));
        return 0.0f;
    }
    const float modifier = static_cast<float>(m_boost->GetStatModifier(pitlune::ECarStat::PitStopTime));
    return modifier / static_cast<float>(maxValue);
}

// True in a tick that crosses the mark: with 0.12 s left and a tick of 0.05 s, 0.12 has not
// reached 0.1 but 0.07 is past it.
bool ServerCar::WillChangeTyresThisTick(float dt) const {
    return m_pit.RemainingTime >= k_timeFromEndOfPitToSwapTyres &&
           m_pit.RemainingTime - dt < k_timeFromEndOfPitToSwapTyres;
}

void ServerCar::ApplyPitStopChanges() {
    // A stop made before the first sector of a lap is complete is booked on the lap before: sector
    // 0 of lap 5 is recorded as lap 4.
    const int32_t lap = m_progress.CurrentSectorInLap == 0 ? m_progress.CurrentLap - 1 : m_progress.CurrentLap;
    if (m_pit.NextTyres != ETyreType::None) {
        m_pit.TyreChangeRecords.emplace_back(m_pit.NextTyres, lap);
        CurrentTyres = m_pit.NextTyres;
        m_pit.NextTyres = ETyreType::None;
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
        m_breakdown.PowerReductionFactor = 1.0f;
        m_pit.RepairCount += 1;
        m_breakdown.State = EBreakdownState::CantBreakDown;
    }

    ApplyBoost();
    m_pit.NumPitStops += 1;
}

void ServerCar::UpdatePitStopTimer(float dt) {
    // A held car stays in its bay until the hold runs out.
    m_pit.RemainingTime = HMathf::Max(m_pit.RemainingTime - dt, m_pit.WaitToLeave);
}

void ServerCar::UpdatePitQueueTimer(float dt) {
    m_pit.RemainingQueueTime = HMathf::Max(0.0f, m_pit.RemainingQueueTime - dt);
}

// The stop timer has priority, and the queue timer runs only when no stop is in progress. A held
// car's RemainingTime can be lifted back to 0.1 and cross the swap mark again; NextTyres, cleared
// by the first swap, keeps the work from being done twice.
void ServerCar::UpdatePitTimers(float dt) {
    if (m_pit.RemainingTime > 0.0f) {
        // Tyres are swapped 0.1 s before the end of the stop.
        if (WillChangeTyresThisTick(dt) && m_pit.NextTyres != ETyreType::None) ApplyPitStopChanges();
        UpdatePitStopTimer(dt);
    } else if (m_pit.RemainingQueueTime > 0.0f) {
        const ServerCar* teammate = TeammateCar();
        if (teammate != nullptr && teammate->m_pit.RemainingTime > 0.0f) WaitBehindPittingCar(*teammate);
        // StartPitting sets RemainingTime, so the next tick takes the branch above.
        if (WillStopQueueingThisTick(dt)) StartPitting();
        UpdatePitQueueTimer(dt);
    }
    // The hold shrinks after the stop timer was clamped against it, so it lapses unless
    // PreventCarPullingOutOfPit renews it.
    m_pit.WaitToLeave = HMathf::Max(0.0f, m_pit.WaitToLeave - dt);
}

const PitTimeCalculator& ServerCar::PitTimes() const {
    if (!m_pitTimeCalculator) throw base::NullReferenceException();
    return *m_pitTimeCalculator;
}

// The order of the tests matters: queueing hides the rest, and a repair is reported before the
// hold is looked at.
EPitState ServerCar::PitState() const {
    if (m_pit.RemainingQueueTime > 0.0f) return EPitState::Queueing;
    if (IsBrokenDown() && 0.0f < m_pit.RemainingTime && m_pit.RemainingTime < m_pit.CurrentRepairTime) {
        return EPitState::Repairing;
    }
    if (m_pit.RemainingTime <= m_pit.WaitToLeave) return EPitState::None;
    if (m_pit.NextTyres != ETyreType::None) return EPitState::TyreChange;
    return IsSafetyCar() ? EPitState::TyreChange : EPitState::None;
}

}  // namespace QZSimulation
