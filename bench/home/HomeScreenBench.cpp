// The home screen's work against the 16.7 ms of a 60 Hz frame: its idle frame (the crate bar at
// rest, the bottom bar's screen check and swipe step, the looks untouched) and its per-second
// tick (crates, watch-to-earn, three carousel offers), with the allocations each makes counted
// (the target is none once the screen has settled).

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/home/screen/HomeScreenTemplate.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int64_t> g_allocations{0};
thread_local bool t_counting = false;
}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pitlune {
namespace {

struct Scene {
    kiln::testing::TestWorld world;
    std::vector<HomeOffer> offers;
    BottomBarTouch touch;
    UIHomeScreen* screen = nullptr;

    Scene() {
        for (const char* name : {"Starter pack", "Crate deal", "Coins"}) {
            offers.push_back(HomeOffer{name, "", base::DateTime::MaxValue, "", false});
        }
        kiln::GameObject& root = world.GetEngine().CreateGameObject("HomeScreen");
        root.SetActive(false);
        BuildHomeScreenTemplate(root, [this] {
            HomeScreenShellServices s;
            s.model.offers = [this] { return &offers; };
            s.model.showOffersButton = [] { return true; };
            s.model.showSpecialCrates = [] { return true; };
            s.model.showWteButton = [] { return true; };
            s.model.raceCrateProgress = [] { return 40; };
            s.model.wteAdsRemaining = [] { return 2; };
            s.model.serverTime = [] { return base::DateTime(2026, 6, 1, 12, 0, 0); };
            s.touch = [this] { return touch; };
            s.swipeContext = [] {
                BottomBarSwipeContext context;
                context.ScreenWidth = 1080.0f;
                return context;
            };
            return s;
        });
        screen = root.GetComponent<UIHomeScreen>();
        root.SetActive(true);
        world.RunFrames(150);  // the entrance, the crate bar filled, the first carousel move
    }
};

void Report(benchmark::State& state) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(g_allocations.load()), benchmark::Counter::kAvgIterations);
    state.counters["budget_ms"] = 16.7;
}

void BM_HomeIdleFrame(benchmark::State& state) {
    Scene scene;
    g_allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        // A finger resting on the bar, then lifted: the swipe rules step every frame.
        scene.touch = BottomBarTouch{(++frame & 1) == 0, (frame & 1) == 1, 500.0f, 40.0f};
        t_counting = true;
        scene.screen->Update();
        t_counting = false;
    }
    Report(state);
}
BENCHMARK(BM_HomeIdleFrame);

void BM_HomePerSecondTick(benchmark::State& state) {
    Scene scene;
    scene.screen->Model().EverySecond();  // settles the looks of a tick
    g_allocations = 0;
    for (auto _ : state) {
        t_counting = true;
        scene.screen->Model().EverySecond();
        t_counting = false;
    }
    Report(state);
}
BENCHMARK(BM_HomePerSecondTick);

}  // namespace
}  // namespace pitlune

BENCHMARK_MAIN();
