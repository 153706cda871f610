#pragma once
// The drag-reduction system: when a car close behind another may open it, how long it stays
// open, what it changes while open and which cars open it on their own. Ranges are addressed
// by the car's DRS scale (its drag-reduction stat over the stat's card cap, or 1 for teams
// named in ForceMaxStatFlag).

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DrivingStyleValue.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace pitlune {

enum class DrsFeatureState : int32_t { Disabled = 0, Enabled = 1 };

// Teams by index class: Players the player team (0), Rivals the rival team (1), Bots the AI
// teams (2 and above).
enum class DrsForceMaxStatFlags : int32_t { None = 0, Players = 1, Rivals = 2, Bots = 4 };
enum class DrsAIParticipationFlags : int32_t { None = 0, Players = 1, Rivals = 2, Bots = 4 };

enum class DrsStartCooldownStrategy : int32_t { None = 0, Cooldown = 1, FixedCooldown = 2, CompletedLaps = 3 };

enum class DrsAutoActivationStrategy : int32_t { None = 0, WhenReady = 1, WhenOnLongStraight = 2 };

constexpr bool HasFlag(DrsForceMaxStatFlags value, DrsForceMaxStatFlags flag) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}
constexpr bool HasFlag(DrsAIParticipationFlags value, DrsAIParticipationFlags flag) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

struct DrsRaceStartConfig {
    DrsStartCooldownStrategy InitialCooldownStrategy = DrsStartCooldownStrategy::None;
    float InitialTimerCooldown = 0.0f;  // seconds, for FixedCooldown
    int32_t NumberOfCompletedLaps = 0;  // for CompletedLaps

    bool operator==(const DrsRaceStartConfig&) const = default;

    BASE_RECORD(DrsRaceStartConfig, InitialCooldownStrategy, InitialTimerCooldown, NumberOfCompletedLaps)
};

struct DrsActivationConfig {
    // Within reach when the gap to the car one rank ahead is at most this; never for the leader.
    float MaxGapTime = 0.0f;
    std::shared_ptr<MinMaxFloat> Duration;  // seconds open
    std::shared_ptr<MinMaxFloat> CoolDown;  // seconds after closing
    DrsRaceStartConfig RaceStartConfig;
    float MinTyreConditionForDrs = 0.0f;

    BASE_RECORD(DrsActivationConfig, MaxGapTime, Duration, CoolDown, RaceStartConfig, MinTyreConditionForDrs)
};

struct DrsSteeringConfig {
    OvertakeLineSettings OvertakeLineEasyOvertake;
    OvertakeLineSettingsWithDrivingStyle OvertakeLineDuelWon;

    bool operator==(const DrsSteeringConfig&) const = default;

    BASE_RECORD(DrsSteeringConfig, OvertakeLineEasyOvertake, OvertakeLineDuelWon)
};

struct DrsBrakingConfig {
    DrivingStyleValue StopDistanceAggressiveness;

    bool operator==(const DrsBrakingConfig&) const = default;

    BASE_RECORD(DrsBrakingConfig, StopDistanceAggressiveness)
};

struct DrsDuelConfig {
    float Cooldown = 0.0f;
    float StartDistanceThreshold = 0.0f;
    float SpeedFactorForWideOvertake = 0.0f;
    float SpeedFactorForPullOverOvertake = 0.0f;
    float DuelDefenderSpeedNerf = 0.0f;
    float DuelDefenderSlowdownDistance = 0.0f;

    bool operator==(const DrsDuelConfig&) const = default;

    BASE_RECORD(DrsDuelConfig, Cooldown, StartDistanceThreshold, SpeedFactorForWideOvertake,
                SpeedFactorForPullOverOvertake, DuelDefenderSpeedNerf, DuelDefenderSlowdownDistance)
};

// Fractions added to the car's performance values while DRS is open.
struct DrsBuffConfig {
    std::shared_ptr<MinMaxFloat> MaxSpeedBuff;  // straights, narrow and wide corners
    std::shared_ptr<MinMaxFloat> DuelAttackStatScoreBuff;
    std::shared_ptr<MinMaxFloat> DuelDefenseStatScoreBuff;
    std::shared_ptr<MinMaxFloat> AccelerationFactorBuff;
    std::shared_ptr<MinMaxFloat> DecelerationFactorBuff;
    std::shared_ptr<MinMaxFloat> SpeedMultiplierForCornersBuff;

    BASE_RECORD(DrsBuffConfig, MaxSpeedBuff, DuelAttackStatScoreBuff, DuelDefenseStatScoreBuff, AccelerationFactorBuff,
                DecelerationFactorBuff, SpeedMultiplierForCornersBuff)
};

struct DrsAIStrategy {
    DrsAutoActivationStrategy AutoActivationStrategy = DrsAutoActivationStrategy::None;
    int32_t NumOfSpanForLongStraight = 0;  // spans of straight that count as long

    // The strategy of the car types without one of their own (safety car, player bots).
    static const DrsAIStrategy Default;

    bool operator==(const DrsAIStrategy&) const = default;

    BASE_RECORD(DrsAIStrategy, AutoActivationStrategy, NumOfSpanForLongStraight)
};

inline const DrsAIStrategy DrsAIStrategy::Default{};

struct DrsAIConfig {
    DrsAIParticipationFlags ParticipationFlag = DrsAIParticipationFlags::None;
    DrsAIStrategy PlayersStrategy;  // cars of type Player
    DrsAIStrategy RivalsStrategy;   // cars of type AIBot
    DrsAIStrategy BotsStrategy;     // cars of type AI

    bool operator==(const DrsAIConfig&) const = default;

    BASE_RECORD(DrsAIConfig, ParticipationFlag, PlayersStrategy, RivalsStrategy, BotsStrategy)
};

struct DrsConfig {
    DrsFeatureState FeatureState = DrsFeatureState::Disabled;
    DrsForceMaxStatFlags ForceMaxStatFlag = DrsForceMaxStatFlags::None;
    DrsActivationConfig ActivationConfig;
    DrsSteeringConfig SteeringConfig;
    DrsBrakingConfig BrakeConfig;
    DrsDuelConfig DuelConfig;
    DrsBuffConfig StraightsBuffConfig;
    DrsBuffConfig CornersBuffConfig;
    DrsAIConfig AIConfig;

    static DrsConfig Defaults();

    BASE_RECORD(DrsConfig, FeatureState, ForceMaxStatFlag, ActivationConfig, SteeringConfig, BrakeConfig, DuelConfig,
                StraightsBuffConfig, CornersBuffConfig, AIConfig)
};

}  // namespace pitlune

PITLUNE_ENUM_NAMES(pitlune::DrsFeatureState, "Disabled", "Enabled")
PITLUNE_ENUM_NAMES(pitlune::DrsStartCooldownStrategy, "None", "Cooldown", "FixedCooldown", "CompletedLaps")
PITLUNE_ENUM_NAMES(pitlune::DrsAutoActivationStrategy, "None", "WhenReady", "WhenOnLongStraight")
