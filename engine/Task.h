#pragma once
// Resumable tasks: C++20 coroutines that the engine resumes frame by frame on the main thread.
//
//     kiln::Task Blink(kiln::GameObject& light) {   // the caller keeps `light` alive (a scene object)
//         while (true) {
//             light.SetActive(!light.IsActiveSelf());
//             co_await kiln::WaitForSeconds(0.5f);
//         }
//     }
//     kiln::Coroutine handle = StartCoroutine(Blink(GetGameObject()));
//
// A task is started on a component (Component::StartCoroutine), which runs its first step at
// once and owns it: the task dies when the component is destroyed or its object deactivated.
// Waits, and the frame phase in which each resumes:
//   co_await WaitForNextFrame()          the task-resume phase of the next frame
//   co_await WaitForSeconds(s)           the first task-resume phase, from the next frame on,
//                                        whose scaled time has reached now + s (never at scale 0)
//   co_await WaitForSecondsRealtime(s)   the same on the real-time clock
//   co_await WaitUntil(f) / WaitWhile(f) at once when f already holds (fails), else tested in
//                                        each later task-resume phase; a test that ends the
//                                        task (at once or later) ends it there, never resumed
//   co_await operation                   at once when done, else the task-resume phase of the
//                                        frame in which it completes (an AsyncOperation)
//   co_await WaitForCoroutine(handle)    at once when that task has ended, else like WaitUntil
//   co_await WaitForEndOfFrame()         the end of this frame (or the next, when already there)
//   co_await WaitForFixedUpdate()        after the FixedUpdate hooks of the next fixed step
//   co_await OtherTask()                 starts the nested task at once and goes on when it ends;
//                                        an exception it lets out is rethrown here
// An exception that leaves the outermost task is written to the engine log and ends the task.
// Other waits derive from detail::FrameWait (tested once per frame, from the frame after the
// wait began) and suspend with detail::SuspendForFrame.
//
// Rules that keep coroutine frames sound:
//   - never write a lambda that captures as a coroutine (the captures die with the lambda
//     object, before the task ends); write a function and pass what it needs as parameters;
//   - with g++ 12, a task destroyed while it waits destroys the temporaries of the awaited
//     expression a second time: give a WaitUntil or WaitWhile whose lambda captures anything
//     with a destructor (a string, a shared pointer) a name first, then await the name;
//   - take parameters by value, or by reference only to objects that outlive the task (scene
//     objects and components, which end the task when they die, are safe to pass by reference
//     from the component that owns the task).

#include "engine/AsyncOperation.h"

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace kiln {

class Engine;
class TaskScheduler;

// Names a started task. It stays harmless after the task has ended: stopping it does nothing.
struct Coroutine {
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t index = kNone;
    uint32_t generation = 0;

    bool IsEmpty() const { return index == kNone; }
    friend bool operator==(const Coroutine&, const Coroutine&) = default;
};

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // False for a task that holds no coroutine (a default-made one).
    explicit operator bool() const { return static_cast<bool>(m_handle); }

    // Awaiting a task runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;

private:
    friend class TaskScheduler;
    explicit Task(Handle handle) : m_handle(handle) {}
    Handle Release() { return std::exchange(m_handle, {}); }

    Handle m_handle;
};

struct Task::promise_type {
    TaskScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    Handle continuation;
    std::exception_ptr exception;

    Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) const noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void return_void() const noexcept {}
    void unhandled_exception() noexcept;
};

namespace detail {
// A wait that the scheduler tests once per frame, in the task-resume phase. The object lives
// in the suspended coroutine's frame.
class FrameWait {
public:
    virtual bool IsReady(const Engine& engine) const = 0;

protected:
    ~FrameWait() = default;
};

void SuspendForFrame(Task::Handle task, const FrameWait& wait);
void SuspendForEndOfFrame(Task::Handle task);
void SuspendForFixedStep(Task::Handle task);
const Engine& EngineOf(Task::Handle task);
// True when the running task was stopped during its current step (it ends once the step returns).
bool TaskEnded(Task::Handle task);
}  // namespace detail

class WaitForNextFrame final : public detail::FrameWait {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const { detail::SuspendForFrame(task, *this); }
    void await_resume() const noexcept {}
    bool IsReady(const Engine&) const override { return true; }
};

class WaitForEndOfFrame {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const { detail::SuspendForEndOfFrame(task); }
    void await_resume() const noexcept {}
};

class WaitForFixedUpdate {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const { detail::SuspendForFixedStep(task); }
    void await_resume() const noexcept {}
};

// Scaled seconds: slowed, sped up or frozen by the time scale.
class WaitForSeconds final : public detail::FrameWait {
public:
    explicit WaitForSeconds(float seconds) : m_seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task);
    void await_resume() const noexcept {}
    bool IsReady(const Engine& engine) const override;

private:
    float m_seconds;
    double m_until = 0.0;
};

// Seconds of the real-time clock, whatever the time scale.
class WaitForSecondsRealtime final : public detail::FrameWait {
public:
    explicit WaitForSecondsRealtime(float seconds) : m_seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task);
    void await_resume() const noexcept {}
    bool IsReady(const Engine& engine) const override;

private:
    float m_seconds;
    double m_until = 0.0;
};

namespace detail {
// WaitUntil (kUntil true) and WaitWhile (false): tested at once, then once per frame.
template <bool kUntil>
class PredicateWait final : public FrameWait {
public:
    explicit PredicateWait(std::function<bool()> predicate) : m_predicate(std::move(predicate)) {}
    // The first test runs with the task suspended, so a condition that ends its own task (stops
    // it, destroys its owner or the owner's parent) leaves it suspended for the scheduler to free
    // once the current step returns, as in the frame loop; otherwise a condition that holds goes
    // on in the same step.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle task) const {
        const bool holds = Holds();
        if (TaskEnded(task)) return true;
        if (holds) return false;
        SuspendForFrame(task, *this);
        return true;
    }
    void await_resume() const noexcept {}
    bool IsReady(const Engine&) const override { return Holds(); }

private:
    bool Holds() const { return m_predicate() == kUntil; }

    std::function<bool()> m_predicate;
};
}  // namespace detail

using WaitUntil = detail::PredicateWait<true>;
using WaitWhile = detail::PredicateWait<false>;

// Another task, started elsewhere, to end. An empty handle counts as ended.
class WaitForCoroutine final : public detail::FrameWait {
public:
    explicit WaitForCoroutine(Coroutine coroutine) : m_coroutine(coroutine) {}
    bool await_ready() const noexcept { return m_coroutine.IsEmpty(); }
    bool await_suspend(Task::Handle task);
    void await_resume() const noexcept {}
    bool IsReady(const Engine& engine) const override;

private:
    Coroutine m_coroutine;
};

// An asynchronous operation to complete; a null operation counts as complete.
class WaitForOperation final : public detail::FrameWait {
public:
    explicit WaitForOperation(std::shared_ptr<const AsyncOperation> operation) : m_operation(std::move(operation)) {}
    bool await_ready() const noexcept { return !m_operation || m_operation->IsDone(); }
    void await_suspend(Task::Handle task) const { detail::SuspendForFrame(task, *this); }
    void await_resume() const noexcept {}
    bool IsReady(const Engine&) const override { return m_operation->IsDone(); }

private:
    std::shared_ptr<const AsyncOperation> m_operation;
};

template <typename T>
    requires std::derived_from<T, AsyncOperation>
WaitForOperation operator co_await(std::shared_ptr<T> operation) {
    return WaitForOperation(std::move(operation));
}

}  // namespace kiln
