/*
 * Tests the default values, the JSON reading and the lookup formulas of GameRules, together with a
 * few small DRS types. The default check turns a rules record into a map from key path to number,
 * parses a text table into the same kind of map, and compares the two in both directions. The
 * reading tests feed short JSON documents to the reader and check which values come from the
 * document, which fall back to defaults and which become blank. The remaining tests change a rules
 * record in memory and compare results with worked numbers. No test shares mutable state with
 * another, so they can run in any order.
 */
#include "sim/race/GameRules.h"

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "sim/math/HMathf.h"
#include "sim/race/DrsBuff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>

namespace pitlune {
namespace {

// Compile-time check with which Flatten picks its list branch. The general template answers false
// and the specialization below answers true for a std::vector with the default allocator.
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
// The same pattern for std::shared_ptr, so that Flatten can test for null and look through the
// pointer instead of treating it as a record.
template <typename T>
struct IsShared : std::false_type {};
template <typename T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Every number of a record by its document key path ("SpeedSettings.MaxOnStraightKph.Min",
// "RankScores[3]"); absent ranges are listed apart.
struct Flat {
    // Enums, bools, integers and floats share the double type here, so one comparison serves them
    // all. A 32-bit integer or a float converts to double exactly, which lets the default test
    // compare with EXPECT_EQ and no tolerance.
    std::map<std::string, double> values;
    // Key paths of null shared pointers. They are kept out of the values because a path missing
    // there would look the same as a misspelt key, and storing 0 would hide the difference between
    // a null range and a zero one.
    std::vector<std::string> absent;
};

// Walks a value recursively and picks the branch from its type at compile time. The branches not
// taken are discarded for that type, so dereferencing or indexing is never compiled for a plain
// float. The record branch has to stay last, because it accepts whatever the earlier tests did not
// claim.
template <typename T>
void Flatten(const std::string& path, const T& value, Flat& out) {
    if constexpr (std::is_enum_v<T>) {
        // An enum is recorded by its underlying number, which is why the table can say
        // DefaultDrivingStyle=2 without knowing the enumerator's name.
        out.values[path] = static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Bools also come through here: true becomes 1 and false 0, matching lines such as
        // SnapToCorners=1.
        out.values[path] = static_cast<double>(value);
    } else if constexpr (IsShared<T>::value) {
        if (value) {
            // The path is passed on unchanged, so a range held by pointer gives the same keys as
            // one held by value, for example DriverTyreWearScale.Min.
            Flatten(path, *value, out);
        } else {
            out.absent.push_back(path);
        }
    } else if constexpr (IsVector<T>::value) {
        // Indexes start at 0 and are joined without a dot, as in RankScores[3]. An empty vector
        // adds nothing to either list; the default test then notices it through the table keys
        // that have no counterpart.
        for (std::size_t i = 0; i < value.size(); ++i) Flatten(path + "[" + std::to_string(i) + "]", value[i], out);
    } else {
        base::ForEachMember(value, [&](std::string_view key, const auto& member) {
            // At the root the path is empty and the key stands alone; without this test each path
            // would begin with a dot and match nothing in the table. The key is a string_view,
            // which does not concatenate with std::string here, hence the conversion.
            Flatten(path.empty() ? std::string(key) : path + "." + std::string(key), member, out);
        });
    }
}

// Starts the walk with an empty path, so top-level members get bare keys such as TimeWarp.
Flat FlattenRules(const GameRules& rules) {
    Flat flat;
    Flatten("", rules, flat);
    return flat;
}

// "key=value" lines; a value list "a,b*n" gives key[0], key[1], ... with b repeated n times.
std::map<std::string, double> ParseExpected(const std::string& text) {
    // Builds the same key paths as Flatten, so the two maps can be compared key by key. If a key
    // occurs twice, the later line overwrites the earlier one.
    std::map<std::string, double> expected;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        // Lines without an equals sign are skipped, which takes care of the empty line that
        // follows the opening of the raw string.
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // The text is rounded to float first and widened afterwards, as happens to a float member
        // in Flatten. Parsing 0.1 straight to double would give a value different from the widened
        // float 0.1f, and the exact comparison would fail.
        auto number = [](const std::string& s) { return static_cast<double>(std::strtof(s.c_str(), nullptr)); };
        // A value without comma or star is a single number and keeps its key without an index. A
        // list of one element would therefore have to be written with a count, as in 0*1.
        if (value.find_first_of(",*") == std::string::npos) {
            expected[key] = number(value);
            continue;
        }
        std::istringstream items(value);
        std::string item;
        // The index runs on across the items of one line. For 0*4,1*4 the first item fills [0] to
        // [3] and the second continues with [4] to [7].
        int index = 0;
        while (std::getline(items, item, ',')) {
            const auto star = item.find('*');
            // The count is the number after the star, or 1 if there is none. CarDuelBuff lists 15
            // single values from 10 down to -4 and then -5*9, which fills [15] to [23] and makes
            // 24 entries.
            const int count = star == std::string::npos ? 1 : std::atoi(item.c_str() + star + 1);
            // When the item has no star, the position is npos and substr returns the whole item,
            // so both forms share this line.
            for (int i = 0; i < count; ++i) expected[key + "[" + std::to_string(index++) + "]"] = number(item.substr(0, star));
        }
    }
    return expected;
}

// Every default of the rules, as the design documents' reference gives it.
const char* const kDefaults = R"(
Type=0
MinMaxStats.MinimumSingleComponentStat=1
MinMaxStats.MaximumSingleComponentStat=50
MinMaxStats.MinimumComponentStat=6
MinMaxStats.MinimumDriverStat=3
LookaheadSettings.Speed=10
LookaheadSettings.MinDist=5
LookaheadSettings.MaxDist=20
LookaheadSettings.SnapToCorners=1
LookaheadSettings.MinCornerAngle=10
LookaheadSettings.CornerCheckScale=0.4
GeneralSteeringSettings.LineNoiseAmount=0.2
GeneralSteeringSettings.NormalLineClamp=0.5
GeneralSteeringSettings.AddLineNoiseToSpans=0
GeneralSteeringSettings.TotalFrictionMultiplier=0.5
GeneralSteeringSettings.DisableEarlyBrakingAtPitstop=0
GeneralSteeringSettings.HighCongestionThreshold=1
GeneralSteeringSettings.CongestionSpansAhead=2
GeneralSteeringSettings.FutureCarSpansToTrackDuringObstacleDetection=0
GeneralSteeringSettings.CarsIgnoreOtherCarsMovingFaster=1
GeneralSteeringSettings.BlockSideOfAlongisdeCars=0
GeneralSteeringSettings.EnableCornerSpeedVariance=1
GeneralSteeringSettings.MaxCornerPositiveSpeedVariance=0.2
GeneralSteeringSettings.MaxCornerNegativeSpeedVariance=0.5
GeneralSteeringSettings.UseNewSpeedStrategyForObstacleAvoidance=1
GeneralSteeringSettings.UseNewDuelWinnerStoppingStrategy=1
GeneralSteeringSettings.UseNewStrictDuelFinishingStrategy=0
SpeedSettings.MaxOnStraightKph.Min=300
SpeedSettings.MaxOnStraightKph.Max=400
SpeedSettings.WideCornerRadiusThreshold=60
SpeedSettings.MaxOnWideCornerKph.Min=140
SpeedSettings.MaxOnWideCornerKph.Max=300
SpeedSettings.MaxOnNarrowCornerKph.Min=70
SpeedSettings.MaxOnNarrowCornerKph.Max=150
SpeedSettings.MultiplierWideCorner.Min=0.6
SpeedSettings.MultiplierWideCorner.Max=1
SpeedSettings.MultiplierNarrowCorner.Min=0.8
SpeedSettings.MultiplierNarrowCorner.Max=1
SpeedSettings.MinCorneringSpeedKph=50
SpeedSettings.BrokenDownMaxSpeedMultiplier=0.35
SpeedSettings.WornTyresMaxSpeedMultiplier=0.5
SpeedSettings.WrongTyresMaxSpeedMultiplier=0.9
SpeedSettings.RainMaxSpeedMultiplier.Min=1
SpeedSettings.RainMaxSpeedMultiplier.Max=0.75
SpeedSettings.SlowdownBeforeEnteringPitLane=0
SpeedSettings.PitLaneSpeedRangeKph.Min=36
SpeedSettings.PitLaneSpeedRangeKph.Max=150
SpeedSettings.SafetyCarActiveRaceSpeedRangeKph.Min=36
SpeedSettings.SafetyCarActiveRaceSpeedRangeKph.Max=100
SpeedSettings.SafetyCarSpeedReductionComparedToOtherCars=30
AccelerationSettings.AccelerationPerKphMin.Kph_100=1
AccelerationSettings.AccelerationPerKphMin.Kph_200=2.5
AccelerationSettings.AccelerationPerKphMin.Kph_300=4
AccelerationSettings.AccelerationPerKphMin.Kph_400=6
AccelerationSettings.AccelerationPerKphMax.Kph_100=1
AccelerationSettings.AccelerationPerKphMax.Kph_200=2
AccelerationSettings.AccelerationPerKphMax.Kph_300=3
AccelerationSettings.AccelerationPerKphMax.Kph_400=4
BrakeSettings.BrakingPerKphMin.Kph_100=1.5
BrakeSettings.BrakingPerKphMin.Kph_200=2
BrakeSettings.BrakingPerKphMin.Kph_300=2.6
BrakeSettings.BrakingPerKphMin.Kph_400=3.2
BrakeSettings.BrakingPerKphMax.Kph_100=1
BrakeSettings.BrakingPerKphMax.Kph_200=1.5
BrakeSettings.BrakingPerKphMax.Kph_300=1.75
BrakeSettings.BrakingPerKphMax.Kph_400=1.9
BrakeSettings.FirstSpanForEarlyBrakingOnStraights=4
BrakeSettings.SpansAheadForEarlyBrakingOnStraights=4
BrakeSettings.FirstSpanForEarlyBrakingOnCorners=0
BrakeSettings.SpansAheadForEarlyBrakingOnCorners=8
BrakeSettings.CarMinSpaceAheadLengthMultiplier=1.25
BrakeSettings.CarsMinSpacingDuringRace=1
BrakeSettings.CarsMinSpacingDuringPitstop=2
BrakeSettings.CarsMinSpacingDuringSafetyCar=3
BrakeSettings.StopDistanceAggressiveness.Conserve=0
BrakeSettings.StopDistanceAggressiveness.Neutral=0
BrakeSettings.StopDistanceAggressiveness.Attack=0
DrivingStyleSettings.DrivingStyleAccelerationScale.Conserve=0.8
DrivingStyleSettings.DrivingStyleAccelerationScale.Neutral=0.9
DrivingStyleSettings.DrivingStyleAccelerationScale.Attack=1
DrivingStyleSettings.DrivingStyleGripScale.Conserve=0.8
DrivingStyleSettings.DrivingStyleGripScale.Neutral=0.9
DrivingStyleSettings.DrivingStyleGripScale.Attack=1
TyreFrictionSettings.TrackDry.Soft=7
TyreFrictionSettings.TrackDry.Hard=5
TyreFrictionSettings.TrackDry.Wet=4
TyreFrictionSettings.TrackDry.Medium=6
TyreFrictionSettings.TrackDamp.Soft=3.5
TyreFrictionSettings.TrackDamp.Hard=2
TyreFrictionSettings.TrackDamp.Wet=7
TyreFrictionSettings.TrackDamp.Medium=3
TyreFrictionSettings.TrackWet.Soft=3.5
TyreFrictionSettings.TrackWet.Hard=2
TyreFrictionSettings.TrackWet.Wet=7
TyreFrictionSettings.TrackWet.Medium=3
TyreFrictionSettings.Gravel.Soft=1
TyreFrictionSettings.Gravel.Hard=1
TyreFrictionSettings.Gravel.Wet=1
TyreFrictionSettings.Gravel.Medium=1
TyreFrictionSettings.Grass.Soft=0.8
TyreFrictionSettings.Grass.Hard=0.8
TyreFrictionSettings.Grass.Wet=0.8
TyreFrictionSettings.Grass.Medium=0.8
TyreFrictionSettings.WornTyre.Soft=0.35
TyreFrictionSettings.WornTyre.Hard=0.35
TyreFrictionSettings.WornTyre.Wet=0.35
TyreFrictionSettings.WornTyre.Medium=0.35
TyreFrictionSettings.WetnessCurveEase=5
OvertakeAndDefendSettings.MaxOvertakeLineSpanCount=10
OvertakeAndDefendSettings.SpansSectionsToFitCarSlack=1
OvertakeAndDefendSettings.OvertakeLineRaceStart.Deviation=3
OvertakeAndDefendSettings.OvertakeLineRaceStart.NearThreshold=3
OvertakeAndDefendSettings.OvertakeLineEasyOvertake.Deviation=1.4
OvertakeAndDefendSettings.OvertakeLineEasyOvertake.NearThreshold=1.2
OvertakeAndDefendSettings.OvertakeLineDuelLost.Deviation=1
OvertakeAndDefendSettings.OvertakeLineDuelLost.NearThreshold=1.2
OvertakeAndDefendSettings.OvertakeLineDuelWon.Deviation.Conserve=1
OvertakeAndDefendSettings.OvertakeLineDuelWon.Deviation.Neutral=1.05
OvertakeAndDefendSettings.OvertakeLineDuelWon.Deviation.Attack=1.1
OvertakeAndDefendSettings.OvertakeLineDuelWon.NearThreshold.Conserve=1.2
OvertakeAndDefendSettings.OvertakeLineDuelWon.NearThreshold.Neutral=1.2
OvertakeAndDefendSettings.OvertakeLineDuelWon.NearThreshold.Attack=1.2
OvertakeAndDefendSettings.SpeedFactorForWideOvertake=0.5
DuelSettings.DuelMaxDuration=3
DuelSettings.DuelCooldown=1
DuelSettings.DuelDrivingStyleCooldownSpeed.Conserve=0.5
DuelSettings.DuelDrivingStyleCooldownSpeed.Neutral=1
DuelSettings.DuelDrivingStyleCooldownSpeed.Attack=2
DuelSettings.DuelStartDistanceThreshold=10
DuelSettings.MinDistBetweenDuels=4
DuelSettings.MaxCongestionToStartDuel=0
DuelSettings.DuelStartDistanceThresholdOnStraights=20
DuelSettings.UseNewDuelStartDistanceForStraights=1
DuelSettings.AttackerScore.OvertakingScale=1
DuelSettings.AttackerScore.SpeedScale=0.5
DuelSettings.AttackerScore.CorneringScale=0.5
DuelSettings.DefenderScore.DefendingScale=1
DuelSettings.DefenderScore.SpeedScale=0.5
DuelSettings.DefenderScore.CorneringScale=0.5
DuelSettings.DuelDrivingStyleMultiplier.Conserve=0.9
DuelSettings.DuelDrivingStyleMultiplier.Neutral=1
DuelSettings.DuelDrivingStyleMultiplier.Attack=1.1
DuelSettings.DuelTyreTypeMultiplier.Soft=1.3
DuelSettings.DuelTyreTypeMultiplier.Hard=1
DuelSettings.DuelTyreTypeMultiplier.Wet=0.6
DuelSettings.DuelTyreTypeMultiplier.Medium=1.1
DuelSettings.DuelRandomScale=0.2
DuelSettings.WetnessBonus.Min=1
DuelSettings.WetnessBonus.Max=1.5
DuelSettings.DuelDefenderSpeedNerf=1
DuelSettings.DuelDefenderSlowdownDistance=2
DuelSettings.SpansToReturnToRacingLineAfterBlocker=5
DuelSettings.DontSlowDownUntilOvertakeCanHappen=1
DuelSettings.DefenderBlockingSpeed=0.2
DuelSettings.DefenseCompleteDistanceCarLenghtMultiplier=1.25
DuelSettings.SpeedDiffToAutoWinDuelKph=50
PowerUnitSettings.DrainagePerLapScale.Conserve.Min=-0.5
PowerUnitSettings.DrainagePerLapScale.Conserve.Max=-0.7
PowerUnitSettings.DrainagePerLapScale.Neutral.Min=-0.1
PowerUnitSettings.DrainagePerLapScale.Neutral.Max=-0.2
PowerUnitSettings.DrainagePerLapScale.Attack.Min=1
PowerUnitSettings.DrainagePerLapScale.Attack.Max=0.7
PowerUnitSettings.RechargeBatteryAtPitstop=1
PowerUnitSettings.SafetyCarInteraction=0
PowerUnitSettings.BatteryAmountAtRaceStart=0.5
PowerUnitSettings.DisableDrainageAndRecharge=0
QualifyingSettings.HotLapMultiplier=0.87
QualifyingSettings.WetWeatherTimeMultiplier.Soft=1.18
QualifyingSettings.WetWeatherTimeMultiplier.Hard=1.14
QualifyingSettings.WetWeatherTimeMultiplier.Wet=0.88
QualifyingSettings.WetWeatherTimeMultiplier.Medium=1.16
QualifyingSettings.QualifyingRandomValueScale=0.1
QualifyingSettings.LoadoutLapTimeScore.SpeedScale=1
QualifyingSettings.LoadoutLapTimeScore.CorneringScale=1
RaceStartSettings.RandomScale=0.1
RaceStartSettings.CarDuelBuff=10,9,8,7,6,5,4,3,2,1,0,-1,-2,-3,-4,-5*9
RaceStartSettings.NumberOfCarsToGiveStatBuffs=12
RaceStartSettings.RaceStartBuffs.OvertakingScale=100
RaceStartSettings.RaceStartBuffs.DefendingScale=100
RaceStartSettings.RaceStartBuffs.SpeedScale=10
RaceStartSettings.RaceStartBuffs.CorneringScale=10
RaceStartSettings.BuffDurationThreshold.Laps=1
RaceStartSettings.BuffDurationThreshold.RaceTime=0
RaceStartSettings.BuffDurationThreshold.DistanceKm=0
RaceStartSettings.ScaleBuffWithDistance=0
RaceStartSettings.RankScaledTimeToFullGrip=1
RaceStartSettings.RankScaledTimeToFullSpeed=1.25
RaceStartSettings.RaceStartScaledTimeToFullSpeed=0.2
RaceStartSettings.RaceStartScaledTimeToFullGrip=0.2
RaceStartSettings.NumberOfCarsToSkidWithBadStart=0
RaceStartSettings.RaceStartSkidFXDuration=2
RaceStartSettings.RaceStartLineChangeSpeed=0.1
RaceStartSettings.StartingStraightAmountForward=0.15
RaceStartSettings.RaceStartGrades=0*4,1*4,2*4,3*4,4*4,5*4
BotBehaviourSettings.DefaultDrivingStyle=2
BotBehaviourSettings.MinSecondsBetweenDrivingStyleChanges=5
BotBehaviourSettings.MaxBrakePedalAllowedToStartAttack=0
BotBehaviourSettings.MaxBrakePedalAllowedToContinueAttack=1
BotBehaviourSettings.MinTyreConditionForAttack=0.2
BotBehaviourSettings.MinBatteryLevelToStartAttack=0.5
BotBehaviourSettings.MinBatteryLevelToContinueAttack=0.05
BotBehaviourSettings.NeedsCarToOvertakeToStartAttack=0
BotBehaviourSettings.NeedsCarToOvertakeToContinueAttack=0
BoostsSettings.PitStopTimeMaxBoostValue=25
TrackProfileSettings.StrongStatPerfIncrease.OvertakingScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.DefendingScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.TyreManagementScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.RaceStartScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.SpeedScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.CorneringScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.PowerUnitScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.PitStopTimeScale=0.2
TrackProfileSettings.StrongStatPerfIncrease.QualifyingScale=0.2
TrackProfileSettings.PowerUnitCarPerformanceBuff.Min=0.05
TrackProfileSettings.PowerUnitCarPerformanceBuff.Max=0.2
TrackProfileSettings.PowerUnitDuelBuff.Min=0.5
TrackProfileSettings.PowerUnitDuelBuff.Max=2
TrackProfileSettings.PowerUnitDrainBuff.Min=0.2
TrackProfileSettings.PowerUnitDrainBuff.Max=0.5
TrackProfileSettings.RaceStartLapDurationBonus.Min=0
TrackProfileSettings.RaceStartLapDurationBonus.Max=1
TrackProfileSettings.RaceStartBadStartWaitSeconds.Min=2
TrackProfileSettings.RaceStartBadStartWaitSeconds.Max=0.5
TrackProfileSettings.RaceStartBonusBuff.Min=0.1
TrackProfileSettings.RaceStartBonusBuff.Max=0.5
TrackProfileSettings.TyreUseDurationBuff.Min=0.25
TrackProfileSettings.TyreUseDurationBuff.Max=1
DrsConfig.FeatureState=1
DrsConfig.ForceMaxStatFlag=0
DrsConfig.ActivationConfig.MaxGapTime=3.4028235e38
DrsConfig.ActivationConfig.Duration.Min=5
DrsConfig.ActivationConfig.Duration.Max=10
DrsConfig.ActivationConfig.CoolDown.Min=30
DrsConfig.ActivationConfig.CoolDown.Max=15
DrsConfig.ActivationConfig.RaceStartConfig.InitialCooldownStrategy=3
DrsConfig.ActivationConfig.RaceStartConfig.InitialTimerCooldown=0
DrsConfig.ActivationConfig.RaceStartConfig.NumberOfCompletedLaps=1
DrsConfig.ActivationConfig.MinTyreConditionForDrs=0
DrsConfig.SteeringConfig.OvertakeLineEasyOvertake.Deviation=2
DrsConfig.SteeringConfig.OvertakeLineEasyOvertake.NearThreshold=2
DrsConfig.SteeringConfig.OvertakeLineDuelWon.Deviation.Conserve=1
DrsConfig.SteeringConfig.OvertakeLineDuelWon.Deviation.Neutral=2
DrsConfig.SteeringConfig.OvertakeLineDuelWon.Deviation.Attack=2
DrsConfig.SteeringConfig.OvertakeLineDuelWon.NearThreshold.Conserve=1.2
DrsConfig.SteeringConfig.OvertakeLineDuelWon.NearThreshold.Neutral=2
DrsConfig.SteeringConfig.OvertakeLineDuelWon.NearThreshold.Attack=2
DrsConfig.BrakeConfig.StopDistanceAggressiveness.Conserve=0.5
DrsConfig.BrakeConfig.StopDistanceAggressiveness.Neutral=0.7
DrsConfig.BrakeConfig.StopDistanceAggressiveness.Attack=0.7
DrsConfig.DuelConfig.Cooldown=1
DrsConfig.DuelConfig.StartDistanceThreshold=15
DrsConfig.DuelConfig.SpeedFactorForWideOvertake=0.8
DrsConfig.DuelConfig.SpeedFactorForPullOverOvertake=0.5
DrsConfig.DuelConfig.DuelDefenderSpeedNerf=0.9
DrsConfig.DuelConfig.DuelDefenderSlowdownDistance=2
DrsConfig.StraightsBuffConfig.MaxSpeedBuff.Max=1
DrsConfig.StraightsBuffConfig.DuelAttackStatScoreBuff.Max=1
DrsConfig.StraightsBuffConfig.DuelDefenseStatScoreBuff.Max=1
DrsConfig.StraightsBuffConfig.AccelerationFactorBuff.Max=1
DrsConfig.StraightsBuffConfig.DecelerationFactorBuff.Max=1
DrsConfig.StraightsBuffConfig.SpeedMultiplierForCornersBuff.Max=1
DrsConfig.CornersBuffConfig.MaxSpeedBuff.Max=1
DrsConfig.CornersBuffConfig.DuelAttackStatScoreBuff.Max=0
DrsConfig.CornersBuffConfig.DuelDefenseStatScoreBuff.Max=0
DrsConfig.CornersBuffConfig.AccelerationFactorBuff.Max=0
DrsConfig.CornersBuffConfig.DecelerationFactorBuff.Max=0
DrsConfig.CornersBuffConfig.SpeedMultiplierForCornersBuff.Max=1
DrsConfig.AIConfig.ParticipationFlag=2
DrsConfig.AIConfig.PlayersStrategy.AutoActivationStrategy=0
DrsConfig.AIConfig.PlayersStrategy.NumOfSpanForLongStraight=0
DrsConfig.AIConfig.RivalsStrategy.AutoActivationStrategy=2
DrsConfig.AIConfig.RivalsStrategy.NumOfSpanForLongStraight=15
DrsConfig.AIConfig.BotsStrategy.AutoActivationStrategy=0
DrsConfig.AIConfig.BotsStrategy.NumOfSpanForLongStraight=0
DebugSettings.DisableObstacleAvoidance=0
RankScores=0*15
RemainingTyreLapsThresholdForPitting=1.4
TyreRangeKM_DrivingConserve.Soft=11
TyreRangeKM_DrivingConserve.Hard=21
TyreRangeKM_DrivingConserve.Wet=14
TyreRangeKM_DrivingConserve.Medium=16
TyreRangeKM_DrivingNeutral.Soft=10
TyreRangeKM_DrivingNeutral.Hard=20
TyreRangeKM_DrivingNeutral.Wet=13
TyreRangeKM_DrivingNeutral.Medium=15
TyreRangeKM_DrivingAttack.Soft=7
TyreRangeKM_DrivingAttack.Hard=17
TyreRangeKM_DrivingAttack.Wet=10
TyreRangeKM_DrivingAttack.Medium=12
SafetyLapTyreWearMultiplier=0.5
IsBreakdownEnabled=1
DefaultAICarBreakdownChance=0.4
DefaultMaxAICarBreakdowns=4
BreakdownRepairPenaltyConstant=2
DegradationFactor=0.8
WeightOfBreakDownForTeamScoreRank=0*21
PitTimeRandomness=0.1
DriverTyreWearScale.Min=0
DriverTyreWearScale.Max=1
DefaultAICarCrashChance=0.2
DefaultMaxAICarCrashes=2
MinLapForCarCrash=2
IsCrashSystemActive=1
SunnyWetnessRate=-1
PartlyCloudyWetnessRate=-1
CloudyWetnessRate=-0.5
LightRainWetnessRate=0.5
HeavyRainWetnessRate=1
MinSecondsOfRainForWetTyreSelection=10
QualificationEndCountdown=10
TimeWarp=1.6
RaceStartCountdown=5
MaxPitStopTime=9
MinPitStopTime=0
MaxPitStopTimePerComponent=1.5
MinPitStopTimePerComponent=0
TimeAtEndOfRace=8
ColdTyreTemperature=30
HotTyreTemperature=40
TyreGripWearScaleAtLowTemperatures=1
TyreGripWearScaleAtHighTemperatures=2
EmoteMsgLimit=2
EmoteMsgTime=3
EmoteMsgTimeLockOut=5
)";

// Reads a document without members and expects the full set of defaults. A new member with a
// nonzero default needs a line in the table, or this test fails with its key path.
TEST(GameRules, EmptyDocumentGivesEveryDefault) {
    // The second argument names the document; the reader puts it in its error messages, as a later
    // test checks.
    const GameRules rules = base::ReadJson<GameRules>("{}", "QZGameRulesData/GameRules");
    const Flat flat = FlattenRules(rules);
    // Calling front() on an empty vector would be undefined, but the streamed message is evaluated
    // only when the expectation fails, and then the list has at least one entry.
    EXPECT_TRUE(flat.absent.empty()) << flat.absent.front();

    // Members the reference leaves unnamed are 0: the stat caps, the bot buffs, the weights
    // of the formulas that default to "all 0" and every range minimum of the DRS buffs.
    const std::map<std::string, double> expected = ParseExpected(kDefaults);
    for (const auto& [path, value] : flat.values) {
        const auto it = expected.find(path);
        // A path missing from the table is expected to be 0, so a forgotten line for a nonzero
        // default shows up as a mismatch.
        const double want = it == expected.end() ? 0.0 : it->second;
        EXPECT_EQ(value, want) << path;
    }
    // The opposite direction: the loop above visits existing members only, so a table key that is
    // misspelt, belongs to a renamed member or lies past the end of a shorter list would go
    // unnoticed without this one.
    for (const auto& [path, value] : expected) EXPECT_TRUE(flat.values.count(path)) << "no member " << path;

    // The top of the safety car range less the reduction: 100 - 30 = 70.
    EXPECT_EQ(rules.SpeedSettings.SafetyCarMaxSpeedKph(), 70.0f);
    EXPECT_EQ(GameRules::k_carComponentCount, 6);
}

// A settings record named in the document starts blank, not from its defaults, so members it
// leaves out become 0, false or null. Whoever writes a partial record has to give every member
// that matters. The defaults survive only for records the document does not mention.
TEST(GameRules, GivenSettingsRecordReplacesTheDefaultRecord) {
    const GameRules rules = base::ReadJson<GameRules>(
        R"({"SpeedSettings": {"WideCornerRadiusThreshold": 70, "RainMaxSpeedMultiplier": {}},
            "DrsConfig": {"FeatureState": 1}})",
        "partial");
    const SpeedSettings& speed = rules.SpeedSettings;
    EXPECT_EQ(speed.WideCornerRadiusThreshold, 70.0f);
    // The default is 50; 0 shows that giving one member of SpeedSettings dropped the defaults of
    // its neighbours.
    EXPECT_EQ(speed.MinCorneringSpeedKph, 0.0f);
    EXPECT_FALSE(speed.SlowdownBeforeEnteringPitLane);
    // Ranges are held by pointer, so one left out of a given record is null rather than a range of
    // zeros.
    EXPECT_EQ(speed.MaxOnStraightKph, nullptr);
    EXPECT_EQ(speed.SafetyCarActiveRaceSpeedRangeKph, nullptr);
    // The speed is computed from the range checked just above, so with that range null there is no
    // number to return and the call throws.
    EXPECT_THROW(speed.SafetyCarMaxSpeedKph(), base::NullReferenceException);
    // A factor range given without members is (0, 1).
    ASSERT_NE(speed.RainMaxSpeedMultiplier, nullptr);
    // The default here runs from 1 to 0.75, so getting 0 to 1 shows that the empty object made a
    // fresh range and did not complete the default one.
    EXPECT_EQ(*speed.RainMaxSpeedMultiplier, MinMax01(0.0f, 1.0f));

    EXPECT_EQ(rules.DrsConfig.FeatureState, DrsFeatureState::Enabled);
    // The default is the largest float, which as a gap limit excludes practically nothing. A
    // partial DrsConfig turns it into 0, and the blank start thus reaches nested records too.
    EXPECT_EQ(rules.DrsConfig.ActivationConfig.MaxGapTime, 0.0f);
    EXPECT_EQ(rules.DrsConfig.ActivationConfig.Duration, nullptr);
    EXPECT_EQ(rules.DrsConfig.AIConfig.ParticipationFlag, DrsAIParticipationFlags::None);

    // Records the document leaves out keep their defaults.
    EXPECT_EQ(rules.DuelSettings.DuelMaxDuration, 3.0f);
    EXPECT_EQ(rules.MinMaxStats.MaximumSingleComponentStat, 50);
}

// Mixes lower, upper and camel case at several depths, and puts unknown members with nested arrays
// and objects between known ones. The reader has to skip such a value whole, or the members after
// it would be misread.
TEST(GameRules, KeysMatchByNameThenLetterCaseAndUnknownKeysAreSkipped) {
    const GameRules rules = base::ReadJson<GameRules>(
        R"({"timewarp": 2.5, "RANKSCORES": [0, 25, 18],
            "speedSettings": {"maxonstraightkph": {"min": 310, "MAX": 390}, "Unknown": [1, {"a": 2}]},
            "NoSuchMember": {"Deep": [true, null]}, "Type": 2})",
        "cases");
    EXPECT_EQ(rules.TimeWarp, 2.5f);
    // A given list replaces the default one entirely: the result has 3 entries, not 15 with the
    // first three overwritten.
    EXPECT_EQ(rules.RankScores, (std::vector<int32_t>{0, 25, 18}));
    ASSERT_NE(rules.SpeedSettings.MaxOnStraightKph, nullptr);
    EXPECT_EQ(*rules.SpeedSettings.MaxOnStraightKph, MinMaxFloat(310.0f, 390.0f));
    // The document gives the enum as the number 2, which is read as the enumerator with that
    // value.
    EXPECT_EQ(rules.Type, GameRules::RulesType::FTUE);
    EXPECT_EQ(ToString(rules.Type), "FTUE");

    // Written as try and catch because the text of the exception matters, not just its type. The
    // message has to name both the document and the offending key, so that a wrong value can be
    // found among many settings.
    try {
        base::ReadJson<GameRules>(R"({"DuelSettings": {"DuelCooldown": "long"}})", "QZGameRulesData/Bad");
        // Reached only if the read returns normally. An exception of another type passes this
        // handler and is reported by the test framework as a failure.
        ADD_FAILURE() << "no error";
    } catch (const base::FormatException& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("QZGameRulesData/Bad"), std::string::npos) << message;
        EXPECT_NE(message.find("DuelCooldown"), std::string::npos) << message;
    }
}

// A range that sits directly on GameRules behaves differently from a settings record: members left
// out of the document keep their present values. Here Min becomes 0.5 while Max stays 1.
TEST(GameRules, TopLevelRangeIsCompletedNotReplaced) {
    const GameRules original;
    GameRules rules = original;  // shares the default range with the original
    base::ReadJsonInto(rules, R"({"DriverTyreWearScale": {"Min": 0.5}})", "range");
    EXPECT_EQ(*rules.DriverTyreWearScale, MinMaxFloat(0.5f, 1.0f));
    // Both records pointed to one range before the read. The unchanged original shows that the
    // reader gives the target a range of its own instead of writing through the shared pointer;
    // otherwise one read would alter every copy of the rules.
    EXPECT_EQ(*original.DriverTyreWearScale, MinMaxFloat(0.0f, 1.0f));
    // An explicit null is not the same as leaving the key out: it clears the pointer, where an
    // absent key would keep the default range.
    const GameRules cleared = base::ReadJson<GameRules>(R"({"DriverTyreWearScale": null})", "range");
    EXPECT_EQ(cleared.DriverTyreWearScale, nullptr);
}

TEST(GameRules, TyreScalesScoresAndLife) {
    GameRules rules;
    struct TemperatureCase {
        float temperature;
        float scale;
    };
    // With the default limits of 30 and 40 degrees and scales of 1 and 2, the result is linear
    // between the limits and constant outside. At 35 it is 1 + (35 - 30) / (40 - 30) * (2 - 1) =
    // 1.5, and at 47 it stays 2.
    for (const TemperatureCase& c : {TemperatureCase{20.0f, 1.0f}, {30.0f, 1.0f}, {35.0f, 1.5f}, {40.0f, 2.0f},
                                     {47.0f, 2.0f}}) {
        EXPECT_EQ(rules.TyreWearAndGripAtTemperature(c.temperature), c.scale) << c.temperature;
    }
    // Equal limits leave a span of 0 to interpolate over. The expected result is then the
    // low-temperature scale of 1, below, at and above the common limit, and not a division by
    // zero.
    GameRules equalTemperatures;
    equalTemperatures.HotTyreTemperature = equalTemperatures.ColdTyreTemperature;
    for (float temperature : {10.0f, 30.0f, 50.0f}) {
        EXPECT_EQ(equalTemperatures.TyreWearAndGripAtTemperature(temperature), 1.0f) << temperature;
    }

    // The default list holds 15 zeros, so rank 20 lies past its end and still gives a score
    // instead of an error.
    EXPECT_EQ(rules.GetScoreForRank(20), 0);
    // The rank is used directly as the index, so entry 0 is a filler and rank 1 finds 25. Ranks
    // past the end take the last entry, 15, and ranks below 0 take entry 0.
    rules.RankScores = {0, 25, 18, 15};
    struct RankCase {
        int32_t rank;
        int32_t score;
    };
    for (const RankCase& c : {RankCase{1, 25}, {3, 15}, {4, 15}, {99, 15}, {0, 0}, {-3, 0}}) {
        EXPECT_EQ(rules.GetScoreForRank(c.rank), c.score) << c.rank;
    }
    rules.RankScores.clear();
    // Limiting the rank to the list needs at least one entry. With an empty list there is none to
    // fall back on, and the call throws.
    EXPECT_THROW(rules.GetScoreForRank(1), base::IndexOutOfRangeException);

    struct LifeCase {
        ETyreType tyre;
        EDrivingStyle style;
        float scale;
        float meters;
    };
    // The range in kilometres for the style and tyre is multiplied by the scale and by 1000. Hard
    // tyres driven in Conserve have 21 km, so a scale of 1.5 gives 21 * 1.5 * 1000 = 31500 metres.
    const LifeCase lives[] = {
        {ETyreType::Soft, EDrivingStyle::Neutral, 1.0f, 10000.0f},
        {ETyreType::Hard, EDrivingStyle::Conserve, 1.5f, 31500.0f},
        {ETyreType::Medium, EDrivingStyle::Attack, 0.5f, 6000.0f},
        {ETyreType::Wet, EDrivingStyle::Attack, 1.0f, 10000.0f},
        {ETyreType::Soft, EDrivingStyle::None, 1.0f, 0.0f},
        {ETyreType::None, EDrivingStyle::None, 1.0f, 0.0f},  // the tyre is not looked at
    };
    for (const LifeCase& c : lives) {
        EXPECT_EQ(rules.GetTyreRangeMeters(c.tyre, c.style, c.scale), c.meters) << ToString(c.tyre) << ToString(c.style);
    }
    // Without a tyre but with a real driving style the lookup has to pick a tyre value and throws.
    // The style is decided first, which is why None for both gives 0 in the table above.
    EXPECT_THROW(rules.GetTyreRangeMeters(ETyreType::None, EDrivingStyle::Neutral, 1.0f), base::ArgumentException);

    // The expected values run from sunny to heavy rain and equal the defaults of the five separate
    // rate members.
    EXPECT_EQ(rules.GetWetnessRates(), (WeatherWetnessRates{-1.0f, -1.0f, -0.5f, 0.5f, 1.0f}));
}

// Single cards are limited differently by kind: a component card by the single component limits of
// 1 and 50, a driver card by the driver minimum of 3 and the maxed value of that stat.
TEST(GameRules, CardStatBounds) {
    GameRules rules;
    rules.MinMaxStats.MaxedStatValues.Overtaking.Base = 40;
    rules.MinMaxStats.MaxedStatValues.Overtaking.Boost = 0.5f;  // not a card's to reach
    // Qualifying gets its driver maximum through BaseDriver, while Overtaking above gets it
    // through Base; the expected maxima of 20 and 40 cover both members.
    rules.MinMaxStats.MaxedStatValues.Qualifying.BaseDriver = 20;
    rules.MinMaxStats.MaxedStatValues.Speed.Base = 45;

    struct Case {
        const char* name;
        int32_t actual;
        int32_t expected;
    };
    // Cornering has no maxed value set here, yet 20 passes unchanged, so the component clamp does
    // not use the maxed values. Drs is the exception at the lower end: 0 stays 0, where Speed is
    // raised to 1. The upper limit of 50 holds for Drs as well.
    const Case cases[] = {
        {"component Drs 0", rules.ClampComponentCardStat(0, ECarStat::Drs), 0},
        {"component Speed 0", rules.ClampComponentCardStat(0, ECarStat::Speed), 1},
        {"component Drs 99", rules.ClampComponentCardStat(99, ECarStat::Drs), 50},
        {"component Cornering 20", rules.ClampComponentCardStat(20, ECarStat::Cornering), 20},
        {"driver Overtaking 99", rules.ClampDriverCardStat(99, ECarStat::Overtaking), 40},
        {"driver Overtaking 1", rules.ClampDriverCardStat(1, ECarStat::Overtaking), 3},
        {"driver Qualifying 12", rules.ClampDriverCardStat(12, ECarStat::Qualifying), 12},
        {"max driver Qualifying", rules.GetMaximumDriverStatValue(ECarStat::Qualifying), 20},
        {"max component Speed", rules.GetMaximumComponentStatValue(ECarStat::Speed), 45},
        {"min single component", rules.GetMinimumSingleComponentStatValue(), 1},
        {"max single component", rules.GetMaximumSingleComponentStatValue(), 50},
        {"min component", rules.GetMinimumComponentStatValue(), 6},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;

    // Driver and component stats are separate sets. Speed belongs to components and Overtaking to
    // drivers, and asking for either on the wrong side throws instead of returning a limit of 0.
    EXPECT_THROW(rules.ClampDriverCardStat(10, ECarStat::Speed), base::ArgumentException);
    EXPECT_THROW(rules.GetMaximumComponentStatValue(ECarStat::Overtaking), base::ArgumentException);
}

TEST(GameRules, GeneratedLoadouts) {
    GameRules rules;
    // A reference, so the two assignments below change the rules themselves. They have to come
    // before the loadouts are created, which read these caps.
    MaxedLoadoutSetting& caps = rules.MinMaxStats.MaxedStatValues;
    caps.Overtaking = {40, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    caps.Speed = {120, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f};

    const CarStats maxCards = rules.CreateMaximumLoadoutForSeason(false);
    const CarStats maxBuffed = rules.CreateMaximumLoadoutForSeason(true);
    EXPECT_EQ(maxCards.m_driver1.Overtaking, 40);
    // With buffs requested, the 0.5 in the caps raises the card value by half: 40 * 1.5 = 60.
    // Without them the loadout stops at 40.
    EXPECT_EQ(maxBuffed.m_driver1.Overtaking, 60);
    // A factor of 1 means the maximum for every stat, so the seasonal maximum is one end of the
    // general method; the minimum below is the other end, with factor 0.
    EXPECT_EQ(maxCards, rules.CreateLoadout(1.0f, false));

    const CarStats minimum = rules.CreateMinimumLoadoutForSeason();
    EXPECT_EQ(minimum, rules.CreateLoadout(0.0f, false));
    // Factor 0 gives the driver minimum of 3 and not 0, so the factor runs between the minimum and
    // the maximum.
    EXPECT_EQ(minimum.m_driver2.Overtaking, 3);

    // The getter sees each driver index and stat.
    const CarStats mixed = rules.CreateLoadout(
        [](int32_t driver, ECarStat stat) { return driver == 1 && stat == ECarStat::Overtaking ? 1.0f : 0.0f; }, false);
    // The driver index passed to the getter counts from 0: index 1 is m_driver2, so the first
    // driver stays at the minimum and the second reaches the cap.
    EXPECT_EQ(mixed.m_driver1.Overtaking, 3);
    EXPECT_EQ(mixed.m_driver2.Overtaking, 40);
}

TEST(GameRules, RaceStartStatBuffs) {
    const RaceStartSettings settings = RaceStartSettings::Defaults();
    struct Case {
        int32_t index;
        ECarStat stat;
        float buff;
    };
    // The buff falls linearly with the index over the 12 cars: scale * (1 - index / 12). Index 3
    // gives 10 * 0.75 = 7.5 for Speed, and Blocking uses the defending scale, so index 6 gives 100
    // * 0.5 = 50. From index 12 on it is 0. There is no upper limit, so -6 gives 150. Drs has a
    // scale of 1, and Qualifying gets nothing.
    const Case cases[] = {
        {0, ECarStat::Overtaking, 100.0f}, {3, ECarStat::Speed, 7.5f},      {6, ECarStat::Blocking, 50.0f},
        {12, ECarStat::Overtaking, 0.0f},  {20, ECarStat::Overtaking, 0.0f}, {0, ECarStat::Qualifying, 0.0f},
        {0, ECarStat::Drs, 1.0f},          {6, ECarStat::Drs, 0.5f},         {-6, ECarStat::Overtaking, 150.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings.GetRaceStartStatBuff(c.index, c.stat), c.buff) << c.index << " " << ToString(c.stat);
    }
    // With no cars to buff, or a negative count, there is no share to compute, and the result is 0
    // even for a negative index, which would otherwise exceed the full scale.
    for (int32_t n : {0, -3}) {
        RaceStartSettings none = settings;
        none.NumberOfCarsToGiveStatBuffs = n;
        EXPECT_EQ(none.GetRaceStartStatBuff(0, ECarStat::Overtaking), 0.0f) << n;
        EXPECT_EQ(none.GetRaceStartStatBuff(-5, ECarStat::Drs), 0.0f) << n;
    }
}

TEST(GameRules, SafetyCarSpeedAndDrsState) {
    SpeedSettings speed = SpeedSettings::Defaults();
    // The reduction is larger than the range maximum of 100, and the difference comes back as it
    // is, 100 - 150 = -50. The method does not stop at 0, so a caller can receive a negative
    // speed.
    speed.SafetyCarSpeedReductionComparedToOtherCars = 150.0f;
    EXPECT_EQ(speed.SafetyCarMaxSpeedKph(), -50.0f);

    const GameRules rules;
    DrsBuff buff(rules.DrsConfig);
    EXPECT_EQ(buff.Config.StraightsBuffConfig.MaxSpeedBuff, rules.DrsConfig.StraightsBuffConfig.MaxSpeedBuff);
    // Goes through the four states to show that Ready and OnCooldown do not count as active. The
    // state is a plain member that can be set directly, and IsActive follows it at once.
    for (ServerCarDrsState state : {ServerCarDrsState::Inactive, ServerCarDrsState::OnCooldown,
                                    ServerCarDrsState::Ready, ServerCarDrsState::Active}) {
        buff.DrsState = state;
        EXPECT_EQ(buff.IsActive(), state == ServerCarDrsState::Active) << ToString(state);
    }
    // A buff built without a configuration starts out inactive, so it has no effect until
    // something sets its state.
    EXPECT_EQ(DrsBuff().DrsState, ServerCarDrsState::Inactive);
    // 5 is binary 101, a combination of two flags. HasFlag has to find Bots inside the
    // combination, which a plain comparison of the values would miss, and must not report Rivals,
    // whose bit is not set.
    EXPECT_TRUE(HasFlag(static_cast<DrsForceMaxStatFlags>(5), DrsForceMaxStatFlags::Bots));
    EXPECT_FALSE(HasFlag(static_cast<DrsForceMaxStatFlags>(5), DrsForceMaxStatFlags::Rivals));
    EXPECT_EQ(DrsAIStrategy::Default, (DrsAIStrategy{DrsAutoActivationStrategy::None, 0}));
}

}  // namespace
}  // namespace pitlune
