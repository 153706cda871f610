#pragma once
// Ready-made tasks that run an action later, and a wait with a time limit. Each call returns
// a new task that the caller starts on a task runner (a component or QZStaticCoroutine).

#include <functional>

#include "engine/Task.h"

namespace kiln {
class Engine;
}

namespace pitlune {

struct CoroutineUtils {
    // Waits delaySeconds of scaled game time, then calls the action when there is one.
    static kiln::Task DelayedAction(std::function<void()> action, float delaySeconds);
    // Waits one frame at a time, frames times, then calls the action; with frames <= 0 the
    // action runs in the task's first step.
    static kiln::Task DelayedActionAfterFrames(std::function<void()> action, int frames);
    // Tests the predicate once per frame (at once first) and calls the action once it holds.
    static kiln::Task DelayedActionUntil(std::function<void()> action, std::function<bool()> predicate);
};

// A wait that ends when the predicate holds or when timeoutSeconds of scaled time have run
// out, whichever comes first. It is checked once per frame from the next frame on; each check
// takes the frame's scaled delta off the time left, and once nothing is left the wait ends
// without calling the predicate. So a wait that times out has always lasted its full limit.
class WaitUntilOrTimeout final : public kiln::detail::FrameWait {
public:
    WaitUntilOrTimeout(std::function<bool()> predicate, float timeoutSeconds);

    bool await_ready() const noexcept { return false; }
    void await_suspend(kiln::Task::Handle task) const { kiln::detail::SuspendForFrame(task, *this); }
    void await_resume() const noexcept {}
    bool IsReady(const kiln::Engine& engine) const override;

    float TimeLeft() const { return m_timeoutSeconds; }

private:
    std::function<bool()> m_Predicate;
    mutable float m_timeoutSeconds;
};

}  // namespace pitlune
