#pragma once
// Runs a benchmark: each run configuration over all tracks (with its loadout, rival, AI,
// weather, DRS override and boost); its races come track after track.

#include "base/Determinism.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/JsonDataProvider.h"
#include "race/instance/ServerRace.h"
#include "sim/tools/BenchmarkConfig.h"
#include "sim/tools/RaceRunner.h"
#include "sim/tools/RunResult.h"
#include "sim/tools/TestExporter.h"

#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::MetricsTool {

class BenchmarkRunner {
public:
    // The provider must outlive the runner. The options' tick callback is replaced by the
    // boost hand-out; progress, workers and stop requests apply to every test.
    BenchmarkRunner(const pitlune::JsonDataProvider& data, RunOptions options)
        : _dataProvider(data), _options(std::move(options)) {}

    // Per run configuration, in order, its race results. A failed race ends the benchmark
    // with RaceFailuresException, a stop request with RunCancelledException.
    std::vector<BenchmarkRunResult> Run(const BenchmarkConfig& config) const;
    // The races of one run configuration over all tracks, track after track; the progress
    // callback sees this one test's notifications.
    std::vector<RaceResult> Run(const BenchmarkConfig& config, const BenchmarkRunConfig& runConfig) const;

    // The boost of that name; an empty name gives none, an unknown one fails with
    // base::ArgumentException "Could not find boost with name: <name>!".
    static std::shared_ptr<pitlune::BoostRaceData> FindBoost(const pitlune::JsonDataProvider& data,
                                                             const std::string& boostName);
    // On the race's first tick, every car of the player team gets its own usable copy of the
    // boost and uses it. Always goes on with the race.
    static TickCallback BoostOnFirstTick(std::shared_ptr<pitlune::BoostRaceData> boost);

private:
    const pitlune::JsonDataProvider& _dataProvider;
    RunOptions _options;
};

}  // namespace QZSimulation::MetricsTool
