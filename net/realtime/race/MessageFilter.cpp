/*
 * Keeps accepted times in a queue no longer than the limit and compares only the oldest, which
 * relies on the caller's clock not running backwards.
 */
#include "net/realtime/race/MessageFilter.h"

#include "base/Exceptions.h"

namespace QZSimulation {

MessageFilter::MessageFilter(int32_t messageLimit, float timeSpan, float lockOutTime)
    : m_messageLimit(messageLimit), m_timeSpan(timeSpan), m_lockOutTime(lockOutTime) {
    if (messageLimit < 1) throw base::ArgumentOutOfRangeException("messageLimit");
}

bool MessageFilter::ShouldFilterMessage(float timeNow) {
    if (timeNow < m_timeToUnlock) return true;
    // With limit 3, span 5 and accepted times 0, 1 and 2, a message at 5 locks, but one at 5.5
    // replaces the 0.
    const bool full = m_messageQueue.size() == static_cast<std::size_t>(m_messageLimit);
    // A message exactly one span after the oldest still counts as inside the span.
    if (full && !(timeNow > m_messageQueue.front() + m_timeSpan)) {
        m_timeToUnlock = timeNow + m_lockOutTime;
        m_messageQueue.clear();
        // Invoked last, so callbacks see the lock already in place.
        m_onMessagingLocked.Invoke(m_lockOutTime);
        return true;
    }
    if (full) m_messageQueue.pop_front();
    m_messageQueue.push_back(timeNow);
    return false;
}

base::EventHandle MessageFilter::RegisterOnMessagingLocked(std::function<void(float)> callback) {
    return m_onMessagingLocked.Subscribe(std::move(callback));
}

}  // namespace QZSimulation
