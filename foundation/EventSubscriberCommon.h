#pragma once
// What the two subscriber bases share: one subscription per SubscribeTo on the global router,
// and releasing them all together.

#include <utility>
#include <vector>

#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

namespace pitlune::detail {

template <typename H>
RouterSubscription SubscribeToGlobal(EventValue value, const H& callback) {
    return RouterSubscriptionEventRouterExtensions::Subscribe(EventRouter::Global(), callback,
                                                              std::vector<EventValue>{value});
}

// Disposes (or, for an owner being deleted, cancels) in list order, then empties the list.
inline void DisposeAll(std::vector<RouterSubscription>& subscriptions, bool cancel = false) {
    std::vector<RouterSubscription> released = std::move(subscriptions);
    subscriptions.clear();
    for (RouterSubscription& subscription : released) {
        if (cancel) {
            subscription.Cancel();
        } else {
            subscription.Dispose();
        }
    }
}

}  // namespace pitlune::detail
