/*
 * Queues events and drains them through a router, from the frame hooks or on a direct SendEvents
 * call. Each event is moved out and popped before it is routed, so a handler can buffer more while
 * the loop runs.
 */
#include "foundation/utilities/EventBuffer.h"

namespace pitlune {

void EventBuffer::BufferEvent(const std::string& eventName, const EventParameter& parameter) {
    m_eventQueue.push_back({eventName, parameter});
}

void EventBuffer::SendEvents() {
    EventRouter& router = m_router ? *m_router : EventRouter::Global();
    while (!m_eventQueue.empty()) {
        RoutedEvent next = std::move(m_eventQueue.front());
        m_eventQueue.pop_front();
        if (const std::string* name = std::get_if<std::string>(&next.eventType)) {
            router.RouteEvent(*name, next.parameter);
        } else {
            router.RouteEvent(std::get<EventValue>(next.eventType), next.parameter);
        }
    }
}

void EventBuffer::Update() {
    if (routeOnUpdate) SendEvents();
}

void EventBuffer::LateUpdate() {
    if (routeOnLateUpdate) SendEvents();
}

}  // namespace pitlune
