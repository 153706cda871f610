#pragma once
// Base of scene components that subscribe to events of the global router: Subscribe runs when
// the component wakes and every subscription is disposed when it is destroyed (a component
// that is only disabled keeps them). A subclass that overrides Awake or OnDestroy calls the
// base hook from its override.

#include <vector>

#include "engine/Component.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

namespace pitlune {

class EventSubscriber : public kiln::Component {
public:
    void Awake() override;
    void OnDestroy() override;

protected:
    EventSubscriber() = default;
    // A copy (made by Instantiate) subscribes for itself when it wakes.
    EventSubscriber(const EventSubscriber& other) : kiln::Component(other) {}

    virtual void Subscribe() {}
    void SubscribeTo(EventValue enumType, EventRouter::Handler0 callback);
    virtual void SubscribeTo(EventValue enumType, EventRouter::Handler1 callback);
    virtual void SubscribeTo(EventValue enumType, EventRouter::Handler2 callback);

    std::vector<RouterSubscription> m_eventSubscriptions;

private:
    void Unsubscribe();
};

}  // namespace pitlune
