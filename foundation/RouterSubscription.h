#pragma once
// A registration with an EventRouter that removes exactly what it registered when it is
// disposed or destroyed. Subscriptions are made and released on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/EventRouter.h"

namespace pitlune {

enum class SubscriptionType : int32_t { All = 0, Type = 1, Values = 2, String = 3 };

namespace detail {

template <typename H>
concept AnyShapeHandler =
    std::is_same_v<H, EventRouter::Handler0> || std::is_same_v<H, EventRouter::Handler1> ||
    std::is_same_v<H, EventRouter::Handler2> || std::is_same_v<H, EventRouter::HandlerString1> ||
    std::is_same_v<H, EventRouter::HandlerString2>;

template <typename H>
concept EnumEventHandler = std::is_same_v<H, EventRouter::Handler0> || std::is_same_v<H, EventRouter::Handler1> ||
                           std::is_same_v<H, EventRouter::Handler2>;

template <typename H>
concept StringEventHandler = std::is_same_v<H, EventRouter::Handler0> ||
                             std::is_same_v<H, EventRouter::HandlerString1> ||
                             std::is_same_v<H, EventRouter::HandlerString2>;

}  // namespace detail

class RouterSubscription {
public:
    // An empty subscription: disposing it does nothing.
    RouterSubscription() = default;

    template <detail::AnyShapeHandler H>
    RouterSubscription(EventRouter& router, const H& handler) : RouterSubscription(SubscriptionType::All, router) {
        router._AddHandlerForAll(handler, &m_registrations);
    }

    template <detail::EnumEventHandler H>
    RouterSubscription(EventRouter& router, const H& handler, EventType type)
        : RouterSubscription(SubscriptionType::Type, router) {
        router._AddHandlerForType(handler, type, &m_registrations);
    }

    // The subscription remembers each registration it made, so it removes exactly those even
    // when the caller's list changes afterwards.
    template <detail::EnumEventHandler H>
    RouterSubscription(EventRouter& router, const H& handler, const std::vector<EventValue>& values)
        : RouterSubscription(SubscriptionType::Values, router) {
        m_registrations.reserve(values.size());
        router._AddHandlerForValues(handler, values, &m_registrations);
    }

    template <detail::StringEventHandler H>
    RouterSubscription(EventRouter& router, const H& handler, const std::vector<std::string>& strings)
        : RouterSubscription(SubscriptionType::String, router) {
        m_registrations.reserve(strings.size());
        router._AddHandlerForStrings(handler, strings, &m_registrations);
    }

    RouterSubscription(const RouterSubscription&) = delete;
    RouterSubscription& operator=(const RouterSubscription&) = delete;
    RouterSubscription(RouterSubscription&& other) noexcept;
    RouterSubscription& operator=(RouterSubscription&& other) noexcept;
    // Cancels: the owner of the handler is going away.
    ~RouterSubscription();

    // Removes the handler as it was registered (each registration in constant time); later
    // calls do nothing. A dispatch under way still calls it if it comes later in that list. A
    // subscription whose router no longer exists has nothing left to remove.
    void Dispose();
    // Disposes, and a dispatch under way skips the handler too: for owners that are being
    // deleted, whose handler must not run on them again.
    void Cancel();

    bool IsActive() const { return m_router != nullptr; }
    SubscriptionType Kind() const { return m_subscriptionType; }

private:
    RouterSubscription(SubscriptionType kind, EventRouter& router);
    void Release(bool cancel);

    SubscriptionType m_subscriptionType = SubscriptionType::All;
    EventRouter* m_router = nullptr;
    std::weak_ptr<const void> m_routerAlive;
    std::vector<EventRouter::Registration> m_registrations;
};

// The Subscribe forms offered on a router; each returns the subscription it made.
struct RouterSubscriptionEventRouterExtensions {
    template <detail::EnumEventHandler H>
    [[nodiscard]] static RouterSubscription Subscribe(EventRouter& router, const H& handler) {
        return RouterSubscription(router, handler);
    }

    template <detail::EnumEventHandler H>
    [[nodiscard]] static RouterSubscription Subscribe(EventRouter& router, const H& handler, EventType type) {
        return RouterSubscription(router, handler, type);
    }

    template <detail::EnumEventHandler H>
    [[nodiscard]] static RouterSubscription Subscribe(EventRouter& router, const H& handler,
                                                      std::vector<EventValue> values) {
        return RouterSubscription(router, handler, std::move(values));
    }

    template <detail::StringEventHandler H>
    [[nodiscard]] static RouterSubscription Subscribe(EventRouter& router, const H& handler,
                                                      std::vector<std::string> strings) {
        return RouterSubscription(router, handler, std::move(strings));
    }
};

}  // namespace pitlune
