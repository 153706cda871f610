#pragma once
// Turns a router subscription into a task that continues frame by frame and ends when a
// matching event has arrived, leaving that event's value and payload behind.
//
//     EventWaiter waiter;
//     co_await waiter.WaitForValues({BootCodes::BOOT_GameStarted});
//     BootCodes code = waiter.Resut()->As<BootCodes>();

#include <memory>
#include <optional>
#include <vector>

#include "engine/Task.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

namespace pitlune {

class EventWaiter {
public:
    EventWaiter();
    EventWaiter(const EventWaiter&) = delete;
    EventWaiter& operator=(const EventWaiter&) = delete;
    // Disposes the subscription of a wait still running; that task then never ends.
    ~EventWaiter();

    // Tasks for the caller to run; each waits for a matching event seen at a frame check. A
    // wait for values that were routed persistently ends in its first step.
    kiln::Task WaitForType(EventType type);
    kiln::Task WaitForType(EventRouter& router, EventType type);
    kiln::Task WaitForValues(std::vector<EventValue> values);
    kiln::Task WaitForValues(EventRouter& router, std::vector<EventValue> values);

    // The value of the event that ended the wait (the last one when several came in one frame);
    // empty while none has arrived.
    const std::optional<EventValue>& Resut() const { return m_state->result; }
    const EventParameter& Parameter() const { return m_state->parameter; }

private:
    // Shared with the running task, so a task that outlives its waiter touches no freed memory.
    struct State {
        std::optional<EventValue> result;
        EventParameter parameter;
        std::optional<RouterSubscription> subscription;
        uint64_t generation = 0;

        void React(EventValue value, const EventParameter& eventParameter);
    };

    static kiln::Task Wait(std::shared_ptr<State> state, EventRouter& router, std::optional<EventType> type,
                           std::vector<EventValue> values);

    std::shared_ptr<State> m_state;
};

}  // namespace pitlune
