// Fifty countdown labels refreshing in one frame: each gets its new time text (the rich-text
// countdown format, digits in monospace runs) and the frame lays out and meshes them all.
// Compared per label with laying the same text out once from scratch (a fresh label), which a
// refresh must not exceed. Also counts the heap allocations: the labels' own work (parse,
// layout, mesh into a kept mesh buffer) allocates nothing once their buffers have grown; the
// whole frame's count is shown beside it.

#include "base/testing/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnTextPro.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLabels = 50;

// "1h 07m 03s" in the countdown format, written into the caller's buffer.
std::string_view CountdownText(char (&buffer)[160], int totalSeconds) {
    const int hours = totalSeconds / 3600, minutes = totalSeconds / 60 % 60, seconds = totalSeconds % 60;
    const int length = std::snprintf(buffer, sizeof buffer,
                                     "<mspace=0.75em>%d</mspace>h <mspace=0.75em>%02d</mspace>m "
                                     "<mspace=0.75em>%02d</mspace>s",
                                     hours, minutes, seconds);
    return {buffer, static_cast<std::size_t>(length)};
}

struct Labels {
    kiln::HeadlessHost host;
    std::vector<pitlune::QuarnTextPro*> labels;

    Labels() {
        kiln::Engine& engine = host.GetEngine();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            kiln::GameObject& object = engine.CreateGameObject("Countdown", &canvas);
            pitlune::QuarnTextPro& label = object.AddComponent<pitlune::QuarnTextPro>();
            label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 20.0f * static_cast<float>(i)}, {300, 20}, {0, 0});
            label.SetFontSize(16);
            label.SetEnableWordWrapping(false);
            labels.push_back(&label);
        }
        Refresh(3 * 3600);
        host.RunFrames(3, 60.0);  // started, laid out, buffers grown
    }

    void Refresh(int seconds) {
        char buffer[160];
        for (int i = 0; i < kLabels; ++i) labels[static_cast<std::size_t>(i)]->SetText(CountdownText(buffer, seconds + i));
    }
};

// The whole frame: 50 new texts, then the frame's layout and mesh pass.
void BM_CountdownLabelsFrame(benchmark::State& state) {
    Labels scene;
    kiln::Engine& engine = scene.host.GetEngine();
    kiln::VirtualTimeSource& clock = *scene.host.GetClock();
    int seconds = 2 * 3600;
    const long long before = base::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Refresh(--seconds);
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
        ++frames;
    }
    const long long allocations = base::testing::AllocationCount() - before;
    state.SetItemsProcessed(frames * kLabels);  // items: labels refreshed
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_CountdownLabelsFrame)->Unit(benchmark::kMicrosecond);

// The labels' own work alone: new text, parse, layout and mesh into a kept buffer.
void BM_CountdownLabelsRefreshOnly(benchmark::State& state) {
    Labels scene;
    kiln::VertexHelper mesh;
    int seconds = 2 * 3600;
    char buffer[160];
    for (pitlune::QuarnTextPro* label : scene.labels) {  // grow the kept mesh buffer once
        mesh.Clear();
        label->PopulateMesh(mesh);
    }
    const long long before = base::testing::AllocationCount();
    int64_t refreshes = 0;
    for (auto _ : state) {
        --seconds;
        for (int i = 0; i < kLabels; ++i) {
            pitlune::QuarnTextPro& label = *scene.labels[static_cast<std::size_t>(i)];
            label.SetText(CountdownText(buffer, seconds + i));
            mesh.Clear();
            label.PopulateMesh(mesh);
        }
        benchmark::DoNotOptimize(mesh.GetCurrentVertCount());
        ++refreshes;
    }
    const long long allocations = base::testing::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(refreshes > 0 ? refreshes : 1);
    state.SetItemsProcessed(refreshes * kLabels);
}
BENCHMARK(BM_CountdownLabelsRefreshOnly)->Unit(benchmark::kMicrosecond);

// One label laid out once from scratch: a fresh label, its text, layout and mesh.
void BM_CountdownLabelFromScratch(benchmark::State& state) {
    char buffer[160];
    int seconds = 2 * 3600;
    for (auto _ : state) {
        pitlune::QuarnTextPro label;
        label.SetFontSize(16);
        label.SetEnableWordWrapping(false);
        label.SetText(CountdownText(buffer, --seconds));
        kiln::VertexHelper mesh;
        label.PopulateMesh(mesh);
        benchmark::DoNotOptimize(mesh.GetCurrentVertCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountdownLabelFromScratch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
