#include "foundation/EventSubscriberDisposable.h"

#include "foundation/EventSubscriberCommon.h"

namespace pitlune {

// Deleted, perhaps by a handler of a dispatch that would call it later: cancelled, so that
// dispatch skips it.
EventSubscriberDisposable::~EventSubscriberDisposable() { detail::DisposeAll(m_eventSubscriptions, true); }

void EventSubscriberDisposable::Dispose() { Unsubscribe(); }

void EventSubscriberDisposable::SubscribeTo(EventValue enumType, EventRouter::Handler0 callback) {
    m_eventSubscriptions.push_back(detail::SubscribeToGlobal(enumType, callback));
}

void EventSubscriberDisposable::SubscribeTo(EventValue enumType, EventRouter::Handler1 callback) {
    m_eventSubscriptions.push_back(detail::SubscribeToGlobal(enumType, callback));
}

void EventSubscriberDisposable::SubscribeTo(EventValue enumType, EventRouter::Handler2 callback) {
    m_eventSubscriptions.push_back(detail::SubscribeToGlobal(enumType, callback));
}

void EventSubscriberDisposable::Unsubscribe() { detail::DisposeAll(m_eventSubscriptions); }

}  // namespace pitlune
