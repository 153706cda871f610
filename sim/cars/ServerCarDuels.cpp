// The car's side of duels: its conditions and score, and the bookkeeping of a duel in progress.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/math/HVector2.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxFloat.h"
#include "base/Exceptions.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;

namespace {

constexpr float k_msToKph = 3.6f;
constexpr float k_carLength = 5.5f;

// Timeout, Error and None are a win for neither role, and a car without a role wins nothing.
bool IsWinFor(EDuelRole role, EDuelOutcome outcome) {
    return (role == EDuelRole::Attacker && outcome == EDuelOutcome::AttackWin) ||
           (role == EDuelRole::Defender && outcome == EDuelOutcome::DefenseWin);
}

}  // namespace

void ServerCar::InitDuels() {
    // Must come first: FinishDuel sets the cooldown through FullDuelCooldown, which can pick the
    // DRS value, and leaves LastOutcome and ConsecutiveFails alone. The lines below then replace
    // or clear these.
    FinishDuel();
    m_duel.LastOutcome = EDuelOutcome::None;
    m_duel.ConsecutiveFails = 0;
    m_duel.WasEasyOpponentLastTick = false;
    m_duel.CooldownTimer = rules().DuelSettings.DuelCooldown;
}

void ServerCar::UpdateDuel(float dt) {
    Debug.CurrDuelRaceStartBonus = m_startOfRaceDuelBonus;
    const bool isEasy = IsEasyToOvertake();
    const bool wasEasy = m_duel.WasEasyOpponentLastTick;
    // Stored before any return, so that the next tick can tell a car that has just become easy
    // from one that was so already.
    m_duel.WasEasyOpponentLastTick = isEasy;

    // Becoming easy to overtake acts once, on the change; the pit lane acts in each tick, which
    // holds the cooldown at its full length until the car is out.
    if ((isEasy && !wasEasy) || IsInOrHeadingForPitLane()) {
        if (IsDueling()) {
            // The opponent wins: it counts a won duel and this car a lost one.
            const EDuelOutcome outcome =
                m_duel.Role == EDuelRole::Attacker ? EDuelOutcome::DefenseWin : EDuelOutcome::AttackWin;
            // Set the opponent's outcome before finishing its duel, because FinishDuel counts
            // metrics from it. If this car attacks, both get DefenseWin: the opponent books a
            // defence won and this car an attack lost.
            if (ServerCar* opponent = m_duel.Opponent) {
                opponent->m_duel.LastOutcome = outcome;
                opponent->FinishDuel();
            }
            m_duel.LastOutcome = outcome;
            FinishDuel();
        }
        m_duel.CooldownTimer = FullDuelCooldown();
        return;
    }

    if (!IsDueling()) {
        // The timer keeps falling below 0, so the old value is needed to log the end once. Going
        // from 0.1 to -0.1 logs; going from -0.1 to -0.3 does not.
        const float before = m_duel.CooldownTimer;
        // Driving style sets how fast the cooldown runs: at a speed of 2, a 10 second cooldown is
        // over in 5.
        const float speed = rules().DuelSettings.DuelDrivingStyleCooldownSpeed.GetValueForDrivingStyle(m_currentDrivingStyle);
        m_duel.CooldownTimer = m_duel.CooldownTimer - speed * dt;
        if (IsPlayer() && before > 0.0f && m_duel.CooldownTimer <= 0.0f) LogDuelCooldownOver();
        return;
    }
    UpdateDuelInProgress(dt);
}

void ServerCar::UpdateDuelInProgress(float dt) {
    m_duel.CurrentDuration += dt;
    if (m_duel.CurrentDuration >= rules().DuelSettings.DuelMaxDuration) {
        m_duel.LastOutcome = EDuelOutcome::Timeout;
        // The strict strategy frees both cars at once. Otherwise this car leaves alone, and the
        // opponent's record of the duel stays until its own update or another call ends it.
        if (rules().GeneralSteeringSettings.UseNewStrictDuelFinishingStrategy) {
            FinishDuelForBoth();
        } else {
            FinishDuel();
        }
        return;
    }
    // A duel whose opponent is gone can only end.
    if (m_duel.Opponent == nullptr) {
        FinishDuel();
        return;
    }
    ServerCar& opponent = *m_duel.Opponent;
    // The outcome was fixed in StartDuel; what is awaited here is the cars' positions bearing it
    // out. The winner does the checking, and the losing car has no branch of its own, so it waits
    // for the winner or for the time limit.
    if (m_duel.LastOutcome == EDuelOutcome::DefenseWin && m_duel.Role == EDuelRole::Defender) {
        if (IsAttackerInFrontOfDefender()) {
            // Replaces the win before finishing, so this car's metrics count an error and not a
            // defence won.
            m_duel.LastOutcome = EDuelOutcome::Error;
            if (m_logger->KeepsErrors())
                LogError("Duel Error> Expected a defense win, but attacker has overtaken the defending car. Cars Involved: " +
                         DuelInfoDebugStr() + "; " + opponent.DuelInfoDebugStr());
            FinishDuelForBoth();
        } else if (HVector2::Distance(Transform.Position(), opponent.Transform.Position()) <
                   rules().DuelSettings.DefenseCompleteDistanceCarLenghtMultiplier * k_carLength) {
            FinishDuelForBoth();
        }
    } else if (m_duel.LastOutcome == EDuelOutcome::AttackWin && m_duel.Role == EDuelRole::Attacker) {
        if (IsAttackerInFrontOfDefender()) FinishDuelForBoth();
    }
}

void ServerCar::FinishDuelForBoth() {
    // The opponent goes first because this car's FinishDuel clears the pointer to it.
    if (m_duel.Opponent != nullptr) m_duel.Opponent->FinishDuel();
    FinishDuel();
}

// Here this car is the would-be attacker. The checks run from hard refusals, through the priority
// case, to the ordinary limits, so a priority duel skips the strict strategy, team, fail-count and
// cooldown checks. isPriority is true only together with a true result.
bool ServerCar::CanStartDuel(const ServerCar& opponent, bool& isPriority) const {
    isPriority = false;
    const pitlune::DuelSettings& duels = rules().DuelSettings;
    if (opponent.IsDueling() && opponent.m_duel.Opponent == this) return false;
    if (opponent.IsCarEasyToOvertake(*this)) return false;
    if (!CanParticipateInDuel() || !opponent.CanParticipateInDuel()) return false;
    if (opponent.Congestion() >= duels.MaxCongestionToStartDuel) return false;

    // A speed lead alone can give priority: 10 m/s more than the opponent is 36 km/h, which passes
    // a threshold of 30.
    if (IsCarEasyToOvertake(opponent) || (Speed() - opponent.Speed()) * k_msToKph >= duels.SpeedDiffToAutoWinDuelKph) {
        isPriority = true;
        return true;
    }
    if (rules().GeneralSteeringSettings.UseNewStrictDuelFinishingStrategy && (IsDueling() || opponent.IsDueling())) {
        return false;
    }
    if (IsPlayerOrRival() && m_teamIndex == opponent.m_teamIndex) return false;
    // Against an opponent on the starting straight or already in a duel, this car needs strictly
    // fewer consecutive fails: 1 against 2 goes on to the cooldown check, 2 against 2 is refused.
    if ((opponent.OnStartingStraight() || opponent.IsDueling()) && m_duel.ConsecutiveFails >= opponent.m_duel.ConsecutiveFails) {
        return false;
    }
    return IsDuelCooldownOver();
}

// The multipliers scale the stats, while the wet and power unit bonuses are added at the end and
// so are not scaled. With stats 100, style 1.1, tyre 1, random 0.5 at a scale of 0.2, race start
// 1, wet 1 and power unit 2, the random factor is 1.1, the product 121 and the score 124.
float ServerCar::GetDuelScore(EDuelRole role) {
    if (!raceState().LookupTable) throw base::NullReferenceException();
    const pitlune::DuelSettings& duels = rules().DuelSettings;
    const float random = raceState().LookupTable->GetDuelRandomValue(m_carIndex);
    const float stats = GetStatsScoreForDuel(role);
    const float tyre = duels.DuelTyreTypeMultiplier.GetValueForTyreType(CurrentTyres);
    const float style = duels.DuelDrivingStyleMultiplier.GetValueForDrivingStyle(m_currentDrivingStyle);
    const float wet = GetWetnessDuelBonus();
    const float raceStart = m_startOfRaceDuelBonus;
    const float powerUnit = TrackProfileModifiersCache.PowerUnitDuelBuff;
    // Innermost first, one operation at a time, as the race server groups it.
    const float styled = style * stats;
    const float tyred = tyre * styled;
    const float randomFactor = random * duels.DuelRandomScale + 1.0f;
    const float drawn = randomFactor * tyred;
    const float boosted = raceStart * drawn;
    const float score = powerUnit + (wet + boosted);

    // Kept for debugging; the method is not const because of these writes.
    Debug.LastDuelScore = score;
    Debug.LastDuelRaceStartBonus = raceStart;
    if (score <= 0.0f && m_logger->KeepsWarnings()) {
        Log(HDebugLevel::Warning,
            base::Format("{0} with role {1} has a duel score = {2} <= 0.  ", *this, pitlune::ToString(role), score) +
                base::Format("Random: {0}; Tyre: {1}; Driving Style: {2}; ", random, tyre, style) +
                base::Format("Stats: {0}; Race Start: {1}; Wet Track: {2}", stats, raceStart, wet) +
                base::Format("PowerUnitBuff: {0}", powerUnit));
    }
    return score;
}

float ServerCar::GetStatsScoreForDuel(EDuelRole role) const {
    const pitlune::CarPerformanceCache& cache = GetCarPerformanceCache();
    return role == EDuelRole::Attacker ? cache.DuelAttackStatScore() : cache.DuelDefenseStatScore();
}

float ServerCar::GetWetnessDuelBonus() const {
    // Needs a wet track and tyres that suit it; otherwise nothing is added to the score.
    if (Wetness() == pitlune::TrackWetness::Dry || !DoTyresMatchTrackWetness()) return 0.0f;
    const float bonus = pitlune::RequireRange(rules().DuelSettings.WetnessBonus).Get(GetWetnessFrictionAmount());
    // Once earned, the bonus is at least 1, even where the range gives less.
    return HMathf::Max(1.0f, bonus);
}

// Sets one car's side only, so the other car needs its own call with the opposite role. The
// outcome is already decided here.
void ServerCar::StartDuel(EDuelRole role, ServerCar* other, EDuelOutcome outcome) {
    m_duel.Role = role;
    Debug.LastDuelRole = role;
    m_duel.LastOutcome = outcome;
    m_duel.Opponent = other;
    // The streak is settled at the start, not at the finish. A defender given AttackWin goes from
    // 2 fails to 3, while one given DefenseWin goes back to 0.
    m_duel.ConsecutiveFails = IsWinFor(role, outcome) ? 0 : m_duel.ConsecutiveFails + 1;
    m_duel.CurrentDuration = 0.0f;
}

void ServerCar::FinishDuel() {
    // Count first: the metrics need Role, which is cleared below. LastOutcome is left in place, so
    // it can still be read after the duel.
    UpdateDuelMetrics();
    m_duel.Opponent = nullptr;
    m_duel.Role = EDuelRole::None;
    m_duel.CurrentDuration = 0.0f;
    ShouldSlowDownForOpponent = false;
    m_duel.CooldownTimer = FullDuelCooldown();
}

// A cancelled duel counts as neither won nor lost: its outcome is dropped before the duel
// finishes.
void ServerCar::CancelDuel() {
    m_duel.LastOutcome = EDuelOutcome::None;
    FinishDuel();
}

// Wins and losses need a role as well as an outcome, so with Role at None they add nothing.
// Timeouts and errors are counted without looking at the role.
void ServerCar::UpdateDuelMetrics() {
    DuelMetrics& duels = CarMetrics.Duel;
    switch (m_duel.LastOutcome) {
        case EDuelOutcome::AttackWin:
            if (m_duel.Role == EDuelRole::Attacker) duels.AttackDuelsWon += 1;
            if (m_duel.Role == EDuelRole::Defender) duels.DefendDuelsLost += 1;
            break;
        case EDuelOutcome::DefenseWin:
            if (m_duel.Role == EDuelRole::Attacker) duels.AttackDuelsLost += 1;
            if (m_duel.Role == EDuelRole::Defender) duels.DefendDuelsWon += 1;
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

bool ServerCar::IsAttackerInFrontOfDefender() const {
    if (m_duel.Opponent == nullptr) return false;
    float distance = GetTrackDistanceToOtherCar(*m_duel.Opponent);
    // Turns the distance round for the defender, so both cars judge it from the attacker's side
    // and the same limit serves both.
    if (m_duel.Role == EDuelRole::Defender) distance = -distance;
    return distance < k_minCarSpacingBehind;
}

// Meaningful while the duel lasts: FinishDuel sets Role to None, after which this is false even if
// LastOutcome names a win.
bool ServerCar::WonDuel() const { return IsWinFor(m_duel.Role, m_duel.LastOutcome); }

bool ServerCar::CanParticipateInDuel() const {
    return !IsInOrHeadingForPitLane() && PitState() == pitlune::EPitState::None;
}

bool ServerCar::IsEasyToOvertake() const { return Retired() || IsBrokenDown() || TyreCondition <= 0.0f; }

// Decides whether this car may pass other without a real contest. Tyres, DRS and laps are asked
// first and can say yes even if this car is itself easy to overtake. After that its own state
// rules it out, and team orders have the last word.
bool ServerCar::IsCarEasyToOvertake(const ServerCar& other) const {
    bool otherShouldPullOver = false;
    // Called for its second argument, which it fills in; the return value is not used.
    IsTyreSuperiorThanOtherCar(other, otherShouldPullOver);
    if (!otherShouldPullOver && IsDrsOpen()) {
        otherShouldPullOver = IsPotentiallyFasterThan(other, DrsBuff.Config.DuelConfig.SpeedFactorForPullOverOvertake);
    }
    // A finished car counts as lapped by one still racing, whatever their laps. Between two
    // running cars, lap 4 against lap 5 is enough.
    const bool lapping = !m_progress.FinishedRace && (other.m_progress.FinishedRace || other.m_progress.CurrentLap < m_progress.CurrentLap);
    if (otherShouldPullOver || lapping) return true;
    if (IsEasyToOvertake()) return false;
    if (other.IsEasyToOvertake()) return true;
    return ShouldTeamOrderPass(other);
}

bool ServerCar::IsPlayerOrRival() const {
    return m_type == pitlune::ECarType::Player || m_type == pitlune::ECarType::AIBot;
}

float ServerCar::DuelCooldown() const { return rules().DuelSettings.DuelCooldown; }

float ServerCar::FullDuelCooldown() const {
    // Chosen by whether DRS is open at the moment of the call; a timer already set is not changed
    // when DRS opens or closes later.
    return IsDrsOpen() ? DrsBuff.Config.DuelConfig.Cooldown : DuelCooldown();
}

std::string ServerCar::DuelInfoDebugStr() const { return base::Format("{0} | role = {1}", *this, pitlune::ToString(m_duel.Role)); }

}  // namespace QZSimulation
