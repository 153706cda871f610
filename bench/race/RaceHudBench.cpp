// A frame of the race HUD in a 25-car race (the player, a bot rival and ten AI teams: 24 racing
// cars and the safety car), against the UI core's idle five-screen frame in the same run:
//   BM_RaceHudFrame   the HUD's frame read once (the race, its mode, the player cars), then on it
//                     the race screen's frame work (race-state bools), both driver widgets'
//                     refresh and pit status, both pit panels, the live rankings window and the
//                     driver-indicators overlay's after-frame choice of the cars its labels follow
//                     (two drivers, two rivals, the safety car and the two adjacent cars, read
//                     from the neighbours of the selected car in the race's lap order) with
//                     each of its seven labels' frame step (the race camera read once a frame,
//                     then per label the fades, the projection of its car, the overlap passes,
//                     the label's motion, the info and DRS bools; the camera hangs over the
//                     middle of the circuit looking down, so every chosen label shows, about
//                     5.8 of the seven in a frame, labels_shown_per_frame) on a
//                     race that goes on, in the frames `pitlune-client race` runs: its loop's
//                     frame is 0.011 s of game time, the HUD's clock is the frame count times
//                     0.011 s, and the client race (here with its server, one 0.033 s step each)
//                     takes one fixed step in every third frame (apps/pitlune-client/RaceRun.cpp).
//                     So a third of the frames follow a race step in which the cars moved, and the
//                     HUD's 0.033 s refresh loop runs in about every third frame (a fourth now and
//                     then, where the clock's sum falls short by a bit). Only the HUD's frame is
//                     timed: each frame between two reads of the steady clock, less the two reads'
//                     own cost (the median of empty pairs, measured before); the race's steps are
//                     outside, and with them the car manager's refresh of the compact places and
//                     their lap order the adjacent choice reads (once a step, by the race; timed
//                     apart in BM_RacePlacesRefresh). A fixed number of frames, the race well past its
//                     first laps. The figure is the average over all frames, stepped or not.
//                     Should allocate nothing and cost at most twice BM_UiIdleFrame: the idle
//                     frame is timed again right after the HUD's frames, in the same way
//                     (idle_us_per_frame, over_idle), and a frame over twice it, or one that
//                     allocates, is the run's error.
//   BM_UiIdleFrame    the UI core's idle five-screen frame, the engine UI bench's own scene
//                     and frame (bench/engine/UiIdleScreens.h): five open screens of 400 UI
//                     objects each (100 images, 10 sleeping animators), nothing changing
//                     between frames. Neither side lays out or draws: nothing in the idle
//                     scene changes, and the HUD frame is the HUD's own per-frame work, with
//                     no engine frame. Measured as the HUD frame is, right after it: the same 60
//                     frames to warm up, the same number of frames, each timed between two clock
//                     reads less their cost, an interrupted one left out; its us_per_frame is the
//                     figure to set against the HUD's.
//   BM_UiIdleFrameBatched  the same idle frame in the benchmark library's own loop (one time for
//                     millions of frames, interruptions included), to show what the timing
//                     method changes.
//   BM_RaceHudFramePart/N  one part of the HUD frame alone, on the same race and frames, to take
//                     the frame apart: 0 the race screen, 1 the driver widgets' refresh loop, 2
//                     their pit status, 3 the pit panels, 4 the live rankings, 5 the adjacent
//                     choice with the labels' steps, each on the HUD's frame read just before it
//                     (untimed), and 6 that
//                     read alone (the race, its mode and the player cars, once a frame); 7 and 8
//                     take part 5 apart: 7 the labels' frame alone (the race camera read), 8 the
//                     adjacent choice alone (its follows, without the labels' steps). Its
//                     figures are the frames after a race step and the others
//                     (us_after_step, us_between_steps); the parts' sum is about the whole
//                     frame's, and the race's step leaves each part's code, data and branch
//                     history cold, so a part costs several times more just after one.
//   BM_RaceHudFrameWithoutSteps  the same HUD frame on a race that takes no step once the frames
//                     are timed (the cars stand where they are, their labels settle towards their
//                     targets): what the HUD's frame costs when nothing it reads moves, with its
//                     caches warm, against the idle frame timed right after in the same way
//                     (over_idle). The floor of the HUD's own per-frame work, shown beside
//                     BM_RaceHudFrame; it sets no goal.
//   BM_RacePlacesRefresh  what the race's step pays for the HUD's compact places: the car
//                     manager's refresh of the 25 cars' places (index, track distance, race rank)
//                     and of their lap order (each car's position within the lap, the previous
//                     order put right), on the same race past its second lap. Once a race step,
//                     in the step.

#include "base/testing/AllocationCounter.h"
#include "bench/engine/UiIdleScreens.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "race/ui/hud/HudRules.h"
#include "race/ui/hud/RaceHud.h"
#include "sim/cars/TrackLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using QZSimulation::testing::ClientRaceStand;

using Clock = std::chrono::steady_clock;

// The cost of the two clock reads around a timed frame: the median of many empty pairs.
double ClockPairSeconds() {
    std::vector<double> pairs(20001);
    for (double& pair : pairs) {
        const auto t0 = Clock::now();
        const auto t1 = Clock::now();
        pair = std::chrono::duration<double>(t1 - t0).count();
    }
    std::nth_element(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(pairs.size() / 2), pairs.end());
    return pairs[pairs.size() / 2];
}

struct HudStand {
    // The race program's loop: a frame of 0.011 s of game time, and the client race's fixed step
    // (0.033 s, the stand's Step) in every third frame.
    static constexpr double k_frameSeconds = 0.011;
    static constexpr int64_t k_framesPerStep = 3;

    HudStand() : stand(Options(), 3) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 20.0f; });
        services.realTime = [this] { return now; };
        services.race = [this] { return stand.Client.get(); };
        services.selectedDriver = [] { return 0; };
        services.entireTrackCameraActive = [] { return false; };
        flow.race = services.race;
        flow.gameTime = services.realTime;
        for (int d = 0; d < 2; ++d) {
            widgets[d] = std::make_unique<pitlune::hud::DriverWidget>(d, texts);
            widgets[d]->OnEnable();
            pits[d] = std::make_unique<pitlune::hud::UIRacePitAnimation>(d);
        }
        rankings = std::make_unique<pitlune::hud::UILiveRankings>();
        rankings->OnEnable();
        raceScreen = std::make_unique<pitlune::UIRaceScreen>(flow);
        raceScreen->TransitionIn();
        // The race camera: high over the middle of the circuit, looking straight down, so that
        // every car is in front of it and on screen (every label the overlay chooses shows and
        // is projected, and each takes part in the others' overlap passes).
        const auto& layout = *stand.Client->Track()->Layout();
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int32_t p = 0; p < layout.NumPoints(); ++p) {
            const auto at = layout.GetPoint(p).Position();
            minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
            minZ = std::min(minZ, at.z), maxZ = std::max(maxZ, at.z);
        }
        kiln::GameObject& eye = host.GetEngine().CreateGameObject("race camera");
        camera = &eye.AddComponent<kiln::Camera>();
        camera->SetOrthographic(false);
        camera->SetFieldOfView(60.0f);
        camera->SetFarClipPlane(20000.0f);
        const float span = std::max(maxX - minX, maxZ - minZ);
        eye.GetTransform().SetPosition({(minX + maxX) * 0.5f, span * 1.2f + 50.0f, (minZ + maxZ) * 0.5f});
        eye.GetTransform().SetRotation(kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        indicators = std::make_unique<pitlune::hud::UIRaceHUDDriverIndicatorsOverlay>();
        indicators->TransitionIn(pitlune::hud::ReadHudFrame(services));
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 30;  // long enough that the timed frames never reach the finish
        options.aiTeams = 10;
        return options;
    }
    const QZSimulation::ClientCarManager& Cars() const { return stand.Client->Cars; }
    // The next frame of the loop: its clock (the frame count times the frame, as the program
    // counts it) and, in every third frame, the race's step (not timed).
    void Advance() {
        ++frame;
        now = start + static_cast<double>(frame) * k_frameSeconds;
        if (stepRace && frame % k_framesPerStep == 0) {
            stand.Step();
            ++raceSteps;
        }
    }
    // The HUD's frame (timed): its frame read once, then every part on it, as the race program
    // runs them.
    void Frame() {
        const pitlune::hud::HudFrame hudFrame = pitlune::hud::ReadHudFrame(services);
        raceScreen->Update(hudFrame);
        for (int d = 0; d < 2; ++d) {
            widgets[d]->Tick(hudFrame);
            widgets[d]->FrameUpdate(hudFrame);
            pits[d]->Update(hudFrame);
        }
        rankings->Tick(hudFrame);
        indicators->AfterFrame(LabelsFrame(hudFrame));  // after all frame updates
    }
    // The labels' frame on the HUD's: the race camera read once (it moves in a race).
    pitlune::hud::IndicatorFrame LabelsFrame(const pitlune::hud::HudFrame& hudFrame) {
        pitlune::hud::IndicatorFrame labels;
        labels.hud = &hudFrame;
        labels.scene = &indicators->Scene();
        labels.frameTime = static_cast<float>(k_frameSeconds);
        labels.cameraController = true;
        labels.cameraEnabled = true;
        labels.entireTrackCamera = hudFrame.entireTrackCamera;
        cameraView.Refresh(camera);
        labels.mainCamera = cameraView;
        return labels;
    }
    // How many of the overlay's seven labels show now.
    int32_t LabelsShown() const {
        using Label = pitlune::hud::UIRaceHUDDriverIndicatorsOverlay::Label;
        int32_t shown = 0;
        for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l) shown += indicators->Indicator(static_cast<Label>(l)).LabelActive();
        return shown;
    }
    // One part of the frame (BM_RaceHudFramePart's numbering) on a frame read before it; part 6 is
    // the frame's read alone, 7 and 8 the two halves of part 5's work before the labels' steps.
    void FramePart(int part, const pitlune::hud::HudFrame& hudFrame) {
        switch (part) {
        case 0: raceScreen->Update(hudFrame); break;
        case 1: for (auto& widget : widgets) widget->Tick(hudFrame); break;
        case 2: for (auto& widget : widgets) widget->FrameUpdate(hudFrame); break;
        case 3: for (auto& pit : pits) pit->Update(hudFrame); break;
        case 4: rankings->Tick(hudFrame); break;
        case 5: indicators->AfterFrame(LabelsFrame(hudFrame)); break;
        case 7: {
            const pitlune::hud::IndicatorFrame labels = LabelsFrame(hudFrame);
            benchmark::DoNotOptimize(&labels);
            break;
        }
        case 8: indicators->AfterFrame(hudFrame); break;
        default: benchmark::DoNotOptimize(pitlune::hud::ReadHudFrame(services)); break;
        }
    }
    ClientRaceStand stand;
    static constexpr double start = 100.0;
    double now = start;
    int64_t frame = 0;
    int64_t raceSteps = 0;
    // Whether the race takes its step in every third frame.
    bool stepRace = true;
    pitlune::hud::HudServices services;
    pitlune::RaceFlowServices flow;
    pitlune::PercentageTexts texts{"{0}%"};
    std::unique_ptr<pitlune::hud::DriverWidget> widgets[2];
    std::unique_ptr<pitlune::hud::UIRacePitAnimation> pits[2];
    std::unique_ptr<pitlune::hud::UILiveRankings> rankings;
    std::unique_ptr<pitlune::UIRaceScreen> raceScreen;
    kiln::HeadlessHost host;
    kiln::Camera* camera = nullptr;
    pitlune::hud::CameraView cameraView;
    std::unique_ptr<pitlune::hud::UIRaceHUDDriverIndicatorsOverlay> indicators;
};

// 22 728 frames: 250 s of race in the program's 0.011 s frames, from 20 s in (a lap of the sample
// circuit takes about a minute, so most frames are past the first lap).
constexpr int64_t k_hudFrames = 22728;
// A timed frame over 20 µs (about a hundred HUD frames) was interrupted: left out of the time
// and counted.
constexpr double k_interrupted = 20e-6;

// The idle five-screen frame timed as the HUD's frames are: 60 frames to warm up, then `frames`
// frames each between two clock reads less their cost, an interrupted one left out.
struct IdleFigures {
    double usPerFrame = 0.0;
    long long allocations = 0;
    int64_t interrupted = 0;
};
IdleFigures TimedIdleFrames(int64_t frames, double pair) {
    bench_ui::UiIdleScene scene;
    for (int i = 0; i < 60; ++i) scene.Frame();
    IdleFigures figures;
    double timed = 0.0;
    for (int64_t f = 0; f < frames; ++f) {
        const long long a0 = base::testing::AllocationCount();
        const auto t0 = Clock::now();
        scene.Frame();
        const auto t1 = Clock::now();
        figures.allocations += base::testing::AllocationCount() - a0;
        const double seconds = std::chrono::duration<double>(t1 - t0).count() - pair;
        if (seconds > k_interrupted) {
            ++figures.interrupted;
            continue;
        }
        timed += seconds;
    }
    figures.usPerFrame = frames > figures.interrupted ? timed / static_cast<double>(frames - figures.interrupted) * 1e6 : 0.0;
    return figures;
}

void BM_RaceHudFrame(benchmark::State& state) {
    HudStand hud;
    for (int i = 0; i < 60; ++i) {  // caches warm, strings at their sizes
        hud.Advance();
        hud.Frame();
    }
    const double pair = ClockPairSeconds();
    const int64_t walksBefore = hud.indicators->ChoicesWalked();
    const int64_t fromOrderBefore = hud.indicators->ChoicesFromOrder();
    const int64_t stepsBefore = hud.raceSteps;
    const int64_t widgetRefreshesBefore = hud.widgets[0]->Refreshes() + hud.widgets[1]->Refreshes();
    const int64_t rankingsRefreshesBefore = hud.rankings->Refreshes();
    const int64_t rankingsUnchangedBefore = hud.rankings->UnchangedRefreshes();
    long long allocations = 0;
    double timed = 0.0;
    int64_t frames = 0;
    int64_t interrupted = 0;
    double walkTime = 0.0, stillTime = 0.0;
    int64_t walkFrames = 0, stillFrames = 0;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(k_hudFrames));
    int64_t labelsShown = 0;
    for (auto _ : state) {
        hud.Advance();
        const int64_t walked = hud.indicators->ChoicesWalked();
        const long long a0 = base::testing::AllocationCount();
        const auto t0 = Clock::now();
        hud.Frame();
        const auto t1 = Clock::now();
        allocations += base::testing::AllocationCount() - a0;
        const double seconds = std::chrono::duration<double>(t1 - t0).count() - pair;
        ++frames;
        samples.push_back(seconds);
        if (seconds > k_interrupted) {
            // The thread was taken off the core (the machine is shared): not the frame's cost.
            ++interrupted;
            state.SetIterationTime(0.0);
            continue;
        }
        timed += seconds;
        state.SetIterationTime(seconds);
        labelsShown += hud.LabelsShown();
        const bool walk = hud.indicators->ChoicesWalked() != walked;
        (walk ? walkTime : stillTime) += seconds;
        ++(walk ? walkFrames : stillFrames);
    }
    const double n = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["interrupted_frames"] = static_cast<double>(interrupted);
    std::sort(samples.begin(), samples.end());
    auto percentile = [&](double p) {
        return samples.empty() ? 0.0 : samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))] * 1e6;
    };
    state.counters["p50_us"] = percentile(0.5);
    state.counters["p90_us"] = percentile(0.9);
    state.counters["p99_us"] = percentile(0.99);
    // The frames after a race step (the cars moved: the adjacent choice walks them) and the others.
    state.counters["us_moved_frame"] = walkFrames > 0 ? walkTime / static_cast<double>(walkFrames) * 1e6 : 0.0;
    state.counters["us_still_frame"] = stillFrames > 0 ? stillTime / static_cast<double>(stillFrames) * 1e6 : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    // The overlay's labels shown (of its seven, each stepped every frame), over the timed frames.
    state.counters["labels_shown_per_frame"] = static_cast<double>(labelsShown) / static_cast<double>(std::max<int64_t>(1, frames - interrupted));
    state.counters["walks_per_frame"] = static_cast<double>(hud.indicators->ChoicesWalked() - walksBefore) / n;
    // Of those, the choices read from the race's lap order (the rest walked every car).
    state.counters["from_order_per_frame"] = static_cast<double>(hud.indicators->ChoicesFromOrder() - fromOrderBefore) / n;
    state.counters["race_steps_per_frame"] = static_cast<double>(hud.raceSteps - stepsBefore) / n;
    // Each driver widget refreshes on its own 0.033 s real-time timer (about every third frame of
    // the program's loop), not on the race's steps nor every frame.
    state.counters["refreshes_per_widget_frame"] =
        static_cast<double>(hud.widgets[0]->Refreshes() + hud.widgets[1]->Refreshes() - widgetRefreshesBefore) / (2.0 * n);
    // The live rankings' refreshes (on the same timer) that wrote their rows, not skipped.
    state.counters["rankings_writes_per_frame"] =
        static_cast<double>((hud.rankings->Refreshes() - rankingsRefreshesBefore) -
                            (hud.rankings->UnchangedRefreshes() - rankingsUnchangedBefore)) / n;
    state.counters["clock_pair_ns"] = pair * 1e9;
    state.counters["lap"] = static_cast<double>(hud.stand.Client->HighestLap);
    state.counters["cars"] = static_cast<double>(hud.stand.Client->Cars.NumCars());
    const double usPerFrame = frames > interrupted ? timed / static_cast<double>(frames - interrupted) * 1e6 : 0.0;
    state.counters["us_per_frame"] = usPerFrame;
    // The goal: at most twice the idle five-screen frame, timed the same way right after, with no
    // allocation. A missed goal is the run's error (the figures printed first), so `make bench`
    // fails with it.
    const IdleFigures idle = TimedIdleFrames(k_hudFrames, pair);
    const double overIdle = idle.usPerFrame > 0.0 ? usPerFrame / idle.usPerFrame : 0.0;
    state.counters["idle_us_per_frame"] = idle.usPerFrame;
    state.counters["over_idle"] = overIdle;
    if (overIdle > 2.0 || allocations > 0) {
        std::fprintf(stderr,
                     "race HUD frame: %.3f us (%.3f after a race step, %.3f between steps), idle five-screen frame %.3f us: "
                     "%.2f times; %.2f allocations a frame\n",
                     usPerFrame, state.counters["us_moved_frame"].value, state.counters["us_still_frame"].value, idle.usPerFrame,
                     overIdle, static_cast<double>(allocations) / n);
        state.SkipWithError("a race HUD frame costs more than twice the UI core's idle five-screen frame, or allocates");
    }
}
BENCHMARK(BM_RaceHudFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(k_hudFrames);

// The HUD's frame on a race that no longer steps (HudStand::stepRace off after the warm-up).
void BM_RaceHudFrameWithoutSteps(benchmark::State& state) {
    HudStand hud;
    for (int i = 0; i < 60; ++i) {
        hud.Advance();
        hud.Frame();
    }
    hud.stepRace = false;
    const double pair = ClockPairSeconds();
    long long allocations = 0;
    double timed = 0.0;
    int64_t frames = 0, interrupted = 0;
    for (auto _ : state) {
        hud.Advance();
        const long long a0 = base::testing::AllocationCount();
        const auto t0 = Clock::now();
        hud.Frame();
        const auto t1 = Clock::now();
        allocations += base::testing::AllocationCount() - a0;
        const double seconds = std::chrono::duration<double>(t1 - t0).count() - pair;
        ++frames;
        if (seconds > k_interrupted) {
            ++interrupted;
            state.SetIterationTime(0.0);
            continue;
        }
        timed += seconds;
        state.SetIterationTime(seconds);
    }
    const double usPerFrame = frames > interrupted ? timed / static_cast<double>(frames - interrupted) * 1e6 : 0.0;
    const IdleFigures idle = TimedIdleFrames(k_hudFrames, pair);
    state.counters["us_per_frame"] = usPerFrame;
    state.counters["idle_us_per_frame"] = idle.usPerFrame;
    state.counters["over_idle"] = idle.usPerFrame > 0.0 ? usPerFrame / idle.usPerFrame : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["interrupted_frames"] = static_cast<double>(interrupted);
}
BENCHMARK(BM_RaceHudFrameWithoutSteps)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(k_hudFrames);

// The UI core's idle five-screen frame (the engine UI bench's own scene and frame,
// bench/engine/UiIdleScreens.h), measured as BM_RaceHudFrame measures the HUD frame and run right
// after it: the same warm-up, the same number of frames, each timed alone.
void BM_UiIdleFrame(benchmark::State& state) {
    bench_ui::UiIdleScene scene;
    for (int i = 0; i < 60; ++i) scene.Frame();
    const double pair = ClockPairSeconds();
    long long allocations = 0;
    double timed = 0.0;
    int64_t frames = 0, interrupted = 0;
    for (auto _ : state) {
        const long long a0 = base::testing::AllocationCount();
        const auto t0 = Clock::now();
        scene.Frame();
        const auto t1 = Clock::now();
        allocations += base::testing::AllocationCount() - a0;
        const double seconds = std::chrono::duration<double>(t1 - t0).count() - pair;
        ++frames;
        if (seconds > k_interrupted) {
            ++interrupted;
            state.SetIterationTime(0.0);
            continue;
        }
        timed += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["clock_pair_ns"] = pair * 1e9;
    state.counters["interrupted_frames"] = static_cast<double>(interrupted);
    state.counters["us_per_frame"] = frames > interrupted ? timed / static_cast<double>(frames - interrupted) * 1e6 : 0.0;
}
BENCHMARK(BM_UiIdleFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(k_hudFrames);

// The same idle frame in the benchmark library's own loop.
void BM_UiIdleFrameBatched(benchmark::State& state) {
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
BENCHMARK(BM_UiIdleFrameBatched)->Unit(benchmark::kMicrosecond);

// One part of the HUD frame alone (HudStand::FramePart), on the frames BM_RaceHudFrame runs.
void BM_RaceHudFramePart(benchmark::State& state) {
    HudStand hud;
    const int part = static_cast<int>(state.range(0));
    for (int i = 0; i < 60; ++i) {
        hud.Advance();
        hud.FramePart(part, pitlune::hud::ReadHudFrame(hud.services));
    }
    const double pair = ClockPairSeconds();
    double afterStep = 0.0, between = 0.0;
    int64_t afterStepFrames = 0, betweenFrames = 0, interrupted = 0;
    for (auto _ : state) {
        hud.Advance();
        const bool stepped = hud.frame % HudStand::k_framesPerStep == 0;
        // Parts 0 to 5 take the frame read here, outside their time (part 6 times the read).
        const pitlune::hud::HudFrame hudFrame = pitlune::hud::ReadHudFrame(hud.services);
        const auto t0 = Clock::now();
        hud.FramePart(part, hudFrame);
        const auto t1 = Clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count() - pair;
        if (seconds > k_interrupted) {
            ++interrupted;
            state.SetIterationTime(0.0);
            continue;
        }
        state.SetIterationTime(seconds);
        (stepped ? afterStep : between) += seconds;
        ++(stepped ? afterStepFrames : betweenFrames);
    }
    state.counters["us_after_step"] = afterStepFrames > 0 ? afterStep / static_cast<double>(afterStepFrames) * 1e6 : 0.0;
    state.counters["us_between_steps"] = betweenFrames > 0 ? between / static_cast<double>(betweenFrames) * 1e6 : 0.0;
    state.counters["interrupted_frames"] = static_cast<double>(interrupted);
}
BENCHMARK(BM_RaceHudFramePart)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(k_hudFrames)->DenseRange(0, 8);

// The car manager's refresh of the compact places, as the race runs it once a step.
void BM_RacePlacesRefresh(benchmark::State& state) {
    HudStand hud;
    hud.stand.StepUntil([&] { return hud.stand.Client->HighestLap >= 3; });
    const auto& cars = hud.Cars();
    const float lapLength = hud.stand.Client->Track()->Layout()->TrackDistance;
    cars.RefreshPlaces(lapLength);
    const long long before = base::testing::AllocationCount();
    int64_t refreshes = 0;
    for (auto _ : state) {
        cars.RefreshPlaces(lapLength);
        benchmark::DoNotOptimize(cars.RacingPlaces().data());
        benchmark::ClobberMemory();
        ++refreshes;
    }
    state.counters["allocs_per_refresh"] =
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(refreshes > 0 ? refreshes : 1);
    state.counters["cars"] = static_cast<double>(cars.NumCars());
    state.counters["lap"] = static_cast<double>(hud.stand.Client->HighestLap);
    state.counters["lap_order"] = cars.LapOrder().LapLength() > 0.0f ? 1.0 : 0.0;
}
BENCHMARK(BM_RacePlacesRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
