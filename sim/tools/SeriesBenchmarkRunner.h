#pragma once
// The game-balance benchmark: a list of scenarios, each a named test loadout (an average and
// a good one) raced on a series' tracks against that series' rival bot, three times over
// (no boost and power unit off, no boost and power unit on, the scenario's boost and power
// unit on), six metrics averaged over all races of a row. The result is one table that
// designers compare from one game-data version to the next (Table::Diff).

#include "base/Determinism.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/tools/ExportMetric.h"
#include "sim/tools/RaceRunner.h"
#include "sim/tools/RunResult.h"
#include "sim/tools/Table.h"
#include "sim/tools/TestSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {

class SeriesBenchmarkRunner {
public:
    static constexpr std::array<ExportMetric, 6> exportMetrics{
        ExportMetric::AverageLapTime,         ExportMetric::NumberOfOvertakes, ExportMetric::RaceDuration,
        ExportMetric::QualifyingGridPosition, ExportMetric::FinalGridPosition, ExportMetric::RaceScore};
    static constexpr int32_t numberOfRunsPerRace = 15;

    // Two table lines (average and good loadout) sharing tracks, AI and rival.
    struct Scenario {
        std::string Title;
        // The tracks: those of the series when TrackDataIds is empty, else these ids.
        int32_t TracksOfSeries = 0;
        std::vector<std::string> TrackDataIds;
        TrackAiType AiType = TrackAiType::Duels;
        int32_t RivalSeries = 0;
        std::string AverageLoadout;
        std::string GoodLoadout;
        std::string Boost;
    };

    struct Options {
        int32_t RunsPerRace = numberOfRunsPerRace;
        // Above 0: each race stops after this many seconds (for quick looks, not for balancing).
        float RunForSeconds = 0.0f;
        // Workers and stop requests of every row. The progress callback gets each row's test
        // notifications: (0, races of the row) and then one per race finished.
        RunOptions Run;
    };

    // The game's scenario list.
    static std::vector<Scenario> DefaultScenarios();
    // The same list drawn on the bundled sample design data, whose loadouts, boosts and
    // tracks have other names.
    static std::vector<Scenario> SampleDataScenarios();

    // The table of the scenarios: a header and three rows per loadout. Fails with the data
    // provider's error on a missing loadout, track or rival, with base::ArgumentException on a
    // missing boost, with RaceFailuresException when a race fails and RunCancelledException
    // on a stop request. Progress counts every notification of the rows' tests (each test's
    // first report of 0 included) over the number of those notifications.
    static QZSimulation::Table RunGameBalanceBenchmark(const pitlune::JsonDataProvider& data,
                                                       const std::vector<Scenario>& scenarios, const Options& options);

    // The same table with each row a parallel run of its own, one after the other: what the
    // one batch of RunGameBalanceBenchmark must equal, for comparisons of the two.
    static QZSimulation::Table RunGameBalanceBenchmarkRowByRow(const pitlune::JsonDataProvider& data,
                                                               const std::vector<Scenario>& scenarios,
                                                               const Options& options);
    // The tracks a scenario races on.
    static std::vector<TrackDataPtr> TracksOf(const pitlune::JsonDataProvider& data, const Scenario& scenario);

    // The three rows of one loadout of a scenario: no boost and power unit off, no boost and
    // power unit on, the boost and power unit on.
    static void RunBalanceMetricsForLoadout(const std::string& title, QZSimulation::Table& table,
                                            const pitlune::JsonDataProvider& data,
                                            const std::vector<TrackDataPtr>& tracks, TrackAiType aiType,
                                            const LoadoutInfo& rival, const std::string& loadoutName,
                                            const std::string& boostName, const Options& options);
    // One row: the test loadout of that name (one level below its cards) against the rival on
    // every track, in sunny weather, RunsPerRace seeds from 0; an empty boost name gives none.
    // The power unit is on when the test team drives with the bot AI.
    static void RunSeriesBalanceMetrics(const std::string& title, QZSimulation::Table& table,
                                        const pitlune::JsonDataProvider& data, const std::vector<TrackDataPtr>& tracks,
                                        TrackAiType aiType, const LoadoutInfo& rival, const std::string& loadoutName,
                                        const std::string& boostName, bool enablePowerUnit, const Options& options);

    // The six cells of a row from the mean of its races.
    static std::vector<std::string> GetRowContents(const RaceResult& mean);

private:
    // A row's test with its boost tick, and the row's label.
    struct Row {
        BatchTest Test;
        std::string Label;
    };
    static Row MakeRow(const std::string& title, const pitlune::JsonDataProvider& data,
                       const std::vector<TrackDataPtr>& tracks, TrackAiType aiType, const LoadoutInfo& rival,
                       const std::string& loadoutName, const std::string& boostName, bool enablePowerUnit,
                       const Options& options);
    // The row of the label: the means of its races' metrics, "-" in every cell without races.
    static void AddRow(QZSimulation::Table& table, const std::string& label, const RunResult& result);
};

}  // namespace QZSimulation::MetricsTool
