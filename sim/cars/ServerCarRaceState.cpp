// The car's side of the race systems that its driving reads: crash checks on collisions, the
// duel bookkeeping of a duel in progress, the pit bay and pit state, and the driving style.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::EDrivingStyle;
using pitlune::EPitState;

namespace {

constexpr float k_msToKph = 3.6f;
// Below this battery level a car cannot attack.
constexpr float k_minBatteryForAttack = 0.05f;

}  // namespace

// A car without a layout skips the pit lane test and can still collide.
bool ServerCar::IsIgnoringCollisions() const {
    if (DisableBreakdownsAndCollisions || IsSafetyCarActive() || IsSafetyCar() || Retired() || m_finishedRace) {
        return true;
    }
    return m_layout && IsInOrHeadingForPitLane();
}

bool ServerCar::IsTryingToCrash() const { return CrashBehaviour.IsReadyToCrash && !IsIgnoringCollisions(); }

// The crash is carried out before the sector delta is asked for, and nothing changes when
// collisions are ignored.
void ServerCar::CheckCrash(pitlune::ECrashType crashType) {
    if (!IsTryingToCrash()) return;
    CrashBehaviour.Crash(crashType);
    m_crashSectorDelta = CrashBehaviour.GetCrashSectorDelta(m_numberOfSectorsCompleted);
}

void ServerCar::OnCarCrashed(pitlune::ECrashType crashType) {
    LogInfo(base::Format("[Car Crash] {0} in rank {1}, crash type: {2}, crash sector delta = {3}", *this, m_raceRank,
                         crashType, m_crashSectorDelta));
}

float ServerCar::GetBreakdownTyreFriction(float speed) const {
    // Speeds fall into bands of 100 km/h: 70 m/s is 252 km/h and gives band 2. The clamp at 399
    // keeps the index within 0 to 3, so the table needs four entries. Severity then blends from
    // full grip towards the band's factor.
    const int32_t band = HMathf::FloorToInt(HMathf::Clamp(speed * k_msToKph, 0.0f, 399.0f) * 0.01f);
    return HMathf::Lerp(1.0f, m_maxBreakdownGripFactor[static_cast<std::size_t>(band)], m_breakdownCurrentSeverity);
}

void ServerCar::InitDuels() {
    // Must precede the reset of the outcome, because FinishDuel books the old outcome in the
    // metrics. The cooldown it picks is replaced below by the normal one.
    FinishDuel();
    LastDuelOutcome = EDuelOutcome::None;
    ConsecutiveDuelFails = 0;
    m_wasEasyDuelOpponentLastTick = false;
    m_duelCooldownTimer = rules().DuelSettings.DuelCooldown;
}

// The outcome is passed in at the start, so LastDuelOutcome is known while the duel is still
// running; SmoothRacingLine relies on that to make a winning defender block. DebugLastDuelRole
// keeps the role after FinishDuel has cleared DuelRole.
void ServerCar::StartDuel(EDuelRole role, ServerCar* other, EDuelOutcome outcome) {
    DuelRole = role;
    DebugLastDuelRole = role;
    LastDuelOutcome = outcome;
    m_duelOpponent = other;
    const bool won = (role == EDuelRole::Attacker && outcome == EDuelOutcome::AttackWin) ||
                     (role == EDuelRole::Defender && outcome == EDuelOutcome::DefenseWin);
    // Whatever is not a win for this car's role, a timeout included, extends the run of failures.
    ConsecutiveDuelFails = won ? 0 : ConsecutiveDuelFails + 1;
    m_currentDuelDuration = 0.0f;
}

void ServerCar::FinishDuel() {
    // Has to run before the role is cleared, since wins and losses are booked by role.
    UpdateDuelMetrics();
    m_duelOpponent = nullptr;
    DuelRole = EDuelRole::None;
    m_currentDuelDuration = 0.0f;
    ShouldSlowDownForOpponent = false;
    // With DRS open the cooldown comes from the DRS settings instead of the general duel rules.
    m_duelCooldownTimer = IsDrsOpen() ? DrsBuff.Config.DuelConfig.Cooldown : rules().DuelSettings.DuelCooldown;
}

// The duel still reaches the metrics, because the outcome is wiped after FinishDuel has counted
// it.
void ServerCar::CancelDuel() {
    FinishDuel();
    LastDuelOutcome = EDuelOutcome::None;
}

// Books the result from this car's side: an AttackWin is a duel won for an attacker and a duel
// lost for a defender.
void ServerCar::UpdateDuelMetrics() {
    DuelMetrics& duels = CarMetrics.Duel;
    switch (LastDuelOutcome) {
        case EDuelOutcome::AttackWin:
            if (DuelRole == EDuelRole::Attacker) duels.AttackDuelsWon += 1;
            if (DuelRole == EDuelRole::Defender) duels.DefendDuelsLost += 1;
            break;
        case EDuelOutcome::DefenseWin:
            if (DuelRole == EDuelRole::Attacker) duels.AttackDuelsLost += 1;
            if (DuelRole == EDuelRole::Defender) duels.DefendDuelsWon += 1;
            break;
        case EDuelOutcome::Timeout:
            duels.DuelsTimedOut += 1;
            break;
        case EDuelOutcome::Error:
            duels.DuelsWithError += 1;
            break;
        case EDuelOutcome::None:
            break;
    }
}

// Needs DuelRole, so it turns false as soon as FinishDuel has run, even though LastDuelOutcome
// remains.
bool ServerCar::WonDuel() const {
    return (DuelRole == EDuelRole::Attacker && LastDuelOutcome == EDuelOutcome::AttackWin) ||
           (DuelRole == EDuelRole::Defender && LastDuelOutcome == EDuelOutcome::DefenseWin);
}

bool ServerCar::IsEasyToOvertake() const { return Retired() || IsBrokenDown() || TyreCondition <= 0.0f; }

bool ServerCar::IsCarEasyToOvertake(const ServerCar& other) const {
    bool otherShouldPullOver = false;
    // The return value is ignored on purpose of the flag: better tyres alone do not decide here,
    // but whether the other car should give way does.
    IsTyreSuperiorThanOtherCar(other, otherShouldPullOver);
    if (!otherShouldPullOver && IsDrsOpen()) {
        otherShouldPullOver = IsPotentiallyFasterThan(other, DrsBuff.Config.DuelConfig.SpeedFactorForPullOverOvertake);
    }
    const bool lapping = !m_finishedRace && (other.m_finishedRace || other.m_currentLap < m_currentLap);
    if (otherShouldPullOver || lapping) return true;
    // The order matters. A car that is itself in trouble can still pass when lapping or when the
    // other should pull over, but it gains nothing from the other's trouble or from team orders.
    if (IsEasyToOvertake()) return false;
    if (other.IsEasyToOvertake()) return true;
    return ShouldTeamOrderPass(other);
}

bool ServerCar::IsPlayerOrRival() const {
    return m_type == pitlune::ECarType::Player || m_type == pitlune::ECarType::AIBot;
}

void ServerCar::SetPittingThisLap(bool value) {
    if (value == m_doPitStop) return;
    // Stored before the rebuild, whose choice between the track and the pit lane depends on it.
    m_doPitStop = value;
    RebuildRacingLine(NextSpan());
}

void ServerCar::AssignPitStop() {
    m_pitStopType = AITrackPoint::GetTeamPitType(IsSafetyCar(), m_teamIndex);
    m_pitStopTrackPoint = &layout().GetPitBayPoint(m_pitStopType, m_pitStopPointIndex);
}

// A car whose remaining time is no more than its hold reports None although it is still standing
// in its bay. The safety car reports TyreChange without having tyres requested.
EPitState ServerCar::PitState() const {
    if (m_remainingPitQueueTime > 0.0f) return EPitState::Queueing;
    if (IsBrokenDown() && 0.0f < m_remainingPitTime && m_remainingPitTime < m_currentPitRepairTime) {
        return EPitState::Repairing;
    }
    if (m_remainingPitTime <= m_pitWaitToLeave) return EPitState::None;
    if (m_nextPitTyres != pitlune::ETyreType::None) return EPitState::TyreChange;
    return IsSafetyCar() ? EPitState::TyreChange : EPitState::None;
}

// The conditions below apply to Attack alone; other styles are accepted as they come. A refused
// request leaves the old style in place, and a battery at exactly 0.05 still passes.
void ServerCar::SetDrivingStyle(EDrivingStyle style) {
    if (style == m_currentDrivingStyle) return;
    if (style == EDrivingStyle::Attack) {
        if (PowerUnitBattery < k_minBatteryForAttack) {
            LogInfo(base::Format("{0} trying to set driving style to Attack when Power Unit Battery is drained out!", *this));
            return;
        }
        if (IsSafetyCarActive()) {
            LogInfo(base::Format("{0} trying to set driving style to Attack when safety car is out!", *this));
            return;
        }
        if (IsBrokenDown()) {
            LogInfo(base::Format("{0} trying to set driving style to Attack when broken down!", *this));
            return;
        }
    }
    m_currentDrivingStyle = style;
    // Must follow the assignment, so that the scale is worked out with the new style in force.
    UpdateAccelerationScale();
}

}  // namespace QZSimulation
