#include "sim/tools/QualifyingStatsRunner.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/tools/tests/ToolTestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace QZSimulation {
namespace {

using MetricsTool::testing::SampleData;
using pitlune::ETyreType;

// A lap is timed in whole sub-steps of 0.033 s, and a car's first run starts its clock at a
// different point of a step than its later runs, so compounds that lap alike may differ by
// up to one sub-step in a mean: a compound counts as faster only by more than that.
constexpr float k_oneStep = 0.034f;

struct CompoundTimes {
    float Soft, Hard, Wet, Medium;
};

CompoundTimes Best(const QualifyingTimesResult& r) { return {r.BestSoft, r.BestHard, r.BestWet, r.BestMedium}; }
CompoundTimes Worst(const QualifyingTimesResult& r) { return {r.WorstSoft, r.WorstHard, r.WorstWet, r.WorstMedium}; }

void ExpectPlausible(const QualifyingTimesResult& times, float maxSecondsPerCar) {
    for (const float time : times.ToArray()) {
        EXPECT_GT(time, 0.0f);
        // Twelve timed laps (and the laps between them) fit in a car's time limit.
        EXPECT_LT(time * 12.0f, maxSecondsPerCar);
    }
    // The maximum loadout with buffs laps faster than the minimum one on every compound.
    EXPECT_LT(times.BestSoft, times.WorstSoft);
    EXPECT_LT(times.BestHard, times.WorstHard);
    EXPECT_LT(times.BestWet, times.WorstWet);
    EXPECT_LT(times.BestMedium, times.WorstMedium);
}

// One track of each sample circuit.
class DryCompoundOrderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DryCompoundOrderTest, SoftLapsFasterThanMediumAndMediumFasterThanHard) {
    QualifyingStatsRunner runner(SampleData(), GetParam());
    EXPECT_EQ(runner.Temperature, 20);
    EXPECT_EQ(runner.TrackWetness, 0.0f);
    const QualifyingTimesResult times = runner.Run();
    ExpectPlausible(times, runner.MaxSecondsPerCar);
    for (const CompoundTimes& team : {Best(times), Worst(times)}) {
        // Dry grip: soft, then medium, then hard, each by more than the timing's step, for the
        // strongest and the weakest car alike; wet tyres are the wrong ones on a dry track.
        EXPECT_LT(team.Soft + k_oneStep, team.Medium);
        EXPECT_LT(team.Medium + k_oneStep, team.Hard);
        EXPECT_LT(team.Hard, team.Wet);
    }
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, DryCompoundOrderTest,
                         ::testing::Values("S01_CopseHollow", "S01_CrescentPark", "S01_LuneOval",
                                           "S02_PortLuneStreets", "S02_ValeSpeedway", "S03_Ridgeway"));

TEST(QualifyingStatsRunnerTest, AMeasurementRepeatsExactly) {
    QualifyingStatsRunner first(SampleData(), "S01_LuneOval");
    QualifyingStatsRunner again(SampleData(), "S01_LuneOval");
    EXPECT_EQ(first.Run().ToArray(), again.Run().ToArray());
}

TEST(QualifyingStatsRunnerTest, WetLapsAreFastestOnWetTyresAndSlowerOnEveryDryCompound) {
    const QualifyingTimesResult dry = QualifyingStatsRunner::GetTimes(SampleData(), "S01_CrescentPark", 20, false);
    const QualifyingTimesResult wet = QualifyingStatsRunner::GetTimes(SampleData(), "S01_CrescentPark", 20, true);
    ExpectPlausible(wet, TrackLapTimeMeasurer::k_defaultMaxSecondsPerCar);
    for (const CompoundTimes& team : {Best(wet), Worst(wet)}) {
        // Wet grip: wet, then soft, then medium, then hard.
        EXPECT_LT(team.Wet, team.Soft);
        EXPECT_LE(team.Soft, team.Medium + k_oneStep);
        EXPECT_LE(team.Medium, team.Hard + k_oneStep);
    }
    // Rain slows every dry compound. The wet tyres grip better in the rain than on a dry track,
    // where they are the slowest compound of all.
    for (const auto& [inRain, onDry] : {std::pair{Best(wet), Best(dry)}, std::pair{Worst(wet), Worst(dry)}}) {
        EXPECT_GT(inRain.Soft, onDry.Soft);
        EXPECT_GT(inRain.Medium, onDry.Medium);
        EXPECT_GT(inRain.Hard, onDry.Hard);
    }
}

TEST(QualifyingStatsRunnerTest, EveryPlayerCarLapsThreeTimesOnEachCompound) {
    QualifyingStatsRunner runner(SampleData(), "S01_LuneOval");
    EXPECT_EQ(runner.Measurer(), nullptr);
    runner.Run();
    const TrackLapTimeMeasurer* measurer = runner.Measurer();
    ASSERT_NE(measurer, nullptr);
    EXPECT_EQ(measurer->Session(0), nullptr) << "the safety car is not measured";
    for (int32_t car = 1; car <= 4; ++car) {
        const LapTimingSession* session = measurer->Session(car);
        ASSERT_NE(session, nullptr) << car;
        EXPECT_TRUE(session->HasFinishedQualifyingRuns());
        for (const ETyreType tyre : {ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium}) {
            EXPECT_EQ(session->GetQualifyingTimes(tyre).size(), 3u) << car << " " << pitlune::ToString(tyre);
        }
    }
    // A team's time is the mean of its two cars' means.
    const auto mean = [&](int32_t car) {
        const auto laps = measurer->Session(car)->GetQualifyingTimes(ETyreType::Hard);
        return (laps[0] + laps[1] + laps[2]) / 3.0f;
    };
    EXPECT_FLOAT_EQ(runner.Times.BestHard, (mean(3) + mean(4)) / 2.0f);
    EXPECT_FLOAT_EQ(runner.Times.WorstHard, (mean(1) + mean(2)) / 2.0f);
}

TEST(QualifyingStatsRunnerTest, ACarThatNeverFinishesItsLapsEndsTheMeasurement) {
    QualifyingStatsRunner runner(SampleData(), "S12_LuneOval");
    runner.MaxSecondsPerCar = 5.0f;
    try {
        runner.Run();
        FAIL() << "five seconds are not twelve laps";
    } catch (const base::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Car 1 did not finish its qualifying laps within 5 s");
    }
}

TEST(QualifyingStatsRunnerTest, TheTableHoldsTheColdTimesAndTheHeatAndRainRatiosOfEachTrack) {
    const auto& data = SampleData();
    const Table table = QualifyingStatsRunner::QualifyingTimesTable(data, {"S01_LuneOval"});
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[0],
              (std::vector<std::string>{"TrackName", "BestSoftTime", "WorstSoftTime", "BestHardTime", "WorstHardTime",
                                        "BestWetTime", "WorstWetTime", "BestMediumTime", "WorstMediumTime",
                                        "HotLapMultiplier", "WetOnSoft", "WetOnHard", "WetOnWet", "WetOnMedium"}));
    const auto rules = data.GetRules();
    const auto cold = QualifyingStatsRunner::GetTimes(data, "S01_LuneOval", 30, false).ToArray();
    const auto hot = QualifyingStatsRunner::GetTimes(data, "S01_LuneOval", 40, false).ToArray();
    const auto wet = QualifyingStatsRunner::GetTimes(data, "S01_LuneOval", 30, true).ToArray();
    ASSERT_EQ(rules->ColdTyreTemperature, 30.0f);
    ASSERT_EQ(rules->HotTyreTemperature, 40.0f);
    const std::vector<std::string>& row = table.Rows()[1];
    EXPECT_EQ(row[0], "S01_LuneOval");
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(row[i + 1], base::FormatValue(cold[i])) << i;
    float hotSum = 0.0f;
    for (std::size_t i = 0; i < 8; ++i) hotSum += hot[i] / cold[i];
    EXPECT_EQ(row[9], base::FormatValue(hotSum / 8.0f));
    EXPECT_EQ(row[12], base::FormatValue((wet[4] / cold[4] + wet[5] / cold[5]) / 2.0f)) << "wet tyres";
}

TEST(QualifyingStatsRunnerTest, AnUnknownTrackFailsBeforeAnyMeasurement) {
    int32_t reports = 0;
    EXPECT_THROW(QualifyingStatsRunner::QualifyingTimesTable(SampleData(), {"S01_LuneOval", "NoSuchTrack"},
                                                             [&](int32_t, int32_t) { ++reports; }),
                 base::Exception);
    EXPECT_EQ(reports, 0);
}

TEST(QualifyingStatsRunnerTest, TheTableIsWrittenAsItsCsvIntoAFolderMadeForIt) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "lap-times-export" / "nested";
    std::filesystem::remove_all(folder.parent_path());
    Table table(2);
    table.AddRow({"TrackName", "BestSoftTime"});
    table.AddRow({"S01_LuneOval", "9.3"});
    const std::string path = QualifyingStatsRunner::WriteQualifyingTimes(table, folder.string());
    EXPECT_EQ(path, (folder / "qualifyingLapTimes.csv").string());
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), table.ToCSV());
    std::filesystem::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace QZSimulation
