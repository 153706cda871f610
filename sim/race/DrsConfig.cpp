/*
 * Builds the stock drag-reduction settings as one complete value. Small helpers create the ranges,
 * and the factory then fills the config group by group. A plain DrsConfig starts disabled with
 * null range pointers, whereas the one returned here is enabled and has every range filled.
 */
#include "sim/race/DrsConfig.h"

namespace pitlune {

namespace {

std::shared_ptr<MinMaxFloat> Range(float min, float max) { return std::make_shared<MinMaxFloat>(min, max); }

// Every range starts at 0; the speed ranges reach speedMax, the others otherMax.
DrsBuffConfig Buffs(float speedMax, float otherMax) {
    DrsBuffConfig buffs;
    buffs.MaxSpeedBuff = Range(0.0f, speedMax);
    buffs.DuelAttackStatScoreBuff = Range(0.0f, otherMax);
    buffs.DuelDefenseStatScoreBuff = Range(0.0f, otherMax);
    buffs.AccelerationFactorBuff = Range(0.0f, otherMax);
    buffs.DecelerationFactorBuff = Range(0.0f, otherMax);
    buffs.SpeedMultiplierForCornersBuff = Range(0.0f, speedMax);
    return buffs;
}

}  // namespace

DrsConfig DrsConfig::Defaults() {
    DrsConfig c;
    c.FeatureState = DrsFeatureState::Enabled;
    c.ForceMaxStatFlag = DrsForceMaxStatFlags::None;

    // With the largest float as the limit, any finite gap is within reach.
    c.ActivationConfig.MaxGapTime = std::numeric_limits<float>::max();
    c.ActivationConfig.Duration = Range(5.0f, 10.0f);
    // The range runs downwards: a higher DRS scale shortens the wait from 30 towards 15 seconds,
    // while the opening above grows from 5 towards 10.
    c.ActivationConfig.CoolDown = Range(30.0f, 15.0f);
    c.ActivationConfig.RaceStartConfig = {DrsStartCooldownStrategy::CompletedLaps, 0.0f, 1};
    c.ActivationConfig.MinTyreConditionForDrs = 0.0f;

    c.SteeringConfig.OvertakeLineEasyOvertake = {2.0f, 2.0f};
    c.SteeringConfig.OvertakeLineDuelWon = {{1.0f, 2.0f, 2.0f}, {1.2f, 2.0f, 2.0f}};
    c.BrakeConfig.StopDistanceAggressiveness = {0.5f, 0.7f, 0.7f};
    // Filled by position in DrsDuelConfig's field order; all six are floats, so a swapped pair
    // would still compile.
    c.DuelConfig = {1.0f, 15.0f, 0.8f, 0.5f, 0.9f, 2.0f};

    c.StraightsBuffConfig = Buffs(1.0f, 1.0f);
    // In corners only the speeds gain.
    c.CornersBuffConfig = Buffs(1.0f, 0.0f);

    c.AIConfig.ParticipationFlag = DrsAIParticipationFlags::Rivals;
    c.AIConfig.PlayersStrategy = {DrsAutoActivationStrategy::None, 0};
    c.AIConfig.RivalsStrategy = {DrsAutoActivationStrategy::WhenOnLongStraight, 15};
    c.AIConfig.BotsStrategy = {DrsAutoActivationStrategy::None, 0};
    return c;
}

}  // namespace pitlune
