// The car's drag-reduction system: whether and when it may open, what it changes while open
// (boosted performance caches), its open time and cool-down, and the AI's use of it.

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/RaceLogExtensions.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::DrsAutoActivationStrategy;
using pitlune::DrsStartCooldownStrategy;
using pitlune::RequireRange;
using DrsStateValue = pitlune::ServerCarDrsState;

namespace {

// Seconds to milliseconds, for DrsCooldownMaxInMilliseconds; the DRS timers themselves count down
// by dt.
constexpr float k_msPerSecond = 1000.0f;
constexpr int32_t k_lastRacingSlot = RacingLine::k_length - 1;

// A value of the normal cache raised by a buff taken at the car's scale.
float Boosted(float value, const std::shared_ptr<pitlune::MinMaxFloat>& buff, float scale) {
    // The buff is a fraction added to one, so a buff of 0.1 turns 200 into 220 and a buff of 0
    // leaves the value as it was.
    const float factor = 1.0f + RequireRange(buff).Get(scale);
    return value * factor;
}

}  // namespace

// Maps the car's team to one flag bit and tests it. Any team other than Player, Rival and Safety
// counts as Bots. A Safety car keeps teamClass at 0, so the answer is false whatever flags are
// set.
bool ServerCar::DrsFlagsNameTeamClass(int32_t flags) const {
    int32_t teamClass = 0;
    if (m_team == pitlune::Team::Player) {
        teamClass = static_cast<int32_t>(pitlune::DrsForceMaxStatFlags::Players);
    } else if (m_team == pitlune::Team::Rival) {
        teamClass = static_cast<int32_t>(pitlune::DrsForceMaxStatFlags::Rivals);
    } else if (m_team != pitlune::Team::Safety) {
        teamClass = static_cast<int32_t>(pitlune::DrsForceMaxStatFlags::Bots);
    }
    return (flags & teamClass) != 0;
}

// Share of the maximum DRS stat this car has, used to pick a point in each buff, duration and
// cool-down range. With a stat of 30 and a card total of 120 it gives 0.25. A forced team class
// gets 1 without looking at its stats. A total below 1 gives 0, which avoids the division and also
// bars the car, since CanUseDrs and UpdateDrsState both need a scale above 0.
float ServerCar::DrsScale() const {
    if (DrsFlagsNameTeamClass(static_cast<int32_t>(DrsBuff.Config.ForceMaxStatFlag))) return 1.0f;
    const int32_t total = rules().MinMaxStats.MaxedStatValues.DRS.CardTotal();
    if (total < 1) return 0.0f;
    return m_stats.DRS(1.0f) / static_cast<float>(total);
}

// Covers the lasting conditions only. Timers, the gap to the car ahead, the pit lane and the
// safety car are weighed in UpdateDrsState, so true here does not mean that DRS can open now.
bool ServerCar::CanUseDrs() const {
    return DrsBuff.Config.FeatureState == pitlune::DrsFeatureState::Enabled && DrsScale() > 0.0f &&
           IsTyreConditionGoodForDrsActivation() && IsActivationLapCompleted();
}

bool ServerCar::IsTyreConditionGoodForDrsActivation() const {
    // Strict comparison: a car exactly at the minimum condition is already refused.
    return TyreCondition > DrsBuff.Config.ActivationConfig.MinTyreConditionForDrs;
}

bool ServerCar::IsActivationLapCompleted() const {
    const pitlune::DrsRaceStartConfig& start = DrsBuff.Config.ActivationConfig.RaceStartConfig;
    switch (start.InitialCooldownStrategy) {
        case DrsStartCooldownStrategy::None:
        case DrsStartCooldownStrategy::Cooldown:
        case DrsStartCooldownStrategy::FixedCooldown: return true;
        // CurrentLap must exceed the number. With NumberOfCompletedLaps at 2, laps 1 and 2 are
        // refused and lap 3 is the first one allowed.
        case DrsStartCooldownStrategy::CompletedLaps: return m_progress.CurrentLap > start.NumberOfCompletedLaps;
    }
    LogError(base::ArgumentOutOfRangeException("InitialCooldownStrategy", "Unknown cooldown strategy").what());
    return true;
}

// Part of the opening wait still to drive, from 1 down to 0. With 2 laps required, a car a quarter
// into lap 2 has driven 0.25 + 2 - 1 = 1.25 laps, leaving 0.75. With more than a lap to go the
// clamp holds it at 1, so the value starts to fall in the last required lap.
float ServerCar::CalculateActivationProgress() const {
    const int32_t laps = DrsBuff.Config.ActivationConfig.RaceStartConfig.NumberOfCompletedLaps;
    if (laps <= 0 || m_progress.CurrentLap > laps) return 0.0f;
    const float driven = LapProgress() + static_cast<float>(m_progress.CurrentLap) - 1.0f;
    return HMathf::Clamp01(static_cast<float>(laps) - driven);
}

float ServerCar::ActivationProgress() const {
    return IsActivationLapCompleted() ? 0.0f : CalculateActivationProgress();
}

// Compares GapTime with that of the car ahead; a difference equal to MaxGapTime still counts.
// Without a car ahead there is nothing to chase, so the leader is out of reach.
bool ServerCar::IsInDrsReach() const {
    const ServerCar* ahead = GetCarAhead();
    if (ahead == nullptr) return false;
    return GapTime - ahead->GapTime <= DrsBuff.Config.ActivationConfig.MaxGapTime;
}

bool ServerCar::HasAccessToAutoDrs() const {
    return DrsFlagsNameTeamClass(static_cast<int32_t>(DrsBuff.Config.AIConfig.ParticipationFlag));
}

// The type names and the config names do not line up: AIBot takes RivalsStrategy and AI takes
// BotsStrategy. The result is a reference into the config or to the shared default, so callers
// should use it at once and not keep it across a config change.
const pitlune::DrsAIStrategy& ServerCar::DrsAIStrategy() const {
    const pitlune::DrsAIConfig& ai = DrsBuff.Config.AIConfig;
    switch (m_type) {
        case pitlune::ECarType::Player: return ai.PlayersStrategy;
        case pitlune::ECarType::AIBot: return ai.RivalsStrategy;
        case pitlune::ECarType::AI: return ai.BotsStrategy;
        default: return pitlune::DrsAIStrategy::Default;
    }
}

// Relies on DrsState as last set by UpdateDrsState, which has already checked tyres, pit lane,
// safety car, timers and gap. Requiring Ready also stops a second call from restarting the boost,
// as ApplyDrsBoost sets the state to Active.
bool ServerCar::TryOpenDrs() {
    if (DrsBuff.Config.FeatureState != pitlune::DrsFeatureState::Enabled || DrsBuff.DrsState != DrsStateValue::Ready) {
        return false;
    }
    ApplyDrsBoost();
    return true;
}

void ServerCar::ApplyDrsBoost() {
    DrsBuff.DrsState = DrsStateValue::Active;
    if (!CarPerformanceCache) throw base::NullReferenceException();
    // The boosted caches derive from the normal one, so its hash tells whether they are out of
    // date. While it stays the same, later openings reuse both caches; a new hash rebuilds both,
    // even if they exist.
    const int32_t hash = CarPerformanceCache->GetHashCode();
    const bool rebuild = hash != m_originalCarPerformanceCacheHash;
    if (rebuild) m_originalCarPerformanceCacheHash = hash;
    if (rebuild || !m_drsPerformanceCacheOnStraights) {
        m_drsPerformanceCacheOnStraights = MakeDrsBoostedCache(DrsBuff.Config.StraightsBuffConfig, "Straights");
    }
    if (rebuild || !m_drsPerformanceCacheInCorners) {
        m_drsPerformanceCacheInCorners = MakeDrsBoostedCache(DrsBuff.Config.CornersBuffConfig, "Corners");
    }
    const pitlune::DrsActivationConfig& activation = rules().DrsConfig.ActivationConfig;
    const float scale = DrsScale();
    const float duration = RequireRange(activation.Duration).Get(scale);
    // Current and maximum start equal, so DrsBoostTimeProgress begins at 1. UpdateDrsState keeps
    // the car Active for as long as that progress is above 0.
    DrsTimers.BoostTimeCurrent = duration;
    DrsTimers.BoostTimeMax = duration;
    LogDrsActivated(duration, RequireRange(activation.CoolDown).Get(scale));
}

std::shared_ptr<pitlune::CarPerformanceCache> ServerCar::MakeDrsBoostedCache(const pitlune::DrsBuffConfig& buffs,
                                                                             std::string_view where) const {
    const pitlune::CarPerformanceCache& normal = *CarPerformanceCache;
    const float s = DrsScale();
    // Arguments go by position, so their order matters. One MaxSpeedBuff serves straights, narrow
    // and wide corners alike, and one corner multiplier buff serves both corner kinds. Tyre wear
    // is passed on unboosted.
    auto boosted = pitlune::CarPerformanceCache::MakeNormalised(
        Boosted(normal.DuelAttackStatScore(), buffs.DuelAttackStatScoreBuff, s),
        Boosted(normal.DuelDefenseStatScore(), buffs.DuelDefenseStatScoreBuff, s),
        Boosted(normal.AccelerationFactor(), buffs.AccelerationFactorBuff, s),
        Boosted(normal.DecelerationFactor(), buffs.DecelerationFactorBuff, s),
        Boosted(normal.MaxSpeedOnStraights(), buffs.MaxSpeedBuff, s),
        Boosted(normal.MaxSpeedOnNarrowCorners(), buffs.MaxSpeedBuff, s),
        Boosted(normal.SpeedMultiplierOnNarrowCorner(), buffs.SpeedMultiplierForCornersBuff, s),
        Boosted(normal.MaxSpeedOnWideCorners(), buffs.MaxSpeedBuff, s),
        Boosted(normal.SpeedMultiplierOnWideCorner(), buffs.SpeedMultiplierForCornersBuff, s),
        normal.TyreUseWearScale());
    LogInfo(Helpers::RaceLogExtensions::DrsCarPerformanceBoostText(ToString(), where, normal, *boosted));
    return boosted;
}

// The order matters. Cool-down runs before boost time, so a cool-down started by a boost ending in
// this tick is not shortened by the same dt. The state is then derived from the new timers, and
// the AI decides last, on that fresh state.
void ServerCar::UpdateDrs(float dt) {
    UpdateDrsCooldown(dt);
    UpdateDrsBoostTime(dt);
    UpdateDrsState();
    UpdateDrsAI();
}

void ServerCar::UpdateDrsCooldown(float dt) {
    // The cool-down stands still while the safety car is active and resumes afterwards. The last
    // step may take it slightly below 0, which DrsCooldownProgress clamps.
    if (DrsTimers.CooldownCurrent > 0.0f && !IsSafetyCarActive()) DrsTimers.CooldownCurrent -= dt;
}

void ServerCar::UpdateDrsBoostTime(float dt) {
    // Without this early return StartDrsCooldown would run again each tick after the boost had
    // ended, and the cool-down would not run out.
    if (DrsTimers.BoostTimeCurrent <= 0.0f) return;
    if (IsSafetyCarActive()) {
        // A safety car ends the boost at once, and the check below then starts the full cool-down
        // just as for a boost that ran out.
        DrsTimers.BoostTimeCurrent = 0.0f;
    } else {
        DrsTimers.BoostTimeCurrent -= dt;
    }
    if (DrsTimers.BoostTimeCurrent <= 0.0f) StartDrsCooldown();
}

void ServerCar::StartDrsCooldown() {
    const float cooldown = RequireRange(rules().DrsConfig.ActivationConfig.CoolDown).Get(DrsScale());
    DrsTimers.CooldownCurrent = cooldown;
    DrsTimers.CooldownMax = cooldown;
}

// Derives the state afresh each tick; the first matching branch wins. A ban outranks a running
// boost, a boost outranks the cool-down, and the gap to the car ahead counts only once both are
// over.
void ServerCar::UpdateDrsState() {
    if (DrsBuff.Config.FeatureState == pitlune::DrsFeatureState::Disabled || m_progress.FinishedRace) {
        DrsBuff.DrsState = DrsStateValue::Inactive;
        return;
    }
    // A ban changes the state but not the timers. A car in the pit lane reads Inactive while its
    // boost time keeps running, and turns Active again if some is left when it comes out.
    const bool allowed =
        DrsScale() > 0.0f && IsTyreConditionGoodForDrsActivation() && !InPitLane && !IsSafetyCarActive();
    if (!allowed) {
        DrsBuff.DrsState = DrsStateValue::Inactive;
    } else if (DrsBoostTimeProgress() > 0.0f) {
        DrsBuff.DrsState = DrsStateValue::Active;
    } else if (DrsCooldownProgress() > 0.0f) {
        DrsBuff.DrsState = DrsStateValue::OnCooldown;
    } else if (IsInDrsReach()) {
        DrsBuff.DrsState = DrsStateValue::Ready;
    } else {
        DrsBuff.DrsState = DrsStateValue::Inactive;
    }
}

void ServerCar::UpdateDrsAI() {
    if (!CanUseDrs() || !HasAccessToAutoDrs()) return;
    const pitlune::DrsAIStrategy& strategy = DrsAIStrategy();
    switch (strategy.AutoActivationStrategy) {
        case DrsAutoActivationStrategy::None: return;
        case DrsAutoActivationStrategy::WhenReady:
            if (DrsBuff.DrsState == DrsStateValue::Ready) TryOpenDrs();
            return;
        case DrsAutoActivationStrategy::WhenOnLongStraight:
            // Refresh the flags first, since IsOnLongStraight reads what this search writes.
            SearchForLongStraight(strategy);
            if (DrsBuff.DrsState == DrsStateValue::Ready && IsOnLongStraight()) TryOpenDrs();
            return;
    }
    LogError(base::ArgumentOutOfRangeException("AutoActivationStrategy", "Unsupported DRS auto activation strategy")
                 .what());
}

// Flags the slots at the far end of the racing line as a long straight, all or none. The window
// runs from first to the last slot inclusive, so a setting of 5 covers six slots if the line is
// long enough. Each must be straight and no faster than the last slot.
void ServerCar::SearchForLongStraight(const pitlune::DrsAIStrategy& strategy) {
    auto& slots = RacingLine.GetSpans();
    const float lastMaxSpeed = slots[k_lastRacingSlot].GetMaxSpeed(rules());
    const int32_t first = HMathf::Clamp(k_lastRacingSlot - strategy.NumOfSpanForLongStraight, 0, k_lastRacingSlot);
    for (int32_t i = k_lastRacingSlot; i >= first; --i) {
        RacingSpan& slot = slots[static_cast<std::size_t>(i)];
        slot.IsLongStraight = slot.Direction == SpanDirection::Straight && slot.GetMaxSpeed(rules()) <= lastMaxSpeed;
        if (slot.IsLongStraight) continue;
        // One failing slot spoils the whole window, so the flags already set in this pass, and
        // older ones further down, are cleared. Slots before first are not touched.
        for (int32_t j = k_lastRacingSlot; j >= first; --j) slots[static_cast<std::size_t>(j)].IsLongStraight = false;
        return;
    }
}

bool ServerCar::IsOnLongStraight() const { return RacingLine.GetSpans()[0].IsLongStraight; }

float ServerCar::DrsBoostTimeProgress() const {
    // The maximum is 0 until a boost has set it; returning early avoids dividing by zero.
    if (DrsTimers.BoostTimeMax <= 0.0f) return 0.0f;
    return HMathf::Clamp01(DrsTimers.BoostTimeCurrent / DrsTimers.BoostTimeMax);
}

// Also reports the opening laps as a cool-down. While they last this is above 0, so UpdateDrsState
// shows OnCooldown and cannot reach Ready, even though the cool-down timer may be 0.
float ServerCar::DrsCooldownProgress() const {
    if (!IsActivationLapCompleted()) {
        const float activation = ActivationProgress();
        if (activation > 0.0f) return activation;
    }
    if (DrsTimers.CooldownMax <= 0.0f) return 0.0f;
    return HMathf::Clamp01(DrsTimers.CooldownCurrent / DrsTimers.CooldownMax);
}

// The inverse of DrsBoostTimeProgress: it rescales against the stored maximum, so 0.5 of an 8
// second boost sets 4 seconds. With a maximum of 0 the timer becomes 0.
void ServerCar::SetDrsBoostTimeProgress(float progress) { DrsTimers.BoostTimeCurrent = DrsTimers.BoostTimeMax * progress; }

void ServerCar::SetDrsCooldownProgress(float progress) { DrsTimers.CooldownCurrent = DrsTimers.CooldownMax * progress; }

// Length of a full cool-down at the car's present scale, not the time left: a range value of 8
// gives 8000.
float ServerCar::DrsCooldownMaxInMilliseconds() const {
    return RequireRange(DrsBuff.Config.ActivationConfig.CoolDown).Get(DrsScale()) * k_msPerSecond;
}

void ServerCar::LogDuelCooldownOver() const {
    if (!m_logger->KeepsInformation()) return;
    Helpers::RaceLogExtensions::LogCarDuelCooldownOver(*m_logger, *this);
}

void ServerCar::LogDrsActivated(float boostTime, float cooldown) const {
    Helpers::RaceLogExtensions::LogDrsActivated(*m_logger, *this, boostTime, cooldown);
}

}  // namespace QZSimulation
