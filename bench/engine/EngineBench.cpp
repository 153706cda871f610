// One frame of a busy engine: 10 000 components with an Update hook and 1 000 waiting tasks
// (half resumed every frame, half testing a timed wait every frame). Also counts the heap
// allocations a steady frame makes, which should be none.

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

class Spinner : public kiln::Component {
public:
    void Update() override { ++m_updates; }

private:
    uint64_t m_updates = 0;
};

class TaskOwner : public kiln::Component {};

kiln::Task EveryFrame() {
    while (true) co_await kiln::WaitForNextFrame();
}

kiln::Task EveryHalfSecond() {
    while (true) co_await kiln::WaitForSeconds(0.5f);
}

void BM_EngineFrame(benchmark::State& state) {
    constexpr int kObjects = 1000;
    constexpr int kComponentsPerObject = 10;
    constexpr int kTasks = 1000;
    constexpr double kFrameSeconds = 1.0 / 60.0;

    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    for (int i = 0; i < kObjects; ++i) {
        kiln::GameObject& object = engine.CreateGameObject("Spinner " + std::to_string(i));
        for (int j = 0; j < kComponentsPerObject; ++j) object.AddComponent<Spinner>();
    }
    TaskOwner& owner = engine.CreateGameObject("Tasks").AddComponent<TaskOwner>();
    for (int i = 0; i < kTasks; ++i) owner.StartCoroutine(i % 2 == 0 ? EveryFrame() : EveryHalfSecond());
    host.RunFrames(120, 60.0);  // past the first timed waits, so every list has reached its size

    kiln::VirtualTimeSource& clock = *host.GetClock();
    const long long allocationsBefore = kiln::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        clock.Advance(kFrameSeconds);
        engine.RunFrame();
        ++frames;
    }
    const long long allocations = kiln::testing::AllocationCount() - allocationsBefore;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1));
    state.counters["tasks"] = static_cast<double>(engine.GetTasks().GetTaskCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
