#pragma once
// A sliding-window rate limiter with a lock-out, for emotes: at most `messageLimit` messages
// are accepted within any span of `timeSpan` seconds; the next one inside the span is dropped
// and locks messaging for `lockOutTime` seconds, after which counting starts afresh. Times are
// the caller's clock (the client's race time, or the race's elapsed time). One thread.

#include "base/Determinism.h"
#include "base/Event.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace QZSimulation {

class MessageFilter {
public:
    // A limit below 1 fails with ArgumentOutOfRangeException.
    MessageFilter(int32_t messageLimit, float timeSpan, float lockOutTime);

    // True when the message must be dropped; an accepted message is recorded.
    bool ShouldFilterMessage(float timeNow);

    // The callback gets the lock-out duration each time messaging locks.
    [[nodiscard("keep the handle to deregister")]] base::EventHandle RegisterOnMessagingLocked(
        std::function<void(float)> callback);
    void DeRegisterOnMessagingLocked(base::EventHandle& handle) { handle.Unsubscribe(); }

    // The times of the accepted messages still in the window, oldest first.
    const std::deque<float>& AcceptedTimes() const { return m_messageQueue; }
    float TimeToUnlock() const { return m_timeToUnlock; }

private:
    int32_t m_messageLimit;
    float m_timeSpan;
    float m_lockOutTime;
    float m_timeToUnlock = 0.0f;
    std::deque<float> m_messageQueue;
    base::Event<float> m_onMessagingLocked;
};

}  // namespace QZSimulation
