/*
 * Links coroutines to each other and to the scheduler. Awaiting a task makes it the child of the
 * awaiting one and runs it at once; its end hands control back. The scheduler is told the
 * innermost coroutine of the slot at both points, while the waits record their deadline or handle
 * and suspend through the detail functions.
 */
#include "engine/Task.h"

#include "engine/Engine.h"
#include "engine/TaskScheduler.h"

namespace kiln {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        // The task owns its coroutine frame, so the old one is freed before the other's handle is
        // taken over.
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Task::~Task() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    promise_type& child = m_handle.promise();
    const promise_type& outer = parent.promise();
    // The child needs scheduler and slot before it runs, as its own waits and its end go through
    // them. Returning its handle resumes it without deepening the stack.
    child.scheduler = outer.scheduler;
    child.slot = outer.slot;
    child.continuation = parent;
    child.scheduler->SetLeaf(child.slot, m_handle);
    return m_handle;
}

void Task::await_resume() const {
    if (m_handle && m_handle.promise().exception) std::rethrow_exception(m_handle.promise().exception);
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(Handle self) const noexcept {
    promise_type& promise = self.promise();
    // An outermost task has no continuation: control returns to whoever resumed it, and the frame
    // stays until it is destroyed.
    if (!promise.continuation) return std::noop_coroutine();
    promise.scheduler->SetLeaf(promise.slot, promise.continuation);
    return promise.continuation;
}

void Task::promise_type::unhandled_exception() noexcept {
    // A nested task keeps the exception for await_resume to rethrow in its parent; an outermost
    // one has no parent, so the scheduler gets it.
    if (continuation) {
        exception = std::current_exception();
        return;
    }
    scheduler->OnUnhandledException(slot, std::current_exception());
}

namespace detail {

void SuspendForFrame(Task::Handle task, const FrameWait& wait) { task.promise().scheduler->WaitForFrame(task, wait); }

void SuspendForEndOfFrame(Task::Handle task) { task.promise().scheduler->WaitForEndOfFrame(task); }

void SuspendForFixedStep(Task::Handle task) { task.promise().scheduler->WaitForFixedStep(task); }

const Engine& EngineOf(Task::Handle task) { return task.promise().scheduler->GetEngine(); }

bool TaskEnded(Task::Handle task) { return task.promise().scheduler->IsStopRequested(task.promise().slot); }

}  // namespace detail

void WaitForSeconds::await_suspend(Task::Handle task) {
    // Started at 2.0 for 0.5 seconds, the wait is ready at the first test that sees 2.5 or more.
    m_until = detail::EngineOf(task).GetTime().GetTimeAsDouble() + static_cast<double>(m_seconds);
    detail::SuspendForFrame(task, *this);
}

bool WaitForSeconds::IsReady(const Engine& engine) const { return engine.GetTime().GetTimeAsDouble() >= m_until; }

void WaitForSecondsRealtime::await_suspend(Task::Handle task) {
    m_until = detail::EngineOf(task).GetTime().GetRealtimeSinceStartupAsDouble() + static_cast<double>(m_seconds);
    detail::SuspendForFrame(task, *this);
}

bool WaitForSecondsRealtime::IsReady(const Engine& engine) const {
    return engine.GetTime().GetRealtimeSinceStartupAsDouble() >= m_until;
}

bool WaitForCoroutine::await_suspend(Task::Handle task) {
    // Returning false goes on in the same step, with nothing registered.
    if (!detail::EngineOf(task).GetTasks().IsRunning(m_coroutine)) return false;
    detail::SuspendForFrame(task, *this);
    return true;
}

bool WaitForCoroutine::IsReady(const Engine& engine) const { return !engine.GetTasks().IsRunning(m_coroutine); }

}  // namespace kiln
