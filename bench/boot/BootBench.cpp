// A full boot of the headless client on the loopback fixture backend (in-process, real clock,
// 30 frames per second), from the game's first frame to its first screen. Reports the frames
// and requests it took and the client's CPU time beside the boot's wall time: the boot waits on
// the network and on its own timers, so the goal is a CPU share (client CPU / wall) of at most
// 0.009, with the real device facts and localisation installed. `process_cpu_share` adds the
// fixture server's threads.

#include "apps/pitlune-client/ClientRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>

namespace {

void BM_BootToFirstScreen(benchmark::State& state) {
    pitlune::ClientOutcome last;
    double cpu = 0.0, processCpu = 0.0, wall = 0.0, frames = 0.0, requests = 0.0;
    for (auto _ : state) {
        pitlune::client::ProgramOptions options;
        options.client.quiet = true;
        options.client.textsFolder = pitlune::client::DefaultTextsFolder();
        std::ostringstream out;
        last = pitlune::client::RunClient(options, out, out);
        if (last.exitCode != 0) {
            state.SkipWithError(("the boot stopped: " + last.message).c_str());
            return;
        }
        cpu += last.cpuSeconds;
        processCpu += last.processCpuSeconds;
        wall += last.wallSeconds;
        frames += static_cast<double>(last.frames);
        requests += last.requests;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / n;
    state.counters["requests"] = requests / n;
    state.counters["client_cpu_s"] = cpu / n;
    state.counters["wall_s"] = wall / n;
    state.counters["cpu_share"] = cpu / wall;
    state.counters["process_cpu_share"] = processCpu / wall;
    state.counters["goal_cpu_share"] = 0.009;
}
BENCHMARK(BM_BootToFirstScreen)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
