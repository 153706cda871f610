/*
 * Checks how race and car records are combined into sums, means, minima, maxima and deviations,
 * how single metrics are read, and how a run's races are grouped. Two builders supply small
 * records, which each test passes to the aggregation functions or to a run before reading fields
 * of the result. Inputs are small whole numbers whose expected results floats hold exactly, so
 * exact comparison is enough.
 */
#include "sim/tools/MetricsAggregation.h"

#include "base/Exceptions.h"
#include "sim/tools/CarRaceResult.h"
#include "sim/tools/RaceResult.h"
#include "sim/tools/RunResult.h"

#include <gtest/gtest.h>

namespace QZSimulation::MetricsTool {
namespace {

// Writes the score twice, to the car's total and to one driver's part with a race count of 1,
// because team means are built from the parts. Driver 0 fills the first part and any other number
// the second.
CarRaceResult Car(int32_t driver, float score, float lap = 60.0f) {
    CarRaceResult car;
    car.CarName = "Driver " + std::to_string(driver);
    car.LapTimes = {lap};
    car.AverageLapTime = lap;
    car.RaceScore = score;
    (driver == 0 ? car.Driver1RaceScore : car.Driver2RaceScore) = score;
    (driver == 0 ? car.Driver1Races : car.Driver2Races) = 1.0f;
    return car;
}

RaceResult Race(const std::string& track, const std::string& loadout, float duration, float ticks) {
    RaceResult race;
    race.TrackName = track;
    race.LoadoutName = loadout;
    race.RaceSettings.TestLoadout.LoadoutName = loadout;
    race.RaceDuration = duration;
    race.RaceTotalTicks = ticks;
    // Both drivers get a car, so each race adds two car records to a merged result.
    race.CarRaceResults = {Car(0, 10.0f), Car(1, 4.0f)};
    return race;
}

TEST(MetricsAggregationTest, SumOfOneRecordIsThatRecordAndEmptySequencesFail) {
    const std::vector<RaceResult> one{Race("t", "l", 90.0f, 100.0f)};
    const RaceResult sum = SumMetrics(one);
    EXPECT_EQ(sum.RaceDuration, 90.0f);
    EXPECT_EQ(sum.CarRaceResults.size(), 2u);
    const RaceResult mean = AverageMetrics(one);
    EXPECT_EQ(mean.RaceDuration, 90.0f);
    EXPECT_EQ(mean.RaceTotalTicks, 100.0f);

    // With no record to start from, an aggregate must throw rather than return a record of zeros.
    const std::vector<CarRaceResult> none;
    EXPECT_THROW(SumMetrics(none), base::InvalidOperationException);
    EXPECT_THROW(AverageMetrics(none), base::InvalidOperationException);
    EXPECT_THROW(MinMetrics(none), base::InvalidOperationException);
    EXPECT_THROW(StdDeviationMetrics(none), base::InvalidOperationException);
}

// Fields combine differently: durations average to (80 + 100) / 2 = 90, ticks add up to 100 + 300
// = 400, and the two cars of each race are collected into four. A name shared by all races is
// kept; differing names give way to a placeholder.
TEST(MetricsAggregationTest, MeanOfRacesOnTwoTracksKeepsTheTickTotal) {
    const std::vector<RaceResult> races{Race("A", "L", 80.0f, 100.0f), Race("B", "L", 100.0f, 300.0f)};
    const RaceResult mean = AverageMetrics(races);
    EXPECT_EQ(mean.TrackName, "Multiple Tracks");
    EXPECT_EQ(mean.LoadoutName, "L");
    EXPECT_EQ(mean.RaceDuration, 90.0f);
    EXPECT_EQ(mean.RaceTotalTicks, 400.0f);
    EXPECT_EQ(mean.CarRaceResults.size(), 4u);
    EXPECT_EQ(SumMetrics(std::vector<RaceResult>{Race("A", "L1", 1, 1), Race("A", "L2", 1, 1)}).LoadoutName,
              "Multiple Loadouts");
}

// Each driver is averaged over his own races and the two means are added: (10 + 6) / 2 + (4 + 2) /
// 2 = 11, where a plain mean of the four scores would be 5.5. Lap times do take the plain mean,
// 63.
TEST(MetricsAggregationTest, MeanScoreOfBothDriversScoresTheTeam) {
    const std::vector<CarRaceResult> cars{Car(0, 10.0f, 60.0f), Car(0, 6.0f, 62.0f), Car(1, 4.0f, 64.0f),
                                          Car(1, 2.0f, 66.0f)};
    const CarRaceResult mean = AverageMetrics(cars);
    EXPECT_EQ(mean.RaceScore, 11.0f);
    EXPECT_EQ(mean.CarName, "Multiple Cars");
    EXPECT_EQ(mean.LapTimes, std::vector<float>{63.0f});
    EXPECT_EQ(mean.Driver1RaceScore, 0.0f);

    // With one driver present the other adds nothing, so the score is just 16 / 2 = 8.
    const std::vector<CarRaceResult> firstDriver{cars[0], cars[1]};
    EXPECT_EQ(AverageMetrics(firstDriver).RaceScore, 8.0f);
    EXPECT_EQ(AverageMetrics(firstDriver).CarName, "Driver 0");
}

// Minimum means worst for grid positions, so 7 is the minimum and 3 the maximum. Overtakes and lap
// times keep numeric order, which makes the faster 59 s lap the minimum.
TEST(MetricsAggregationTest, GridPositionsTakeTheWorsePlaceAsMinimum) {
    CarRaceResult third = Car(0, 1.0f, 61.0f);
    third.FinalGridPosition = 3.0f;
    third.NumberOfOvertakes = 2.0f;
    third.RaceScore = 5.0f;
    CarRaceResult seventh = Car(0, 1.0f, 59.0f);
    seventh.FinalGridPosition = 7.0f;
    seventh.NumberOfOvertakes = -1.0f;
    seventh.RaceScore = 9.0f;
    const std::vector<CarRaceResult> cars{third, seventh};

    const CarRaceResult min = MinMetrics(cars);
    const CarRaceResult max = MaxMetrics(cars);
    EXPECT_EQ(min.FinalGridPosition, 7.0f);
    EXPECT_EQ(max.FinalGridPosition, 3.0f);
    EXPECT_EQ(min.NumberOfOvertakes, -1.0f);
    EXPECT_EQ(max.NumberOfOvertakes, 2.0f);
    EXPECT_EQ(min.LapTimes, std::vector<float>{59.0f});
    EXPECT_EQ(max.LapTimes, std::vector<float>{61.0f});
    // Per-driver parts are left to the record and stay 0.
    EXPECT_EQ(max.Driver1Races, 0.0f);
}

// Divides by n - 1: for 2, 4, 6 the squared distances from the mean sum to 8, and the root of 8 /
// 2 is 2. Dividing by n would give about 1.63.
TEST(MetricsAggregationTest, SampleStandardDeviation) {
    std::vector<CarRaceResult> cars;
    for (const float value : {2.0f, 4.0f, 6.0f}) {
        CarRaceResult car = Car(0, value, value);
        car.NumberOfOvertakes = value;
        cars.push_back(car);
    }
    const CarRaceResult std = StdDeviationMetrics(cars);
    EXPECT_EQ(std.NumberOfOvertakes, 2.0f);
    EXPECT_EQ(std.LapTimes, std::vector<float>{2.0f});
    // The race score gets no deviation, although the inputs' scores differ.
    EXPECT_EQ(std.RaceScore, 0.0f);

    // One record would make the divisor n - 1 zero; the expected deviation is 0, not NaN.
    const CarRaceResult single = StdDeviationMetrics(std::vector<CarRaceResult>{cars[1]});
    EXPECT_EQ(single.NumberOfOvertakes, 0.0f);
    EXPECT_EQ(single.AverageLapTime, 0.0f);
}

TEST(MetricsAggregationTest, MetricsAreFoundInTheirOwnRecordOnly) {
    CarRaceResult car = Car(0, 1.0f);
    car.LapTimes = {60.0f, 70.0f};
    // Starts at 0 so that the -1 below shows a failed lookup overwrites the output.
    float value = 0.0f;
    EXPECT_FALSE(TryGetMetric(car, ExportMetric::RaceDuration, value));
    EXPECT_EQ(value, -1.0f);
    // Worked out from the laps, (60 + 70) / 2, not read from the stored average, which is still
    // 60.
    EXPECT_EQ(car.GetMetric(ExportMetric::AverageLapTime), 65.0f);
    EXPECT_THROW(car.GetMetric(ExportMetric::RaceDuration), base::InvalidOperationException);
    EXPECT_THROW(RaceResult{}.GetMetric(ExportMetric::FinalGridPosition), base::InvalidOperationException);

    const auto all = AllExportMetrics();
    EXPECT_NO_THROW(CheckForMissingExportMetrics(all));
}

TEST(MetricsAggregationTest, PerTrackAndPerLoadoutGroups) {
    RunResult run;
    auto race = [](const std::string& track, const std::string& loadout, int32_t series, int32_t trackIndex,
                   float duration) {
        RaceResult r = Race(track, loadout, duration, 1.0f);
        r.RaceSettings.SeriesIndex = series;
        r.RaceSettings.TrackIndex = trackIndex;
        return r;
    };
    // Races are deliberately out of order, and Zeta with loadout B occurs twice, so both sorting
    // and merging show.
    run.RaceResults = {race("Zeta", "B", 2, 0, 10.0f), race("Alpha", "B", 1, 1, 20.0f), race("Zeta", "A", 2, 0, 30.0f),
                       race("Alpha", "A", 1, 1, 40.0f), race("Zeta", "B", 2, 0, 50.0f)};

    const auto perTrack = run.GetPerTrackResults();
    ASSERT_EQ(perTrack.size(), 2u);
    // Alpha comes first by its lower series index, though Zeta was raced first.
    EXPECT_EQ(perTrack[0].first, "Alpha");
    EXPECT_EQ(perTrack[1].first, "Zeta");
    ASSERT_EQ(perTrack[1].second.size(), 2u);
    EXPECT_EQ(perTrack[1].second[0].LoadoutName, "A");
    EXPECT_EQ(perTrack[1].second[1].LoadoutName, "B");
    // The two Zeta races on B merge into their mean, (10 + 50) / 2.
    EXPECT_EQ(perTrack[1].second[1].RaceDuration, 30.0f);

    const auto perLoadout = run.GetPerLoadoutResults();
    ASSERT_EQ(perLoadout.size(), 2u);
    // Loadouts keep the order of their first race, so B precedes A, while the tracks inside each
    // are still sorted.
    EXPECT_EQ(perLoadout[0].first, "B");
    ASSERT_EQ(perLoadout[0].second.size(), 2u);
    EXPECT_EQ(perLoadout[0].second[0].TrackName, "Alpha");
    EXPECT_EQ(perLoadout[0].second[1].TrackName, "Zeta");
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
