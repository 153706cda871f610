// The store screen opened in the booted program (the composition `pitlune-client` runs, on the
// headless host and the virtual clock, against the in-process fixture backend with its game side):
// the player goes from home to the store with the bottom bar's store tab, back home, and to the
// store again, several times. Each way in is timed frame by frame, from the tap until the store
// screen is open and five frames more (its transition and the page's first updates), less as many
// of home's idle frames (their median, measured before); the main thread's allocations in those
// frames are counted, less home's idle ones. Before home's idle frames and before each way in the
// game's backend exchanges are let end (FramesUntilSettled), so a reply of another feature, or
// of an earlier showing, is not counted as the way in's cost. The fixture stamps its replies with
// the game's own virtual time (see GameSecondsClock).
// Counters:
//   first_open_us         the first way in: the screen's template made, its panels built and bound
//   reopen_us             the median of the later ways in: the screen kept, its page bound again
//   reopen_over_first     reopen_us / first_open_us; should be at most 0.1
//   reopen_allocs         allocations of a later way in (median), beyond idle frames'; should be 0
//   first_open_allocs     the same for the first way in
//   idle_frame_us         home's idle frame (median)
//   frames_per_open       frames from the tap until the store is open (median of the reopens)
// A missed goal is the run's error (the figures printed first), so `make bench` fails with it.

#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "boot/ClientRowSettings.h"
#include "base/testing/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/store/module/StoreScreenWiring.h"
#include "features/store/store/StoreManager.h"
#include "platform/http/HttpTransport.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Allocations on the game's thread only: the fixture backend allocates on its own.
thread_local bool t_countHere = false;
std::atomic<long long> g_gameThreadAllocations{0};
// PITLUNE_TRACE_ALLOCATIONS=1: the call stacks of the last way in's allocations, printed after the
// run as offsets into this binary (for addr2line); =idle: those of home's idle frames.
bool g_trace = false;
bool g_traceIdle = false;
bool g_tracing = false;
constexpr int k_traceDepth = 16;
constexpr int k_traceMax = 4000;
void* g_traces[k_traceMax][k_traceDepth];
int g_traceDepths[k_traceMax];
int g_traceCount = 0;
void CountGameThreadAllocation(std::size_t) {
    if (!t_countHere) return;
    g_gameThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing && g_traceCount < k_traceMax) {
        g_traceDepths[g_traceCount] = backtrace(g_traces[g_traceCount], k_traceDepth);
        ++g_traceCount;
    }
}
extern "C" char __executable_start;
void PrintTraces() {
    for (int i = 0; i < g_traceCount; ++i) {
        std::fprintf(stderr, "alloc");
        for (int d = 2; d < g_traceDepths[i]; ++d)
            std::fprintf(stderr, " 0x%lx", static_cast<unsigned long>(static_cast<char*>(g_traces[i][d]) - &__executable_start));
        std::fprintf(stderr, "\n");
    }
}

// The virtual seconds the booted game's engine has run, stored after each of its frames; the
// fixture's clock reads them on the server's thread. The fixture's clock is the wall clock at the
// boot plus these seconds, so the server time each reply stamps keeps step with the game's frames:
// unstamped, a sample reply's own "serverTime" is no time, the game falls back on the device's
// wall clock, which the virtual frames have run ahead of, and a rewarded-ad refresh near the end of
// its period finds the period it asked for not begun and asks again, frame after frame.
std::atomic<double> g_gameSeconds{0.0};

class GameSecondsClock final : public kiln::EngineExtension {
public:
    explicit GameSecondsClock(kiln::Engine& engine) : m_engine(engine) {}
    void OnAfterUpdate() override { g_gameSeconds.store(m_engine.GetTime().GetRealtimeSinceStartupAsDouble()); }

private:
    kiln::Engine& m_engine;
};

constexpr double k_framesPerSecond = 30.0;
constexpr int k_reopens = 7;
constexpr int k_framesAfterOpen = 5;
constexpr int k_idleFrames = 90;

struct Frame {
    double seconds = 0.0;
    long long allocations = 0;
};

Frame RunFrame(kiln::HeadlessHost& host) {
    const long long before = g_gameThreadAllocations.load(std::memory_order_relaxed);
    t_countHere = true;
    const auto at = Clock::now();
    host.RunFrames(1, k_framesPerSecond);
    const double seconds = std::chrono::duration<double>(Clock::now() - at).count();
    t_countHere = false;
    return {seconds, g_gameThreadAllocations.load(std::memory_order_relaxed) - before};
}

// Frames until `done` holds; the fixture's replies come on its own thread, so a frame that does
// not end the wait gives it a millisecond. False after a minute of real time.
bool FramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, std::vector<Frame>* frames = nullptr) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        const Frame frame = RunFrame(host);
        if (frames != nullptr) frames->push_back(frame);
        if (frames == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Frames, each given a millisecond, until the game's backend exchanges have all ended and none
// started or ended for three frames (a reply's callback may send the next request): the replies of
// what ran before a way in (the first showing's objectives fetch, the clubs inbox sync the boot
// sent, the home screen's requests) land in untimed frames. False after a minute of real time.
bool FramesUntilSettled(kiln::HeadlessHost& host) {
    const pitlune::platform::HttpTransport& transport = pitlune::RestService::Transport();
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    uint64_t started = transport.StartedCount(), ended = transport.EndedCount();
    for (int quiet = 0; quiet < 3;) {
        if (Clock::now() > deadline) return false;
        RunFrame(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool same = transport.StartedCount() == started && transport.EndedCount() == ended;
        started = transport.StartedCount();
        ended = transport.EndedCount();
        quiet = same && transport.ActiveCount() == 0 ? quiet + 1 : 0;
    }
    return true;
}

pitlune::ScreenNames CurrentScreen() {
    const pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    const pitlune::QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->IsOpen() ? current->ScreenName() : pitlune::ScreenNames::None;
}

pitlune::UIBottomBar* BottomBar() {
    const pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    auto* bar = dynamic_cast<pitlune::UIBottomBar*>(screens != nullptr ? screens->GetOverlay(pitlune::OverlayNames::BottomBar) : nullptr);
    return bar != nullptr && bar->IsOpen() ? bar : nullptr;
}

template <typename T>
T Median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double idleFrame = 0.0;
    double idleAllocations = 0.0;
    double firstOpen = 0.0;
    double firstAllocations = 0.0;
    std::vector<double> reopens;
    std::vector<double> reopenAllocations;
    std::vector<double> reopenFrames;
    std::string failure;
};

// One way in from home: the store tab's tap, the frames until the store is open and a few more.
// The time and allocations beyond as many idle frames.
bool OpenStore(kiln::HeadlessHost& host, Figures& figures, double& seconds, double& allocations, double& frameCount) {
    pitlune::UIBottomBar* bar = BottomBar();
    if (bar == nullptr) {
        figures.failure = "home shows no bottom bar";
        return false;
    }
    std::vector<Frame> frames;
    t_countHere = true;
    const long long before = g_gameThreadAllocations.load(std::memory_order_relaxed);
    const auto at = Clock::now();
    bar->ClickStoreButton();
    const double tap = std::chrono::duration<double>(Clock::now() - at).count();
    const long long tapAllocations = g_gameThreadAllocations.load(std::memory_order_relaxed) - before;
    t_countHere = false;
    if (!FramesUntil(host, [] { return CurrentScreen() == pitlune::ScreenNames::StoreScreen; }, &frames)) {
        figures.failure = "the store never opened";
        return false;
    }
    frameCount = static_cast<double>(frames.size());
    for (int i = 0; i < k_framesAfterOpen; ++i) frames.push_back(RunFrame(host));
    seconds = tap;
    allocations = static_cast<double>(tapAllocations);
    if (std::getenv("PITLUNE_PRINT_FRAMES") != nullptr) {
        std::fprintf(stderr, "tap %.1f us %lld allocations;", tap * 1e6, tapAllocations);
        for (const Frame& frame : frames) std::fprintf(stderr, " %.1f/%lld", frame.seconds * 1e6, frame.allocations);
        std::fprintf(stderr, "\n");
    }
    for (const Frame& frame : frames) {
        seconds += frame.seconds - figures.idleFrame;
        allocations += static_cast<double>(frame.allocations) - figures.idleAllocations;
    }
    return true;
}

bool GoHome(kiln::HeadlessHost& host, Figures& figures) {
    pitlune::QuarnScreenManager::GoToScreen(pitlune::ScreenNames::HomeScreen);
    if (!FramesUntil(host, [] { return CurrentScreen() == pitlune::ScreenNames::HomeScreen && BottomBar() != nullptr; })) {
        figures.failure = "home never came back";
        return false;
    }
    if (!FramesUntilSettled(host)) {
        figures.failure = "the game's requests never settled at home";
        return false;
    }
    // Home's frames run on without a pause before the tap, as the idle frames were measured.
    for (int i = 0; i < 30; ++i) RunFrame(host);
    return true;
}

void Play(kiln::HeadlessHost& host, Figures& figures) {
    const pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    const bool ready = FramesUntil(host, [&] {
        const auto* store = dynamic_cast<const pitlune::store::StoreManager*>(pitlune::Game::StoreManager());
        return screens != nullptr && !screens->IsAnyPopupOpen() && CurrentScreen() == pitlune::ScreenNames::HomeScreen &&
               store != nullptr && store->IsReady() && BottomBar() != nullptr;
    });
    if (!ready) {
        figures.failure = "home with a ready store was never reached";
        return;
    }
    // Home's idle frames: the boot's follow-up replies are in by now.
    for (int i = 0; i < 60; ++i) RunFrame(host);
    if (!FramesUntilSettled(host)) {
        figures.failure = "the boot's requests never settled at home";
        return;
    }
    std::vector<double> idle, idleAllocations;
    g_tracing = g_traceIdle;
    for (int i = 0; i < k_idleFrames; ++i) {
        const Frame frame = RunFrame(host);
        idle.push_back(frame.seconds);
        idleAllocations.push_back(static_cast<double>(frame.allocations));
    }
    g_tracing = false;
    figures.idleFrame = Median(idle);
    figures.idleAllocations = Median(idleAllocations);
    double frames = 0.0;
    if (!OpenStore(host, figures, figures.firstOpen, figures.firstAllocations, frames)) return;
    // PITLUNE_REOPENS=N: N ways in instead of k_reopens (for a profiler's samples).
    const char* reopensSetting = std::getenv("PITLUNE_REOPENS");
    const int reopens = reopensSetting != nullptr ? std::max(1, std::atoi(reopensSetting)) : k_reopens;
    for (int i = 0; i < reopens; ++i) {
        if (!GoHome(host, figures)) return;
        double seconds = 0.0, allocations = 0.0;
        if (!g_traceIdle) g_traceCount = 0;
        g_tracing = g_trace && i == reopens - 1;
        if (!OpenStore(host, figures, seconds, allocations, frames)) return;
        g_tracing = false;
        figures.reopens.push_back(seconds);
        figures.reopenAllocations.push_back(allocations);
        figures.reopenFrames.push_back(frames);
    }
}

void BM_StoreReopen(benchmark::State& state) {
    if (const char* trace = std::getenv("PITLUNE_TRACE_ALLOCATIONS"); trace != nullptr && (std::string(trace) == "1" || std::string(trace) == "idle")) {
        g_trace = std::string(trace) == "1";
        g_traceIdle = !g_trace;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any counted frame
    }
    base::testing::g_allocationHook.store(&CountGameThreadAllocation);
    Figures figures;
    for (auto _ : state) {
        pitlune::testing::FixtureBackend fixture;
        fixture.EnableGameSide();
        g_gameSeconds.store(0.0);
        const int64_t start =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        fixture.SetClock([start] { return start + static_cast<int64_t>(g_gameSeconds.load()); });
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-bench-store-reopen-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        pitlune::client::ProgramOptions options;
        options.backend = fixture.BaseUrl();
        options.client.quiet = true;
        options.client.dataFolder = data.string();
        options.client.textsFolder = pitlune::client::DefaultTextsFolder();
        pitlune::client::ClientPlatform platform(fixture.BaseUrl(), options);
        pitlune::ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        parties.onEngine = [then = std::move(parties.onEngine)](kiln::HeadlessHost& host) {
            host.GetEngine().GetExtension<GameSecondsClock>();
            if (then) then(host);
        };
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> pitlune::ClientPlay {
            Play(host, figures);
            return {figures.failure.empty() ? 0 : 1, figures.failure};
        };
        pitlune::SetFeatureRowSettings(pitlune::ProgramRowSettings());
        std::ostringstream out;
        const pitlune::ClientOutcome outcome = pitlune::RunComposedClient(options.client, parties, out, out);
        pitlune::SetFeatureRowSettings({});
        fixture.ReleaseHeld();
        std::filesystem::remove_all(data);
        if (outcome.exitCode != 0 || !figures.failure.empty()) {
            base::testing::g_allocationHook.store(nullptr);
            state.SkipWithError(("the run stopped: " + outcome.message + " " + figures.failure).c_str());
            return;
        }
    }
    base::testing::g_allocationHook.store(nullptr);
    PrintTraces();
    const double reopen = Median(figures.reopens);
    const double reopenAllocations = Median(figures.reopenAllocations);
    state.counters["idle_frame_us"] = figures.idleFrame * 1e6;
    state.counters["first_open_us"] = figures.firstOpen * 1e6;
    state.counters["first_open_allocs"] = figures.firstAllocations;
    state.counters["reopen_us"] = reopen * 1e6;
    state.counters["reopen_allocs"] = reopenAllocations;
    state.counters["reopen_over_first"] = figures.firstOpen > 0.0 ? reopen / figures.firstOpen : 0.0;
    state.counters["frames_per_open"] = Median(figures.reopenFrames);
    if (reopen > 0.1 * figures.firstOpen || reopenAllocations > 0.0) {
        std::fprintf(stderr, "store reopen: first %.1f us (%.0f allocations), reopen %.1f us (%.0f allocations), idle frame %.2f us\n",
                     figures.firstOpen * 1e6, figures.firstAllocations, reopen * 1e6, reopenAllocations, figures.idleFrame * 1e6);
        state.SkipWithError("a reopened store page costs more than a tenth of its first build, or allocates");
    }
}
BENCHMARK(BM_StoreReopen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
