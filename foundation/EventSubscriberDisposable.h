#pragma once
// Base of plain objects (managers) that subscribe to events of the global router and drop all
// their subscriptions together. A subclass overrides Subscribe and calls SubscribeTo in it;
// it is made through Create, which builds the object and then subscribes, so the
// subscriptions exist (and persistent events have been handed over) before the creator gets
// the object. The passkey in the constructor keeps every subclass on that road:
//
//     class CrateManager : public EventSubscriberDisposable {
//     public:
//         CrateManager(CreationKey key, int slots) : EventSubscriberDisposable(key), m_slots(slots) {}
//     protected:
//         void Subscribe() override { SubscribeTo(GameEventCode::CratesChanged, Handler0(this, &CrateManager::Refresh)); }
//     };
//     std::unique_ptr<CrateManager> crates = EventSubscriberDisposable::Create<CrateManager>(4);

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

namespace pitlune {

class EventSubscriberDisposable {
public:
    class CreationKey {
    private:
        friend class EventSubscriberDisposable;
        CreationKey() = default;
    };

    template <typename T, typename... Args>
        requires std::is_base_of_v<EventSubscriberDisposable, T>
    static std::unique_ptr<T> Create(Args&&... args) {
        auto object = std::make_unique<T>(CreationKey(), std::forward<Args>(args)...);
        static_cast<EventSubscriberDisposable&>(*object).Subscribe();
        return object;
    }

    explicit EventSubscriberDisposable(CreationKey) {}
    EventSubscriberDisposable(const EventSubscriberDisposable&) = delete;
    EventSubscriberDisposable& operator=(const EventSubscriberDisposable&) = delete;
    // Leaves the router even when Dispose was never called; a dispatch under way that would
    // call it later skips it.
    virtual ~EventSubscriberDisposable();

    // Disposes every subscription; may be called any number of times.
    virtual void Dispose();

protected:
    virtual void Subscribe() {}
    void SubscribeTo(EventValue enumType, EventRouter::Handler0 callback);
    virtual void SubscribeTo(EventValue enumType, EventRouter::Handler1 callback);
    virtual void SubscribeTo(EventValue enumType, EventRouter::Handler2 callback);
    void Unsubscribe();

    std::vector<RouterSubscription> m_eventSubscriptions;
};

}  // namespace pitlune
