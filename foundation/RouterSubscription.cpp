#include "foundation/RouterSubscription.h"

#include <utility>

namespace pitlune {

RouterSubscription::RouterSubscription(SubscriptionType kind, EventRouter& router, EventRouter::AnyHandler handler)
    : m_subscriptionType(kind), m_router(&router), m_routerAlive(router.LifeToken()), m_handler(std::move(handler)) {}

RouterSubscription::RouterSubscription(RouterSubscription&& other) noexcept
    : m_subscriptionType(other.m_subscriptionType),
      m_router(std::exchange(other.m_router, nullptr)),
      m_routerAlive(std::move(other.m_routerAlive)),
      m_handler(std::move(other.m_handler)),
      m_type(std::move(other.m_type)),
      m_values(std::move(other.m_values)),
      m_strings(std::move(other.m_strings)) {}

RouterSubscription& RouterSubscription::operator=(RouterSubscription&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_subscriptionType = other.m_subscriptionType;
        m_router = std::exchange(other.m_router, nullptr);
        m_routerAlive = std::move(other.m_routerAlive);
        m_handler = std::move(other.m_handler);
        m_type = std::move(other.m_type);
        m_values = std::move(other.m_values);
        m_strings = std::move(other.m_strings);
    }
    return *this;
}

RouterSubscription::~RouterSubscription() { Dispose(); }

void RouterSubscription::Dispose() {
    EventRouter* router = std::exchange(m_router, nullptr);
    if (router == nullptr || m_routerAlive.expired()) {
        return;
    }
    switch (m_subscriptionType) {
        case SubscriptionType::All:
            router->RemoveHandlerForAll(m_handler);
            break;
        case SubscriptionType::Type:
            if (m_type) {
                router->RemoveHandlerForType(m_handler, *m_type);
            }
            break;
        case SubscriptionType::Values:
            router->RemoveHandlerForValues(m_handler, m_values);
            break;
        case SubscriptionType::String:
            router->RemoveHandlerForStrings(m_handler, m_strings);
            break;
    }
}

}  // namespace pitlune
