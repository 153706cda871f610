#pragma once
// The one way an owner that keeps its router subscriptions in a list (screens, buttons) adds
// one to a single event: by value, or by text (an empty text subscribes to nothing). The list
// ends them when its owner clears or drops it.

#include "foundation/RouterSubscription.h"

#include <string>
#include <vector>

namespace pitlune {

template <detail::EnumEventHandler H>
void SubscribeInto(std::vector<RouterSubscription>& list, EventRouter& router, const H& handler, EventValue key) {
    list.push_back(RouterSubscriptionEventRouterExtensions::Subscribe(router, handler, {key}));
}

template <detail::StringEventHandler H>
void SubscribeInto(std::vector<RouterSubscription>& list, EventRouter& router, const H& handler, const std::string& key) {
    if (key.empty()) return;
    list.push_back(RouterSubscriptionEventRouterExtensions::Subscribe(router, handler, std::vector<std::string>{key}));
}

}  // namespace pitlune
