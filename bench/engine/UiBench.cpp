// The UI layer at rest and under a ray cast, in the same binary as the engine's 10 000-update
// frame (BM_EngineFrame), which they are measured against:
//   BM_UiIdleFrame     five open screens, each a root canvas of 400 UI objects of which 100 are
//                      images, and 10 animators asleep (disabled); nothing changes between
//                      frames. Should allocate nothing and cost at most BM_EngineFrame.
//                      The argument adds that many closed screens (inactive) and hidden ones
//                      (canvas disabled): the cost should not grow with it.
//   BM_UiRaycast       one ray cast at a point over all five screens: at most a fifth of
//                      BM_EngineFrame.

#include "bench/engine/UiIdleScreens.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <vector>

long long BenchAllocationCount();

namespace {

using bench_ui::UiIdleScene;

void BM_UiIdleFrame(benchmark::State& state) {
    UiIdleScene scene(static_cast<int>(state.range(0)));
    kiln::Engine& engine = scene.host.GetEngine();
    const long long before = BenchAllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(BenchAllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1));
    state.counters["objects"] = static_cast<double>(engine.GetObjectCount());
    std::size_t graphics = 0;
    for (const auto& unit : kiln::UISystem::Of(engine).GetDrawUnits()) graphics += unit.graphics.size();
    state.counters["drawn_graphics"] = static_cast<double>(graphics);
}
BENCHMARK(BM_UiIdleFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    UiIdleScene scene(0);
    kiln::Engine& engine = scene.host.GetEngine();
    std::vector<kiln::RaycastResult> hits;
    hits.reserve(64);
    for (auto _ : state) {
        kiln::UIRaycast(engine, {205.0f, 350.0f}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
