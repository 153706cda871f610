#pragma once
// Virtual time for the session layer, shared by several threads: the time moves only when the
// test advances it, and a thread that sleeps on it waits until the time has reached its wake-up
// point (or until it is asked to stop). A test can therefore run many seconds of retries,
// time-outs and send passes in a moment, and knows when every sleeper has settled again.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <stop_token>

#include "net/realtime/transport/SessionClock.h"

namespace pitlune::testing {

class SteppedSessionClock final : public Quarn::Core::UDP::ISessionClock {
public:
    explicit SteppedSessionClock(int64_t startUnixMilliseconds = 1'700'000'000'000);

    int64_t UnixTimeMilliseconds() const override;
    int64_t MonotonicMilliseconds() const override;
    // Blocks until the time has advanced by `milliseconds` or `stop` is requested.
    void Sleep(int64_t milliseconds, std::stop_token stop) override;

    // Moves the time forward and wakes the sleepers that are due.
    void Advance(int64_t milliseconds);
    // The threads asleep and not yet due.
    std::size_t Sleepers() const;
    // Waits, at most `timeout` of real time, until at least `count` threads sleep and are not
    // yet due; false when the wait timed out.
    bool WaitForSleepers(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    std::size_t PendingLocked() const;

    mutable std::mutex m_lock;
    mutable std::condition_variable_any m_changed;
    int64_t m_now;
    // Wake-up times of the threads inside Sleep.
    std::multiset<int64_t> m_deadlines;
};

}  // namespace pitlune::testing
