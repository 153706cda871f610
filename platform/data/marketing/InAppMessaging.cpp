/*
 * Turns routed message strings into InAppMessage values, keeps them newest first and asks the
 * service to display the next one on request. A string passes from OnRouted to
 * InAppMessageFromJson and reaches m_stack only if it is valid. TryShowNextInAppMessage takes the
 * top entry and then calls displayNextMessage. That call carries no message, so this stack and the
 * displaying side's own list are separate state.
 */
#include "platform/data/marketing/InAppMessaging.h"

#include <nlohmann/json.hpp>

namespace pitlune::marketing {

InAppMessage InAppMessageFromJson(const std::string& json) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the next check.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) return InAppMessage::Invalid();
    auto text = doc.find("message");
    if (text == doc.end() || !text->is_string()) return InAppMessage::Invalid();
    InAppMessage message{text->get<std::string>(), {}};
    auto extras = doc.find("extras");
    // Missing or null extras leave the map empty, but one value that is not a string rejects the
    // whole message: {"message":"Hi","extras":{"n":1}} gives Invalid.
    if (extras != doc.end() && !extras->is_null()) {
        if (!extras->is_object()) return InAppMessage::Invalid();
        for (const auto& [key, value] : extras->items()) {
            if (!value.is_string()) return InAppMessage::Invalid();
            message._extras[key] = value.get<std::string>();
        }
    }
    return message;
}

std::string CreateContextString(const InAppMessagingServices& s) {
    // An unset fact counts as false; calling an empty std::function would throw.
    auto is = [](const std::function<bool()>& f) { return f && f(); };
    // The order is the priority: with a race running and the store open, the context is "Race".
    if (is(s.raceExists)) return "Race";
    if (is(s.homeOpen)) return "Home";
    if (is(s.storeOpen)) return "Store";
    if (is(s.cardsOpen)) return "Cards";
    return "Unknown";
}

InAppMessagingManager::InAppMessagingManager(InAppMessagingProvider provider, InAppMessagingServices services)
    : m_enabled(provider == InAppMessagingProvider::Braze), m_services(std::move(services)) {}

void InAppMessagingManager::Initialize(EventRouter& router) {
    if (!m_enabled) return;
    m_subscription = RouterSubscription(router, EventRouter::Handler2(this, &InAppMessagingManager::OnRouted),
                                        {EventValue(BrazeHandler::Event::InAppMessageReceived),
                                         EventValue(BrazeHandler::Event::InAppMessageAboutToShow)});
}

void InAppMessagingManager::OnRouted(EventValue value, const EventParameter& parameter) {
    if (value.Number() == static_cast<int64_t>(BrazeHandler::Event::InAppMessageAboutToShow)) return OnInAppMessageAboutToShow();
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a foreign
    // parameter reaches the handler as nullopt and is logged there.
    const auto* text = std::any_cast<std::string>(&parameter);
    OnInAppMessageReceived(text != nullptr ? std::optional<std::string>(*text) : std::nullopt);
}

void InAppMessagingManager::OnInAppMessageReceived(const std::optional<std::string>& parameter) {
    if (!m_enabled) return;
    auto error = [&](const char* text) {
        if (m_services.logError) m_services.logError(text);
    };
    if (!parameter) {
        return error("Discarding in-app message, as we received a non-string object.  Expected a json string or "
                     "something compatible with Braze's message factory.");
    }
    InAppMessage message = InAppMessageFromJson(*parameter);
    if (!message.IsValid()) {
        return error("Discarding in-app message, as we received an invalid message string that could not be turned "
                     "into an appropriate Braze message.");
    }
    m_stack.push_back(std::move(message));
}

void InAppMessagingManager::OnInAppMessageAboutToShow() {
    if (m_enabled && m_services.logAboutToShow) m_services.logAboutToShow(CreateContextString(m_services));
}

bool InAppMessagingManager::TryShowNextInAppMessage() {
    const bool shown = m_enabled && !m_stack.empty();
    if (shown) {
        // The move must come before pop_back, which destroys the element. m_lastShown is set
        // before the display call, so a callback that reads LastShown during it sees this message.
        m_lastShown = std::move(m_stack.back());
        m_stack.pop_back();
        if (m_services.displayNextMessage) m_services.displayNextMessage();
    } else {
        m_lastShown = InAppMessage::Invalid();
    }
    auto log = m_services.logInfo;
    if (log)
        log(shown ? "Successfully showed next in-app message."
                  : "Failed to show next in-app message, as the next message appeared to be null.  Perhaps there were "
                    "none to show to begin with - are you missing a call to HasInAppMessageToShow?");
    return shown;
}

// Leaves m_stack and m_lastShown untouched and asks for a display even when the stack is empty.
void InAppMessagingManager::ForceShowNextInAppMessage() {
    if (m_enabled && m_services.displayNextMessage) m_services.displayNextMessage();
}

}  // namespace pitlune::marketing
