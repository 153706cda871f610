#pragma once
// The names of the exported metrics. Each names exactly one float field of RaceResult or of
// CarRaceResult; the exports take their column headers and cell texts from here.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace QZSimulation::MetricsTool {

enum class ExportMetric : int32_t {
    QualifyingGridPosition = 0,
    FinalGridPosition = 1,
    RaceStartStatIndex = 2,
    NumberOfOvertakes = 3,
    AverageLapTime = 4,
    RaceDuration = 5,
    RaceTotalTicks = 6,
    RaceScore = 7,
    AverageRaceCrashes = 8,
    AverageCarOnCarCollisions = 9,
    AverageCarOnWallCollisions = 10,
    AllCarsAvgHitImpulse = 11,
    CarAvgHitImpulse = 12,
    CarHitCount = 13,
    WallHitCount = 14,
    CarOutOfTrackTime = 15,
    AttackDuelsWon = 16,
    DefendDuelsWon = 17,
    AttackDuelsLost = 18,
    DefendDuelsLost = 19,
    CarsTimeBelow10kph = 20,
    CarsTimeBelow50kph = 21,
    CarsTimeBelow100kph = 22,
    CarsAverageTimeInPitLane = 23,
    CarsAverageSpeedInPitLane = 24,
    AIAverageRepair = 25,
};

inline constexpr int32_t k_exportMetricCount = 26;

// Every metric in enumeration order.
std::array<ExportMetric, k_exportMetricCount> AllExportMetrics();

// The metric's column header.
std::string ToStringShorter(ExportMetric metric);
// The metric's cell text of a value.
std::string ToFormattedString(ExportMetric metric, float value);
// The metric of that name; false when none has it.
bool TryParseExportMetric(std::string_view name, ExportMetric& metric);

}  // namespace QZSimulation::MetricsTool

PITLUNE_ENUM_NAMES(QZSimulation::MetricsTool::ExportMetric, "QualifyingGridPosition", "FinalGridPosition",
                   "RaceStartStatIndex", "NumberOfOvertakes", "AverageLapTime", "RaceDuration", "RaceTotalTicks",
                   "RaceScore", "AverageRaceCrashes", "AverageCarOnCarCollisions", "AverageCarOnWallCollisions",
                   "AllCarsAvgHitImpulse", "CarAvgHitImpulse", "CarHitCount", "WallHitCount", "CarOutOfTrackTime",
                   "AttackDuelsWon", "DefendDuelsWon", "AttackDuelsLost", "DefendDuelsLost", "CarsTimeBelow10kph",
                   "CarsTimeBelow50kph", "CarsTimeBelow100kph", "CarsAverageTimeInPitLane",
                   "CarsAverageSpeedInPitLane", "AIAverageRepair")
