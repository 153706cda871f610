// Fifty countdown labels refreshing in one frame: each gets its new time text (the rich-text
// countdown format, digits in monospace runs) and the frame lays out and meshes them all.
// Compared per label with laying the same text out once from scratch (a fresh label), which a
// refresh must not exceed. Also counts the heap allocations, none once the labels' texts and
// buffers have grown. BM_CountdownTimersFrame runs the countdown components themselves (server
// clock, format, label, layout, mesh), one engine frame a real second after the last, on the
// label kinds of Kind below (a label with its own designer key takes the countdown as the key's
// parameter); the others set the texts directly. The countdowns stay between one and two hours,
// where every text has the same length (a longer text grows the buffers once).
//
// PITLUNE_TRACE_ALLOCATIONS=N prints the call stacks of the first N allocations made while
// allocations are counted (raw addresses: `addr2line -f -C -e bench_ui_widgets` names them).

#include "base/testing/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/localisation/LocalisationServices.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

// The allocation trace: while a measurement counts (Counting below) the first
// PITLUNE_TRACE_ALLOCATIONS allocations print their call stacks, through the allocation
// counter's hook.
namespace trace {
std::atomic<bool> g_armed{false};
long long g_left = 0;
bool g_inside = false;

long long Count() { return base::testing::AllocationCount(); }

void Record(std::size_t size) {
    if (!g_armed.load(std::memory_order_relaxed) || g_left <= 0 || g_inside) return;
    g_inside = true;
    --g_left;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "--- allocation of %zu bytes\n", size);
    if (write(2, line, static_cast<std::size_t>(length)) < 0) {}
    backtrace_symbols_fd(frames, depth, 2);
    g_inside = false;
}

// Arms the trace for its lifetime (the measured loop).
struct Counting {
    Counting() {
        static const long long limit = [] {
            const char* value = std::getenv("PITLUNE_TRACE_ALLOCATIONS");
            return value != nullptr ? std::atoll(value) : 0LL;
        }();
        g_left = limit;
        g_armed = limit > 0;
        if (g_armed) base::testing::g_allocationHook.store(&Record, std::memory_order_relaxed);
    }
    ~Counting() {
        g_armed = false;
        base::testing::g_allocationHook.store(nullptr, std::memory_order_relaxed);
    }
};
}  // namespace trace

namespace {

constexpr int kLabels = 50;

// The next countdown value, counting down through [1 h, 2 h) and starting again at the top.
int Next(int& seconds) {
    seconds = seconds > 3600 ? seconds - 1 : 7200 - kLabels;
    return seconds;
}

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
        for (int s = 7200 - kLabels; s > 7200 - kLabels - 60; --s) {  // every digit: buffers grown
            Refresh(s);
            host.RunFrames(1, 60.0);
        }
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
    int seconds = 7200 - kLabels;
    const long long before = trace::Count();
    const trace::Counting counting;
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Refresh(Next(seconds));
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
        ++frames;
    }
    const long long allocations = trace::Count() - before;
    state.SetItemsProcessed(frames * kLabels);  // items: labels refreshed
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_CountdownLabelsFrame)->Unit(benchmark::kMicrosecond);

// The labels' own work alone: new text, parse, layout and mesh into a kept buffer.
void BM_CountdownLabelsRefreshOnly(benchmark::State& state) {
    Labels scene;
    kiln::VertexHelper mesh;
    int seconds = 7200 - kLabels;
    char buffer[160];
    for (pitlune::QuarnTextPro* label : scene.labels) {  // grow the kept mesh buffer once
        mesh.Clear();
        label->PopulateMesh(mesh);
    }
    const long long before = trace::Count();
    const trace::Counting counting;
    int64_t refreshes = 0;
    for (auto _ : state) {
        Next(seconds);
        for (int i = 0; i < kLabels; ++i) {
            pitlune::QuarnTextPro& label = *scene.labels[static_cast<std::size_t>(i)];
            label.SetText(CountdownText(buffer, seconds + i));
            mesh.Clear();
            label.PopulateMesh(mesh);
        }
        benchmark::DoNotOptimize(mesh.GetCurrentVertCount());
        ++refreshes;
    }
    const long long allocations = trace::Count() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(refreshes > 0 ? refreshes : 1);
    state.SetItemsProcessed(refreshes * kLabels);
}
BENCHMARK(BM_CountdownLabelsRefreshOnly)->Unit(benchmark::kMicrosecond);

// The labels of BM_CountdownTimersFrame: rich-text or plain, and with or without a designer key
// of their own ("Ends in {0}", the countdown its parameter).
enum class Kind { RichText = 0, RichTextDesignerKey = 1, Plain = 2, PlainDesignerKey = 3 };

// Fifty countdown components on a server clock, one frame a real second after the last: each
// frame every countdown refreshes (format, label text, layout, mesh).
void BM_CountdownTimersFrame(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const bool designerKey = kind == Kind::RichTextDesignerKey || kind == Kind::PlainDesignerKey;
    pitlune::QuarnText::SetLocalisationSystem(
        [](std::string_view key) -> std::string { return key == "RACE_POSITION" ? "Ends in {0}" : std::string(key); },
        [](std::string_view key) { return key == "RACE_POSITION"; });
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    const base::DateTime start = base::DateTime::FromUnixTimeSeconds(1800000000);
    pitlune::WidgetServices services;
    services.serverTime = [&engine, start] { return start.AddSeconds(engine.GetTime().GetUnscaledTimeAsDouble()); };
    pitlune::WidgetServices::Install(services);
    pitlune::LocalisationServices localisation;
    localisation.localiseText = [](std::string_view key) -> std::string {
        if (key == "GENERAL_TIME_HOUR") return "h";
        if (key == "GENERAL_TIME_MINUTE") return "m";
        if (key == "GENERAL_TIME_SECOND") return "s";
        return std::string(key);
    };
    pitlune::LocalisationServices::Install(localisation);
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    std::vector<pitlune::CountdownTimer*> timers;
    for (int i = 0; i < kLabels; ++i) {
        kiln::GameObject& object = engine.CreateGameObject("Countdown", &canvas);
        object.SetActive(false);
        if (kind == Kind::Plain || kind == Kind::PlainDesignerKey) {
            pitlune::QuarnText& label = object.AddComponent<pitlune::QuarnText>();
            label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 20.0f * static_cast<float>(i)}, {300, 20}, {0, 0});
            label.SetFontSize(16);
            label.SetHorizontalWrapping(pitlune::QuarnText::HorizontalOverflow::Overflow);
            if (designerKey) label.SetLocalisationKey(pitlune::LocalisationKeys::RACE_POSITION);
        } else {
            pitlune::QuarnTextPro& label = object.AddComponent<pitlune::QuarnTextPro>();
            label.GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 20.0f * static_cast<float>(i)}, {300, 20}, {0, 0});
            label.SetFontSize(16);
            label.SetEnableWordWrapping(false);
            if (designerKey) label.SetLocalisationKey(pitlune::LocalisationKeys::RACE_POSITION);
        }
        pitlune::CountdownTimer& timer = object.AddComponent<pitlune::CountdownTimer>();
        timer.m_timeFormat = pitlune::TimeFormat::HourMinuteSecond;
        object.SetActive(true);
        timers.push_back(&timer);
    }
    // Targets between one and two hours ahead, moved back up by an hour when they get below.
    const auto retarget = [&] {
        const base::DateTime now = pitlune::WidgetServices::ServerTime();
        for (int i = 0; i < kLabels; ++i) {
            timers[static_cast<std::size_t>(i)]->SetTargetDate(now.AddSeconds(7200 - kLabels + i), nullptr);
            timers[static_cast<std::size_t>(i)]->SetIsAnimating(false);
        }
    };
    retarget();
    host.RunFrames(60, 1.0);  // every digit: buffers grown
    long long allocations = 0;
    int64_t frames = 0;
    int sinceTarget = 60;
    for (auto _ : state) {
        if (++sinceTarget == 3500) {
            state.PauseTiming();
            retarget();
            host.RunFrames(1, 1.0);
            sinceTarget = 0;
            state.ResumeTiming();
            continue;
        }
        const long long before = trace::Count();
        {
            const trace::Counting counting;
            host.RunFrames(1, 1.0);
        }
        allocations += trace::Count() - before;
        ++frames;
    }
    state.SetItemsProcessed(frames * kLabels);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    pitlune::WidgetServices::Install({});
    pitlune::LocalisationServices::Install({});
    pitlune::QuarnText::SetLocalisationSystem(nullptr, nullptr);
}
BENCHMARK(BM_CountdownTimersFrame)
    ->ArgName("kind")
    ->Arg(static_cast<int>(Kind::RichText))
    ->Arg(static_cast<int>(Kind::RichTextDesignerKey))
    ->Arg(static_cast<int>(Kind::Plain))
    ->Arg(static_cast<int>(Kind::PlainDesignerKey))
    ->Unit(benchmark::kMicrosecond);

// One label laid out once from scratch: a fresh label, its text, layout and mesh.
void BM_CountdownLabelFromScratch(benchmark::State& state) {
    char buffer[160];
    int seconds = 7200 - kLabels;
    for (auto _ : state) {
        pitlune::QuarnTextPro label;
        label.SetFontSize(16);
        label.SetEnableWordWrapping(false);
        label.SetText(CountdownText(buffer, Next(seconds)));
        kiln::VertexHelper mesh;
        label.PopulateMesh(mesh);
        benchmark::DoNotOptimize(mesh.GetCurrentVertCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountdownLabelFromScratch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
