#pragma once
// What one race measured of one test car.

#include "base/Determinism.h"
#include "sim/tools/MetricField.h"

#include <array>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {

class CarRaceResult {
public:
    std::string CarName;
    std::vector<float> LapTimes;
    float QualifyingGridPosition = 0.0f;
    float FinalGridPosition = 0.0f;
    float RaceScore = 0.0f;
    // Per-driver score and race counts, so that a mean over both drivers scores the team.
    float Driver1RaceScore = 0.0f;
    float Driver1Races = 0.0f;
    float Driver2RaceScore = 0.0f;
    float Driver2Races = 0.0f;
    float RaceStartStatIndex = 0.0f;
    float NumberOfOvertakes = 0.0f;
    float AverageLapTime = 0.0f;
    float AttackDuelsWon = 0.0f;
    float DefendDuelsWon = 0.0f;
    float AttackDuelsLost = 0.0f;
    float DefendDuelsLost = 0.0f;
    float CarAvgHitImpulse = 0.0f;
    float CarHitCount = 0.0f;
    float WallHitCount = 0.0f;
    float CarOutOfTrackTime = 0.0f;

    static const std::array<MetricField<CarRaceResult>, 18>& FloatFields();

    // AverageLapTime reads the mean of LapTimes; a metric of the race record fails with
    // base::InvalidOperationException "Export metric [<name>] not part of CarRaceResult".
    float GetMetric(ExportMetric metric) const;
    // The mean of LapTimes; 0 without laps.
    float MeanLapTime() const;

    void CustomSum(CarRaceResult a, const CarRaceResult& b);
    void CustomAverage(const CarRaceResult& sum, int32_t count);
    void CustomMin(const CarRaceResult& a, const CarRaceResult& b);
    void CustomMax(const CarRaceResult& a, const CarRaceResult& b);
    void CustomStdDev1(const CarRaceResult& element, const CarRaceResult& mean);
    void CustomStdDev2(const CarRaceResult& sum, int32_t divisor);
};

}  // namespace QZSimulation::MetricsTool
