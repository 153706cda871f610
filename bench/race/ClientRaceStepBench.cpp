// The phone's fixed step of a live race of a full field (the player, a bot rival and ten AI
// teams: 24 racing cars and the safety car): a server race on the in-process link feeds the
// client race, whose smoother predicts each step's tick and whose pass and handlers apply it.
// Timed over the race proper from 10 s of race time on, when every car is moving: the
// smoother's prediction of the step, and the client race's own apply and checks (the message
// pass and the application of the shown tick), in the same run; with the allocations of each
// (the server's step is not counted).

#include "race/live/testing/ClientRaceStand.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

thread_local bool t_counting = false;
thread_local bool t_predicting = false;
std::atomic<int64_t> g_allocations{0};
std::atomic<int64_t> g_predictAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) (t_predicting ? g_predictAllocations : g_allocations).fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using QZSimulation::ClientRace;
using QZSimulation::testing::ClientRaceStand;
using QZSimulation::testing::SampleRaceOptions;

SampleRaceOptions FullField() {
    SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 10;
    options.botRival = true;
    return options;
}

void BM_ClientRaceFixedStep(benchmark::State& state) {
    double predict = 0.0;
    double apply = 0.0;
    int64_t steps = 0;
    int64_t allocations = 0;
    int64_t predictAllocations = 0;
    int32_t seed = 3;
    for (auto _ : state) {
        state.PauseTiming();
        ClientRaceStand stand(FullField(), seed++);
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 10.0f; });
        ClientRace::StepTimings timings;
        timings.aroundPredict = [](bool begin) { t_predicting = begin; };
        stand.Client->Timings = &timings;
        // The client's step counts its allocations; the server's step (the race server's work)
        // runs outside the count.
        stand.BeforeClientStep = [] { t_counting = true; };
        const int64_t before = g_allocations.load();
        const int64_t predictBefore = g_predictAllocations.load();
        int64_t raceSteps = 0;
        while (stand.Client->GetRaceMode() == pitlune::RaceMode::Race && raceSteps < 1500) {
            stand.Step();
            t_counting = false;
            ++raceSteps;
        }
        allocations += g_allocations.load() - before;
        predictAllocations += g_predictAllocations.load() - predictBefore;
        predict += timings.predictSeconds;
        apply += timings.applySeconds;
        steps += raceSteps;
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["predict_us_per_step"] = predict * 1e6 / static_cast<double>(steps);
    state.counters["apply_us_per_step"] = apply * 1e6 / static_cast<double>(steps);
    state.counters["apply_over_predict"] = apply / predict;
    state.counters["apply_allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["predict_allocs_per_step"] = static_cast<double>(predictAllocations) / static_cast<double>(steps);
}
BENCHMARK(BM_ClientRaceFixedStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
