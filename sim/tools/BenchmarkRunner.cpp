/*
 * Turns each run configuration of a benchmark into one test over all tracks and runs it through
 * RaceRunner. The boost is resolved by name first, then wrapped in a tick callback that replaces
 * the one in a copy of the runner's options. Run configurations are worked through one after the
 * other; only the races within one test run in parallel.
 */
#include "sim/tools/BenchmarkRunner.h"

#include "base/Exceptions.h"
#include "sim/tools/Utils.h"

namespace QZSimulation::MetricsTool {

std::shared_ptr<pitlune::BoostRaceData> BenchmarkRunner::FindBoost(const pitlune::JsonDataProvider& data,
                                                                   const std::string& boostName) {
    // Null is a valid outcome here: BoostOnFirstTick turns it into a callback that does nothing.
    if (boostName.empty()) return nullptr;
    auto boost = data.GetBoost(boostName);
    if (!boost) throw base::ArgumentException("Could not find boost with name: " + boostName + "!");
    return boost;
}

// The callback shares ownership of the boost, so it stays valid for as long as a copy of the
// callback exists.
TickCallback BenchmarkRunner::BoostOnFirstTick(std::shared_ptr<pitlune::BoostRaceData> boost) {
    return [boost = std::move(boost)](ServerRace& race) {
        // The callback is asked again on later ticks; the tick count keeps the boost from being
        // handed out twice.
        if (!boost || race.RaceState()->TotalTicks >= 1) return true;
        for (const auto& car : race.Cars->GetTeamCars(0)) {
            car->SetBoost(Utils::GetUsableBoostCopy(*boost));
            car->ApplyBoost();
        }
        return true;
    };
}

std::vector<BenchmarkRunResult> BenchmarkRunner::Run(const BenchmarkConfig& config) const {
    std::vector<BenchmarkRunResult> results;
    // An exception from one run configuration leaves this loop, and the results gathered so far
    // are lost with it.
    for (const auto& runConfig : config.RunConfigs) results.emplace_back(runConfig, Run(config, *runConfig));
    return results;
}

std::vector<RaceResult> BenchmarkRunner::Run(const BenchmarkConfig& config, const BenchmarkRunConfig& runConfig) const {
    const auto boost = FindBoost(_dataProvider, runConfig.BoostName);
    // A copy, because this method is const and the callback differs per run configuration.
    RunOptions options = _options;
    options.tick = BoostOnFirstTick(boost);
    // One test over all tracks expands into the races of one test per track, track after
    // track, and lets the races of every track run at once.
    TestSettings test(Utils::FormatTestName(runConfig.Name), _dataProvider.GetRules(), runConfig.TargetLoadout,
                      config.Tracks);
    test.CustomRivalLoadout = runConfig.RivalLoadout;
    test.UseBotAiForPlayer = runConfig.UseBotAiForPlayers;
    test.NumberOfRuns = config.NumberOfRunsPerTrack;
    test.OverrideWeather = runConfig.WeatherType;
    test.DefaultAiType = runConfig.TrackAiType;
    test.DrsConfigOverride = runConfig.DrsConfigOverride;
    return RaceRunner::RunTestInParallel(_dataProvider, test, options).RaceResults;
}

}  // namespace QZSimulation::MetricsTool
