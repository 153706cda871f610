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
//   reply_over_waiting                 the frame in which the matchmake reply is handled
//                                      (read, checked, the look-up handed off), reply_frame_us,
//                                      against the median of the waiting frames (below),
//                                      median_waiting_frame_us; should be at most 2
//   reply_over_median                  the same frame against the median of every game frame
//                                      the run drives, median_frame_us (the frames before the
//                                      first search, the searches, the ends of the matches and
//                                      the frames between them)
//   median_frames                      how many frames that median is taken over
//   max_after_reply_frame_us           the slowest of the two frames after each reply (where
//                                      work handed on from the reply frame lands), mean over
//                                      the searches
//   waiting_allocs_per_frame           heap allocations on the main thread of a waiting frame:
//                                      the matchmake request out (the backend has it), the
//                                      look-up out, or the session waiting in the queue for
//                                      the race-ready message; should be 0
//   waiting_frames                     how many waiting frames were counted

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/RaceRun.h"
#include "base/testing/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "features/collection/cards/CardManager.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/race/module/MatchMakingRow.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/matchmaking/MatchmakeType.h"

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
// allocations in those frames (out: the waiting frames with the matchmake request out), printed
// after the run as offsets into this binary (for addr2line).
int g_tracePhase = 0;  // 0 none, 1 reply, 2 waiting, 3 request out
// PITLUNE_PRINT_FRAMES=1: each search frame's state, time and allocations on stderr, with its
// start on the steady clock in nanoseconds (CLOCK_MONOTONIC: `perf record -k CLOCK_MONOTONIC`
// samples can be matched to the frames they fell in).
bool g_printFrames = false;
// A search's frame is running: its allocations are traced, and kept if the frame is of the
// kind asked for.
bool t_inSearchFrame = false;
constexpr int k_traceDepth = 14;
constexpr int k_traceMax = 4000;
void* g_traces[k_traceMax][k_traceDepth];
int g_traceDepths[k_traceMax];
int g_traceCount = 0;
void CountMainThreadAllocation(std::size_t) {
    if (!t_countHere) return;
    g_mainThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracePhase != 0 && t_inSearchFrame && g_traceCount < k_traceMax) {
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
// Searches in one boot; PITLUNE_SEARCHES=N runs N (enough frames for a sampling profiler).
constexpr int32_t k_searches = 12;
int32_t g_searches = k_searches;
// Game frames between the first screen and the search (5 s).
constexpr int32_t k_settleFrames = 450;

struct SearchFigures {
    std::vector<double> all;      // every game frame the run drives, seconds
    std::vector<double> frames;   // every game frame of the searches, seconds
    std::vector<double> afterReplies;  // the slowest of the two frames after each reply
    std::vector<double> waiting;  // the frames in the waiting state
    std::vector<double> replies;  // each search's reply frame
    long long waitingAllocations = 0;
    std::string failure;
};

// Paced game frames of 11 ms; the race world's exchanges run between them, untimed. The pace is
// the headless host's on the real clock (HeadlessHost::RunFrames, as the race command runs the
// game): a frame starts one step after the one before it, or at once when that moment has passed,
// so every frame is at least a step after the last. The frames never bunch up to catch up after
// a late one: such frames (a step of a few microseconds, no fixed step, nothing due) are no frames
// the program runs.
class FrameLoop {
public:
    FrameLoop(kiln::HeadlessHost& host, pitlune::client::RaceWorld& world, std::vector<double>& all)
        : m_engine(host.GetEngine()), m_world(world), m_all(all) {}
    // Runs one frame; its time in seconds and the main thread's allocations in it.
    double Run(long long& allocations) {
        m_world.BeforeFrame(++m_frame);
        m_next = std::max(m_next + m_pace, std::chrono::steady_clock::now());
        std::this_thread::sleep_until(m_next);
        const long long before = g_mainThreadAllocations.load(std::memory_order_relaxed);
        t_countHere = true;
        const auto at = std::chrono::steady_clock::now();
        m_lastStart = at;
        m_engine.RunFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
        t_countHere = false;
        allocations = g_mainThreadAllocations.load(std::memory_order_relaxed) - before;
        m_all.push_back(seconds);
        m_world.SettleRace(dynamic_cast<QZSimulation::ClientRace*>(pitlune::Game::Race()));
        m_world.AfterFrame();
        return seconds;
    }
    int64_t Frame() const { return m_frame; }
    // When the last frame began, nanoseconds on the steady clock.
    long long LastStartNanoseconds() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(m_lastStart.time_since_epoch()).count();
    }
    pitlune::client::RaceWorld& World() { return m_world; }
    // The engine's step of the last frame (real seconds since the frame before) and the fixed
    // steps it ran.
    double LastStep() const { return m_engine.GetTime().GetUnscaledDeltaTime(); }
    int64_t FixedSteps() const { return m_engine.GetTime().GetFixedStepCount(); }

private:
    kiln::Engine& m_engine;
    pitlune::client::RaceWorld& m_world;
    std::vector<double>& m_all;
    int64_t m_frame = 0;
    std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lastStart{};
    std::chrono::steady_clock::duration m_pace =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(k_frameSeconds));
};

// One search: the frames from the search's start until the race took over. The waiting state's
// frames are those that stay in the request's wait (the matchmake request out, then the
// look-up out) or in the queue, leaving out the frames that change something: the one that
// sends the request, the reply's, the one that makes the session and the session's start.
// The request is out once the backend has received it before the frame begins: the backend
// client sends one request at a time, so a search started while another request is in flight
// sends its own in a later frame, and that frame (the request's body and headers built) is no
// waiting frame. Where the backend cannot be read, the request is taken as sent in the search's
// first frame.
void Search(MatchMakingManager& manager, FrameLoop& loop, SearchFigures& figures) {
    std::optional<bool> answered;
    const std::string endpoint(QZSimulation::ToEndpoint(QZSimulation::MatchmakeType::Duel));
    const std::optional<std::size_t> receivedAtStart = loop.World().RequestsReceived(endpoint);
    manager.FindMatch(QZSimulation::MatchmakeType::Duel, [&answered](bool ok) { answered = ok; });
    bool requestReceived = false;
    bool replied = false;
    int32_t framesAfterReply = 0;
    double slowestAfterReply = 0.0;
    int32_t framesInSearch = 0;
    int32_t framesInQueue = 0;
    for (int32_t guard = 0; guard < 20000; ++guard) {
        const MatchMakingManager::State before = manager.GetMatchmakingState();
        const MatchMakingManager::MatchRequest* request = manager.CurrentMatchRequest();
        const bool requestOut = request != nullptr && !request->m_matchmakingAwaiter;
        if (requestOut && !requestReceived) {
            requestReceived = receivedAtStart ? loop.World().RequestsReceived(endpoint).value_or(0) > *receivedAtStart
                                              : framesInSearch > 0;
        }
        const int tracesBefore = g_traceCount;
        const int64_t fixedBefore = loop.FixedSteps();
        long long allocations = 0;
        t_inSearchFrame = true;
        const double seconds = loop.Run(allocations);
        t_inSearchFrame = false;
        ++framesInSearch;
        figures.frames.push_back(seconds);
        request = manager.CurrentMatchRequest();
        const MatchMakingManager::State after = manager.GetMatchmakingState();
        const bool replyFrame = requestOut && !replied && (request == nullptr || request->m_matchmakingAwaiter);
        if (after == MatchMakingManager::State::InMatchmakingQueue) ++framesInQueue;
        const bool waiting = !replyFrame && before == after &&
                             ((before == MatchMakingManager::State::CallingMatchmake && requestReceived) ||
                              (before == MatchMakingManager::State::InMatchmakingQueue && framesInQueue > 2));
        if (g_printFrames)
            std::fprintf(stderr, "frame %lld state %d->%d%s%s %.2f us, %lld allocations, step %.2f ms, %lld fixed, at %lld ns\n",
                         static_cast<long long>(loop.Frame()), static_cast<int>(before), static_cast<int>(after),
                         replyFrame ? " reply" : "", waiting ? " waiting" : "", seconds * 1e6, allocations,
                         loop.LastStep() * 1e3, static_cast<long long>(loop.FixedSteps() - fixedBefore),
                         loop.LastStartNanoseconds());
        // Keep the traces of the frames asked for only.
        const bool keep = g_tracePhase == 1 ? replyFrame : g_tracePhase == 2 ? waiting : waiting && requestOut;
        if (!keep) g_traceCount = tracesBefore;
        if (replied && framesAfterReply < 2) {
            slowestAfterReply = std::max(slowestAfterReply, seconds);
            if (++framesAfterReply == 2) figures.afterReplies.push_back(slowestAfterReply);
        }
        if (replyFrame) {
            replied = true;
            figures.replies.push_back(seconds);
        } else if (waiting) {
            figures.waiting.push_back(seconds);
            figures.waitingAllocations += allocations;
        }
        if (answered && !*answered) {
            figures.failure = "the search failed";
            return;
        }
        if (after == MatchMakingManager::State::ConnectedToMatch || after == MatchMakingManager::State::None) break;
    }
    if (!replied) figures.failure = "no matchmake reply was handled";
}

// The searches on the booted game, one after another: the player taps to race a while after
// the home screen opened (the boot's follow-up requests are answered by then), and after each
// search's race is connected the match is ended and the next search waits for the game to let
// it start.
void Searches(kiln::HeadlessHost& host, pitlune::client::RaceWorld& world, SearchFigures& figures) {
    auto* manager = dynamic_cast<MatchMakingManager*>(pitlune::Game::MatchMaking());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(pitlune::Game::SimDataManager());
    if (manager == nullptr || simData == nullptr || simData->GetLocalSimData() == nullptr) {
        figures.failure = "the game has no matchmaking row or no simulation data";
        return;
    }
    world.PrepareGameContent(*simData);
    manager->SwitchMode(MatchMakingManager::Mode::Remote);
    FrameLoop loop(host, world, figures.all);
    long long ignored = 0;
    for (int32_t i = 0; i < k_settleFrames; ++i) loop.Run(ignored);
    for (int32_t search = 0; search < g_searches && figures.failure.empty(); ++search) {
        Search(*manager, loop, figures);
        if (!figures.failure.empty()) return;
        manager->EndMatch({});
            for (int32_t i = 0; i < 2000 && !(manager->GetMatchmakingState() == MatchMakingManager::State::None &&
                                         manager->CanStartMatchmaking());
             ++i)
            loop.Run(ignored);
        for (int32_t i = 0; i < k_settleFrames / 3; ++i) loop.Run(ignored);
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_MatchmakingGameFrames(benchmark::State& state) {
    g_printFrames = std::getenv("PITLUNE_PRINT_FRAMES") != nullptr;
    if (const char* searches = std::getenv("PITLUNE_SEARCHES")) g_searches = std::max(1, std::atoi(searches));
    if (const char* trace = std::getenv("PITLUNE_TRACE_ALLOCATIONS")) {
        const std::string phase = trace;
        g_tracePhase = phase == "reply" ? 1 : phase == "waiting" ? 2 : phase == "out" ? 3 : 0;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any counted frame
    }
    base::testing::g_allocationHook.store(&CountMainThreadAllocation);
    SearchFigures figures;
    figures.all.reserve(200000);
    figures.frames.reserve(40000);
    figures.waiting.reserve(40000);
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
        pitlune::rows::SetLocalRaceRowSettings(pitlune::ProgramLocalRaceRowSettings());
        pitlune::SetFeatureRowSettings(pitlune::ProgramRowSettings());

        parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) -> pitlune::ClientPlay {
            Searches(host, *world, figures);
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
    }
    base::testing::g_allocationHook.store(nullptr);
    PrintTraces();
    if (figures.replies.empty() || figures.waiting.empty()) return;
    const double median = Median(figures.all);
    double replies = 0.0;
    for (const double reply : figures.replies) replies += reply;
    const double reply = replies / static_cast<double>(figures.replies.size());
    state.counters["median_frame_us"] = median * 1e6;
    state.counters["median_frames"] = static_cast<double>(figures.all.size());
    state.counters["median_waiting_frame_us"] = Median(figures.waiting) * 1e6;
    if (!figures.afterReplies.empty()) {
        double after = 0.0;
        for (const double frame : figures.afterReplies) after += frame;
        state.counters["max_after_reply_frame_us"] = after / static_cast<double>(figures.afterReplies.size()) * 1e6;
    }
    state.counters["median_search_frame_us"] = Median(figures.frames) * 1e6;
    state.counters["reply_frame_us"] = reply * 1e6;
    state.counters["first_reply_frame_us"] = figures.replies.front() * 1e6;
    state.counters["reply_over_median"] = median > 0.0 ? reply / median : 0.0;
    const double waitingMedian = Median(figures.waiting);
    state.counters["reply_over_waiting"] = waitingMedian > 0.0 ? reply / waitingMedian : 0.0;
    state.counters["searches"] = static_cast<double>(figures.replies.size());
    state.counters["waiting_frames"] = static_cast<double>(figures.waiting.size());
    state.counters["waiting_allocs_per_frame"] =
        static_cast<double>(figures.waitingAllocations) / static_cast<double>(figures.waiting.size());
}
BENCHMARK(BM_MatchmakingGameFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
