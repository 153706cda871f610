/*
 * Connects the SDK layer, the game's features and the event router, with MarketingBridgeController
 * making the SDK calls and routing the events. Start creates the controller, installs the listener
 * that points at it and only then subscribes. Incoming notifications pass through
 * CallControllerMethod, which runs them or queues them until OnGameInitialised. The listener's
 * callbacks and the outgoing attributes and events bypass that queue.
 */
#include "platform/data/marketing/MarketingBridge.h"

#include "app/game/GameEventCodes.h"
#include "foundation/EventRouter.h"

namespace pitlune::marketing {

MarketingBridgeController::MarketingBridgeController(IMarketingBridgeSdk& sdk, EventRouter& router,
                                                     std::function<void(const std::string&)> log)
    : m_sdk(sdk), m_router(router), m_log(std::move(log)) {
    Log("Braze Handler Controller created and ready.  Custom Braze inAppMessageListener should now also be configured.");
}

std::string MarketingBridgeController::TrimMessage(const std::string& message) {
    // Log trims the finished line, so the label counts towards the limit: "OnNotificationOpened.
    // Message: " takes 31 of the 100 and leaves 69 for the text. Routed messages are not trimmed.
    return message.size() <= k_maxLogMessageLength ? message : message.substr(0, k_maxLogMessageLength);
}

void MarketingBridgeController::SetCustomUserAttribute(const std::string& key, const std::string& value) {
    Log("[BrazeHandlerController] Setting Braze custom user attribute - [" + key + "] : '" + value + "'");
    m_sdk.SetCustomUserAttribute(key, value);
}

void MarketingBridgeController::LogCustomEvent(const std::string& key, const nlohmann::json& properties) {
    // Properties of another shape, such as null or an array, become an empty object, so the event
    // still goes out and the SDK gets the object its interface asks for.
    const nlohmann::json sent = properties.is_object() ? properties : nlohmann::json::object();
    Log("[BrazeHandlerController] Logging Braze custom event - [" + key + "] with properties: \n" + sent.dump());
    m_sdk.LogCustomEvent(key, sent);
}

void MarketingBridgeController::OnFeatureFlagsStatusChanged(const std::string& message) {
    Log("OnFeatureFlagsStatusChanged. Message: " + message);
    m_router.RouteEvent(EventValue(BrazeHandler::Event::FeatureFlagsStatusChanged), EventParameter(message));
}

// Received and opened notifications end in the log; unlike feature-flag changes and in-app
// messages, they are not routed.
void MarketingBridgeController::OnNotificationReceived(const std::string& message) { Log("OnNotificationReceived. Message: " + message); }

void MarketingBridgeController::OnNotificationOpened(const std::string& message) { Log("OnNotificationOpened. Message: " + message); }

void MarketingBridgeController::OnInAppMessageReceived(const std::string& message) {
    Log("OnInAppMessageReceived.  Message: " + message);
    m_router.RouteEvent(EventValue(BrazeHandler::Event::InAppMessageReceived), EventParameter(message));
}

void MarketingBridgeController::BeforeInAppMessageDisplayed(const InAppMessage& inAppMessage) {
    Log("BeforeInAppMessageDisplayed. Message: " + inAppMessage._message + ")");
    // The parameter here is the InAppMessage itself, not a string as in OnInAppMessageReceived.
    // InAppMessagingManager ignores it for this event.
    m_router.RouteEvent(EventValue(BrazeHandler::Event::InAppMessageAboutToShow), EventParameter(inAppMessage));
}

void MarketingBridgeController::OnInAppMessageButtonClicked(const InAppMessage& inAppMessage, const SdkInAppMessageButton& button) {
    Log("OnInAppMessageButtonClicked.  Button: " + std::to_string(button.id) + ").  Message: " + inAppMessage._message);
}

void MarketingBridgeController::OnInAppMessageClicked(const InAppMessage& inAppMessage) {
    Log("OnInAppMessageClicked.  Message: " + inAppMessage._message);
}

void MarketingBridgeController::OnInAppMessageHTMLClicked(const InAppMessage& inAppMessage, const std::string& uri) {
    // The address's path only: its query may carry the player's data.
    const std::size_t scheme = uri.find("://");
    // The +3 steps over "://", whose slashes would otherwise be taken for the start of the path.
    // Without a scheme, the text is used from its first character.
    const std::size_t pathStart = scheme == std::string::npos ? 0 : uri.find('/', scheme + 3);
    std::string path = pathStart == std::string::npos ? "/" : uri.substr(pathStart);
    // For "/shop?id=7" the search gives 5 and "/shop" remains. With neither mark present it gives
    // npos, and substr keeps the whole path.
    path = path.substr(0, path.find_first_of("?#"));
    Log("OnInAppMessageHTMLClicked.  URI: " + path + ").  Message: " + inAppMessage._message);
}

void MarketingBridgeController::OnInAppMessageDismissed(const InAppMessage& inAppMessage) {
    Log("OnInAppMessageDismissed.  Message: " + inAppMessage._message);
}

MarketingBridge::MarketingBridge(EventRouter& router, IMarketingBridgeSdk& sdk, Services services)
    : m_router(router), m_sdk(sdk), m_services(std::move(services)) {}

// The listener's callbacks hold a raw pointer to the controller, which is destroyed with the
// members after this body, so the listener has to be removed here. If Start never ran, none was
// installed by this bridge and the SDK is left alone.
MarketingBridge::~MarketingBridge() {
    for (RouterSubscription& subscription : m_subscriptions) subscription.Cancel();
    m_queued.clear();
    if (m_controller) m_sdk.SetInAppMessageListener({});
}

void MarketingBridge::Start() {
    // A second call does nothing: it would otherwise subscribe twice and destroy the controller
    // that the installed listener points at.
    if (m_controller) return;
    m_controller = std::make_unique<MarketingBridgeController>(m_sdk, m_router, m_services.controllerLog);
    MarketingBridgeController* controller = m_controller.get();
    IMarketingBridgeSdk::InAppMessageListener listener;
    listener.beforeInAppMessageDisplayed = [controller](const InAppMessage& m) { controller->BeforeInAppMessageDisplayed(m); };
    listener.onInAppMessageButtonClicked = [controller](const InAppMessage& m, const SdkInAppMessageButton& b) {
        controller->OnInAppMessageButtonClicked(m, b);
    };
    listener.onInAppMessageClicked = [controller](const InAppMessage& m) { controller->OnInAppMessageClicked(m); };
    listener.onInAppMessageHTMLClicked = [controller](const InAppMessage& m, const std::string& uri) {
        controller->OnInAppMessageHTMLClicked(m, uri);
    };
    listener.onInAppMessageDismissed = [controller](const InAppMessage& m) { controller->OnInAppMessageDismissed(m); };
    Log("inAppMessageListener set");
    m_sdk.SetInAppMessageListener(std::move(listener));
    // The subscriptions come last because the initialisation event is persistent:
    // OnGameInitialised may run during this very call, and it dereferences m_controller without a
    // check.
    m_subscriptions.emplace_back(m_router, EventRouter::Handler0(this, &MarketingBridge::OnGameInitialised),
                                 std::vector<EventValue>{EventValue(BootCodes::BOOT_GameInitialized)});
    m_subscriptions.emplace_back(m_router, EventRouter::Handler0(this, &MarketingBridge::OnLoggedIn),
                                 std::vector<EventValue>{EventValue(QZEventCode::ProfileDataChanged)});
}

void MarketingBridge::OnGameInitialised() {
    // The flag goes up before the replay, so a notification that arrives while a queued call runs
    // passes straight to the controller instead of joining a queue that has already been emptied.
    m_isGameInitialised = true;
    // Moving the calls to a local list keeps the loop off m_queued while the controller's handlers
    // run.
    std::vector<ControllerMethodCall> queued = std::move(m_queued);
    m_queued.clear();
    for (const ControllerMethodCall& call : queued) ((*m_controller).*(call.method))(call.parameter);
}

void MarketingBridge::OnLoggedIn() {
    // Runs on every profile-data change without comparing ids, so the same id can be sent
    // repeatedly. With no userId service, the id sent is empty.
    if (m_controller) m_controller->ChangeUser(m_services.userId ? m_services.userId() : std::string());
}

// Storing a member pointer with a copy of the text lets one queue hold all four kinds of
// notification in arrival order, and the caller's string need not outlive the call. Notifications
// that come before Start are held too.
void MarketingBridge::CallControllerMethod(ControllerMethod method, const std::string& parameter) {
    if (m_isGameInitialised && m_controller) {
        ((*m_controller).*method)(parameter);
    } else {
        m_queued.push_back({method, parameter});
    }
}

void MarketingBridge::SetCustomUserAttribute(const std::string& key, const std::string& value) {
    // Unlike notifications, a call made before Start is dropped, not queued. After Start it goes
    // out without waiting for the game's initialisation.
    if (!m_controller) return Log("SetCustomUserAttribute before the bridge started - dropped");
    m_controller->SetCustomUserAttribute(key, value);
}

void MarketingBridge::LogCustomEvent(const std::string& key, const nlohmann::json& properties) {
    if (!m_controller) return Log("LogCustomEvent before the bridge started - dropped");
    m_controller->LogCustomEvent(key, properties);
}

void MarketingBridge::OnFeatureFlagsStatusChanged(const std::string& message) {
    Log("OnFeatureFlagsStatusChanged");
    CallControllerMethod(&MarketingBridgeController::OnFeatureFlagsStatusChanged, message);
}

void MarketingBridge::OnNotificationReceived(const std::string& message) {
    CallControllerMethod(&MarketingBridgeController::OnNotificationReceived, message);
}

void MarketingBridge::OnNotificationOpened(const std::string& message) {
    CallControllerMethod(&MarketingBridgeController::OnNotificationOpened, message);
}

void MarketingBridge::OnInAppMessageReceived(const std::string& message) {
    CallControllerMethod(&MarketingBridgeController::OnInAppMessageReceived, message);
}

}  // namespace pitlune::marketing
