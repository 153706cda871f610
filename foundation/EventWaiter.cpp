/*
 * Bridges router callbacks and a coroutine that polls: React stores the event in a state block,
 * and the loop in Wait looks for it once per frame. The public overloads pick the router and the
 * filter, either a type or a list of values. One state serves every wait of a waiter, so a new
 * wait clears the previous result.
 */
#include "foundation/EventWaiter.h"

#include <utility>

namespace pitlune {

EventWaiter::EventWaiter() : m_state(std::make_shared<State>()) {}

EventWaiter::~EventWaiter() {
    if (m_state->subscription) {
        m_state->subscription->Dispose();
    }
}

void EventWaiter::State::React(EventValue value, const EventParameter& eventParameter) {
    result = value;
    parameter = eventParameter;
}

kiln::Task EventWaiter::WaitForType(EventType type) { return WaitForType(EventRouter::Global(), type); }

kiln::Task EventWaiter::WaitForType(EventRouter& router, EventType type) {
    return Wait(m_state, router, type, {});
}

kiln::Task EventWaiter::WaitForValues(std::vector<EventValue> values) {
    return WaitForValues(EventRouter::Global(), std::move(values));
}

kiln::Task EventWaiter::WaitForValues(EventRouter& router, std::vector<EventValue> values) {
    return Wait(m_state, router, std::nullopt, std::move(values));
}

kiln::Task EventWaiter::Wait(std::shared_ptr<State> state, EventRouter& router, std::optional<EventType> type,
                             std::vector<EventValue> values) {
    // A newer wait on the same waiter takes the subscription over; this one then ends quietly.
    const uint64_t generation = ++state->generation;
    // Cleared before subscribing, because a persistent event can reach React inside Subscribe and
    // its result must survive until the first check.
    state->result.reset();
    state->parameter.reset();
    state->subscription.reset();
    EventRouter::Handler2 handler(state.get(), &State::React);
    if (type) {
        state->subscription = RouterSubscriptionEventRouterExtensions::Subscribe(router, handler, *type);
    } else {
        state->subscription = RouterSubscriptionEventRouterExtensions::Subscribe(router, handler, std::move(values));
    }
    // If this wait holds generation 1 and another raises it to 2, this loop ends without touching
    // the newer subscription.
    while (state->generation == generation) {
        if (state->result) {
            state->subscription.reset();
            co_return;
        }
        co_await kiln::WaitForNextFrame();
    }
}

}  // namespace pitlune
