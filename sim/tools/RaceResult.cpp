/*
 * Maps the float figures of a race record to export metrics and merges the records of several
 * races into one. The table from FloatFields drives both the lookup by metric and the check that a
 * metric has one home, so a figure missing from the table cannot be exported. The custom methods
 * fill in what a plain sum or average of floats cannot: names, car lists, settings and the tick
 * total.
 */
#include "sim/tools/RaceResult.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/tools/MetricsAggregation.h"

namespace QZSimulation::MetricsTool {

const std::array<MetricField<RaceResult>, 12>& RaceResult::FloatFields() {
    using F = MetricField<RaceResult>;
    // Built on the first call and shared from then on; C++ makes that first initialisation safe
    // when several threads arrive together. The k_customAvg marker on RaceTotalTicks goes with
    // CustomAverage, which sets that field itself.
    static const std::array<F, 12> fields{{
        {"RaceDuration", &RaceResult::RaceDuration, k_noMarker, ExportMetric::RaceDuration},
        {"RaceTotalTicks", &RaceResult::RaceTotalTicks, k_customAvg, ExportMetric::RaceTotalTicks},
        {"AverageRaceCrashes", &RaceResult::AverageRaceCrashes, k_noMarker, ExportMetric::AverageRaceCrashes},
        {"AverageCarOnCarCollisions", &RaceResult::AverageCarOnCarCollisions, k_noMarker,
         ExportMetric::AverageCarOnCarCollisions},
        {"AverageCarOnWallCollisions", &RaceResult::AverageCarOnWallCollisions, k_noMarker,
         ExportMetric::AverageCarOnWallCollisions},
        {"CarsTimeBelow10kph", &RaceResult::CarsTimeBelow10kph, k_noMarker, ExportMetric::CarsTimeBelow10kph},
        {"CarsTimeBelow50kph", &RaceResult::CarsTimeBelow50kph, k_noMarker, ExportMetric::CarsTimeBelow50kph},
        {"CarsTimeBelow100kph", &RaceResult::CarsTimeBelow100kph, k_noMarker, ExportMetric::CarsTimeBelow100kph},
        {"CarsAverageTimeInPitLane", &RaceResult::CarsAverageTimeInPitLane, k_noMarker,
         ExportMetric::CarsAverageTimeInPitLane},
        {"CarsAverageSpeedInPitLane", &RaceResult::CarsAverageSpeedInPitLane, k_noMarker,
         ExportMetric::CarsAverageSpeedInPitLane},
        {"AIAverageRepair", &RaceResult::AIAverageRepair, k_noMarker, ExportMetric::AIAverageRepair},
        {"AllCarsAvgHitImpulse", &RaceResult::AllCarsAvgHitImpulse, k_noMarker, ExportMetric::AllCarsAvgHitImpulse},
    }};
    return fields;
}

float RaceResult::GetMetric(ExportMetric metric) const {
    // The 0 is never returned for an unknown metric: a failed lookup goes on to the throw.
    float value = 0.0f;
    if (TryGetMetric(*this, metric, value)) return value;
    throw base::InvalidOperationException(
        base::Format("Export metric [{0}] not part of RaceResult", pitlune::ToString(metric)));
}

// Takes a by value so that its list and settings can be moved out, even when the caller passes
// this very object. A mixed name sticks: tracks A, A, B give A, then "Multiple Tracks", which
// differs from any later track name too. The settings kept are those of a.
void RaceResult::CustomSum(RaceResult a, const RaceResult& b) {
    TrackName = a.TrackName == b.TrackName ? a.TrackName : "Multiple Tracks";
    LoadoutName = a.LoadoutName == b.LoadoutName ? a.LoadoutName : "Multiple Loadouts";
    CarRaceResults = std::move(a.CarRaceResults);
    CarRaceResults.insert(CarRaceResults.end(), b.CarRaceResults.begin(), b.CarRaceResults.end());
    RaceSettings = std::move(a.RaceSettings);
}

// Car records are carried over whole, so an average over 10 races still lists the cars of all 10.
void RaceResult::CustomAverage(const RaceResult& sum, int32_t) {
    TrackName = sum.TrackName;
    LoadoutName = sum.LoadoutName;
    CarRaceResults = sum.CarRaceResults;
    RaceSettings = sum.RaceSettings;
    // The total over all races, not divided.
    RaceTotalTicks = sum.RaceTotalTicks;
}

namespace {
template <typename T>
bool HasMetricField(ExportMetric metric) {
    for (const auto& field : T::FloatFields()) {
        if (field.metric == metric) return true;
    }
    return false;
}
}  // namespace

// Passes when every metric is in exactly one of the two tables, and throws at the first that is in
// neither or in both.
void CheckForMissingExportMetrics(std::span<const ExportMetric> metrics) {
    for (const ExportMetric metric : metrics) {
        const bool inRace = HasMetricField<RaceResult>(metric);
        const bool inCar = HasMetricField<CarRaceResult>(metric);
        const std::string name = pitlune::ToString(metric);
        if (!inRace && !inCar) {
            throw base::Exception(base::Format("Export metric [{0}] not part of RaceResult or CarRaceResult", name));
        }
        if (inRace && inCar) {
            throw base::Exception(base::Format("Export metric [{0}] is present in both RaceResult and CarRaceResult, ", name) +
                                  "it should be only present in 1");
        }
    }
}

}  // namespace QZSimulation::MetricsTool
