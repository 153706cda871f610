#pragma once
// The clock of a session: Unix milliseconds (UTC) for the session's time stamps, a monotonic
// millisecond count for its stopwatches, and the sleep of its send loop. Injected, so that the
// time-out, retry and rate-control rules run in virtual time under test.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>

namespace Quarn::Core::UDP {

class ISessionClock {
public:
    virtual ~ISessionClock() = default;
    virtual int64_t UnixTimeMilliseconds() const = 0;
    virtual int64_t MonotonicMilliseconds() const = 0;
    // Waits about `milliseconds`; returns early once `stop` is requested.
    virtual void Sleep(int64_t milliseconds, std::stop_token stop) = 0;

    // The operating system's clocks; one shared instance.
    static std::shared_ptr<ISessionClock> System();
};

// Virtual time: both readings are one counter that moves only when told, and a sleep moves
// it forward by the time slept instead of waiting.
class ManualSessionClock final : public ISessionClock {
public:
    explicit ManualSessionClock(int64_t startUnixMilliseconds = 1'700'000'000'000) : m_now(startUnixMilliseconds) {}

    int64_t UnixTimeMilliseconds() const override { return m_now.load(); }
    int64_t MonotonicMilliseconds() const override { return m_now.load(); }
    void Sleep(int64_t milliseconds, std::stop_token stop) override;

    void Advance(int64_t milliseconds) { m_now.fetch_add(milliseconds); }

private:
    std::atomic<int64_t> m_now;
};

// Elapsed monotonic milliseconds since it was started or last restarted.
class Stopwatch {
public:
    explicit Stopwatch(const ISessionClock& clock) : m_clock(&clock), m_start(clock.MonotonicMilliseconds()) {}
    // A plain store and load: nothing else is published through the start time.
    void Restart() { m_start.store(m_clock->MonotonicMilliseconds(), std::memory_order_relaxed); }
    int64_t ElapsedMilliseconds() const {
        return m_clock->MonotonicMilliseconds() - m_start.load(std::memory_order_relaxed);
    }

private:
    const ISessionClock* m_clock;
    std::atomic<int64_t> m_start;
};

}  // namespace Quarn::Core::UDP
