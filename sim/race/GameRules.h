#pragma once
// Every tunable number of a race. A race holds one GameRules for its whole run and every part
// of the race reads it; only developer tools and debug commands change single members.
//
// Design documents name the members below. A top-level member a document leaves out keeps
// the default set here; a settings record the document gives replaces the whole default
// record, so what it leaves out reads as 0, false or an absent range.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/AccelerationSettings.h"
#include "sim/race/BoostsSettings.h"
#include "sim/race/BotBehaviourSettings.h"
#include "sim/race/CarStats.h"
#include "sim/race/DebugSettings.h"
#include "sim/race/DrsConfig.h"
#include "sim/race/DuelSettings.h"
#include "sim/race/GeneralSteeringSettings.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/MinMaxStats.h"
#include "sim/race/OvertakeAndDefendSettings.h"
#include "sim/race/PowerUnitSettings.h"
#include "sim/race/QualifyingSettings.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/RaceStartSettings.h"
#include "sim/race/SpeedSettings.h"
#include "sim/race/SteeringLookaheadSettings.h"
#include "sim/race/TrackProfileSettings.h"
#include "sim/race/TyreFrictionSettings.h"
#include "sim/race/TyreValue.h"
#include "sim/race/WeatherWetnessRates.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {

class GameRules {
public:
    enum class RulesType : int32_t { Custom = 0, Default = 1, FTUE = 2, EasyRaces = 3 };

    // Front wing, rear wing, suspension, engine, gearbox, brakes.
    static constexpr int32_t k_carComponentCount = 6;

    RulesType Type = RulesType::Custom;
    pitlune::MinMaxStats MinMaxStats = pitlune::MinMaxStats::Defaults();
    SteeringLookaheadSettings LookaheadSettings = SteeringLookaheadSettings::Defaults();
    pitlune::GeneralSteeringSettings GeneralSteeringSettings = pitlune::GeneralSteeringSettings::Defaults();
    pitlune::SpeedSettings SpeedSettings = pitlune::SpeedSettings::Defaults();
    pitlune::AccelerationSettings AccelerationSettings = pitlune::AccelerationSettings::Defaults();
    BrakingSettings BrakeSettings = BrakingSettings::Defaults();
    pitlune::DrivingStyleSettings DrivingStyleSettings = pitlune::DrivingStyleSettings::Defaults();
    pitlune::TyreFrictionSettings TyreFrictionSettings = pitlune::TyreFrictionSettings::Defaults();
    pitlune::OvertakeAndDefendSettings OvertakeAndDefendSettings = pitlune::OvertakeAndDefendSettings::Defaults();
    pitlune::DuelSettings DuelSettings = pitlune::DuelSettings::Defaults();
    pitlune::PowerUnitSettings PowerUnitSettings = pitlune::PowerUnitSettings::Defaults();
    pitlune::QualifyingSettings QualifyingSettings = pitlune::QualifyingSettings::Defaults();
    pitlune::RaceStartSettings RaceStartSettings = pitlune::RaceStartSettings::Defaults();
    pitlune::BotBehaviourSettings BotBehaviourSettings = pitlune::BotBehaviourSettings::Defaults();
    pitlune::BoostsSettings BoostsSettings = pitlune::BoostsSettings::Defaults();
    pitlune::TrackProfileSettings TrackProfileSettings = pitlune::TrackProfileSettings::Defaults();
    pitlune::DrsConfig DrsConfig = pitlune::DrsConfig::Defaults();
    pitlune::DebugSettings DebugSettings;
    // Points by finishing rank (element 1 is first place; element 0 is never a car's).
    std::vector<int32_t> RankScores = std::vector<int32_t>(15, 0);
    float RemainingTyreLapsThresholdForPitting = 1.4f;  // laps
    TyreValue TyreRangeKM_DrivingConserve{11.0f, 21.0f, 14.0f, 16.0f};
    TyreValue TyreRangeKM_DrivingNeutral{10.0f, 20.0f, 13.0f, 15.0f};
    TyreValue TyreRangeKM_DrivingAttack{7.0f, 17.0f, 10.0f, 12.0f};
    float SafetyLapTyreWearMultiplier = 0.5f;
    bool IsBreakdownEnabled = true;
    float DefaultAICarBreakdownChance = 0.4f;  // when the track gives none
    int32_t DefaultMaxAICarBreakdowns = 4;
    float BreakdownRepairPenaltyConstant = 2.0f;  // seconds added to the pit stop
    float DegradationFactor = 0.8f;               // stats multiplier during a breakdown
    // Weight of each AI car, ranked by team score, in the choice of the cars that break down.
    std::vector<int32_t> WeightOfBreakDownForTeamScoreRank = std::vector<int32_t>(21, 0);
    float PitTimeRandomness = 0.1f;
    std::shared_ptr<MinMaxFloat> DriverTyreWearScale = std::make_shared<MinMaxFloat>(0.0f, 1.0f);
    float DefaultAICarCrashChance = 0.2f;
    int32_t DefaultMaxAICarCrashes = 2;
    int32_t MinLapForCarCrash = 2;
    bool IsCrashSystemActive = true;
    float SunnyWetnessRate = -1.0f;
    float PartlyCloudyWetnessRate = -1.0f;
    float CloudyWetnessRate = -0.5f;
    float LightRainWetnessRate = 0.5f;
    float HeavyRainWetnessRate = 1.0f;
    float MinSecondsOfRainForWetTyreSelection = 10.0f;
    float QualificationEndCountdown = 10.0f;
    float TimeWarp = 1.6f;
    float RaceStartCountdown = 5.0f;
    float MaxPitStopTime = 9.0f;
    float MinPitStopTime = 0.0f;
    float MaxPitStopTimePerComponent = 1.5f;
    float MinPitStopTimePerComponent = 0.0f;
    float TimeAtEndOfRace = 8.0f;
    float ColdTyreTemperature = 30.0f;  // degrees Celsius
    float HotTyreTemperature = 40.0f;
    float TyreGripWearScaleAtLowTemperatures = 1.0f;
    float TyreGripWearScaleAtHighTemperatures = 2.0f;
    int32_t EmoteMsgLimit = 2;
    float EmoteMsgTime = 3.0f;
    float EmoteMsgTimeLockOut = 5.0f;
    float BotStatsImprovement_Overtake = 0.0f;
    float BotStatsImprovement_Block = 0.0f;
    float BotStatsImprovement_TyreUse = 0.0f;
    float BotStatsImprovement_RaceStart = 0.0f;
    float BotStatsImprovement_Speed = 0.0f;
    float BotStatsImprovement_Cornering = 0.0f;
    float BotStatsImprovement_PowerUnit = 0.0f;
    float BotStatsImprovement_PitStopTime = 0.0f;
    float BotStatsImprovement_Drs = 0.0f;

    // The tyre grip and wear scale at a weather temperature, between the cold and hot scales.
    float TyreWearAndGripAtTemperature(float temperature) const;
    // The points of a finishing rank, the rank clamped into the score table.
    int32_t GetScoreForRank(int32_t rank) const;
    // Tyre life in metres; 0 for a driving style other than Conserve, Neutral and Attack.
    float GetTyreRangeMeters(ETyreType tyreType, EDrivingStyle drivingStyle, float tyreWearScale) const;
    WeatherWetnessRates GetWetnessRates() const;

    CarStats CreateMaximumLoadoutForSeason(bool withBuffs) const;
    // Always without buffs.
    CarStats CreateMinimumLoadoutForSeason() const;
    // Every stat of both drivers and all components at the same normalised position.
    CarStats CreateLoadout(float normalisedStat, bool withBuffs) const;
    CarStats CreateLoadout(const CarStats::StatGetter& getter, bool withBuffs) const;

    int32_t ClampDriverCardStat(int32_t value, ECarStat type) const;
    int32_t ClampComponentCardStat(int32_t value, ECarStat type) const;

    int32_t GetMinimumSingleComponentStatValue() const { return MinMaxStats.MinimumSingleComponentStat; }
    int32_t GetMaximumSingleComponentStatValue() const { return MinMaxStats.MaximumSingleComponentStat; }
    int32_t GetMinimumComponentStatValue() const { return MinMaxStats.MinimumComponentStat; }
    int32_t GetMaximumComponentStatValue(ECarStat statType) const;
    int32_t GetMaximumDriverStatValue(ECarStat statType) const;

    BASE_RECORD(GameRules, Type, MinMaxStats, LookaheadSettings, GeneralSteeringSettings, SpeedSettings,
                AccelerationSettings, BrakeSettings, DrivingStyleSettings, TyreFrictionSettings,
                OvertakeAndDefendSettings, DuelSettings, PowerUnitSettings, QualifyingSettings, RaceStartSettings,
                BotBehaviourSettings, BoostsSettings, TrackProfileSettings, DrsConfig, DebugSettings, RankScores,
                RemainingTyreLapsThresholdForPitting, TyreRangeKM_DrivingConserve, TyreRangeKM_DrivingNeutral,
                TyreRangeKM_DrivingAttack, SafetyLapTyreWearMultiplier, IsBreakdownEnabled,
                DefaultAICarBreakdownChance, DefaultMaxAICarBreakdowns, BreakdownRepairPenaltyConstant,
                DegradationFactor, WeightOfBreakDownForTeamScoreRank, PitTimeRandomness, DriverTyreWearScale,
                DefaultAICarCrashChance, DefaultMaxAICarCrashes, MinLapForCarCrash, IsCrashSystemActive,
                SunnyWetnessRate, PartlyCloudyWetnessRate, CloudyWetnessRate, LightRainWetnessRate,
                HeavyRainWetnessRate, MinSecondsOfRainForWetTyreSelection, QualificationEndCountdown, TimeWarp,
                RaceStartCountdown, MaxPitStopTime, MinPitStopTime, MaxPitStopTimePerComponent,
                MinPitStopTimePerComponent, TimeAtEndOfRace, ColdTyreTemperature, HotTyreTemperature,
                TyreGripWearScaleAtLowTemperatures, TyreGripWearScaleAtHighTemperatures, EmoteMsgLimit, EmoteMsgTime,
                EmoteMsgTimeLockOut, BotStatsImprovement_Overtake, BotStatsImprovement_Block,
                BotStatsImprovement_TyreUse, BotStatsImprovement_RaceStart, BotStatsImprovement_Speed,
                BotStatsImprovement_Cornering, BotStatsImprovement_PowerUnit, BotStatsImprovement_PitStopTime,
                BotStatsImprovement_Drs)
};

}  // namespace pitlune

PITLUNE_ENUM_NAMES(pitlune::GameRules::RulesType, "Custom", "Default", "FTUE", "EasyRaces")
