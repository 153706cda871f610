// One frame of a busy engine: 10 000 components with an Update hook and 1 000 waiting tasks
// (half resumed every frame, half testing a timed wait every frame). Also counts the heap
// allocations a steady frame makes, which should be none.
//
// Costs that must not grow with the scene: destroying N siblings and unloading a scene of N
// roots (the time per object at N = 16 000 should stay within 1.5 times that at N = 1 000),
// GetComponent on an object of 8 components (within 2 times a virtual call) and the plural
// lookups into a caller's buffer (no allocation).

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "base/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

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
    const long long allocationsBefore = base::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        clock.Advance(kFrameSeconds);
        engine.RunFrame();
        ++frames;
    }
    const long long allocations = base::testing::AllocationCount() - allocationsBefore;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1));
    state.counters["tasks"] = static_cast<double>(engine.GetTasks().GetTaskCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);


// Time per object: the counter is the inverse of objects per second.
benchmark::Counter PerObject(int64_t objects) {
    return benchmark::Counter(static_cast<double>(objects),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class Marker : public kiln::Component {};

void BM_DestroySiblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    std::vector<kiln::GameObject*> children;
    for (auto _ : state) {
        state.PauseTiming();
        kiln::GameObject& parent = engine.CreateGameObject("Parent");
        children.clear();
        for (int i = 0; i < count; ++i) {
            children.push_back(&engine.CreateGameObject("Child", &parent));
            children.back()->AddComponent<Marker>();
        }
        state.ResumeTiming();
        for (kiln::GameObject* child : children) engine.Destroy(child);
        engine.RunFrame();
        state.PauseTiming();
        engine.DestroyImmediate(&parent);
        engine.RunFrame();
        state.ResumeTiming();
    }
    state.counters["per_object"] = PerObject(count);
}
BENCHMARK(BM_DestroySiblings)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_UnloadScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::SceneManager& scenes = engine.GetSceneManager();
    scenes.AddToBuild("Big", [count](kiln::Engine& e) {
        for (int i = 0; i < count; ++i) e.CreateGameObject("Root").AddComponent<Marker>();
    });
    scenes.AddToBuild("Empty", [](kiln::Engine&) {});
    for (auto _ : state) {
        state.PauseTiming();
        scenes.LoadScene("Big");
        engine.RunFrame();
        scenes.LoadScene("Empty");
        state.ResumeTiming();
        engine.RunFrame();
    }
    state.counters["per_object"] = PerObject(count);
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

template <int N>
class Part : public kiln::Component {};

class Callee {
public:
    virtual ~Callee() = default;
    [[gnu::noinline]] virtual int Value() const { return 1; }
};

class OtherCallee final : public Callee {
public:
    [[gnu::noinline]] int Value() const override { return 2; }
};

// The yardstick for GetComponent: one call through a virtual table, with two possible
// targets so that the compiler cannot guess the one taken and inline it.
void BM_VirtualCall(benchmark::State& state) {
    Callee callee;
    OtherCallee other;
    bool first = true;
    benchmark::DoNotOptimize(first);
    Callee* pointer = first ? &callee : &other;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointer);
        benchmark::DoNotOptimize(pointer->Value());
    }
}
BENCHMARK(BM_VirtualCall);

kiln::GameObject& ObjectOfEight(kiln::Engine& engine) {
    kiln::GameObject& object = engine.CreateGameObject("Eight");
    object.AddComponent<Part<0>>();
    object.AddComponent<Part<1>>();
    object.AddComponent<Part<2>>();
    object.AddComponent<Part<3>>();
    object.AddComponent<Part<4>>();
    object.AddComponent<Part<5>>();
    object.AddComponent<Part<6>>();
    object.AddComponent<Part<7>>();
    return object;
}

void BM_GetComponentOfEight(benchmark::State& state) {
    kiln::HeadlessHost host;
    kiln::GameObject* object = &ObjectOfEight(host.GetEngine());
    for (auto _ : state) {
        benchmark::DoNotOptimize(object);
        benchmark::DoNotOptimize(object->GetComponent<Part<7>>());
    }
}
BENCHMARK(BM_GetComponentOfEight);

void BM_GetComponentsIntoBuffer(benchmark::State& state) {
    kiln::HeadlessHost host;
    kiln::GameObject& object = ObjectOfEight(host.GetEngine());
    std::vector<kiln::Component*> found;
    object.GetComponents(found);
    const long long before = base::testing::AllocationCount();
    for (auto _ : state) {
        object.GetComponents(found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GetComponentsIntoBuffer);

}  // namespace

// The other benchmark files of this binary (UiBench.cpp) count allocations through this.
long long BenchAllocationCount() { return base::testing::AllocationCount(); }

BENCHMARK_MAIN();
