/*
 * Runs actions after a delay, a number of frames or a condition; each coroutine holds its action
 * by value, so it lasts through the suspensions.
 */
#include "foundation/CoroutineUtils.h"

#include <utility>

#include "engine/Engine.h"

namespace pitlune {

kiln::Task CoroutineUtils::DelayedAction(std::function<void()> action, float delaySeconds) {
    co_await kiln::WaitForSeconds(delaySeconds);
    if (action) {
        action();
    }
}

kiln::Task CoroutineUtils::DelayedActionAfterFrames(std::function<void()> action, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await kiln::WaitForNextFrame();
    }
    if (action) {
        action();
    }
}

kiln::Task CoroutineUtils::DelayedActionUntil(std::function<void()> action, std::function<bool()> predicate) {
    co_await kiln::WaitUntil(std::move(predicate));
    if (action) {
        action();
    }
}

WaitUntilOrTimeout::WaitUntilOrTimeout(std::function<bool()> predicate, float timeoutSeconds)
    : m_Predicate(std::move(predicate)), m_timeoutSeconds(timeoutSeconds) {}

// The time is taken off before the predicate is asked. With 1.0 second and frames of 0.4, the time
// left goes 0.6, 0.2, -0.2, and the third check ends the wait. An empty predicate leaves only the
// timeout.
bool WaitUntilOrTimeout::IsReady(const kiln::Engine& engine) const {
    m_timeoutSeconds -= engine.GetTime().GetDeltaTime();
    if (m_timeoutSeconds <= 0.0f) {
        return true;
    }
    return m_Predicate && m_Predicate();
}

}  // namespace pitlune
