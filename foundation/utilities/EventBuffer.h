#pragma once
// Holds events back and routes them, oldest first, at a chosen point of each frame: in the
// frame update, after all frame updates, or both. Scene objects that raise events while the
// scene is being built or torn down buffer them here so handlers see them at a quiet moment.
//
//     buffer.BufferEvent("ShopOpened", std::any(3));
//     buffer.BufferEvent(UIEvent::Close);   // both routed after this frame's updates

#include <deque>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/Component.h"
#include "foundation/EventRouter.h"

namespace pitlune {

// An event waiting in a buffer: an event string or an enumeration value, and its payload.
struct RoutedEvent {
    std::variant<std::string, EventValue> eventType;
    EventParameter parameter;
};

class EventBuffer : public kiln::Component {
public:
    bool routeOnUpdate = false;
    bool routeOnLateUpdate = true;

    void BufferEvent(const std::string& eventName, const EventParameter& parameter = {});
    template <typename E>
        requires std::is_enum_v<E>
    void BufferEvent(E eventType, const EventParameter& parameter = {}) {
        m_eventQueue.push_back({EventValue(eventType), parameter});
    }

    // Routes the queue, oldest first, until it is empty: events that handlers buffer meanwhile
    // go out in the same call.
    void SendEvents();

    // The router the events go through; the process-wide router unless set.
    void SetRouter(EventRouter& router) { m_router = &router; }
    std::size_t QueuedCount() const { return m_eventQueue.size(); }

    void Update() override;
    void LateUpdate() override;

private:
    std::deque<RoutedEvent> m_eventQueue;
    EventRouter* m_router = nullptr;
};

}  // namespace pitlune
