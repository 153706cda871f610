// A 48 MiB expansion file (twelve times the bytes its download lets wait for the disk) from the
// loopback content fixture, stepped by a 30 Hz frame loop in real time, the transfer cut once half
// way and resumed after its back-off: the longest and the mean frame step beside the 33.3 ms frame
// budget (goal: the longest step inside the budget, so the frame loop keeps its rate while the disk
// takes 48 MiB; the body goes to the disk on the download's own thread). Also reported: the
// frames a run took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/content/ExpansionFile.h"
#include "testing/content/ContentFixture.h"

namespace {

constexpr std::size_t kSize = 12 * kiln::content::ExpansionFile::kBufferBytes;
constexpr double kFrameSeconds = 1.0 / 30.0;

void ExpansionStreamAt30Hz(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    pitlune::testing::ContentFixture fixture;
    {
        std::string bytes(kSize, '\0');
        for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        fixture.AddFile("main.obb", std::move(bytes));
    }
    const std::filesystem::path folder = fixture.Root() / "bench-obb";
    double longest = 0.0;
    double total = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        fixture.CutTransfer("main.obb", kSize / 2);
        kiln::content::ExpansionFile expansion(fixture.BaseUrl() + "/Test/AV1.27/main.obb", folder / "main.obb", kSize,
                                               std::make_shared<pitlune::platform::HttpTransport>());
        state.ResumeTiming();
        const auto start = Clock::now();
        auto nextFrame = start;
        expansion.StartOrResume(0.0);
        while (!expansion.IsComplete() && !expansion.HasFailed()) {
            const auto before = Clock::now();
            expansion.Step(std::chrono::duration<double>(before - start).count());
            const double step = std::chrono::duration<double>(Clock::now() - before).count();
            longest = std::max(longest, step);
            total += step;
            ++frames;
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
            std::this_thread::sleep_until(nextFrame);
        }
        if (!expansion.IsComplete()) {
            state.SkipWithError(("the download failed: " + expansion.LastError()).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
    state.counters["longest_step_ms"] = longest * 1e3;
    state.counters["mean_step_us"] = frames > 0 ? total / static_cast<double>(frames) * 1e6 : 0.0;
    state.counters["frames_per_run"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["goal_longest_step_ms"] = kFrameSeconds * 1e3;
}
BENCHMARK(ExpansionStreamAt30Hz)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
