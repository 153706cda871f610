/*
 * Ties handler registrations to the lifetime of an object. Disposing, cancelling, destruction and
 * move assignment all end in Release, and m_router doubles as the active flag: release and moves
 * clear it, so registrations are removed at most once.
 */
#include "foundation/RouterSubscription.h"

#include <utility>

namespace pitlune {

RouterSubscription::RouterSubscription(SubscriptionType kind, EventRouter& router)
    : m_subscriptionType(kind), m_router(&router), m_routerAlive(router.LifeToken()) {}

RouterSubscription::RouterSubscription(RouterSubscription&& other) noexcept
    : m_subscriptionType(other.m_subscriptionType),
      m_router(std::exchange(other.m_router, nullptr)),
      m_routerAlive(std::move(other.m_routerAlive)),
      m_registrations(std::move(other.m_registrations)) {}

RouterSubscription& RouterSubscription::operator=(RouterSubscription&& other) noexcept {
    if (this != &other) {
        // The old registrations go before the members are overwritten. This disposes rather than
        // cancels, so a dispatch under way may still call the old handler.
        Dispose();
        m_subscriptionType = other.m_subscriptionType;
        m_router = std::exchange(other.m_router, nullptr);
        m_routerAlive = std::move(other.m_routerAlive);
        m_registrations = std::move(other.m_registrations);
    }
    return *this;
}

RouterSubscription::~RouterSubscription() { Cancel(); }

void RouterSubscription::Dispose() { Release(false); }

void RouterSubscription::Cancel() { Release(true); }

void RouterSubscription::Release(bool cancel) {
    // Cleared before the loop, so a repeated or nested call returns at once.
    EventRouter* router = std::exchange(m_router, nullptr);
    // The raw pointer cannot tell whether the router still exists; the expired token does, and
    // then the pointer is not followed.
    if (router == nullptr || m_routerAlive.expired()) {
        return;
    }
    for (const EventRouter::Registration registration : m_registrations) {
        router->RemoveRegistration(registration, cancel);
    }
}

}  // namespace pitlune
