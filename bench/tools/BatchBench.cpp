// Races per second of one balancing batch at 1, 2, 4 and 8 workers: 32 races of 60 simulated
// seconds (qualifying in full) on two circuits of the bundled design data. The same batch
// at every worker count, so the rates show how the batch scales.
//
// "cpus" is the processor time the whole process got per second of the run: about the number
// of workers when they ran undisturbed. On a shared machine (and with the scheduler's per-session
// groups, which split the processors between sessions, not threads) it falls short of the
// workers, and the rate with it: read the rates against it.

#include "sim/race/HDebug.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/tools/RaceRunner.h"
#include "sim/tools/TestSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace {

using namespace QZSimulation::MetricsTool;

const pitlune::JsonDataProvider& Data() {
    static const pitlune::JsonDataProvider data = [] {
        QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
        return pitlune::JsonDataProvider(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    }();
    return data;
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TestSettings Batch() {
    const auto& data = Data();
    TestSettings test("Bench", data.GetRules(), data.GetRivalBotLoadoutInfo(4),
                      std::vector<TrackDataPtr>{data.GetTrackData("S01_CrescentPark"), data.GetTrackData("S05_LuneOval")});
    test.NumberOfRuns = 16;
    test.RunForSeconds = 60.0f;
    return test;
}

void BM_BatchRacesPerSecond(benchmark::State& state) {
    const TestSettings test = Batch();
    RunOptions options;
    options.jobs = static_cast<int32_t>(state.range(0));
    int64_t races = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        try {
            races += static_cast<int64_t>(RaceRunner::RunTestInParallel(Data(), test, options).RaceResults.size());
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["races_per_s"] = benchmark::Counter(static_cast<double>(races), benchmark::Counter::kIsRate);
    state.counters["cpus"] = wall > 0.0 ? (ProcessCpuSeconds() - cpuStart) / wall : 0.0;
}

BENCHMARK(BM_BatchRacesPerSecond)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
