/*
 * Fetches a list of messages once, keeps each as JSON text in m_waiting and announces it to
 * m_receiver or, without one, on the router. DisplayNextInAppMessage later takes the newest usable
 * text, reports it as about to show and records it in m_displayed.
 */
#include "platform/data/marketing/MarketingSdk.h"

#include "foundation/EventRouter.h"

#include <nlohmann/json.hpp>

namespace pitlune::marketing {

RecordingMarketingSdk::RecordingMarketingSdk(EventRouter& router, MarketingSdkSettings settings)
    : m_router(router), m_settings(std::move(settings)) {}

void RecordingMarketingSdk::Fetch(const Post& post, const std::string& userId) {
    // A call without a post function or an address does not count as started, so a later one can
    // still fetch. Once the request is sent, a failed reply is not retried.
    if (m_fetchStarted || !post || m_settings.messagesUrl.empty()) return;
    m_fetchStarted = true;
    const std::string body = nlohmann::json{{"userId", userId}}.dump();
    // The reply may come after this object is gone, so the weak pointer is tested before any
    // member is touched.
    post(m_settings.messagesUrl, m_settings.headers, body, [this, alive = std::weak_ptr<bool>(m_alive)](bool ok, const std::string& reply) {
        if (alive.expired()) return;
        const auto list = ok ? nlohmann::json::parse(reply, nullptr, false) : nlohmann::json();
        if (!list.is_array()) {
            if (log) log(ok ? "In-app messages: the reply is not a list" : "In-app messages: the request failed");
            return;
        }
        for (const auto& element : list) Receive(element.dump());
    });
}

void RecordingMarketingSdk::Receive(const std::string& json) {
    // Stored before it is announced, so a receiver that asks for a display straight away finds it
    // waiting.
    m_waiting.push_back(json);
    if (m_receiver != nullptr) return m_receiver->OnInAppMessageReceived(json);
    m_router.RouteEvent(EventValue(BrazeHandler::Event::InAppMessageReceived), EventParameter(json));
}

void RecordingMarketingSdk::DisplayNextInAppMessage() {
    while (!m_waiting.empty()) {
        // Taken from the back, and unusable texts are dropped on the way: with a valid A followed
        // by a broken B, B is discarded and A is shown.
        InAppMessage message = InAppMessageFromJson(m_waiting.back());
        m_waiting.pop_back();
        if (!message.IsValid()) continue;  // the SDK displays only what its factory can build
        // The bridge's listener routes the about-to-show event itself, so routing it here as well
        // would announce the message twice.
        if (m_listener.beforeInAppMessageDisplayed) {
            m_listener.beforeInAppMessageDisplayed(message);
        } else {
            m_router.RouteEvent(EventValue(BrazeHandler::Event::InAppMessageAboutToShow));
        }
        m_displayed.push_back(message);
        if (onDisplay) onDisplay(m_displayed.back());
        return;
    }
}

}  // namespace pitlune::marketing
