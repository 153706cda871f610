// One simulation sub-step of a full field on the road circuit: 24 racing cars and the safety
// car in its bay, with the shipped rules. Reports nanoseconds per car-step (the step's time
// over the 24 racing cars) and the heap allocations a step makes once the race runs, which
// should be none.

#include "base/testing/AllocationCounter.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/testing/CarTestRules.h"
#include "sim/cars/testing/TestRace.h"
#include "sim/race/HDebug.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using QZSimulation::TrackLayout;
using QZSimulation::testing::TestRace;

constexpr int kRacingCars = 24;
// Steps before timing (the field has left the grid) and steps before a fresh race (well
// inside the race's laps).
constexpr int kWarmUpSteps = 300;
constexpr int kStepsPerRace = 4000;

std::shared_ptr<TrackLayout> RoadCircuit() {
    const std::string root = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
    auto layout = TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(root, "9904b912-613f-4009-8d19-a506d02c8594"));
    layout->SetupSpans();
    layout->SetupFastSpans();
    return layout;
}

std::unique_ptr<TestRace> NewRace(const std::shared_ptr<TrackLayout>& layout) {
    const std::string rules = std::string(PITLUNE_SOURCE_DIR) + "/data/design/QZGameRulesData/GameRules.json";
    auto race = std::make_unique<TestRace>(layout, QZSimulation::testing::LoadRules(rules), 7, 30);
    race->AddSafetyCar();
    for (int i = 0; i < kRacingCars; ++i) {
        race->AddAICar(static_cast<float>(i % 8) / 7.0f, i / 2, i % 2);
    }
    race->Start();
    for (int step = 0; step < kWarmUpSteps; ++step) race->Step();
    return race;
}

void BM_CarStep(benchmark::State& state) {
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
    const std::shared_ptr<TrackLayout> layout = RoadCircuit();
    std::unique_ptr<TestRace> race = NewRace(layout);
    int stepsInRace = 0;
    long long allocations = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        if (stepsInRace == kStepsPerRace) {
            state.PauseTiming();
            race = NewRace(layout);
            stepsInRace = 0;
            state.ResumeTiming();
        }
        const long long before = base::testing::AllocationCount();
        race->Step();
        allocations += base::testing::AllocationCount() - before;
        ++stepsInRace;
        ++steps;
    }
    state.counters["car_steps"] = benchmark::Counter(static_cast<double>(steps * kRacingCars),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps > 0 ? steps : 1));
    QZSimulation::HDebug::SetSink({});
}
BENCHMARK(BM_CarStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
