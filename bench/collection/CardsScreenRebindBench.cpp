// The cards screen in the booted program (the composition `pitlune-client` runs, on the headless
// host and the virtual clock, against the in-process fixture backend's coherent world): the
// player opens the cards screen, and the game syncs with the backend several times while it is
// open. After each sync (its reply applied, CardsChanged routed and the tab refreshed by it) the
// shown tab is bound again on the composed screen (the overlay's Refresh: its page worked out
// and bound to its entries), and its logic page alone is worked out from the same card manager
// (BuildCardsTabPage with the overlay's own query), in turns, many times each; the medians are
// compared. The drivers tab (the screen's first), the boosts tab and the components tab (its
// lists of loot cards, against BuildComponentsTabLists with the overlay's restriction) are
// measured. Then the
// screen's idle frames: their allocations on the game's thread, each frame counted.
// Counters:
//   <tab>_rebind_us        the composed tab's rebind after a sync (median)
//   <tab>_logic_us         its logic page's rebind (median)
//   <tab>_over_logic       rebind / logic; should be at most 2
//   <tab>_rebind_allocs    allocations of one composed rebind (median), for the record
//   <tab>_entries          the entries on the page measured, the components tab's cards over
//                          all its lists (none fails the run)
//   idle_frame_us          the cards screen's idle frame (median)
//   idle_allocs_max        the most allocations one idle frame made; should be 0 (a frame in
//                          which an exchange with the backend is under way is not idle)
//   busy_frames            the frames left out of the idle ones for that
//   syncs                  the syncs applied while the screen was open
// A missed goal is the run's error (the figures printed first), so `make bench` fails with it.
// PITLUNE_TRACE_ALLOCATIONS=idle prints the call stacks of the idle frames' allocations after the
// run, as offsets into this binary (for addr2line).

#include "app/QZEventCode.h"
#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "app/game/GameSessionHooks.h"
#include "apps/pitlune-client/ClientRun.h"
#include "base/testing/AllocationCounter.h"
#include "boot/ClientRowSettings.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/CardsScreenTabs.h"
#include "features/collection/ui/CardsTabPage.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/ClientFolders.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/clubsocket/WorldSocketServers.h"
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
bool g_tracing = false;
constexpr int k_traceDepth = 16;
constexpr int k_traceMax = 2000;
void* g_traces[k_traceMax][k_traceDepth];
int g_traceDepths[k_traceMax];
int g_traceFrames[k_traceMax];
int g_traceCount = 0;
int g_traceFrame = 0;
void CountGameThreadAllocation(std::size_t) {
    if (!t_countHere) return;
    g_gameThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing && g_traceCount < k_traceMax) {
        g_traceDepths[g_traceCount] = backtrace(g_traces[g_traceCount], k_traceDepth);
        g_traceFrames[g_traceCount] = g_traceFrame;
        ++g_traceCount;
    }
}
extern "C" char __executable_start;
void PrintTraces() {
    for (int i = 0; i < g_traceCount; ++i) {
        std::fprintf(stderr, "alloc frame %d", g_traceFrames[i]);
        for (int d = 2; d < g_traceDepths[i]; ++d)
            std::fprintf(stderr, " 0x%lx", static_cast<unsigned long>(static_cast<char*>(g_traces[i][d]) - &__executable_start));
        std::fprintf(stderr, "\n");
    }
}
bool g_traceIdle = false;

constexpr double k_framesPerSecond = 30.0;
constexpr int k_syncs = 5;
constexpr int k_turnsPerSync = 40;
constexpr int k_idleFrames = 120;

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
bool FramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        RunFrame(host);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

template <typename T>
T Median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

pitlune::UICardsScreenListOverlay* OpenTab(pitlune::OverlayNames name) {
    pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    if (screens == nullptr || !screens->IsOverlayOpen(name)) return nullptr;
    return dynamic_cast<pitlune::UICardsScreenListOverlay*>(screens->GetOverlay(name));
}

struct TabFigures {
    std::vector<double> rebinds, logic, rebindAllocations;
    std::size_t entries = 0;  // on the page measured
};

struct Figures {
    TabFigures drivers, boosts, components;
    std::vector<double> idle;
    long long idleAllocationsMax = 0;
    int busyFrames = 0;  // left out of the idle frames: an exchange with the backend under way
    int syncs = 0;
    std::string failure;
};

// The composed tab's rebind and its logic's, in turns.
void MeasureRebinds(const std::function<void()>& rebind, const std::function<void()>& logic, TabFigures& figures) {
    for (int turn = 0; turn < k_turnsPerSync; ++turn) {
        const long long before = g_gameThreadAllocations.load(std::memory_order_relaxed);
        t_countHere = true;
        auto at = Clock::now();
        rebind();
        const double rebound = std::chrono::duration<double>(Clock::now() - at).count();
        t_countHere = false;
        figures.rebindAllocations.push_back(static_cast<double>(g_gameThreadAllocations.load(std::memory_order_relaxed) - before));
        at = Clock::now();
        logic();
        const double worked = std::chrono::duration<double>(Clock::now() - at).count();
        figures.rebinds.push_back(rebound);
        figures.logic.push_back(worked);
    }
}

void MeasureTab(pitlune::UICardsScreenListOverlay& tab, TabFigures& figures) {
    const auto* cards = dynamic_cast<const pitlune::CardManager*>(pitlune::Game::CardManager());
    if (cards == nullptr) return;
    pitlune::CardsTabPage page;
    MeasureRebinds([&tab] { tab.Refresh(); },
                   [&] {
                       pitlune::BuildCardsTabPage(*cards, tab.PageQuery(), page);
                       benchmark::DoNotOptimize(page.entries.data());
                   },
                   figures);
    figures.entries = tab.ShownPage().entries.size();
}

void MeasureComponentsTab(pitlune::UICardsScreenComponentsOverlay& tab, TabFigures& figures) {
    const auto* cards = dynamic_cast<const pitlune::CardManager*>(pitlune::Game::CardManager());
    if (cards == nullptr) return;
    pitlune::ComponentsTabLists lists;
    MeasureRebinds([&tab] { tab.Refresh(); },
                   [&] {
                       pitlune::BuildComponentsTabLists(*cards, tab.RestrictionQuery(), lists);
                       benchmark::DoNotOptimize(lists.lists.data());
                   },
                   figures);
    figures.entries = 0;
    for (const auto& list : tab.ShownLists().lists) figures.entries += list.size();
}

pitlune::UICardsScreenComponentsOverlay* OpenComponentsTab() {
    pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    if (screens == nullptr || !screens->IsOverlayOpen(pitlune::OverlayNames::CardsScreenComponentsOverlay)) return nullptr;
    return dynamic_cast<pitlune::UICardsScreenComponentsOverlay*>(screens->GetOverlay(pitlune::OverlayNames::CardsScreenComponentsOverlay));
}

// A sync with the backend, its reply applied and the cards changed.
bool Sync(kiln::HeadlessHost& host, Figures& figures) {
    pitlune::ISyncManager* sync = pitlune::Game::SyncManager();
    if (sync == nullptr) {
        figures.failure = "no sync manager";
        return false;
    }
    int changes = 0;
    pitlune::RouterSubscription counted(pitlune::EventRouter::Global(), pitlune::EventRouter::Handler0([&changes] { ++changes; }),
                                        std::vector<pitlune::EventValue>{pitlune::QZEventCode::CardsChanged});
    sync->SyncServer();
    if (!FramesUntil(host, [&] { return changes > 0 && sync->IsReady(); })) {
        figures.failure = "a sync never completed with its cards changed";
        return false;
    }
    ++figures.syncs;
    for (int i = 0; i < 10; ++i) RunFrame(host);  // the sync's follow-ups settled
    return true;
}

bool ShowTab(kiln::HeadlessHost& host, pitlune::UICardScreen::Tab tab, pitlune::OverlayNames name, Figures& figures) {
    pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<pitlune::UICardScreenView*>(screens->CurrentScreen()) : nullptr;
    if (screen == nullptr) {
        figures.failure = "the cards screen is not the current screen";
        return false;
    }
    screen->ShowTab(tab);
    if (!FramesUntil(host, [name] {
            pitlune::QuarnScreenManager* now = pitlune::Game::ScreenManager();
            return now != nullptr && now->IsOverlayOpen(name);
        })) {
        figures.failure = "a tab of the cards screen never opened";
        return false;
    }
    for (int i = 0; i < 10; ++i) RunFrame(host);
    return true;
}

void Play(kiln::HeadlessHost& host, Figures& figures) {
    pitlune::QuarnScreenManager* screens = pitlune::Game::ScreenManager();
    const bool home = FramesUntil(host, [&] {
        const pitlune::QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        pitlune::ISyncManager* sync = pitlune::Game::SyncManager();
        return current != nullptr && current->IsOpen() && current->ScreenName() == pitlune::ScreenNames::HomeScreen && !screens->IsAnyPopupOpen() &&
               sync != nullptr && sync->IsReady();
    });
    if (!home) {
        figures.failure = "home with a synced game was never reached";
        return;
    }
    for (int i = 0; i < 60; ++i) RunFrame(host);
    pitlune::QuarnScreenManager::GoToScreen(pitlune::ScreenNames::CardsScreen);
    if (!FramesUntil(host, [] { return OpenTab(pitlune::OverlayNames::CardsScreenDriversOverlay) != nullptr; })) {
        figures.failure = "the cards screen's drivers tab never opened";
        return;
    }
    for (int i = 0; i < 30; ++i) RunFrame(host);
    const struct {
        pitlune::UICardScreen::Tab tab;
        pitlune::OverlayNames name;
        TabFigures* figures;
    } tabs[] = {{pitlune::UICardScreen::Tab::Drivers, pitlune::OverlayNames::CardsScreenDriversOverlay, &figures.drivers},
                {pitlune::UICardScreen::Tab::Boosts, pitlune::OverlayNames::CardsScreenBoostsOverlay, &figures.boosts}};
    for (const auto& shown : tabs) {
        if (!ShowTab(host, shown.tab, shown.name, figures)) return;
        for (int round = 0; round < k_syncs; ++round) {
            if (!Sync(host, figures)) return;
            pitlune::UICardsScreenListOverlay* tab = OpenTab(shown.name);
            if (tab == nullptr) {
                figures.failure = "the tab closed during a sync";
                return;
            }
            MeasureTab(*tab, *shown.figures);
        }
    }
    if (!ShowTab(host, pitlune::UICardScreen::Tab::Components, pitlune::OverlayNames::CardsScreenComponentsOverlay, figures)) return;
    for (int round = 0; round < k_syncs; ++round) {
        if (!Sync(host, figures)) return;
        pitlune::UICardsScreenComponentsOverlay* tab = OpenComponentsTab();
        if (tab == nullptr) {
            figures.failure = "the components tab closed during a sync";
            return;
        }
        MeasureComponentsTab(*tab, figures.components);
    }
    // The screen at rest on its drivers tab.
    // Twenty seconds first: the syncs' follow-ups and the lines they logged have passed (the debug
    // console shows the queued lines one after another).
    if (!ShowTab(host, pitlune::UICardScreen::Tab::Drivers, pitlune::OverlayNames::CardsScreenDriversOverlay, figures)) return;
    for (int i = 0; i < 600; ++i) RunFrame(host);
    // A frame in which an exchange with the backend is under way (a late reply on a loaded
    // machine, a request the game sends on its own) handles that reply: not an idle frame.
    const auto exchanging = [] { return pitlune::RestService::Transport().ActiveCount() > 0; };
    g_tracing = g_traceIdle;
    for (int i = 0; static_cast<int>(figures.idle.size()) < k_idleFrames && i < 10 * k_idleFrames; ++i) {
        g_traceFrame = i;
        const int tracesBefore = g_traceCount;
        const bool busy = exchanging();
        const Frame frame = RunFrame(host);
        if (busy || exchanging()) {
            g_traceCount = tracesBefore;
            ++figures.busyFrames;
            continue;
        }
        figures.idle.push_back(frame.seconds);
        figures.idleAllocationsMax = std::max(figures.idleAllocationsMax, frame.allocations);
    }
    g_tracing = false;
    if (static_cast<int>(figures.idle.size()) < k_idleFrames) figures.failure = "the backend was never quiet for the idle frames";
}

void BM_CardsScreenRebindAfterSync(benchmark::State& state) {
    if (const char* trace = std::getenv("PITLUNE_TRACE_ALLOCATIONS"); trace != nullptr && std::string(trace) == "idle") {
        g_traceIdle = true;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any counted frame
    }
    base::testing::g_allocationHook.store(&CountGameThreadAllocation);
    Figures figures;
    for (auto _ : state) {
        pitlune::testing::FixtureBackend fixture;
        fixture.UseCoherentWorld();
        // The world's club and chat servers, as the program's embedded world runs them: the world
        // player's club socket connects at the boot's end, not retrying in the frames measured.
        const auto sockets = pitlune::testing::WorldSocketServers::Start(fixture, pitlune::clientfolders::InSource("/data/client/game_sockets.json"),
                                                                         pitlune::clientfolders::InSource("/data/client/club_badge_palette.json"));
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-bench-cards-rebind-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        pitlune::client::ProgramOptions options;
        options.backend = fixture.BaseUrl();
        options.client.quiet = true;
        options.client.dataFolder = data.string();
        options.client.textsFolder = pitlune::client::DefaultTextsFolder();
        if (sockets) {
            options.socketEndpoints = sockets->EndpointsFile();
            options.socketCaFile = sockets->CaFile();
        }
        pitlune::client::ClientPlatform platform(fixture.BaseUrl(), options);
        pitlune::ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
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
    bool missed = false;
    const auto report = [&](const char* name, const TabFigures& tab) {
        const double rebind = Median(tab.rebinds), logic = Median(tab.logic);
        const double ratio = logic > 0.0 ? rebind / logic : 0.0;
        state.counters[std::string(name) + "_rebind_us"] = rebind * 1e6;
        state.counters[std::string(name) + "_logic_us"] = logic * 1e6;
        state.counters[std::string(name) + "_over_logic"] = ratio;
        state.counters[std::string(name) + "_rebind_allocs"] = Median(tab.rebindAllocations);
        state.counters[std::string(name) + "_entries"] = static_cast<double>(tab.entries);
        // Printed in every run: a run that ends in an error shows no counters.
        std::fprintf(stderr, "cards screen %s tab (%zu entries): rebind %.1f us (%.0f allocations), logic page %.1f us, ratio %.2f\n", name,
                     tab.entries, rebind * 1e6, Median(tab.rebindAllocations), logic * 1e6, ratio);
        // A page with nothing on it measures nothing.
        if (tab.rebinds.empty() || tab.entries == 0 || ratio > 2.0) missed = true;
    };
    report("drivers", figures.drivers);
    report("boosts", figures.boosts);
    report("components", figures.components);
    state.counters["idle_frame_us"] = Median(figures.idle) * 1e6;
    state.counters["idle_allocs_max"] = static_cast<double>(figures.idleAllocationsMax);
    state.counters["syncs"] = figures.syncs;
    state.counters["busy_frames"] = figures.busyFrames;
    std::fprintf(stderr, "cards screen: idle frame %.1f us, at most %lld allocations in one (%d frames with an exchange left out); %d syncs\n",
                 Median(figures.idle) * 1e6, figures.idleAllocationsMax, figures.busyFrames, figures.syncs);
    if (figures.idleAllocationsMax > 0) missed = true;
    if (missed) state.SkipWithError("the cards screen's rebind after a sync costs more than twice its logic page's, or an idle frame allocates");
}
BENCHMARK(BM_CardsScreenRebindAfterSync)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
