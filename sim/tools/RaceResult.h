#pragma once
// What one simulated race measured: the race's settings, its two test cars and the
// race-wide figures.

#include "base/Determinism.h"
#include "sim/tools/CarRaceResult.h"
#include "sim/tools/MetricField.h"
#include "sim/tools/TestSettings.h"

#include <array>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {

class RaceResult {
public:
    std::string TrackName;
    std::string LoadoutName;
    MetricsTool::RaceSettings RaceSettings;
    std::vector<CarRaceResult> CarRaceResults;
    float RaceDuration = 0.0f;
    float RaceTotalTicks = 0.0f;
    float AverageRaceCrashes = 0.0f;
    float AverageCarOnCarCollisions = 0.0f;
    float AverageCarOnWallCollisions = 0.0f;
    float CarsTimeBelow10kph = 0.0f;
    float CarsTimeBelow50kph = 0.0f;
    float CarsTimeBelow100kph = 0.0f;
    float CarsAverageTimeInPitLane = 0.0f;
    float CarsAverageSpeedInPitLane = 0.0f;
    float AIAverageRepair = 0.0f;
    float AllCarsAvgHitImpulse = 0.0f;

    static const std::array<MetricField<RaceResult>, 12>& FloatFields();

    // A metric of the car record fails with base::InvalidOperationException
    // "Export metric [<name>] not part of RaceResult".
    float GetMetric(ExportMetric metric) const;

    void CustomSum(RaceResult a, const RaceResult& b);
    void CustomAverage(const RaceResult& sum, int32_t count);
    void CustomMin(const RaceResult&, const RaceResult&) {}
    void CustomMax(const RaceResult&, const RaceResult&) {}
    void CustomStdDev1(const RaceResult&, const RaceResult&) {}
    void CustomStdDev2(const RaceResult&, int32_t) {}
};

}  // namespace QZSimulation::MetricsTool
