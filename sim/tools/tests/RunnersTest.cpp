/*
 * Checks the runners that build on single races: qualifying over several seeds, benchmarks of run
 * configurations over tracks, and the series benchmark that collects its rows in a Table. Real
 * runs on the sample data are kept to a few races of a few seconds, and the statistics are also
 * checked on times made up by hand. Row counts, labels, race totals and error messages are
 * compared exactly, so a change to scenarios, metrics or wording has to be carried over here.
 * Repeated and batched runs must give the same values as their counterparts, which rests on fixed
 * seeds.
 */
#include "sim/tools/BenchmarkRunner.h"
#include "sim/tools/QualifyingRunner.h"
#include "sim/tools/SeriesBenchmarkRunner.h"
#include "sim/tools/TestExporter.h"
#include "sim/tools/tests/ToolTestData.h"

#include "base/Exceptions.h"
#include "sim/race/factory/RaceFactory.h"
#include "sim/race/factory/RaceTemplate.h"

#include <gtest/gtest.h>

#include <mutex>

namespace QZSimulation::MetricsTool {
namespace {

using testing::SampleData;
using pitlune::ETyreType;
using pitlune::QualifyingRun;

// The run count is passed on unchecked, so that a test can ask for zero runs and see the runner
// refuse them.
QualifyingRunner::Settings QualifyingSettings(int32_t runs) {
    QualifyingRunner::Settings settings;
    settings.TestLoadout = SampleData().GetBotStats(2);
    settings.SeriesIndex = 2;
    settings.TrackIndex = 1;
    settings.StartSeed = 5;
    settings.RunCount = runs;
    return settings;
}

TEST(QualifyingRunnerTest, MeansOverSeedsAndDefinedEnds) {
    // No runs would leave nothing to take a mean of, so the runner throws before there is a
    // result.
    EXPECT_THROW(QualifyingRunner::RunQualifying(QualifyingSettings(0), SampleData()), base::ArgumentOutOfRangeException);

    // With one seed there is no spread: the times are filled in for four qualifying runs, while
    // the minimum and maximum lists stay empty. Code that reads those lists has to check for this
    // first.
    const auto single = QualifyingRunner::RunQualifying(QualifyingSettings(1), SampleData());
    ASSERT_EQ(single.Driver1Times.size(), 4u);
    EXPECT_TRUE(single.MinDriver1Times.empty());
    EXPECT_TRUE(single.MaxDriver2Times.empty());
    EXPECT_GT(single.Driver1Times[0].Time(), 0.0f);
    // The settings name no weather or temperature, yet the results must carry defined values for
    // both.
    EXPECT_EQ(single.WeatherType, pitlune::WeatherType::Sunny);
    EXPECT_EQ(single.Temperature, 20);

    const auto three = QualifyingRunner::RunQualifying(QualifyingSettings(3), SampleData());
    // The same settings are run a second time, since equal seeds must give equal times; the loop
    // below compares the means exactly.
    const auto again = QualifyingRunner::RunQualifying(QualifyingSettings(3), SampleData());
    ASSERT_EQ(three.MinDriver1Times.size(), 4u);
    // The index runs over the four qualifying runs, not over the seeds. For each of them the mean
    // over the three seeds must lie between the smallest and the largest time.
    for (std::size_t run = 0; run < 4; ++run) {
        EXPECT_LE(three.MinDriver1Times[run].Time(), three.Driver1Times[run].Time());
        EXPECT_GE(three.MaxDriver1Times[run].Time(), three.Driver1Times[run].Time());
        EXPECT_EQ(three.Driver1Times[run], again.Driver1Times[run]);
    }
}

TEST(QualifyingRunnerTest, MeanMinimumAndMaximumOfEachRun) {
    std::vector<QualifyingRunner::Results> results;
    // Driver 1's first run gets 80, 84 and 82, with a mean of 246 / 3 = 82. Driver 2 gets twice
    // the base time, so 160, 168 and 164. The largest value comes second, so taking the first or
    // last result as the maximum would fail.
    for (const float time : {80.0f, 84.0f, 82.0f}) {
        QualifyingRunner::Results r;
        for (int32_t i = 0; i < 4; ++i) {
            r.Driver1Times.emplace_back(i == 0 ? ETyreType::Soft : ETyreType::Hard, time + static_cast<float>(i));
            r.Driver2Times.emplace_back(ETyreType::Medium, time * 2.0f);
        }
        results.push_back(r);
    }
    // The second result now has another tyre at the largest time. The maximum is still expected as
    // Soft with 84, so the tyre comes from the first result and not from the one that holds the
    // extreme.
    results[1].Driver1Times[0] = QualifyingRun(ETyreType::Wet, 84.0f);
    const auto mean = QualifyingRunner::Results::GetMean(results);
    EXPECT_EQ(mean.Driver1Times[0], QualifyingRun(ETyreType::Soft, 82.0f));
    EXPECT_EQ(mean.MinDriver1Times[0], QualifyingRun(ETyreType::Soft, 80.0f));
    EXPECT_EQ(mean.MaxDriver1Times[0], QualifyingRun(ETyreType::Soft, 84.0f));
    EXPECT_EQ(mean.MaxDriver2Times[3], QualifyingRun(ETyreType::Medium, 168.0f));
    // The mean of an empty list is refused, not returned as an empty result.
    EXPECT_THROW(QualifyingRunner::Results::GetMean({}), base::ArgumentException);
}

TEST(BenchmarkRunnerTest, TheBoostGoesToThePlayerTeamOnTheFirstTickOnly) {
    const auto& data = SampleData();
    const RaceFactory factory(data);
    RaceTemplate raceTemplate = factory.CreateDuelsTemplate(1, 0, 0);
    // The reference below points into this object, which therefore has to stay in scope for the
    // whole test.
    const TemplateRace built = raceTemplate.CreateAIRace();
    ServerRace& race = *built.Race;
    const auto boost = BenchmarkRunner::FindBoost(data, "boost_rocket");
    const auto tick = BenchmarkRunner::BoostOnFirstTick(boost);
    // The callback returns true, so handing out the boost does not end the race.
    EXPECT_TRUE(tick(race));
    for (const auto& car : race.Cars->AllCars()) {
        // Only cars of team 0 that are not the safety car get the boost. Other cars may have no
        // boost at all or an inactive one; both pass.
        if (car->TeamIndex() != 0 || car->IsSafetyCar()) {
            EXPECT_FALSE(car->Boost() && car->Boost()->IsActive()) << car->CarIndex();
            continue;
        }
        ASSERT_TRUE(car->Boost());
        EXPECT_TRUE(car->Boost()->IsActive());
        EXPECT_EQ(car->Boost()->Owned, 999);
        EXPECT_EQ(car->Boost()->SpeedModifier, boost->SpeedModifier);
        // The pointers must differ while the values agree: a car gets a boost of its own, so using
        // it up does not change the one that was looked up.
        EXPECT_NE(car->Boost(), boost);
    }
    const auto given = race.Cars->GetCar(1)->Boost();
    // Moves the race past its first tick. The second call must leave the boost alone, and the
    // unchanged pointer shows that it was not replaced by a fresh copy.
    race.RaceState()->TotalTicks = 5;
    EXPECT_TRUE(tick(race));
    EXPECT_EQ(race.Cars->GetCar(1)->Boost(), given);
}

TEST(BenchmarkRunnerTest, RunsEveryConfigurationOnEveryTrackWithItsBoost) {
    const auto& data = SampleData();
    // Both configurations use the same loadout and differ in boost and weather, so that each
    // option can be followed into its own results.
    const auto plain = BenchmarkRunConfig::Builder().WithName("Plain").WithTargetLoadout(data.GetRivalBotLoadoutInfo(3)).Build();
    const auto boosted = BenchmarkRunConfig::Builder()
                             .WithName("Boosted")
                             .WithTargetLoadout(data.GetRivalBotLoadoutInfo(3))
                             .WithBoost("boost_rocket")
                             .WithWeather(pitlune::WeatherType::Sunny)
                             .Build();
    const auto config = BenchmarkConfig::Builder()
                            .WithName("Bench")
                            .WithNumberOfRunsPerTrack(1)
                            .WithTracks({data.GetTrackData("S04_Ridgeway"), data.GetTrackData("S05_LuneOval")})
                            .WithRunConfigs({plain, boosted})
                            .Build();
    RunOptions options;
    options.jobs = 1;
    BenchmarkRunner runner(data, options);
    const auto results = runner.Run(*config);
    ASSERT_EQ(results.size(), 2u);
    // Results are pairs of a configuration and its races, in the order in which the configurations
    // were given. One run on each of two tracks makes two races per configuration.
    EXPECT_EQ(results[1].first, boosted);
    ASSERT_EQ(results[1].second.size(), 2u);
    EXPECT_EQ(results[1].second[0].RaceSettings.OverrideWeather, pitlune::WeatherType::Sunny);
    EXPECT_NE(results[0].second[0].TrackName, results[0].second[1].TrackName);

    EXPECT_THROW(BenchmarkRunner::FindBoost(data, "no such boost"), base::ArgumentException);
    EXPECT_EQ(BenchmarkRunner::FindBoost(data, ""), nullptr);
    try {
        // Building a configuration does not check the boost's name. An unknown one is noticed when
        // the runner looks it up, and the message repeats the name.
        const auto missing = BenchmarkRunConfig::Builder().WithName("X").WithBoost("Eclipse").Build();
        runner.Run(*config, *missing);
        FAIL();
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Could not find boost with name: Eclipse!");
    }
    const auto table = ToTable(results, "Bench", std::vector<ExportMetric>{ExportMetric::FinalGridPosition});
    // One header row and one row for each of the two configurations.
    EXPECT_EQ(table.RowCount(), 3);
}

TEST(SeriesBenchmarkRunnerTest, SampleDataGivesTheFullTable) {
    SeriesBenchmarkRunner::Options options;
    options.RunsPerRace = 1;
    options.RunForSeconds = 3.0f;
    int32_t last = 0;
    int32_t total = 0;
    options.Run.jobs = 4;
    std::mutex mutex;
    options.Run.progress = [&](int32_t done, int32_t all) {
        std::lock_guard lock(mutex);
        // Reports from four workers may arrive out of order, so the largest count is kept and not
        // the latest.
        last = std::max(last, done);
        total = all;
    };
    const Table table =
        SeriesBenchmarkRunner::RunGameBalanceBenchmark(SampleData(), SeriesBenchmarkRunner::SampleDataScenarios(), options);
    // One header and six rows for each of six scenarios: 1 + 6 * 6 = 37. A loadout has three rows,
    // with the power unit off, with it on, and with it on plus a boost, and a scenario has two
    // loadouts.
    ASSERT_EQ(table.RowCount(), 37);
    // The label takes one column and the six metrics named in the header take the others.
    EXPECT_EQ(table.Width(), 7);
    EXPECT_EQ(table.Rows()[0], (std::vector<std::string>{"Series | Loadout", "AverageLapTime", "NumberOfOvertakes",
                                                         "RaceDuration", "QualifyingGridPosition", "FinalGridPosition",
                                                         "RaceScore"}));
    EXPECT_EQ(table.Rows()[1][0], "Series 1 | Starter [Power Unit: OFF] [Boost: None]");
    EXPECT_EQ(table.Rows()[2][0], "Series 1 | Starter [Power Unit: ON] [Boost: None]");
    EXPECT_EQ(table.Rows()[3][0], "Series 1 | Starter [Power Unit: ON] [Boost: boost_slipstream]");
    EXPECT_EQ(table.Rows()[36][0], "Power Unit GP Races - Champion (4) | Champion [Power Unit: ON] [Boost: boost_battery]");
    // Every notification of every row's test counts: its first report and one per race.
    EXPECT_EQ(total, 6 * ((1 + 3) + (1 + 3) + (1 + 1) + (1 + 1) + (1 + 2) + (1 + 2)));
    EXPECT_EQ(last, total);

    // Comparing a run with itself finds nothing to mark.
    Table again = Table::FromCSV(table.ToCSV());
    EXPECT_TRUE(again.Diff(table).empty());
}

// All rows' races run as one batch: each row must still be what it is when the rows run one
// after the other, and the rows keep the scenarios' order.
TEST(SeriesBenchmarkRunnerTest, OneBatchOfAllRowsGivesTheRowByRowTable) {
    const auto& data = SampleData();
    const auto all = SeriesBenchmarkRunner::SampleDataScenarios();
    const std::vector<SeriesBenchmarkRunner::Scenario> scenarios{all[0], all[3], all[4]};
    SeriesBenchmarkRunner::Options options;
    options.RunsPerRace = 2;
    options.RunForSeconds = 4.0f;
    // Five workers take races from several rows at once, so results finished out of order have to
    // find their way back to the right row.
    options.Run.jobs = 5;
    const Table batched = SeriesBenchmarkRunner::RunGameBalanceBenchmark(data, scenarios, options);

    // The scenarios and limits stay the same, so a difference between the tables can only come
    // from how the races were run.
    options.Run.jobs = 1;
    const Table rowByRow = SeriesBenchmarkRunner::RunGameBalanceBenchmarkRowByRow(data, scenarios, options);
    ASSERT_EQ(batched.RowCount(), 1 + 3 * 6);
    EXPECT_EQ(batched.Rows(), rowByRow.Rows());
}

TEST(SeriesBenchmarkRunnerTest, RowsOfOneLoadout) {
    const auto& data = SampleData();
    SeriesBenchmarkRunner::Options options;
    options.RunsPerRace = 1;
    options.RunForSeconds = 2.0f;
    options.Run.jobs = 3;
    const std::vector<TrackDataPtr> tracks{data.GetTrackData("S12_LuneOval")};
    const LoadoutInfo rival = data.GetRivalBotLoadoutInfo(11);
    // The table starts without a header. The runner appends just the rows of one loadout, hence
    // three rows and not four.
    Table table(7);
    SeriesBenchmarkRunner::RunBalanceMetricsForLoadout("Oval", table, data, tracks, TrackAiType::Duels, rival, "Champion",
                                                      "boost_rocket", options);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Rows()[0][0], "Oval | Champion [Power Unit: OFF] [Boost: None]");
    EXPECT_EQ(table.Rows()[2][0], "Oval | Champion [Power Unit: ON] [Boost: boost_rocket]");
    // Column 3 is RaceDuration in the header order checked for the full table.
    EXPECT_NE(table.Rows()[2][3], "-");

    // A missing boost fails the row before any race, and adds nothing.
    try {
        SeriesBenchmarkRunner::RunSeriesBalanceMetrics("Oval", table, data, tracks, TrackAiType::Duels, rival, "Champion",
                                                       "no such boost", true, options);
        FAIL();
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Could not find boost with name: no such boost!");
    }
    EXPECT_EQ(table.RowCount(), 3);
}

TEST(SeriesBenchmarkRunnerTest, TheGamesScenarioListHasTwelveLines) {
    // This list is only inspected and no race is run from it. Its boosts and tracks differ from
    // those of SampleDataScenarios, which the tests above use for real runs.
    const auto scenarios = SeriesBenchmarkRunner::DefaultScenarios();
    ASSERT_EQ(scenarios.size(), 6u);
    EXPECT_EQ(scenarios[2].TrackDataIds, std::vector<std::string>{"9f0b0a91-9c70-4c51-a487-76acf3a46f10"});
    EXPECT_EQ(scenarios[5].AiType, TrackAiType::GpChampion);
    EXPECT_EQ(scenarios[5].Boost, "Butterfly");
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
