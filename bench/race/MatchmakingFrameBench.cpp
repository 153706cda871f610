// The matchmaking manager's frames around a search, on a scripted backend and a recording
// session (no race server): the frames while the matchmake request is out, the frame that
// handles the backend's reply (the reply read and checked, the host's look-up handed to a
// worker that the game keeps running), and the frames in the queue while the session waits
// for the race-ready message. Counters:
//   reply_frame_us / median_frame_us   the reply's frame against the median frame of the same
//                                      run (should be at most 2: the look-up never runs in it)
//   waiting_allocs_per_frame           heap allocations of a frame in the queue (should be 0)

#include "base/testing/AllocationCounter.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/testing/LocalClientRace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using QZSimulation::MatchMakingManager;
using QZSimulation::MatchMakingRequest;
using QZSimulation::MatchMakingServices;
using QZSimulation::MatchmakeType;

const char* const k_reply =
    R"({"key":"0f8fad5b-d9cb-469f-a165-70867728950e","playerId":1,"sessionId":7,"serviceId":"fixture1","host":"race.example","port":10600})";

// The game's worker: one thread that runs the jobs handed to it, in order.
class Worker {
public:
    Worker() : m_thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};

struct SearchStand {
    explicit SearchStand(Worker& worker) {
        MatchMakingServices services;
        services.router = &router;
        services.engineTime = [this] { return now; };
        services.realTime = [this] { return now; };
        services.sendRequest = [this](MatchMakingRequest request) { sent.push_back(std::move(request)); };
        services.isRequestActiveOrQueued = [this](std::string_view) { return !sent.empty(); };
        services.resolveHost = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
        services.runOnWorker = [&worker](std::function<void()> job) { worker.Post(std::move(job)); };
        services.backendBaseUrl = [] { return std::string("https://backend.example:8443/"); };
        services.makeNetworkingClient = [this](pitlune::IClientNetworkReceiver*, std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                               std::function<void(const std::string&)>) {
            networking = std::make_shared<QZSimulation::testing::RecordingNetworking>();
            networking->Session = std::move(session);
            return std::shared_ptr<QZSimulation::INetworkingClient>(networking);
        };
        services.softCurrency = [] { return int64_t{1000}; };
        services.lastMatchId = [] { return std::string("match-0"); };
        services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        QZSimulation::MatchMakingSettings settings;
        // The bench's frames stand still in time: no limit runs out while they are counted.
        settings.resolveTimeLimitSeconds = 1e9;
        settings.raceReadyTimeLimitSeconds = 1e9;
        manager = std::make_unique<MatchMakingManager>(services, settings);
        manager->SwitchMode(MatchMakingManager::Mode::Remote);
    }
    void Frame() {
        now += 1.0 / 60.0;
        manager->UpdateMatchmaking();
    }

    pitlune::EventRouter router;
    double now = 100.0;
    std::deque<MatchMakingRequest> sent;
    std::shared_ptr<QZSimulation::testing::RecordingNetworking> networking;
    std::unique_ptr<MatchMakingManager> manager;
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_MatchmakingFrames(benchmark::State& state) {
    constexpr int32_t k_framesBefore = 60;
    constexpr int32_t k_framesWaiting = 600;
    Worker worker;
    std::vector<double> frames;
    // Room for every frame's time up front: the bench's own record must not allocate inside the
    // counted waiting frames.
    frames.reserve(static_cast<std::size_t>(state.max_iterations) * (k_framesBefore + k_framesWaiting + 1000));
    double replySeconds = 0.0;
    int64_t replies = 0;
    int64_t waitingFrames = 0;
    long long waitingAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchStand stand(worker);
        stand.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
        for (int32_t i = 0; i < k_framesBefore; ++i) {
            const auto at = std::chrono::steady_clock::now();
            stand.Frame();
            frames.push_back(Seconds(at));
        }
        if (stand.sent.empty()) {
            state.ResumeTiming();
            state.SkipWithError("no matchmake request was sent");
            return;
        }
        MatchMakingRequest request = std::move(stand.sent.front());
        stand.sent.pop_front();
        const auto replyAt = std::chrono::steady_clock::now();
        request.onSuccess(k_reply);
        stand.Frame();
        const double reply = Seconds(replyAt);
        replySeconds += reply;
        frames.push_back(reply);
        ++replies;
        // The worker's answer is taken by a later frame; then the session waits in the queue.
        for (int32_t guard = 0; guard < 100000 && stand.manager->GetMatchmakingState() ==
                                                        MatchMakingManager::State::CallingMatchmake;
             ++guard) {
            std::this_thread::yield();
            stand.Frame();
        }
        if (stand.manager->GetMatchmakingState() != MatchMakingManager::State::InMatchmakingQueue) {
            state.ResumeTiming();
            state.SkipWithError("the search did not reach the queue");
            return;
        }
        for (int32_t i = 0; i < 10; ++i) stand.Frame();  // the queue's first frames set up its state
        const long long before = base::testing::AllocationCount();
        for (int32_t i = 0; i < k_framesWaiting; ++i) {
            const auto at = std::chrono::steady_clock::now();
            stand.Frame();
            frames.push_back(Seconds(at));
        }
        waitingAllocations += base::testing::AllocationCount() - before;
        waitingFrames += k_framesWaiting;
        stand.manager->EndMatch({});
        state.ResumeTiming();
    }
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    const double median = frames[frames.size() / 2];
    const double replyMean = replySeconds / static_cast<double>(replies);
    state.counters["median_frame_us"] = median * 1e6;
    state.counters["reply_frame_us"] = replyMean * 1e6;
    state.counters["reply_over_median"] = median > 0.0 ? replyMean / median : 0.0;
    state.counters["waiting_allocs_per_frame"] =
        static_cast<double>(waitingAllocations) / static_cast<double>(waitingFrames > 0 ? waitingFrames : 1);
}
BENCHMARK(BM_MatchmakingFrames)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
