// A whole race proper of a full field on the road circuit: the player, a bot rival and ten AI
// teams (24 racing cars and the safety car), run by a local race on the in-process link from
// the start lights to the last car's finish. Qualifying and the countdowns run untimed before
// it. Reports simulated race seconds per wall-clock second and microseconds per race tick
// (one tick is one fixed step of the race mode, with its sub-steps, ranks and tick messages).

#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "race/instance/LocalRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

using QZSimulation::testing::RaceStand;
using QZSimulation::testing::SampleRaceOptions;

constexpr int32_t kLaps = 3;

SampleRaceOptions FullField() {
    SampleRaceOptions options;
    options.laps = kLaps;
    options.aiTeams = 10;
    options.botRival = true;
    options.recordTicks = false;
    return options;
}

void BM_WholeRace(benchmark::State& state) {
    double simSeconds = 0.0;
    double wallSeconds = 0.0;
    int64_t ticks = 0;
    int32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        RaceStand<QZSimulation::LocalRace> stand(FullField(), seed++, true, false);
        auto steps = stand.Race->RunNextUpdate();
        while (stand.Race->Mode() != pitlune::RaceMode::Race && steps.MoveNext()) {
        }
        const float simAtStart = stand.Race->RaceState()->ElapsedSimTime;
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        int64_t raceTicks = 0;
        while (stand.Race->Mode() == pitlune::RaceMode::Race && steps.MoveNext()) ++raceTicks;
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        simSeconds += static_cast<double>(stand.Race->RaceState()->ElapsedSimTime - simAtStart);
        wallSeconds += std::chrono::duration<double>(end - begin).count();
        ticks += raceTicks;
        state.ResumeTiming();
    }
    state.counters["race_sim_s_per_wall_s"] = simSeconds / wallSeconds;
    state.counters["us_per_tick"] = wallSeconds * 1e6 / static_cast<double>(ticks);
    state.counters["ticks_per_race"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
