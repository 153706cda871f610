// The booted client's whole frame while it matchmakes: the program's boot (the composition as
// `pitlune-client race --boot` runs it, on the headless host, real clock) against the in-process
// fixture backend and the race server's host of testing/, to the first screen; then a duel
// search through the game's matchmaking row. Each game frame (the engine's frame: every row's
// update, the backend client's callbacks, the search) is timed on its own; the race world's
// exchanges between frames (the stepped session clock, the host's step, the waits for what is
// in flight) are left out, as is the pacing sleep between frames.
// The host's address look-up runs as the shipped game runs it: the system resolver on a thread
// of its own (the row's defaults), not the program's stand-in that answers in the frame.
// Counters:
//   reply_frame_us / median_frame_us   the frame in which the matchmake reply is handled
//                                      (read, checked, the look-up handed off) against the
//                                      median frame of the search in the same run (request
//                                      out, reply, look-up, queue); should be at most 2
//   waiting_allocs_per_frame           heap allocations on the main thread of a game frame in
//                                      the queue (the session waiting for the race-ready
//                                      message); should be 0
//   request_out_allocs_per_frame       the same for frames while the matchmake request is out
//   waiting_frames                     how many queue frames were counted

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/RaceRun.h"
#include "base/testing/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/game_rows/LocalRaceRow.h"
#include "features/game_rows/MatchMakingRow.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using QZSimulation::MatchMakingManager;

// Allocations on the frame's own thread only: the fixture backend and the race host allocate on
// theirs at the same time.
thread_local bool t_countHere = false;
std::atomic<long long> g_mainThreadAllocations{0};
// PITLUNE_TRACE_ALLOCATIONS=reply|waiting|out: the call stacks of the main thread's
// allocations in those frames, printed after the run as offsets into this binary (for addr2line).
int g_tracePhase = 0;
// PITLUNE_PRINT_FRAMES=1: each search frame's state, time and allocations on stderr.
bool g_printFrames = false;  // 0 none, 1 reply, 2 waiting, 3 request out
int t_framePhase = 0;
constexpr int k_traceDepth = 14;
constexpr int k_traceMax = 4000;
void* g_traces[k_traceMax][k_traceDepth];
int g_traceDepths[k_traceMax];
int g_traceCount = 0;
void CountMainThreadAllocation(std::size_t) {
    if (!t_countHere) return;
    g_mainThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracePhase != 0 && (t_framePhase == g_tracePhase || (g_tracePhase != 2 && t_framePhase == 4)) &&
        g_traceCount < k_traceMax) {
        const int n = backtrace(g_traces[g_traceCount], k_traceDepth);
        g_traceDepths[g_traceCount++] = n;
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

// Game frames of 11 ms of real time, as the race command paces them before its race exists.
constexpr double k_frameSeconds = 0.011;
// Frames of the queue counted once the search reached it.
constexpr int32_t k_queueFrames = 300;
// Game frames between the first screen and the search (5 s).
constexpr int32_t k_settleFrames = 450;

struct SearchFigures {
    std::vector<double> frames;  // every game frame of the search, seconds
    double reply = 0.0;
    long long waitingAllocations = 0;
    int64_t waitingFrames = 0;
    long long requestOutAllocations = 0;
    int64_t requestOutFrames = 0;
    std::string failure;
};

// One search on the booted game: the frames from the search's start until k_queueFrames frames
// were spent in the queue (or the race took over).
void Search(kiln::HeadlessHost& host, pitlune::client::RaceWorld& world, SearchFigures& figures) {
    auto* manager = dynamic_cast<MatchMakingManager*>(pitlune::Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(pitlune::Game::SimDataManager());
    if (manager == nullptr || simData == nullptr || simData->GetLocalSimData() == nullptr) {
        figures.failure = "the game has no matchmaking row or no simulation data";
        return;
    }
    world.PrepareGameContent(*simData);
    manager->SwitchMode(MatchMakingManager::Mode::Remote);
    // The player taps to race a while after the home screen opened: the boot's follow-up
    // requests (crates, inbox, rewards) have been answered by then. Untimed.
    kiln::Engine& engine = host.GetEngine();
    int64_t frame = 0;
    auto next = std::chrono::steady_clock::now();
    const auto pace = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(k_frameSeconds));
    for (int32_t i = 0; i < k_settleFrames; ++i) {
        world.BeforeFrame(++frame);
        next += pace;
        std::this_thread::sleep_until(next);
        engine.RunFrame();
        world.AfterFrame();
    }
    std::optional<bool> answered;
    manager->FindMatch(QZSimulation::MatchmakeType::Duel, [&answered](bool ok) { answered = ok; });

    bool replied = false;
    int32_t queueFramesLeft = k_queueFrames;
    for (int32_t guard = 0; guard < 20000 && queueFramesLeft > 0; ++guard) {
        world.BeforeFrame(++frame);
        next += pace;
        std::this_thread::sleep_until(next);

        const MatchMakingManager::State before = manager->GetMatchmakingState();
        const MatchMakingManager::MatchRequest* request = manager->CurrentMatchRequest();
        const bool requestOut = request != nullptr && !request->m_matchmakingAwaiter;
        // The frame's phase for the trace: a request out may be answered in it (traced as the reply's).
        t_framePhase = requestOut ? 4 : before == MatchMakingManager::State::InMatchmakingQueue ? 2 : 0;
        const int tracesBefore = g_traceCount;
        const long long allocationsBefore = g_mainThreadAllocations.load(std::memory_order_relaxed);
        t_countHere = true;
        const auto at = std::chrono::steady_clock::now();
        engine.RunFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
        t_countHere = false;
        const long long allocations = g_mainThreadAllocations.load(std::memory_order_relaxed) - allocationsBefore;
        figures.frames.push_back(seconds);

        request = manager->CurrentMatchRequest();
        const MatchMakingManager::State after = manager->GetMatchmakingState();
        const bool replyHandled = requestOut && (request == nullptr || request->m_matchmakingAwaiter);
        if (g_printFrames)
            std::fprintf(stderr, "frame %lld state %d->%d%s %.2f us, %lld allocations\n", static_cast<long long>(frame),
                         static_cast<int>(before), static_cast<int>(after), replyHandled && !replied ? " reply" : "",
                         seconds * 1e6, allocations);
        // Keep the traces of the frame asked for only (the reply's, or a request-out one that was not it).
        if (requestOut && ((g_tracePhase == 1) != (replyHandled && !replied))) g_traceCount = tracesBefore;
        if (g_tracePhase == 2 && !(before == MatchMakingManager::State::InMatchmakingQueue && after == before))
            g_traceCount = tracesBefore;
        if (replyHandled && !replied) {
            replied = true;
            figures.reply = seconds;
        } else if (requestOut) {
            figures.requestOutAllocations += allocations;
            ++figures.requestOutFrames;
        } else if (before == MatchMakingManager::State::InMatchmakingQueue && after == before) {
            figures.waitingAllocations += allocations;
            ++figures.waitingFrames;
            --queueFramesLeft;
        }
        world.SettleRace(dynamic_cast<QZSimulation::ClientRace*>(pitlune::Game::Race()));
        world.AfterFrame();
        if (answered && !*answered) {
            figures.failure = "the search failed";
            return;
        }
        if (after == MatchMakingManager::State::ConnectedToMatch || after == MatchMakingManager::State::None) break;
    }
    if (!replied) figures.failure = "no matchmake reply was handled";
}

void BM_MatchmakingGameFrames(benchmark::State& state) {
    g_printFrames = std::getenv("PITLUNE_PRINT_FRAMES") != nullptr;
    if (const char* trace = std::getenv("PITLUNE_TRACE_ALLOCATIONS")) {
        const std::string phase = trace;
        g_tracePhase = phase == "reply" ? 1 : phase == "waiting" ? 2 : phase == "out" ? 3 : 0;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any counted frame
    }
    base::testing::g_allocationHook.store(&CountMainThreadAllocation);
    std::vector<double> frames;
    double replySeconds = 0.0;
    int64_t replies = 0;
    long long waitingAllocations = 0, requestOutAllocations = 0;
    int64_t waitingFrames = 0, requestOutFrames = 0;
    for (auto _ : state) {
        pitlune::client::RaceProgramOptions options;
        options.boot = true;
        options.quiet = true;
        std::ostringstream out;
        auto world = pitlune::client::StartEmbeddedRace(options, out);

        pitlune::client::ProgramOptions program;
        program.backend = world->BackendUrl();
        program.client.quiet = true;
        program.client.textsFolder = pitlune::client::DefaultTextsFolder();
        pitlune::client::ClientPlatform platform(program.backend, program);
        pitlune::ClientParties parties = platform.Parties(program.backend, world->CaFile());

        // The row as the race command sets it (RaceRun.cpp), but with the shipped game's look-up.
        pitlune::rows::MatchMakingRowSettings settings;
        world->FillRowSettings(settings);
        settings.resolveHost = nullptr;
        settings.runOnWorker = nullptr;
        settings.limits.resolveTimeLimitSeconds = 60.0;
        settings.unloadTrack = [](std::function<void()> done) { done(); };
        settings.seriesWager = [](int32_t) { return std::optional<int64_t>(100); };
        settings.seriesAiLoadouts = [](int32_t) {
            auto* cards = dynamic_cast<pitlune::CardManager*>(pitlune::Game::CardManager());
            return std::vector<pitlune::TeamLoadoutData>(2, cards != nullptr ? pitlune::rows::HeldCardsLoadout(*cards)
                                                                             : pitlune::TeamLoadoutData{});
        };
        pitlune::rows::SetMatchMakingRowSettings(std::move(settings));
        pitlune::rows::SetLocalRaceRowSettings(pitlune::client::ProgramLocalRaceRowSettings());
        pitlune::SetFeatureRowSettings(pitlune::client::ProgramRowSettings());

        SearchFigures figures;
        figures.frames.reserve(20000);
        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> pitlune::ClientPlay {
            Search(host, *world, figures);
            return {figures.failure.empty() ? 0 : 1, figures.failure};
        };
        const pitlune::ClientOutcome outcome = pitlune::RunComposedClient(program.client, parties, out, out);
        pitlune::rows::SetMatchMakingRowSettings({});
        pitlune::rows::SetLocalRaceRowSettings({});
        pitlune::SetFeatureRowSettings({});
        if (outcome.exitCode != 0 || !figures.failure.empty()) {
            base::testing::g_allocationHook.store(nullptr);
            state.SkipWithError(("the run stopped: " + outcome.message + " " + figures.failure).c_str());
            return;
        }
        frames.insert(frames.end(), figures.frames.begin(), figures.frames.end());
        replySeconds += figures.reply;
        ++replies;
        waitingAllocations += figures.waitingAllocations;
        waitingFrames += figures.waitingFrames;
        requestOutAllocations += figures.requestOutAllocations;
        requestOutFrames += figures.requestOutFrames;
    }
    base::testing::g_allocationHook.store(nullptr);
    PrintTraces();
    if (frames.empty() || replies == 0) return;
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    const double median = frames[frames.size() / 2];
    const double reply = replySeconds / static_cast<double>(replies);
    state.counters["median_frame_us"] = median * 1e6;
    state.counters["reply_frame_us"] = reply * 1e6;
    state.counters["reply_over_median"] = median > 0.0 ? reply / median : 0.0;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["waiting_frames"] = static_cast<double>(waitingFrames);
    state.counters["waiting_allocs_per_frame"] =
        static_cast<double>(waitingAllocations) / static_cast<double>(waitingFrames > 0 ? waitingFrames : 1);
    state.counters["request_out_allocs_per_frame"] =
        static_cast<double>(requestOutAllocations) / static_cast<double>(requestOutFrames > 0 ? requestOutFrames : 1);
}
BENCHMARK(BM_MatchmakingGameFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
