#include "testing/SteppedSessionClock.h"

#include <algorithm>

namespace pitlune::testing {

SteppedSessionClock::SteppedSessionClock(int64_t startUnixMilliseconds) : m_now(startUnixMilliseconds) {}

int64_t SteppedSessionClock::UnixTimeMilliseconds() const {
    std::lock_guard lock(m_lock);
    return m_now;
}

int64_t SteppedSessionClock::MonotonicMilliseconds() const { return UnixTimeMilliseconds(); }

void SteppedSessionClock::Sleep(int64_t milliseconds, std::stop_token stop) {
    std::unique_lock lock(m_lock);
    const int64_t deadline = m_now + std::max<int64_t>(0, milliseconds);
    const auto entry = m_deadlines.insert(deadline);
    m_changed.notify_all();
    m_changed.wait(lock, stop, [&] { return m_now >= deadline; });
    m_deadlines.erase(entry);
    m_changed.notify_all();
}

void SteppedSessionClock::Advance(int64_t milliseconds) {
    {
        std::lock_guard lock(m_lock);
        m_now += milliseconds;
    }
    m_changed.notify_all();
}

std::size_t SteppedSessionClock::PendingLocked() const {
    std::size_t pending = 0;
    for (const int64_t deadline : m_deadlines) pending += deadline > m_now ? 1 : 0;
    return pending;
}

std::size_t SteppedSessionClock::Sleepers() const {
    std::lock_guard lock(m_lock);
    return PendingLocked();
}

bool SteppedSessionClock::WaitForSleepers(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return PendingLocked() >= count; });
}

}  // namespace pitlune::testing
