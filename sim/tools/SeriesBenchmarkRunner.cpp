/*
 * Races each scenario's two loadouts in three variants against a rival bot and writes the mean
 * metrics as one labelled table row per variant. MakeRow turns a variant into a test, its tick
 * callback and a label; AddRow averages the results and appends the row. In between, the races run
 * either as one batch over all rows or as one parallel run per row, and both ways must build the
 * rows in the same order for their tables to match.
 */
#include "sim/tools/SeriesBenchmarkRunner.h"

#include "sim/tools/BenchmarkRunner.h"
#include "sim/tools/MetricsAggregation.h"
#include "sim/tools/TestExporter.h"
#include "sim/tools/Utils.h"

#include <memory>
#include <utility>

namespace QZSimulation::MetricsTool {

namespace {

const std::vector<std::string> k_gpTracks{"efea0dd6-570a-4d09-ad28-325545073b91", "14990686-735f-43b7-95cd-708f4d516892"};

// One column for the row label plus one per exported metric, so 7 with the present six.
// GetRowContents walks the same array, which keeps each cell under its heading.
QZSimulation::Table HeaderOnly() {
    QZSimulation::Table table(static_cast<int32_t>(SeriesBenchmarkRunner::exportMetrics.size()) + 1);
    std::vector<std::string> header{"Series | Loadout"};
    for (const ExportMetric metric : SeriesBenchmarkRunner::exportMetrics) header.push_back(ToStringShorter(metric));
    table.AddRow(std::move(header));
    return table;
}

}  // namespace

std::vector<TrackDataPtr> SeriesBenchmarkRunner::TracksOf(const pitlune::JsonDataProvider& data, const Scenario& s) {
    // Explicit ids win: TracksOfSeries is then not read, so the 0 beside a list of ids in the
    // scenarios below selects nothing. The tracks keep the order of the ids.
    if (s.TrackDataIds.empty()) return data.GetAllTracksInSeries(s.TracksOfSeries);
    std::vector<TrackDataPtr> tracks;
    for (const auto& id : s.TrackDataIds) tracks.push_back(data.GetTrackData(id));
    return tracks;
}

// The values follow the order of Scenario's fields. Series numbers count from zero, so 11 goes
// with Series 12. Loadout and boost names are keys looked up in the game data, so a name changed
// here alone would no longer be found.
std::vector<SeriesBenchmarkRunner::Scenario> SeriesBenchmarkRunner::DefaultScenarios() {
    return {
        {"Series 1", 0, {}, TrackAiType::Duels, 0, "Series1_AverageLoadout", "Series1_GoodLoadout", "Eclipse"},
        {"Series 2", 1, {}, TrackAiType::Duels, 1, "Series2_AverageLoadout", "Series2_GoodLoadout", "Vice"},
        {"Series 12 - Cornering", 0, {"9f0b0a91-9c70-4c51-a487-76acf3a46f10"}, TrackAiType::Duels, 11,
         "Series12_AverageLoadout_Cornering", "Series12_GoodLoadout_Cornering", "Cuppa"},
        {"Series 12 - Speed", 0, {"c1237b92-c719-4c4a-b495-e98b8e6ae2ed"}, TrackAiType::Duels, 11,
         "Series12_AverageLoadout_Speed", "Series12_GoodLoadout_Speed", "Rainbow"},
        {"Power Unit GP Races - Contender (3)", 0, k_gpTracks, TrackAiType::GpContender, 11,
         "GPs_Contenteder_AverageLoadout_PowerUnit", "GPs_Contenteder_GoodLoadout_PowerUnit", "Butterfly"},
        {"Power Unit GP Races - Champion (4)", 0, k_gpTracks, TrackAiType::GpChampion, 11,
         "GPs_Champion_AverageLoadout_PowerUnit", "GPs_Champion_GoodLoadout_PowerUnit", "Butterfly"},
    };
}

// Keeps the titles, AI types and rival series of DefaultScenarios, in the same order; only the
// names looked up in the data differ.
std::vector<SeriesBenchmarkRunner::Scenario> SeriesBenchmarkRunner::SampleDataScenarios() {
    const std::vector<std::string> gpTracks{"S10_Ridgeway", "S11_ValeSpeedway"};
    return {
        {"Series 1", 0, {}, TrackAiType::Duels, 0, "Starter", "Rookie", "boost_slipstream"},
        {"Series 2", 1, {}, TrackAiType::Duels, 1, "Rookie", "Midfield", "boost_grip"},
        {"Series 12 - Cornering", 0, {"S12_CopseHollow"}, TrackAiType::Duels, 11, "Contender", "CorneringSpecialist",
         "boost_lunge"},
        {"Series 12 - Speed", 0, {"S12_LuneOval"}, TrackAiType::Duels, 11, "Contender", "Champion", "boost_rocket"},
        {"Power Unit GP Races - Contender (3)", 0, gpTracks, TrackAiType::GpContender, 11, "Midfield", "Contender",
         "boost_battery"},
        {"Power Unit GP Races - Champion (4)", 0, gpTracks, TrackAiType::GpChampion, 11, "Contender", "Champion",
         "boost_battery"},
    };
}

QZSimulation::Table SeriesBenchmarkRunner::RunGameBalanceBenchmark(const pitlune::JsonDataProvider& data,
                                                                   const std::vector<Scenario>& scenarios,
                                                                   const Options& options) {
    QZSimulation::Table table = HeaderOnly();
    // Every row is one test over its tracks; all rows' races run as one batch, so that rows
    // of a few races each still keep every worker busy. Each row's results are those it
    // gives alone, and the rows keep the scenarios' order.
    std::vector<Row> rows;
    int32_t total = 0;
    // All lookups happen in this loop, before any race starts, so a missing loadout, track or
    // boost ends the benchmark without a race having run.
    for (const Scenario& s : scenarios) {
        const std::vector<TrackDataPtr> tracks = TracksOf(data, s);
        const LoadoutInfo rival = data.GetRivalBotLoadoutInfo(s.RivalSeries);
        for (const std::string& loadout : {s.AverageLoadout, s.GoodLoadout}) {
            // The loop takes its element type from the first pair, which is why that one is
            // spelled out and the others can be bare braces. The order must equal that of the
            // calls in RunBalanceMetricsForLoadout.
            for (const auto& [boost, powerUnit] : {std::pair<std::string, bool>{"", false}, {"", true}, {s.Boost, true}}) {
                rows.push_back(MakeRow(s.Title, data, tracks, s.AiType, rival, loadout, boost, powerUnit, options));
            }
        }
        // Each row's first report, then one per race.
        total += 6 * (1 + static_cast<int32_t>(tracks.size()) * options.RunsPerRace);
    }
    // A copy, because the caller's callback is replaced by one that counts across all rows. Passed
    // on directly, it would get each row's own count and total, mixed between rows that run at the
    // same time.
    RunOptions run = options.Run;
    run.progress = CountEveryNotification(options.Run.progress, total);
    std::vector<BatchTest> tests;
    for (const Row& row : rows) tests.push_back(row.Test);
    const std::vector<RunResult> results = RaceRunner::RunTestsInParallel(data, tests, run);
    // The labels stayed behind in rows and are matched to the results by index, which holds
    // because the results come back one per test, in test order.
    for (std::size_t i = 0; i < rows.size(); ++i) AddRow(table, rows[i].Label, results[i]);
    return table;
}

QZSimulation::Table SeriesBenchmarkRunner::RunGameBalanceBenchmarkRowByRow(const pitlune::JsonDataProvider& data,
                                                                           const std::vector<Scenario>& scenarios,
                                                                           const Options& options) {
    QZSimulation::Table table = HeaderOnly();
    // Rows are looked up and raced in turn, so a missing name in a later scenario shows up only
    // after the earlier rows have raced. The caller's progress callback is passed on as it is and
    // starts again from 0 with each row.
    for (const Scenario& s : scenarios) {
        const std::vector<TrackDataPtr> tracks = TracksOf(data, s);
        const LoadoutInfo rival = data.GetRivalBotLoadoutInfo(s.RivalSeries);
        for (const std::string& loadout : {s.AverageLoadout, s.GoodLoadout}) {
            RunBalanceMetricsForLoadout(s.Title, table, data, tracks, s.AiType, rival, loadout, s.Boost, options);
        }
    }
    return table;
}

void SeriesBenchmarkRunner::RunBalanceMetricsForLoadout(const std::string& title, QZSimulation::Table& table,
                                                        const pitlune::JsonDataProvider& data,
                                                        const std::vector<TrackDataPtr>& tracks, TrackAiType aiType,
                                                        const LoadoutInfo& rival, const std::string& loadoutName,
                                                        const std::string& boostName, const Options& options) {
    // Each call finishes its races and appends its row before the next one begins, so the order of
    // the calls is the order of the rows.
    RunSeriesBalanceMetrics(title, table, data, tracks, aiType, rival, loadoutName, "", false, options);
    RunSeriesBalanceMetrics(title, table, data, tracks, aiType, rival, loadoutName, "", true, options);
    RunSeriesBalanceMetrics(title, table, data, tracks, aiType, rival, loadoutName, boostName, true, options);
}

void SeriesBenchmarkRunner::RunSeriesBalanceMetrics(const std::string& title, QZSimulation::Table& table,
                                                    const pitlune::JsonDataProvider& data,
                                                    const std::vector<TrackDataPtr>& tracks, TrackAiType aiType,
                                                    const LoadoutInfo& rival, const std::string& loadoutName,
                                                    const std::string& boostName, bool enablePowerUnit,
                                                    const Options& options) {
    const Row row = MakeRow(title, data, tracks, aiType, rival, loadoutName, boostName, enablePowerUnit, options);
    RunOptions run = options.Run;
    // A single test's run takes its tick from the run options, while a batch takes it from each
    // BatchTest, so the row's boost callback has to be copied over. It replaces any tick the
    // caller set.
    run.tick = row.Test.Tick;
    AddRow(table, row.Label, RaceRunner::RunTestInParallel(data, row.Test.Test, run));
}

SeriesBenchmarkRunner::Row SeriesBenchmarkRunner::MakeRow(const std::string& title, const pitlune::JsonDataProvider& data,
                                                          const std::vector<TrackDataPtr>& tracks, TrackAiType aiType,
                                                          const LoadoutInfo& rival, const std::string& loadoutName,
                                                          const std::string& boostName, bool enablePowerUnit,
                                                          const Options& options) {
    const auto boost = BenchmarkRunner::FindBoost(data, boostName);
    const LoadoutInfo loadout = data.GetLoadoutInfo(loadoutName, data.GetTestLoadout(loadoutName), -1);
    // One test over all tracks: the same races, track after track.
    TestSettings test(Utils::FormatTestName("Series Benchmark"), data.GetRules(), loadout, tracks);
    test.CustomRivalLoadout = rival;
    // One fixed weather for all rows keeps weather from adding to the differences between them.
    test.OverrideWeather = pitlune::WeatherType::Sunny;
    // The power unit has no switch of its own here: it follows from whether the bot AI drives the
    // test team.
    test.UseBotAiForPlayer = enablePowerUnit;
    test.NumberOfRuns = options.RunsPerRace;
    test.DefaultAiType = aiType;
    test.RunForSeconds = options.RunForSeconds;
    // Gives, for example, "Series 1 | Starter [Power Unit: ON] [Boost: None]". The label carries
    // the three things that vary within a scenario: loadout, power unit and boost.
    const std::string label = title + " | " + loadoutName + " [Power Unit: " + (enablePowerUnit ? "ON" : "OFF") +
                              "] [Boost: " + (boostName.empty() ? std::string("None") : boostName) + "]";
    return Row{BatchTest{std::move(test), BenchmarkRunner::BoostOnFirstTick(boost)}, label};
}

void SeriesBenchmarkRunner::AddRow(QZSimulation::Table& table, const std::string& label, const RunResult& result) {
    // With no tracks or no runs there is nothing to average, so AverageMetrics is skipped and the
    // row keeps one dash per metric, still as wide as the header.
    std::vector<std::string> cells(exportMetrics.size(), "-");
    if (!result.RaceResults.empty()) cells = GetRowContents(AverageMetrics(result.RaceResults));
    table.AddRowWithLabel(label, std::move(cells));
}

std::vector<std::string> SeriesBenchmarkRunner::GetRowContents(const RaceResult& mean) {
    // This is the second averaging: mean already folds the races into one, and here its cars are
    // folded into one as well. GetResultString is handed both for each metric.
    const CarRaceResult car = AverageMetrics(mean.CarRaceResults);
    std::vector<std::string> cells;
    for (const ExportMetric metric : exportMetrics) cells.push_back(TestExporter::GetResultString(metric, mean, car));
    return cells;
}

}  // namespace QZSimulation::MetricsTool
