// The overlay's refresh each frame (the page text, the racing line, the hit boxes of every car)
// against one UpdateTick of the same local race with 22 race cars, in the same run. The
// refresh should cost at most half a tick, and allocate nothing once its first frame is done:
// the "allocations/frame" counter reads the allocations of the timed frames.
#include "debug/race/UIRaceDebugOverlay.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "race/live/testing/ClientRaceStand.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using QZSimulation::testing::ClientRaceStand;

// 11 teams of two: the player, the bot rival and nine AI teams.
std::unique_ptr<ClientRaceStand> RunningRace() {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 30;
    options.aiTeams = 9;
    options.allowDebugCommands = true;
    auto stand = std::make_unique<ClientRaceStand>(options, 7);
    stand->StepUntil([&] { return stand->Client && stand->Client->GetRaceMode() == pitlune::RaceMode::Race; });
    for (int i = 0; i < 300; ++i) stand->Step();
    return stand;
}

struct OverlayRig {
    explicit OverlayRig(ClientRaceStand& stand) {
        auto& canvas = host.GetEngine().CreateGameObject("overlay").AddComponent<kiln::Canvas>();
        const auto line = [&](const char* name) {
            return &host.GetEngine().CreateGameObject(name, &canvas.GetGameObject()).AddComponent<kiln::UILineRenderer>();
        };
        pitlune::RaceDebugOverlayRenderers renderers{line("track"), line("racing"), line("blocked"), line("blocking"),
                                                     line("slow"),  line("hit"),    line("free")};
        pitlune::RaceDebugOverlayServices services;
        services.race.race = [&stand] { return stand.Client.get(); };
        services.race.localRace = [&stand]() -> QZSimulation::AbstractRace* { return stand.Server.get(); };
        services.selectedCar = [&stand] { return stand.Client->Cars.GetLocalPlayerCar(0); };
        overlay = std::make_unique<pitlune::UIRaceDebugOverlay>(services, renderers);
        overlay->ToggleCarBoxes();
    }
    kiln::HeadlessHost host;
    std::unique_ptr<pitlune::UIRaceDebugOverlay> overlay;
};

void BM_OverlayRefresh(benchmark::State& state) {
    auto stand = RunningRace();
    OverlayRig rig(*stand);
    rig.overlay->SetDebugCategoryIndex(static_cast<int32_t>(state.range(0)));
    rig.overlay->Refresh();  // the first frame sizes the buffers
    const int64_t before = g_allocations.load();
    for (auto _ : state) rig.overlay->Refresh();
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["cars"] = stand->Server->Cars->NumCars();
}
BENCHMARK(BM_OverlayRefresh)->Arg(0)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_RaceUpdateTick(benchmark::State& state) {
    auto stand = RunningRace();
    for (auto _ : state) stand->Server->UpdateTick();
    state.counters["cars"] = stand->Server->Cars->NumCars();
}
BENCHMARK(BM_RaceUpdateTick)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
