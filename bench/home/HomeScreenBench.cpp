// The home screen's work against the 16.7 ms of a 60 Hz frame: its idle frame (the crate bar at
// rest, the bottom bar's screen check and swipe step, the looks untouched) and its per-second
// tick (crates, watch-to-earn, three carousel offers), with the allocations each makes counted
// (the target is none once the screen has settled). The idle frame is measured twice: the screen's
// own update, and a whole frame of the headless host with the home screen alone on it (every
// component of the screen: the top bar and its counters, the crate bar, the bottom bar). Each
// reports budget_pct, its time as a share of the 60 Hz frame (the target: at most 1 %).

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/home/screen/HomeScreenTemplate.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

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
    TopBarState topBarState;
    UIHomeScreen* screen = nullptr;
    std::vector<QuarnScreenBase*> bars;  // top, player, bottom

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
            return s;
        });
        screen = root.GetComponent<UIHomeScreen>();
        root.SetActive(true);
        // Opened as the screen manager opens it: a closed screen's update does nothing.
        if (!screen->IsOpen()) screen->OpenImmediate(true);
        // The bars over it, as the screen manager opens them with the home screen.
        const MakeMainScreenBarServices bars = [this] {
            MainScreenBarServices s;
            s.currencies = [] { return std::pair<int64_t, int64_t>{1200, 35}; };
            s.topBarState = [this] { return &topBarState; };
            s.currentScreen = [] { return ScreenNames::HomeScreen; };
            s.touch = [this] { return touch; };
            s.swipeContext = [] {
                BottomBarSwipeContext context;
                context.ScreenWidth = 1080.0f;
                return context;
            };
            return s;
        };
        for (auto build : {BuildTopBarTemplate, BuildPlayerBarTemplate, BuildBottomBarTemplate}) {
            kiln::GameObject& bar = world.GetEngine().CreateGameObject("Bar");
            bar.SetActive(false);
            build(bar, bars);
            bar.SetActive(true);
            this->bars.push_back(bar.GetComponent<QuarnScreenBase>());
        }
        world.RunFrames(300, 60.0);  // 5 s: the entrance, the crate bar filled (about 2.7 s), the first carousel move
    }
};

constexpr double kFrameSeconds = 1.0 / 60.0;

// allocations: every allocation of the timed loop, in total (the target is 0).
// budget_pct: the time per iteration as a percentage of a 60 Hz frame (the counter divides the
// run's seconds by iterations times this value; the console prints it with a trailing "s", so
// "152.4us" reads 152.4e-6 %).
void Report(benchmark::State& state) {
    state.counters["allocations"] = static_cast<double>(g_allocations.load());
    state.counters["budget_pct"] = benchmark::Counter(
        kFrameSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool Opened(benchmark::State& state, const Scene& scene) {
    if (scene.screen != nullptr && scene.screen->IsOpen()) return true;
    state.SkipWithError("the home screen did not open");
    return false;
}

void BM_HomeIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!Opened(state, scene)) return;
    g_allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        // A finger resting on the bar, then lifted: the swipe rules step every frame.
        scene.touch = BottomBarTouch{(++frame & 1) == 0, (frame & 1) == 1, 500.0f, 40.0f};
        t_counting = true;
        scene.screen->Update();
        for (QuarnScreenBase* bar : scene.bars) bar->Update();
        t_counting = false;
    }
    Report(state);
}
BENCHMARK(BM_HomeIdleFrame);

void BM_HomeIdleHostFrame(benchmark::State& state) {
    Scene scene;
    if (!Opened(state, scene)) return;
    g_allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        scene.touch = BottomBarTouch{(++frame & 1) == 0, (frame & 1) == 1, 500.0f, 40.0f};
        t_counting = true;
        scene.world.RunFrame(60.0);
        t_counting = false;
    }
    Report(state);
}
BENCHMARK(BM_HomeIdleHostFrame);

void BM_HomePerSecondTick(benchmark::State& state) {
    Scene scene;
    if (!Opened(state, scene)) return;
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
