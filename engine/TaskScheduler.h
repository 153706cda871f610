#pragma once
// Runs the engine's resumable tasks. Each started task takes a slot in one array; waits are
// small records in per-phase lists that name the slot and its generation, so a record left
// behind by a stopped task is recognised and dropped. The lists are swapped, not rebuilt, so a
// frame of waiting tasks allocates nothing.

#include "engine/Task.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace kiln {

class Component;
class Engine;

class TaskScheduler {
public:
    explicit TaskScheduler(Engine& engine);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Takes the task over and runs its first step now. Empty handle for an empty task, and for
    // an owner that is dead or inactive (an error is logged).
    Coroutine Start(Component& owner, Task task);
    // A task that is running when stopped (it stopped itself) ends at its next wait.
    void Stop(Coroutine coroutine);
    void StopOwnedBy(Component& owner);
    bool IsRunning(Coroutine coroutine) const;
    Component* GetOwner(Coroutine coroutine) const;
    std::size_t GetTaskCount() const { return m_slots.size() - m_free.size(); }

    // Frame phases, called by the engine.
    void ResumeFrameWaiters();
    void ResumeEndOfFrameWaiters();
    void ResumeFixedStepWaiters();

    // Used by the awaiters and the promise.
    Engine& GetEngine() const { return m_engine; }
    void SetLeaf(uint32_t slot, std::coroutine_handle<> leaf) { m_slots[slot].leaf = leaf; }
    bool IsStopRequested(uint32_t slot) const { return m_slots[slot].stopRequested; }
    void WaitForFrame(Task::Handle task, const detail::FrameWait& wait);
    void WaitForEndOfFrame(Task::Handle task);
    void WaitForFixedStep(Task::Handle task);
    void OnUnhandledException(uint32_t slot, std::exception_ptr exception);

private:
    enum class WaitKind : uint8_t { None, Frame, EndOfFrame, FixedStep };

    struct Slot {
        Task::Handle root;
        std::coroutine_handle<> leaf;
        const detail::FrameWait* wait = nullptr;
        Component* owner = nullptr;
        int64_t waitMark = 0;  // the frame or fixed step in which the wait began
        uint32_t generation = 0;
        uint32_t waitSerial = 0;
        uint32_t previousOwned = Coroutine::kNone;
        uint32_t nextOwned = Coroutine::kNone;
        WaitKind waitKind = WaitKind::None;
        bool used = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Waiter {
        uint32_t index;
        uint32_t generation;
        uint32_t serial;
    };

    enum class Readiness : uint8_t { Waiting, Ready, Ended };

    // Tests the frame wait of a current waiter; Ended when the test ended the task.
    Readiness TestWait(const Waiter& waiter);
    Slot* Find(Coroutine coroutine);
    const Slot* Find(Coroutine coroutine) const;
    bool IsCurrent(const Waiter& waiter, WaitKind kind) const;
    Waiter Register(Task::Handle task, WaitKind kind, int64_t mark);
    void Resume(uint32_t index);
    void Free(uint32_t index);
    void Link(uint32_t index, Component& owner);
    void Unlink(uint32_t index);
    void StopSlot(uint32_t index);

    Engine& m_engine;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    std::vector<Waiter> m_frameWaiters;
    std::vector<Waiter> m_frameScratch;
    std::vector<Waiter> m_endWaiters;
    std::vector<Waiter> m_endScratch;
    std::vector<Waiter> m_fixedWaiters;
    std::vector<Waiter> m_fixedScratch;
};

}  // namespace kiln
