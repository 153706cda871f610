// A frame of the race HUD in a 25-car race (the player, a bot rival and ten AI teams: 24 racing
// cars and the safety car), against the UI core's idle five-screen frame in the same run:
//   BM_RaceHudFrame   the race screen's frame work (race-state bools), both driver widgets'
//                     refresh and pit status, both pit panels, the live rankings window, the
//                     adjacent indicators' choice (nine indicators: two drivers, two rivals,
//                     the safety car, two adjacent, and the two qualifying labels, which follow
//                     cars the same way) on a race frozen mid-race with every car moving.
//                     Frames of a 60 Hz device, as the reference's: the HUD's 0.033 s refresh
//                     loop runs every other frame. Should allocate nothing and cost at most
//                     BM_UiIdleFrame.
//   BM_UiIdleFrame    the UI core's idle five-screen frame, the engine UI bench's own scene
//                     and frame (bench/engine/UiIdleScreens.h): five open screens of 400 UI
//                     objects each (100 images, 10 sleeping animators), nothing changing
//                     between frames. Neither side lays out or draws: nothing in the idle
//                     scene changes, and the HUD frame is the HUD's own per-frame work, with
//                     no engine frame.

#include "base/testing/AllocationCounter.h"
#include "bench/engine/UiIdleScreens.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/hud/HudRules.h"
#include "race/ui/hud/RaceHud.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using QZSimulation::testing::ClientRaceStand;

struct HudStand {
    HudStand() : stand(Options(), 3) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 20.0f; });
        services.realTime = [this] { return now; };
        services.race = [this] { return stand.Client.get(); };
        flow.race = services.race;
        flow.gameTime = services.realTime;
        for (int d = 0; d < 2; ++d) {
            widgets[d] = std::make_unique<pitlune::hud::DriverWidget>(services, d, texts);
            widgets[d]->OnEnable();
            pits[d] = std::make_unique<pitlune::hud::UIRacePitAnimation>(d);
        }
        rankings = std::make_unique<pitlune::hud::UILiveRankings>(services, [] { return 0; });
        rankings->OnEnable();
        raceScreen = std::make_unique<pitlune::UIRaceScreen>(flow);
        raceScreen->TransitionIn();
        for (const auto& car : stand.Client->Cars.AllCars()) {
            if (car->IsSafetyCar()) continue;
            candidates.push_back({car->CarIndex(), car->TrackDistance(), car->RaceRank()});
            carAtRank.push_back(-1);
        }
        lapLength = 5000.0f;
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        options.aiTeams = 10;
        return options;
    }
    void Frame() {
        now += bench_ui::kFrameSeconds;
        auto& race = *stand.Client;
        raceScreen->Update();
        for (int d = 0; d < 2; ++d) {
            widgets[d]->Tick();
            widgets[d]->FrameUpdate();
            pits[d]->Update(race);
        }
        rankings->Tick();
        // The adjacent choice over every car (the overlay's after-frame step).
        const auto* sel = race.Cars.GetLocalPlayerCar(0);
        std::size_t i = 0;
        for (const auto& car : race.Cars.AllCars()) {
            if (car->IsSafetyCar() || i >= candidates.size()) continue;
            candidates[i] = {car->CarIndex(), car->TrackDistance(), car->RaceRank()};
            const int32_t rank = car->RaceRank();
            if (rank >= 1 && rank <= static_cast<int32_t>(carAtRank.size())) carAtRank[static_cast<std::size_t>(rank - 1)] = car->CarIndex();
            ++i;
        }
        follows = adjacent.Choose(0, sel->TrackDistance(), lapLength, candidates, carAtRank);
    }
    ClientRaceStand stand;
    double now = 100.0;
    pitlune::hud::HudServices services;
    pitlune::RaceFlowServices flow;
    pitlune::PercentageTexts texts{"{0}%"};
    std::unique_ptr<pitlune::hud::DriverWidget> widgets[2];
    std::unique_ptr<pitlune::hud::UIRacePitAnimation> pits[2];
    std::unique_ptr<pitlune::hud::UILiveRankings> rankings;
    std::unique_ptr<pitlune::UIRaceScreen> raceScreen;
    pitlune::hud::AdjacentIndicatorChoice adjacent;
    std::vector<pitlune::hud::AdjacentIndicatorChoice::Candidate> candidates;
    std::vector<int32_t> carAtRank;
    std::vector<pitlune::hud::AdjacentIndicatorChoice::Follow> follows;
    float lapLength = 0.0f;
};

void BM_RaceHudFrame(benchmark::State& state) {
    HudStand hud;
    hud.follows.reserve(4);
    for (int i = 0; i < 60; ++i) hud.Frame();  // caches warm, strings at their sizes
    const long long before = base::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        hud.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["cars"] = static_cast<double>(hud.stand.Client->Cars.NumCars());
}
BENCHMARK(BM_RaceHudFrame)->Unit(benchmark::kMicrosecond);

// The UI core's idle five-screen frame: the engine UI bench's own scene and frame
// (bench/engine/UiIdleScreens.h), in this run.
void BM_UiIdleFrame(benchmark::State& state) {
    bench_ui::UiIdleScene scene;
    const long long before = base::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_UiIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
