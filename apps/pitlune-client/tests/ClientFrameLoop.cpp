/*
 * Drives a headless game frame by frame until a condition holds or a span of game time has run,
 * and reports the outcome as a test assertion result. RunUntil and RunFor both feed one shared
 * loop, which picks between two kinds of frame. While a reply is awaited it runs engine frames
 * that do not count as game time; otherwise it advances the game by one fixed step. A count
 * registered through ExchangesHeldOnPurpose lowers what the loop regards as awaited.
 */
#include "apps/pitlune-client/tests/ClientFrameLoop.h"

#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/HeadlessHost.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace pitlune::client::boot_rig {

bool ExchangeInFlight() { return RestService::Transport().ActiveCount() > 0; }

bool BackendIdle() {
    // An unset backend getter and a null backend both count as idle.
    QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
    return backend == nullptr || !backend->IsRequestActiveOrQueued("");
}

namespace {

std::function<std::size_t()>& HeldOnPurposeCount() {
    static std::function<std::size_t()> count;
    return count;
}

// An exchange the program waits for that no test keeps back on purpose.
bool ExchangeAwaited() {
    const std::size_t active = RestService::Transport().ActiveCount();
    const std::function<std::size_t()>& held = HeldOnPurposeCount();
    // Comparing instead of subtracting keeps the unsigned counts from wrapping when more are held
    // than active.
    return active > (held ? held() : 0);
}

// The loop of RunUntil and RunFor: `done` empty runs out the game time.
FramesRun FrameLoopRun(kiln::HeadlessHost& host, const std::function<bool()>& done, const FrameBudget& budget) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget.realSeconds));
    const auto holdLimit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget.holdSeconds));
    // Adding 0.5 rounds to the nearest frame: 0.33 s at 60 frames per second gives 20.3, cut to
    // 20.
    const int64_t gameFrames = static_cast<int64_t>(budget.gameSeconds * budget.framesPerSecond + 0.5);
    int64_t moved = 0, held = 0;
    std::optional<Clock::time_point> waitingSince;
    const auto report = [&](const std::string& what, double bound, const char* unit) {
        const double real = std::chrono::duration<double>(Clock::now() - start).count();
        return FramesRun(::testing::AssertionFailure() << what << bound << unit << " (" << moved << " frames of game time, " << held
                                                        << " held for a reply, " << real << " s real)");
    };
    kiln::Engine& engine = host.GetEngine();
    while (true) {
        // Tested before the limits, so a condition met by the very last frame still succeeds, and
        // one that already holds runs no frame.
        if (done && done()) return FramesRun(::testing::AssertionSuccess());
        if (engine.GetApplication().IsQuitRequested()) return report("the game quit after ", moved / budget.framesPerSecond, " s of game time");
        if (moved >= gameFrames) {
            if (!done) return FramesRun(::testing::AssertionSuccess());
            return report("the condition never held within ", budget.gameSeconds, " s of game time");
        }
        if (Clock::now() > deadline) {
            return report(done ? "the condition never held by the real deadline of " : "the game time was not run by the real deadline of ",
                          budget.realSeconds, " s");
        }
        const bool waiting = ExchangeAwaited() || (budget.waiting && budget.waiting());
        // Marks the start of an unbroken wait; only a pass with nothing awaited clears it, so once
        // holdSeconds are used up, game time keeps moving until that wait ends.
        if (waiting && !waitingSince) waitingSince = Clock::now();
        if (!waiting) waitingSince.reset();
        if (waiting && Clock::now() - *waitingSince < holdLimit) {
            // The frame moves the exchanges on; game time stands while the server works.
            engine.RunFrame();
            ++held;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            host.RunFrames(1, budget.framesPerSecond);
            ++moved;
            // Past the hold limit the reply is still pending, so the pause gives it real time to
            // arrive before the game frames run out.
            if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (budget.eachFrame) budget.eachFrame();
    }
}

}  // namespace

// There is a single slot: a second object replaces the first one's count, and destroying either
// clears it.
ExchangesHeldOnPurpose::ExchangesHeldOnPurpose(std::function<std::size_t()> count) { HeldOnPurposeCount() = std::move(count); }

ExchangesHeldOnPurpose::~ExchangesHeldOnPurpose() { HeldOnPurposeCount() = nullptr; }

FramesRun RunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, const FrameBudget& budget) {
    // An empty condition would make the loop treat elapsed game time as success, so it becomes one
    // that never holds.
    return FrameLoopRun(host, done ? done : [] { return false; }, budget);
}

FramesRun RunFor(kiln::HeadlessHost& host, double gameSeconds, const FrameBudget& budget) {
    FrameBudget forTime = budget;
    // The argument overrides the budget's own gameSeconds; the other limits and callbacks stay in
    // force.
    forTime.gameSeconds = gameSeconds;
    return FrameLoopRun(host, {}, forTime);
}

}  // namespace pitlune::client::boot_rig
