#pragma once
// In-app messages the marketing-messaging service sends to the running game: the game keeps
// those it was told about on a stack (the newest is taken first) and lets the service display
// the next one when the home screen's popups allow.

#include "foundation/RouterSubscription.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::marketing {

struct InAppMessage {
    std::string _message;
    std::map<std::string, std::string> _extras;
    bool IsValid() const { return !_message.empty(); }
    static InAppMessage Invalid() { return {}; }
};

// The SDK layer's message factory: {"message": text, "extras": {key: text}}; anything else
// (or an empty text) is the invalid message.
InAppMessage InAppMessageFromJson(const std::string& json);

enum class InAppMessagingProvider : int32_t { None = 0, Braze = 1 };

// What the marketing-messaging bridge routes on the event router (the bridge routes 0, 3 and 4).
namespace BrazeHandler {
enum class Event : int32_t {
    FeatureFlagsStatusChanged = 0,
    NotificationReceived = 1,
    NotificationTapped = 2,
    InAppMessageReceived = 3,
    InAppMessageAboutToShow = 4,
};
}  // namespace BrazeHandler

// What the handlers reach outside: the SDK's display of its next message, the analytics event
// "Braze.IAMAboutToShow" with its context, and the manager's log.
struct InAppMessagingServices {
    std::function<void()> displayNextMessage;
    std::function<void(const std::string& context)> logAboutToShow;
    // Facts for the context: a client race exists, and which screens are open (or loading).
    std::function<bool()> raceExists, homeOpen, storeOpen, cardsOpen;
    std::function<void(const std::string&)> logInfo, logError;
};

std::string CreateContextString(const InAppMessagingServices& services);

class InAppMessagingManager {
public:
    InAppMessagingManager(InAppMessagingProvider provider, InAppMessagingServices services);
    InAppMessagingManager(const InAppMessagingManager&) = delete;
    InAppMessagingManager& operator=(const InAppMessagingManager&) = delete;

    // Hears the bridge's received and about-to-show events on the router until the manager
    // goes (the disabled provider subscribes nothing).
    void Initialize(EventRouter& router);

    // The marketing bridge's routed events; a parameter that is not a string arrives as none.
    void OnInAppMessageReceived(const std::optional<std::string>& parameter);
    void OnInAppMessageAboutToShow();

    bool HasInAppMessageToShow() const { return !m_stack.empty(); }
    // Top first.
    std::vector<InAppMessage> InAppMessagesToShow() const { return {m_stack.rbegin(), m_stack.rend()}; }
    bool TryShowNextInAppMessage();
    void ForceShowNextInAppMessage();
    // The message the last successful TryShowNextInAppMessage took.
    const InAppMessage& LastShown() const { return m_lastShown; }

private:
    void OnRouted(EventValue value, const EventParameter& parameter);

    bool m_enabled;
    InAppMessagingServices m_services;
    std::vector<InAppMessage> m_stack;
    InAppMessage m_lastShown;
    RouterSubscription m_subscription;
};

}  // namespace pitlune::marketing
