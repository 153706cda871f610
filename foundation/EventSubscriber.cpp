/*
 * Every SubscribeTo overload appends one global-router subscription to the same list, which the
 * wake hook fills through Subscribe and the destroy hook empties.
 */
#include "foundation/EventSubscriber.h"

#include "foundation/EventSubscriberCommon.h"

namespace pitlune {

void EventSubscriber::Awake() { Subscribe(); }

void EventSubscriber::OnDestroy() { Unsubscribe(); }

void EventSubscriber::SubscribeTo(EventValue enumType, EventRouter::Handler0 callback) {
    m_eventSubscriptions.push_back(detail::SubscribeToGlobal(enumType, callback));
}

void EventSubscriber::SubscribeTo(EventValue enumType, EventRouter::Handler1 callback) {
    m_eventSubscriptions.push_back(detail::SubscribeToGlobal(enumType, callback));
}

void EventSubscriber::SubscribeTo(EventValue enumType, EventRouter::Handler2 callback) {
    m_eventSubscriptions.push_back(detail::SubscribeToGlobal(enumType, callback));
}

// The list is emptied before the first disposal, so a repeated call finds nothing left to dispose.
void EventSubscriber::Unsubscribe() { detail::DisposeAll(m_eventSubscriptions); }

}  // namespace pitlune
