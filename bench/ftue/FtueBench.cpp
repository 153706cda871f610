// The first-run flow's frame work in the practice race, against the same race's frame without it,
// in one run.
//
// BM_PracticeRaceFrame/<mode>: one frame of the practice race as the client plays it, one fixed
// step of a local race (the player and five AI teams) and one frame of the headless engine with a
// home canvas holding a tagged pit button. Modes 1 and 3 add the first-run flow's work to the same
// frame: the manager's update with a visible step that pauses the race (readiness, the speed
// curve, the camera goals) and the overlay's input blocker, faded in on the unscaled clock,
// following the tagged button every frame. In modes 0 and 1 the button stays put (the usual HUD);
// in modes 2 and 3 it moves every frame, so the blocker re-anchors its cut-out each frame (the
// worst case). Compare 1 with 0 and 3 with 2: the target is at most 5 % more time, and
// allocs_per_frame the same (the first run's own work allocates nothing per frame).
//
// BM_FtueManagerFrame is the manager's update alone, for a finer look.

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/FTUEOverlayTemplate.h"
#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "race/instance/LocalRace.h"
#include "race/instance/testing/RaceTestSupport.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<long long> g_ftueBenchAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_ftueBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace pitlune;

constexpr double kFps = 30.0;

// The pausing camera step and the last step, as the practice race's configuration has them.
FTUEConfiguration PauseConfiguration() {
    FTUEConfiguration config;
    FTUEStepConfig pause;
    pause.m_id = "Rotate";
    pause.m_nextStep.Value = "FTUE_END";
    pause.m_pauseRace = true;
    pause.m_delay = 0.5f;
    pause.m_localFTUEFlag = EFTUELocalFlag::AllowCameraRotate;
    pause.m_userHasActionToPerform = true;
    pause.m_unblockEvent = 7;
    pause.m_texts = {"FTUE_ROTATE"};
    pause.m_inputBlockerUITag = "PitButton";
    FTUEStepConfig end;
    end.m_id = "FTUE_END";
    end.m_resumeStep.Value = "FTUE_END";
    config.m_steps = {pause, end};
    return config;
}

// The practice race: the player's two cars and five AI teams, run to the race proper.
struct PracticeRace {
    QZSimulation::testing::RaceStand<QZSimulation::LocalRace> stand;
    decltype(stand.Race->RunNextUpdate()) steps;

    PracticeRace() : stand(Options(), 7, true, false), steps(stand.Race->RunNextUpdate()) {
        while (stand.Race->Mode() != RaceMode::Race && steps.MoveNext()) {
        }
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 50;  // long enough that no run reaches the finish
        options.aiTeams = 5;
        options.botRival = false;
        options.recordTicks = false;
        return options;
    }
    void Step() { steps.MoveNext(); }
};

// A home canvas with a tagged button, and the game's first-run overlay with its blocker on it.
struct OverlayFrame {
    kiln::testing::TestWorld world;
    kiln::RectTransform* button = nullptr;
    FTUEUI* overlay = nullptr;

    OverlayFrame() {
        kiln::Engine& engine = world.GetEngine();
        world.Host().SetScreenSize(1080, 1920);
        kiln::GameObject& home = engine.CreateGameObject("Home");
        home.AddComponent<kiln::Canvas>();
        kiln::GameObject& pit = engine.CreateGameObject("PitButton", &home);
        button = &kiln::EnsureRectTransform(pit);
        button->SetLayout({0, 0}, {0, 0}, {100, 200}, {200, 60}, {0, 0});
        pit.AddComponent<QuarnImage>();
        pit.SetActive(false);
        UITag& tag = pit.AddComponent<UITag>();
        tag.m_tagName = UITagNamesClass(UITagNames::Custom);
        tag.SetCustomTag("PitButton");
        pit.SetActive(true);
        overlay = &MakeFTUEOverlay(engine);
        overlay->GetGameObject().SetActive(false);
        world.RunFrames(2, kFps);
    }
    // The step's blocker over the button, following it every frame, faded in.
    void ShowBlocker(const FTUEStepConfig& step) {
        overlay->GetGameObject().SetActive(true);
        overlay->SetStep(&step);
        overlay->Show();
        if (FTUEInputBlocker* blocker = overlay->InputBlocker()) blocker->m_onFrameUpdate = true;
        world.RunFrames(15, kFps);  // the search and the fade-in
    }
    void Frame(int frame, bool moveButton) {
        if (moveButton) button->SetAnchoredPosition({100.0f + static_cast<float>(frame % 200), 200.0f});
        world.RunFrames(1, kFps);
    }
};

void BM_PracticeRaceFrame(benchmark::State& state) {
    const bool withFirstRun = state.range(0) % 2 == 1;
    const bool moveButton = state.range(0) >= 2;
    PracticeRace race;
    OverlayFrame frame;
    FTUEConfiguration config = PauseConfiguration();
    Save save;
    float speed = 1.0f;
    float yaw = 0.0f;
    FTUEManagerServices services;
    services.isOnline = [] { return true; };
    services.race.hasInProcessRace = [] { return true; };
    services.race.setSpeed = [&speed](float v, bool) { speed = v; };
    services.race.currentYaw = [&yaw] { return yaw; };
    services.race.currentZoom = [] { return 0.0f; };
    services.step.hasClientRace = [] { return true; };
    FTUEManager manager(save, services);
    manager.InitFlags(&config);
    if (withFirstRun) {
        manager.MigrateAndResume();
        frame.ShowBlocker(config.m_steps.front());
    }
    int frames = 0;
    const long long allocationsBefore = g_ftueBenchAllocations.load();
    for (auto _ : state) {
        race.Step();
        if (withFirstRun) {
            manager.Update(static_cast<float>(1.0 / kFps));
            yaw += 0.01f;
        }
        frame.Frame(frames++, moveButton);
        benchmark::DoNotOptimize(speed);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_ftueBenchAllocations.load() - allocationsBefore) / static_cast<double>(frames);
    state.counters["blocker_on_target"] =
        withFirstRun && frame.overlay->InputBlocker() != nullptr && frame.overlay->InputBlocker()->Target() == frame.button ? 1 : 0;
}
BENCHMARK(BM_PracticeRaceFrame)->DenseRange(0, 3)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_FtueManagerFrame(benchmark::State& state) {
    FTUEConfiguration config = PauseConfiguration();
    config.m_steps.front().m_inputBlockerUITag.clear();
    Save save;
    float speed = 1.0f;
    float yaw = 0.0f;
    FTUEManagerServices services;
    services.isOnline = [] { return true; };
    services.race.hasInProcessRace = [] { return true; };
    services.race.setSpeed = [&speed](float v, bool) { speed = v; };
    services.race.currentYaw = [&yaw] { return yaw; };
    services.race.currentZoom = [] { return 0.0f; };
    services.step.hasClientRace = [] { return true; };
    FTUEManager manager(save, services);
    manager.InitFlags(&config);
    manager.MigrateAndResume();
    long long frames = 0;
    const long long allocationsBefore = g_ftueBenchAllocations.load();
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f);
        yaw += 0.01f;
        ++frames;
        benchmark::DoNotOptimize(speed);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_ftueBenchAllocations.load() - allocationsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_FtueManagerFrame);

}  // namespace

BENCHMARK_MAIN();
