/*
 * Supplies what the generic aggregation in MetricsAggregation.h needs for one car's race record: a
 * table of its float fields and the hooks for the rest. The hooks take care of the car name, the
 * lap times and the mean race score. Lap times pass through the stages in changing form: a sum
 * joins the lists, while mean, minimum, maximum and deviation each leave a single value in the
 * list.
 */
#include "sim/tools/CarRaceResult.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/math/HMathf.h"
#include "sim/tools/MetricsAggregation.h"

namespace QZSimulation::MetricsTool {

using KilnEngineNetStandard::HMathf;

namespace {
using F = MetricField<CarRaceResult>;
// Fields with these markers are added up by the generic sum but stay 0 in a mean; they exist to
// feed CustomAverage.
constexpr uint8_t k_scoreParts = k_customAvg | k_customMinMax;
}  // namespace

// Lookups by metric compare the name text, so an exported field must be spelled exactly like its
// ExportMetric. RaceScore is summed and compared generically, but its mean comes from
// CustomAverage.
const std::array<MetricField<CarRaceResult>, 18>& CarRaceResult::FloatFields() {
    static const std::array<F, 18> fields{{
        {"QualifyingGridPosition", &CarRaceResult::QualifyingGridPosition, k_inverseMinMax,
         ExportMetric::QualifyingGridPosition},
        {"FinalGridPosition", &CarRaceResult::FinalGridPosition, k_inverseMinMax, ExportMetric::FinalGridPosition},
        {"RaceScore", &CarRaceResult::RaceScore, k_customAvg, ExportMetric::RaceScore},
        {"Driver1RaceScore", &CarRaceResult::Driver1RaceScore, k_scoreParts, std::nullopt},
        {"Driver1Races", &CarRaceResult::Driver1Races, k_scoreParts, std::nullopt},
        {"Driver2RaceScore", &CarRaceResult::Driver2RaceScore, k_scoreParts, std::nullopt},
        {"Driver2Races", &CarRaceResult::Driver2Races, k_scoreParts, std::nullopt},
        {"RaceStartStatIndex", &CarRaceResult::RaceStartStatIndex, k_noMarker, ExportMetric::RaceStartStatIndex},
        {"NumberOfOvertakes", &CarRaceResult::NumberOfOvertakes, k_noMarker, ExportMetric::NumberOfOvertakes},
        {"AverageLapTime", &CarRaceResult::AverageLapTime, k_noMarker, ExportMetric::AverageLapTime},
        {"AttackDuelsWon", &CarRaceResult::AttackDuelsWon, k_noMarker, ExportMetric::AttackDuelsWon},
        {"DefendDuelsWon", &CarRaceResult::DefendDuelsWon, k_noMarker, ExportMetric::DefendDuelsWon},
        {"AttackDuelsLost", &CarRaceResult::AttackDuelsLost, k_noMarker, ExportMetric::AttackDuelsLost},
        {"DefendDuelsLost", &CarRaceResult::DefendDuelsLost, k_noMarker, ExportMetric::DefendDuelsLost},
        {"CarAvgHitImpulse", &CarRaceResult::CarAvgHitImpulse, k_noMarker, ExportMetric::CarAvgHitImpulse},
        {"CarHitCount", &CarRaceResult::CarHitCount, k_noMarker, ExportMetric::CarHitCount},
        {"WallHitCount", &CarRaceResult::WallHitCount, k_noMarker, ExportMetric::WallHitCount},
        {"CarOutOfTrackTime", &CarRaceResult::CarOutOfTrackTime, k_noMarker, ExportMetric::CarOutOfTrackTime},
    }};
    return fields;
}

float CarRaceResult::MeanLapTime() const {
    if (LapTimes.empty()) return 0.0f;
    float sum = 0.0f;
    for (const float time : LapTimes) sum += time;
    return sum / static_cast<float>(LapTimes.size());
}

float CarRaceResult::GetMetric(ExportMetric metric) const {
    // Must come before the table lookup, which would return the AverageLapTime field instead of
    // the mean of the laps.
    if (metric == ExportMetric::AverageLapTime) return MeanLapTime();
    float value = 0.0f;
    if (TryGetMetric(*this, metric, value)) return value;
    throw base::InvalidOperationException(
        base::Format("Export metric [{0}] not part of CarRaceResult", pitlune::ToString(metric)));
}

namespace {
// May return a reference to the first argument, so callers copy the result at once. A name that
// differs once turns into the collective name, which then persists through the rest of a fold.
const std::string& SameName(const std::string& a, const std::string& b) {
    static const std::string k_multiple = "Multiple Cars";
    return a == b ? a : k_multiple;
}

std::vector<float> BothLapTimes(const CarRaceResult& a, const CarRaceResult& b) {
    std::vector<float> times = a.LapTimes;
    times.insert(times.end(), b.LapTimes.begin(), b.LapTimes.end());
    return times;
}

// A driver without races scores 0 instead of dividing by zero.
float ScoreOf(float score, float races) { return races == 0.0f ? 0.0f : score / races; }
}  // namespace

// Takes the first record by value so that the growing lap list of a long sum is moved, not copied,
// at each step.
void CarRaceResult::CustomSum(CarRaceResult a, const CarRaceResult& b) {
    CarName = SameName(a.CarName, b.CarName);
    LapTimes = std::move(a.LapTimes);
    LapTimes.insert(LapTimes.end(), b.LapTimes.begin(), b.LapTimes.end());
}

// Every lap weighs the same: races with laps {90, 92} and {88} give 270 / 3 = 90, not the 89.5 of
// their race means. The score adds the two drivers' own means, so 30 points in 2 races and 10
// points in 1 race give 15 + 10 = 25; the record count is not needed for either.
void CarRaceResult::CustomAverage(const CarRaceResult& sum, int32_t) {
    CarName = sum.CarName;
    LapTimes = {sum.MeanLapTime()};
    RaceScore = ScoreOf(sum.Driver1RaceScore, sum.Driver1Races) + ScoreOf(sum.Driver2RaceScore, sum.Driver2Races);
}

// The list shrinks to one value at each step, so the next step compares the fastest lap so far
// with the next record's laps.
void CarRaceResult::CustomMin(const CarRaceResult& a, const CarRaceResult& b) {
    CarName = SameName(a.CarName, b.CarName);
    LapTimes = {HMathf::Min(std::span<const float>(BothLapTimes(a, b)))};
}

void CarRaceResult::CustomMax(const CarRaceResult& a, const CarRaceResult& b) {
    CarName = SameName(a.CarName, b.CarName);
    LapTimes = {HMathf::Max(std::span<const float>(BothLapTimes(a, b)))};
}

// Stores one squared deviation per record in the lap list, which CustomSum then joins into the
// list CustomStdDev2 reads.
void CarRaceResult::CustomStdDev1(const CarRaceResult& element, const CarRaceResult& mean) {
    CarName = element.CarName;
    LapTimes = {HMathf::Pow(element.MeanLapTime() - mean.MeanLapTime(), 2.0f)};
}

// Single laps of 90 and 92 have the mean 91 and the squares {1, 1}; with divisor 1 the result is
// the root of 2, about 1.41.
void CarRaceResult::CustomStdDev2(const CarRaceResult& sum, int32_t divisor) {
    CarName = sum.CarName;
    float total = 0.0f;
    for (const float value : sum.LapTimes) total += value;
    LapTimes = {HMathf::Sqrt(total / static_cast<float>(divisor))};
}

}  // namespace QZSimulation::MetricsTool
