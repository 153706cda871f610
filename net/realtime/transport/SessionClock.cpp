/*
 * Implements the two session clocks: one reads the operating system and really waits, the other
 * moves a shared counter.
 */
#include "net/realtime/transport/SessionClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/Platform.h"

namespace Quarn::Core::UDP {

namespace {

class SystemSessionClock final : public ISessionClock {
public:
    int64_t UnixTimeMilliseconds() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int64_t MonotonicMilliseconds() const override { return base::TickCount64Ms(); }
    void Sleep(int64_t milliseconds, std::stop_token stop) override {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate is constantly false and nothing notifies the local condition variable, so
        // a spurious wake-up goes back to waiting; the wait ends by time-out or stop request.
        wake.wait_for(lock, stop, std::chrono::milliseconds(milliseconds), [] { return false; });
    }
};

}  // namespace

std::shared_ptr<ISessionClock> ISessionClock::System() {
    static const std::shared_ptr<ISessionClock> clock = std::make_shared<SystemSessionClock>();
    return clock;
}

void ManualSessionClock::Sleep(int64_t milliseconds, std::stop_token stop) {
    // A stopped sleep leaves virtual time where it was, so shutting down does not age the session.
    if (stop.stop_requested()) return;
    Advance(milliseconds);
    // Lets the threads that share this clock run between two virtual sleeps.
    std::this_thread::yield();
}

}  // namespace Quarn::Core::UDP
