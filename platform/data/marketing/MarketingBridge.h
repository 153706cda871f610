#pragma once
// The game's bridge to the marketing-messaging SDK. It installs the game's in-app message
// listener in the SDK, holds the SDK's incoming notifications back until the game reports it is
// initialised (then replays them in arrival order), switches the SDK's user to the player on
// every profile-data change, forwards custom events and string user attributes from features,
// and republishes what the SDK reports as BrazeHandler::Event values on the event router (the
// in-app messages and the marketing flag provider listen there). Main thread only.

#include "platform/data/FeatureFlagValues.h"
#include "platform/data/marketing/InAppMessaging.h"

#include "foundation/RouterSubscription.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::marketing {

// The SDK's button and message as its listener hands them over.
struct SdkInAppMessageButton {
    int32_t id = 0;
};

// What the bridge asks of the marketing-messaging SDK (our own layer; a recording one in tests).
class IMarketingBridgeSdk {
public:
    struct InAppMessageListener {
        std::function<void(const InAppMessage&)> beforeInAppMessageDisplayed;
        std::function<void(const InAppMessage&, const SdkInAppMessageButton&)> onInAppMessageButtonClicked;
        std::function<void(const InAppMessage&)> onInAppMessageClicked;
        std::function<void(const InAppMessage&, const std::string& uri)> onInAppMessageHTMLClicked;
        std::function<void(const InAppMessage&)> onInAppMessageDismissed;
    };
    virtual ~IMarketingBridgeSdk() = default;
    // Switches the current user (no authentication signature).
    virtual void ChangeUser(const std::string& userId) = 0;
    virtual void SetCustomUserAttribute(const std::string& key, const std::string& value) = 0;
    // Properties: an object of simple values (empty: the event goes without properties).
    virtual void LogCustomEvent(const std::string& name, const nlohmann::json& properties) = 0;
    // The listener's callbacks stay installed until replaced (an empty listener removes them).
    virtual void SetInAppMessageListener(InAppMessageListener listener) = 0;
    // The SDK's own list of the feature flags its service sent; none when it holds no list (an
    // SDK whose service sends none).
    virtual std::optional<std::vector<SdkFeatureFlag>> GetAllFeatureFlags() const { return std::nullopt; }
};

// The plain object that makes the SDK calls and writes the controller's log lines (each message
// text cut to its first 100 characters).
class MarketingBridgeController {
public:
    static constexpr std::size_t k_maxLogMessageLength = 100;

    MarketingBridgeController(IMarketingBridgeSdk& sdk, EventRouter& router, std::function<void(const std::string&)> log);

    static std::string TrimMessage(const std::string& message);

    void ChangeUser(const std::string& userId) { m_sdk.ChangeUser(userId); }
    void SetCustomUserAttribute(const std::string& key, const std::string& value);
    void LogCustomEvent(const std::string& key, const nlohmann::json& properties);
    void OnFeatureFlagsStatusChanged(const std::string& message);
    void OnNotificationReceived(const std::string& message);
    void OnNotificationOpened(const std::string& message);
    void OnInAppMessageReceived(const std::string& message);
    void BeforeInAppMessageDisplayed(const InAppMessage& inAppMessage);
    void OnInAppMessageButtonClicked(const InAppMessage& inAppMessage, const SdkInAppMessageButton& button);
    void OnInAppMessageClicked(const InAppMessage& inAppMessage);
    void OnInAppMessageHTMLClicked(const InAppMessage& inAppMessage, const std::string& uri);
    void OnInAppMessageDismissed(const InAppMessage& inAppMessage);

private:
    void Log(const std::string& line) const {
        if (m_log) m_log(TrimMessage(line));
    }

    IMarketingBridgeSdk& m_sdk;
    EventRouter& m_router;
    std::function<void(const std::string&)> m_log;
};

class MarketingBridge {
public:
    struct Services {
        // The signed-in player's id (the login manager's).
        std::function<std::string()> userId;
        // The component's lines (section "BrazeHandler") and the controller's ("BrazeHandlerController").
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> controllerLog;
    };

    MarketingBridge(EventRouter& router, IMarketingBridgeSdk& sdk, Services services);
    // Drops the subscriptions and the held notifications without running them.
    ~MarketingBridge();
    MarketingBridge(const MarketingBridge&) = delete;
    MarketingBridge& operator=(const MarketingBridge&) = delete;

    // The component's start: the controller, the SDK's listener, and the two subscriptions
    // (the game's initialisation, a persistent event, so a late start hears it at once; the
    // profile-data changes).
    void Start();
    bool IsGameInitialised() const { return m_isGameInitialised; }
    std::size_t HeldNotifications() const { return m_queued.size(); }

    // From game features; they pass at once.
    void SetCustomUserAttribute(const std::string& key, const std::string& value);
    void LogCustomEvent(const std::string& key, const nlohmann::json& properties = nlohmann::json::object());

    // The SDK's notifications: held until the game is initialised.
    void OnFeatureFlagsStatusChanged(const std::string& message);
    void OnNotificationReceived(const std::string& message);
    void OnNotificationOpened(const std::string& message);
    void OnInAppMessageReceived(const std::string& message);

private:
    using ControllerMethod = void (MarketingBridgeController::*)(const std::string&);
    struct ControllerMethodCall {
        ControllerMethod method;
        std::string parameter;
    };
    void CallControllerMethod(ControllerMethod method, const std::string& parameter);
    void OnGameInitialised();
    void OnLoggedIn();
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    EventRouter& m_router;
    IMarketingBridgeSdk& m_sdk;
    Services m_services;
    std::unique_ptr<MarketingBridgeController> m_controller;
    bool m_isGameInitialised = false;
    std::vector<ControllerMethodCall> m_queued;
    std::vector<RouterSubscription> m_subscriptions;
};

}  // namespace pitlune::marketing
