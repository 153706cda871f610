/*
 * Keeps coroutine frames in reusable slots and moves each one from wait to wait. Start gives a
 * task a slot and runs it through Resume until its first wait; the wait functions call Register
 * and queue a record for one phase, and that phase's function later resumes the records that are
 * still current. A slot ends in Free, either at once or, when its code is on the stack, after that
 * code returns. Task code may start tasks and move the slot array, so Slot references must not be
 * used across a resume, a condition test or a frame's destruction.
 */
#include "engine/TaskScheduler.h"

#include "engine/Engine.h"

#include <utility>

namespace kiln {

TaskScheduler::TaskScheduler(Engine& engine) : m_engine(engine) {}

TaskScheduler::~TaskScheduler() {
    // The size is read on every pass because Free runs destructors of task locals, which may start
    // tasks and lengthen the array.
    for (uint32_t index = 0; index < m_slots.size(); ++index) {
        if (m_slots[index].used) Free(index);
    }
}

Coroutine TaskScheduler::Start(Component& owner, Task task) {
    if (!task) return {};
    if (!owner.IsAlive() || !owner.GetGameObject().IsActiveInHierarchy()) {
        m_engine.GetLog().Write(LogType::Error, "Coroutine couldn't be started because the game object '" +
                                                    owner.GetName() + "' is inactive!");
        return {};
    }
    uint32_t index;
    if (!m_free.empty()) {
        // A reused slot keeps the generation that Free advanced: if slot 3 was handed out as {3,
        // 0}, its next task gets {3, 1}, and the old handle no longer matches in Find.
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.root = task.Release();
    // The promise must know its scheduler and slot before the first step, since Register finds the
    // slot through it.
    slot.root.promise().scheduler = this;
    slot.root.promise().slot = index;
    slot.leaf = slot.root;
    slot.used = true;
    Link(index, owner);
    // Taken before Resume, because the first step may grow the array and leave the slot reference
    // dangling, or finish the task and advance the generation. In the latter case the caller gets
    // a handle that already counts as not running.
    const Coroutine handle{index, slot.generation};
    Resume(index);
    return handle;
}

TaskScheduler::Slot* TaskScheduler::Find(Coroutine coroutine) {
    if (coroutine.index >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[coroutine.index];
    return slot.used && slot.generation == coroutine.generation ? &slot : nullptr;
}

const TaskScheduler::Slot* TaskScheduler::Find(Coroutine coroutine) const {
    return const_cast<TaskScheduler*>(this)->Find(coroutine);
}

bool TaskScheduler::IsRunning(Coroutine coroutine) const {
    const Slot* slot = Find(coroutine);
    return slot != nullptr && !slot->stopRequested;
}

// Null also for a task that has been told to stop but is still on the stack, because StopSlot
// unlinks it straight away.
Component* TaskScheduler::GetOwner(Coroutine coroutine) const {
    const Slot* slot = Find(coroutine);
    return slot != nullptr ? slot->owner : nullptr;
}

void TaskScheduler::Stop(Coroutine coroutine) {
    if (Find(coroutine) != nullptr) StopSlot(coroutine.index);
}

void TaskScheduler::StopOwnedBy(Component& owner) {
    uint32_t index = owner.m_firstTask;
    while (index != Coroutine::kNone) {
        // Read before the stop, which unlinks the slot and resets its nextOwned.
        const uint32_t next = m_slots[index].nextOwned;
        StopSlot(index);
        index = next;
    }
}

void TaskScheduler::StopSlot(uint32_t index) {
    Slot& slot = m_slots[index];
    if (!slot.running) {
        Free(index);
        return;
    }
    // Its frame is on the stack: it is destroyed once the current step returns. The owner may
    // be going away meanwhile, so let go of it now.
    slot.stopRequested = true;
    Unlink(index);
}

// Puts the slot at the head of its owner's doubly linked list, which is threaded through the slots
// by index so that it survives a move of the array. With 2 at the head, linking 5 gives 5 -> 2,
// and 2 gets 5 as its previous.
void TaskScheduler::Link(uint32_t index, Component& owner) {
    Slot& slot = m_slots[index];
    slot.owner = &owner;
    slot.previousOwned = Coroutine::kNone;
    slot.nextOwned = owner.m_firstTask;
    if (owner.m_firstTask != Coroutine::kNone) m_slots[owner.m_firstTask].previousOwned = index;
    owner.m_firstTask = index;
}

void TaskScheduler::Unlink(uint32_t index) {
    Slot& slot = m_slots[index];
    // A slot stopped while running was unlinked by StopSlot and comes here again from Free.
    if (slot.owner == nullptr) return;
    if (slot.previousOwned != Coroutine::kNone) {
        m_slots[slot.previousOwned].nextOwned = slot.nextOwned;
    } else {
        slot.owner->m_firstTask = slot.nextOwned;
    }
    if (slot.nextOwned != Coroutine::kNone) m_slots[slot.nextOwned].previousOwned = slot.previousOwned;
    slot.owner = nullptr;
    slot.previousOwned = Coroutine::kNone;
    slot.nextOwned = Coroutine::kNone;
}

void TaskScheduler::Free(uint32_t index) {
    Unlink(index);
    Slot& slot = m_slots[index];
    Task::Handle root = std::exchange(slot.root, {});
    slot.leaf = {};
    slot.wait = nullptr;
    slot.waitKind = WaitKind::None;
    slot.used = false;
    slot.running = false;
    slot.stopRequested = false;
    // Makes outstanding handles and wait records for this slot stale before the index can be
    // handed out again.
    ++slot.generation;
    m_free.push_back(index);
    // Last, because destroying the frames runs the destructors of the task's locals, which may
    // start or stop other tasks.
    if (root) root.destroy();
}

void TaskScheduler::Resume(uint32_t index) {
    std::coroutine_handle<> leaf;
    {
        Slot& slot = m_slots[index];
        // The old wait is cleared before the step, not after it, because the step may register the
        // next wait in these same fields.
        slot.waitKind = WaitKind::None;
        slot.wait = nullptr;
        slot.running = true;
        leaf = slot.leaf;
    }
    leaf.resume();  // may start tasks, so the slot array may move
    Slot& slot = m_slots[index];
    slot.running = false;
    // The root is tested rather than the leaf: a nested task may finish while the outer one goes
    // on, and only the end of the root releases the slot.
    if (slot.stopRequested || slot.root.done()) Free(index);
}

// Makes the waiting task, which may be nested inside the root, the leaf that the next Resume
// continues. The new serial outdates earlier records of the same slot and generation: after serial
// 5 is issued, a record with serial 4 fails IsCurrent.
TaskScheduler::Waiter TaskScheduler::Register(Task::Handle task, WaitKind kind, int64_t mark) {
    const uint32_t index = task.promise().slot;
    Slot& slot = m_slots[index];
    slot.leaf = task;
    slot.waitKind = kind;
    slot.waitMark = mark;
    ++slot.waitSerial;
    return Waiter{index, slot.generation, slot.waitSerial};
}

void TaskScheduler::WaitForFrame(Task::Handle task, const detail::FrameWait& wait) {
    const Waiter waiter = Register(task, WaitKind::Frame, m_engine.GetTime().GetFrameCount());
    // Only the address is kept, so the wait object must stay alive until Resume or Free clears the
    // pointer.
    m_slots[waiter.index].wait = &wait;
    m_frameWaiters.push_back(waiter);
}

void TaskScheduler::WaitForEndOfFrame(Task::Handle task) {
    m_endWaiters.push_back(Register(task, WaitKind::EndOfFrame, m_engine.GetTime().GetFrameCount()));
}

void TaskScheduler::WaitForFixedStep(Task::Handle task) {
    m_fixedWaiters.push_back(Register(task, WaitKind::FixedStep, m_engine.GetTime().GetFixedStepCount()));
}

bool TaskScheduler::IsCurrent(const Waiter& waiter, WaitKind kind) const {
    // The index needs no range check, as slots are reused but never removed from the array.
    const Slot& slot = m_slots[waiter.index];
    return slot.used && !slot.stopRequested && slot.generation == waiter.generation &&
           slot.waitSerial == waiter.serial && slot.waitKind == kind;
}

void TaskScheduler::ResumeFrameWaiters() {
    // The loop walks the scratch list while resumed tasks append new waits to the live one;
    // appending to the list being walked could invalidate the iteration.
    std::swap(m_frameWaiters, m_frameScratch);
    m_frameWaiters.clear();
    const int64_t frame = m_engine.GetTime().GetFrameCount();
    for (const Waiter& waiter : m_frameScratch) {
        if (!IsCurrent(waiter, WaitKind::Frame)) continue;
        // A wait begun in this frame is kept untested: one marked 7 stays queued while the count
        // is 7 and is first tested at 8.
        if (m_slots[waiter.index].waitMark >= frame) {
            m_frameWaiters.push_back(waiter);
            continue;
        }
        const Readiness readiness = TestWait(waiter);
        if (readiness == Readiness::Ready) {
            Resume(waiter.index);
        } else if (readiness == Readiness::Waiting) {
            // An Ended result matches neither branch, so the record is dropped; TestWait has
            // already freed the slot.
            m_frameWaiters.push_back(waiter);
        }
    }
    m_frameScratch.clear();
}

TaskScheduler::Readiness TaskScheduler::TestWait(const Waiter& waiter) {
    // The condition lives in the task's frame and may end its own task (stop it, destroy its
    // owner, close its screen through an event): while it runs the slot counts as running, so
    // a stop only marks it, and the frame is destroyed after the condition has returned.
    m_slots[waiter.index].running = true;
    bool ready = false;
    bool failed = false;
    try {
        ready = m_slots[waiter.index].wait->IsReady(m_engine);
    } catch (...) {
        // Logged before Free, which clears the owner that the message names. The exception stops
        // here, so the other waiters of the frame still get their turn.
        OnUnhandledException(waiter.index, std::current_exception());
        failed = true;
    }
    Slot& slot = m_slots[waiter.index];  // the condition may have started tasks
    slot.running = false;
    if (failed || slot.stopRequested) {
        Free(waiter.index);
        return Readiness::Ended;
    }
    return ready ? Readiness::Ready : Readiness::Waiting;
}

void TaskScheduler::ResumeEndOfFrameWaiters() {
    // Marks are not compared in this phase. The swap alone holds back a task that waits for the
    // end of frame again during the loop: its new record lands in the live list for the next call.
    std::swap(m_endWaiters, m_endScratch);
    m_endWaiters.clear();
    for (const Waiter& waiter : m_endScratch) {
        if (IsCurrent(waiter, WaitKind::EndOfFrame)) Resume(waiter.index);
    }
    m_endScratch.clear();
}

void TaskScheduler::ResumeFixedStepWaiters() {
    std::swap(m_fixedWaiters, m_fixedScratch);
    m_fixedWaiters.clear();
    const int64_t step = m_engine.GetTime().GetFixedStepCount();
    for (const Waiter& waiter : m_fixedScratch) {
        if (!IsCurrent(waiter, WaitKind::FixedStep)) continue;
        // A wait marked with step 4 is kept while the count is 4 and resumed once it reaches 5.
        if (m_slots[waiter.index].waitMark >= step) {
            m_fixedWaiters.push_back(waiter);
        } else {
            Resume(waiter.index);
        }
    }
    m_fixedScratch.clear();
}

void TaskScheduler::OnUnhandledException(uint32_t index, std::exception_ptr exception) {
    const Slot& slot = m_slots[index];
    std::string where = "task";
    // The owner is null if the task was stopped during the step that threw; the log entry then
    // says just "task".
    if (slot.owner != nullptr) where += " of '" + slot.owner->GetName() + "'";
    m_engine.GetLog().WriteException(exception, where);
}

}  // namespace kiln
