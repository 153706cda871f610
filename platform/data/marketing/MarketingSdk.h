#pragma once
// The marketing-messaging SDK as the game reaches it. The SDK's service sends in-app messages;
// the SDK hands each to the game as the bridge does, by routing InAppMessageReceived with the
// message's JSON text on the event router, and displays a message when the game asks. This layer
// asks the service for the player's messages once per start over the platform's REST service and
// records each display; the game shows a displayed message through its own popup. With the
// game's bridge (MarketingBridge) installed as its native receiver, a received message goes to
// the bridge, which holds it until the game is initialised and routes it then, and a display is
// announced through the bridge's listener; the SDK's user, attributes and custom events are kept
// as lines.

#include "platform/data/marketing/InAppMessaging.h"
#include "platform/data/marketing/MarketingBridge.h"
#include "platform/data/marketing/QuarnCampaigns.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::marketing {

struct MarketingSdkSettings {
    // The messages' address and the Basic credential's header (a setting; it reaches no log).
    std::string messagesUrl;
    std::map<std::string, std::string> headers;
};

class RecordingMarketingSdk final : public IMarketingBridgeSdk {
public:
    using Post = decltype(QuarnCampaignsServices::post);

    RecordingMarketingSdk(EventRouter& router, MarketingSdkSettings settings);

    // Asks the service once (later calls do nothing). The reply is a JSON list; each element is
    // routed as its JSON text, in the list's order. A failed request or a body that is not a
    // list delivers nothing and is logged; the next start asks again.
    void Fetch(const Post& post, const std::string& userId);
    bool Fetched() const { return m_fetchStarted; }
    // A message the service sent (also what a test delivers).
    void Receive(const std::string& json);

    // The SDK's display of its next message: the newest received message not yet displayed
    // (none: nothing happens). The about-to-show event is routed before `onDisplay` runs.
    void DisplayNextInAppMessage();
    const std::vector<InAppMessage>& Displayed() const { return m_displayed; }

    // The bridge the SDK hands its messages to (none: it routes them itself); it must outlive
    // the receiving, or be taken back with none.
    void SetNativeReceiver(MarketingBridge* bridge) { m_receiver = bridge; }

    // IMarketingBridgeSdk: kept as "user ID", "attribute KEY=VALUE", "event NAME {...}".
    void ChangeUser(const std::string& userId) override { m_calls.push_back("user " + userId); }
    void SetCustomUserAttribute(const std::string& key, const std::string& value) override {
        m_calls.push_back("attribute " + key + "=" + value);
    }
    void LogCustomEvent(const std::string& name, const nlohmann::json& properties) override {
        m_calls.push_back("event " + name + " " + properties.dump());
    }
    void SetInAppMessageListener(InAppMessageListener listener) override { m_listener = std::move(listener); }
    const std::vector<std::string>& Calls() const { return m_calls; }
    bool HasInAppMessageListener() const { return static_cast<bool>(m_listener.beforeInAppMessageDisplayed); }

    std::function<void(const InAppMessage&)> onDisplay;
    std::function<void(const std::string&)> log;

private:
    EventRouter& m_router;
    MarketingSdkSettings m_settings;
    bool m_fetchStarted = false;
    std::vector<std::string> m_waiting;  // received, not yet displayed; newest last
    std::vector<InAppMessage> m_displayed;
    MarketingBridge* m_receiver = nullptr;
    InAppMessageListener m_listener;
    std::vector<std::string> m_calls;
    // A reply that arrives after the SDK is gone is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::marketing
