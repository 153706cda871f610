#include "sim/tools/QualifyingStatsRunner.h"

#include "base/Exceptions.h"
#include "sim/tools/tests/ToolTestData.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using MetricsTool::testing::SampleData;

TEST(QualifyingStatsRunnerTest, ACarThatNeverFinishesItsLapsEndsTheMeasurement) {
    QualifyingStatsRunner runner(SampleData(), "S12_LuneOval");
    runner.MaxSecondsPerCar = 5.0f;
    EXPECT_EQ(runner.Temperature, 20);
    EXPECT_EQ(runner.TrackWetness, 0.0f);
    try {
        runner.Run();
        FAIL() << "five seconds are not twelve laps";
    } catch (const base::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Car 1 did not finish its qualifying laps within 5 s");
    }
}

}  // namespace
}  // namespace QZSimulation
