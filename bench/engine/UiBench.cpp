// The UI layer at rest and under a ray cast, in the same binary as the engine's 10 000-update
// frame (BM_EngineFrame), which they are measured against:
//   BM_UiIdleFrame     five open screens, each a root canvas of 400 UI objects of which 100 are
//                      images, and 10 animators asleep (disabled); nothing changes between
//                      frames. Should allocate nothing and cost at most BM_EngineFrame.
//                      The argument adds that many closed screens (inactive) and hidden ones
//                      (canvas disabled): the cost should not grow with it.
//   BM_UiRaycast       one ray cast at a point over all five screens: at most a fifth of
//                      BM_EngineFrame.

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

long long BenchAllocationCount();

namespace {

constexpr int kScreens = 5;
constexpr int kPanelsPerScreen = 8;
constexpr int kItemsPerPanel = 49;  // 8 x (1 + 49) = 400 objects a screen

// One screen: a canvas, panels in a column, items in each panel; every fourth object an image.
kiln::GameObject& BuildScreen(kiln::Engine& engine, int index, const std::shared_ptr<kiln::AnimatorController>& controller) {
    kiln::GameObject& root = engine.CreateGameObject("Screen " + std::to_string(index));
    root.AddComponent<kiln::Canvas>().SetSortingOrder(index);
    int made = 0;
    for (int p = 0; p < kPanelsPerScreen; ++p) {
        kiln::GameObject& panel = engine.CreateGameObject("Panel", &root);
        kiln::EnsureRectTransform(panel).SetLayout({0, 0}, {1, 0}, {0, 100.0f * static_cast<float>(p)}, {0, 100}, {0.5f, 0});
        if (made++ % 4 == 0) panel.AddComponent<kiln::Image>();
        if (p < 10) {
            kiln::Animator& animator = panel.AddComponent<kiln::Animator>();
            animator.SetRuntimeAnimatorController(controller);
            animator.SetEnabled(false);  // asleep
        }
        for (int i = 0; i < kItemsPerPanel; ++i) {
            kiln::GameObject& item = engine.CreateGameObject("Item", &panel);
            kiln::EnsureRectTransform(item).SetLayout({0, 0}, {0, 0}, {40.0f * static_cast<float>(i % 25), 10.0f},
                                                      {36, 80}, {0, 0});
            if (made++ % 4 == 0) item.AddComponent<kiln::Image>();
        }
    }
    // Two more sleeping animators on the root and the first item, to make ten a screen.
    for (kiln::GameObject* object : {&root, &root.GetChild(0).GetChild(0)}) {
        kiln::Animator& animator = object->AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(controller);
        animator.SetEnabled(false);
    }
    return root;
}

struct UiScene {
    kiln::HeadlessHost host;
    UiScene(int closedAndHidden) {
        kiln::Engine& engine = host.GetEngine();
        auto controller = std::make_shared<kiln::AnimatorController>("idle");
        const int layer = controller->AddLayer("Base");
        controller->AddState(layer, "Idle", 1.0f, false);
        engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        for (int s = 0; s < kScreens; ++s) BuildScreen(engine, s, controller);
        for (int s = 0; s < closedAndHidden; ++s) {
            kiln::GameObject& screen = BuildScreen(engine, kScreens + s, controller);
            if (s % 2 == 0) {
                screen.SetActive(false);
            } else {
                screen.GetComponent<kiln::Canvas>()->SetEnabled(false);
            }
        }
        host.RunFrames(3, 60.0);  // meshes built, draw lists made
    }
};

void BM_UiIdleFrame(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    kiln::Engine& engine = scene.host.GetEngine();
    kiln::VirtualTimeSource& clock = *scene.host.GetClock();
    const long long before = BenchAllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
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
    UiScene scene(0);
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
