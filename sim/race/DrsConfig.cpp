#include "sim/race/DrsConfig.h"

namespace pitlune {

namespace {

std::shared_ptr<MinMaxFloat> Range(float min, float max) { return std::make_shared<MinMaxFloat>(min, max); }

}  // namespace

DrsConfig DrsConfig::Defaults() {
    DrsConfig c;
    c.FeatureState = DrsFeatureState::Enabled;
    c.ForceMaxStatFlag = DrsForceMaxStatFlags::None;

    c.ActivationConfig.MaxGapTime = std::numeric_limits<float>::max();
    c.ActivationConfig.Duration = Range(5.0f, 10.0f);
    c.ActivationConfig.CoolDown = Range(30.0f, 15.0f);
    c.ActivationConfig.RaceStartConfig = {DrsStartCooldownStrategy::CompletedLaps, 0.0f, 1};
    c.ActivationConfig.MinTyreConditionForDrs = 0.0f;

    c.SteeringConfig.OvertakeLineEasyOvertake = {2.0f, 2.0f};
    c.SteeringConfig.OvertakeLineDuelWon = {{1.0f, 2.0f, 2.0f}, {1.2f, 2.0f, 2.0f}};
    c.BrakeConfig.StopDistanceAggressiveness = {0.5f, 0.7f, 0.7f};
    c.DuelConfig = {1.0f, 15.0f, 0.8f, 0.5f, 0.9f, 2.0f};

    DrsBuffConfig& straights = c.StraightsBuffConfig;
    straights.MaxSpeedBuff = Range(0.0f, 1.0f);
    straights.DuelAttackStatScoreBuff = Range(0.0f, 1.0f);
    straights.DuelDefenseStatScoreBuff = Range(0.0f, 1.0f);
    straights.AccelerationFactorBuff = Range(0.0f, 1.0f);
    straights.DecelerationFactorBuff = Range(0.0f, 1.0f);
    straights.SpeedMultiplierForCornersBuff = Range(0.0f, 1.0f);

    // In corners only the speeds gain.
    DrsBuffConfig& corners = c.CornersBuffConfig;
    corners.MaxSpeedBuff = Range(0.0f, 1.0f);
    corners.DuelAttackStatScoreBuff = Range(0.0f, 0.0f);
    corners.DuelDefenseStatScoreBuff = Range(0.0f, 0.0f);
    corners.AccelerationFactorBuff = Range(0.0f, 0.0f);
    corners.DecelerationFactorBuff = Range(0.0f, 0.0f);
    corners.SpeedMultiplierForCornersBuff = Range(0.0f, 1.0f);

    c.AIConfig.ParticipationFlag = DrsAIParticipationFlags::Rivals;
    c.AIConfig.PlayersStrategy = {DrsAutoActivationStrategy::None, 0};
    c.AIConfig.RivalsStrategy = {DrsAutoActivationStrategy::WhenOnLongStraight, 15};
    c.AIConfig.BotsStrategy = {DrsAutoActivationStrategy::None, 0};
    return c;
}

}  // namespace pitlune
