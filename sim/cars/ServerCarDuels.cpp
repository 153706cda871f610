// The car's side of duels: its conditions and score, and the bookkeeping of a duel in progress.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

void ServerCar::InitDuels() {
    FinishDuel();
    LastDuelOutcome = EDuelOutcome::None;
    ConsecutiveDuelFails = 0;
    m_wasEasyDuelOpponentLastTick = false;
    m_duelCooldownTimer = rules().DuelSettings.DuelCooldown;
}

void ServerCar::StartDuel(EDuelRole role, ServerCar* other, EDuelOutcome outcome) {
    DuelRole = role;
    DebugLastDuelRole = role;
    LastDuelOutcome = outcome;
    m_duelOpponent = other;
    const bool won = (role == EDuelRole::Attacker && outcome == EDuelOutcome::AttackWin) ||
                     (role == EDuelRole::Defender && outcome == EDuelOutcome::DefenseWin);
    ConsecutiveDuelFails = won ? 0 : ConsecutiveDuelFails + 1;
    m_currentDuelDuration = 0.0f;
}

void ServerCar::FinishDuel() {
    UpdateDuelMetrics();
    m_duelOpponent = nullptr;
    DuelRole = EDuelRole::None;
    m_currentDuelDuration = 0.0f;
    ShouldSlowDownForOpponent = false;
    m_duelCooldownTimer = IsDrsOpen() ? DrsBuff.Config.DuelConfig.Cooldown : rules().DuelSettings.DuelCooldown;
}

void ServerCar::CancelDuel() {
    FinishDuel();
    LastDuelOutcome = EDuelOutcome::None;
}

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

bool ServerCar::WonDuel() const {
    return (DuelRole == EDuelRole::Attacker && LastDuelOutcome == EDuelOutcome::AttackWin) ||
           (DuelRole == EDuelRole::Defender && LastDuelOutcome == EDuelOutcome::DefenseWin);
}

bool ServerCar::IsEasyToOvertake() const { return Retired() || IsBrokenDown() || TyreCondition <= 0.0f; }

bool ServerCar::IsCarEasyToOvertake(const ServerCar& other) const {
    bool otherShouldPullOver = false;
    IsTyreSuperiorThanOtherCar(other, otherShouldPullOver);
    if (!otherShouldPullOver && IsDrsOpen()) {
        otherShouldPullOver = IsPotentiallyFasterThan(other, DrsBuff.Config.DuelConfig.SpeedFactorForPullOverOvertake);
    }
    const bool lapping = !m_finishedRace && (other.m_finishedRace || other.m_currentLap < m_currentLap);
    if (otherShouldPullOver || lapping) return true;
    if (IsEasyToOvertake()) return false;
    if (other.IsEasyToOvertake()) return true;
    return ShouldTeamOrderPass(other);
}

bool ServerCar::IsPlayerOrRival() const {
    return m_type == pitlune::ECarType::Player || m_type == pitlune::ECarType::AIBot;
}

}  // namespace QZSimulation
