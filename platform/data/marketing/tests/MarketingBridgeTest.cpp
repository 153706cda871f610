// The marketing-messaging bridge over a recording SDK and a router of the test's own: held
// notifications replayed in arrival order once the game is initialised, the user switched on
// every profile change, trimmed log lines, and nothing left behind by a bridge that is gone.

#include "platform/data/marketing/MarketingBridge.h"
#include "platform/data/marketing/MarketingSdk.h"

#include "app/game/GameEventCodes.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace pitlune::marketing {
namespace {

// Writes every user, attribute and event call as text into one list, so a comparison also covers
// the order between the kinds. Setting the listener is counted apart and does not appear in that
// list.
class RecordingSdk final : public IMarketingBridgeSdk {
public:
    void ChangeUser(const std::string& userId) override { calls.push_back("user " + userId); }
    void SetCustomUserAttribute(const std::string& key, const std::string& value) override {
        calls.push_back("attribute " + key + "=" + value);
    }
    void LogCustomEvent(const std::string& name, const nlohmann::json& properties) override {
        // dump() without arguments gives compact JSON, so the expected texts have no spaces around
        // the colon, and an empty object reads {}.
        calls.push_back("event " + name + " " + properties.dump());
    }
    // Keeps the listener so that a test can fire its callbacks as an SDK would. A later call
    // replaces it, which is how a bridge that goes away leaves an empty one behind.
    void SetInAppMessageListener(InAppMessageListener l) override {
        listener = std::move(l);
        ++listenersSet;
    }
    std::vector<std::string> calls;
    InAppMessageListener listener;
    int listenersSet = 0;
};

// Holds a bridge with everything it touches. The bridge is declared last and so destroyed first,
// while the router, the SDK and the line lists its callbacks write to still exist; for the same
// reason the subscription comes after the list it fills.
struct MarketingBridgeRig {
    EventRouter router;
    RecordingSdk sdk;
    std::vector<std::string> routed;  // "<event number> <text parameter>"
    std::vector<std::string> lines, controllerLines;
    std::string player = "player-1";
    RouterSubscription hear;
    std::unique_ptr<MarketingBridge> bridge;

    MarketingBridgeRig() {
        // The pointer form of any_cast gives null for another type, so a string is recorded as it
        // is, a message as "message " plus its text, and anything else as empty text. The two
        // notification events are subscribed as well, so that a test would notice if they were
        // routed.
        hear = RouterSubscription(router, EventRouter::Handler2([this](EventValue value, const EventParameter& parameter) {
                                      std::string text;
                                      if (const auto* s = std::any_cast<std::string>(&parameter)) text = *s;
                                      if (const auto* m = std::any_cast<InAppMessage>(&parameter)) text = "message " + m->_message;
                                      routed.push_back(std::to_string(value.Number()) + " " + text);
                                  }),
                                  std::vector<EventValue>{EventValue(BrazeHandler::Event::FeatureFlagsStatusChanged),
                                                          EventValue(BrazeHandler::Event::NotificationReceived),
                                                          EventValue(BrazeHandler::Event::NotificationTapped),
                                                          EventValue(BrazeHandler::Event::InAppMessageReceived),
                                                          EventValue(BrazeHandler::Event::InAppMessageAboutToShow)});
        MarketingBridge::Services services;
        // Reads the player at each call, so a test can change the field and have the next profile
        // change pick it up.
        services.userId = [this] { return player; };
        services.log = [this](const std::string& l) { lines.push_back(l); };
        services.controllerLog = [this](const std::string& l) { controllerLines.push_back(l); };
        // Built but not started: each test decides whether Start comes before or after the game is
        // initialised.
        bridge = std::make_unique<MarketingBridge>(router, sdk, std::move(services));
    }
    // Routed as a persistent event, so a bridge that starts later still learns of it; a plain
    // event would be lost on it.
    void GameInitialised() { router.RoutePersistentEvent(EventValue(BootCodes::BOOT_GameInitialized)); }
};

TEST(MarketingBridge, NotificationsAreHeldUntilTheGameIsInitialisedThenReplayedInArrivalOrder) {
    MarketingBridgeRig rig;
    rig.bridge->Start();
    EXPECT_EQ(rig.sdk.listenersSet, 1);
    EXPECT_EQ(rig.lines, (std::vector<std::string>{"inAppMessageListener set"}));
    // Five notifications of four kinds, mixed on purpose: the replay has to keep one common order
    // and not go kind by kind.
    rig.bridge->OnInAppMessageReceived("m1");
    rig.bridge->OnNotificationReceived("n1");
    rig.bridge->OnFeatureFlagsStatusChanged("f1");
    rig.bridge->OnNotificationOpened("o1");
    rig.bridge->OnInAppMessageReceived("m2");
    // Feature calls are not held.
    rig.bridge->SetCustomUserAttribute("QZMoments_FeatureEnabled", "true");
    rig.bridge->LogCustomEvent("QZMoments_RaceStart", {{"event_name", "Spring Cup"}});
    EXPECT_TRUE(rig.routed.empty());
    EXPECT_EQ(rig.bridge->HeldNotifications(), 5u);
    EXPECT_EQ(rig.sdk.calls, (std::vector<std::string>{"attribute QZMoments_FeatureEnabled=true",
                                                       R"(event QZMoments_RaceStart {"event_name":"Spring Cup"})"}));

    // The feature calls above may have written lines here too; clearing leaves just those of the
    // replay.
    rig.controllerLines.clear();
    rig.GameInitialised();
    EXPECT_TRUE(rig.bridge->IsGameInitialised());
    EXPECT_EQ(rig.bridge->HeldNotifications(), 0u);
    // Routed: flags 0, in-app 3; the two notification kinds are only logged.
    EXPECT_EQ(rig.routed, (std::vector<std::string>{"3 m1", "0 f1", "3 m2"}));
    // All five appear here in arrival order, although only three of them were routed.
    EXPECT_EQ(rig.controllerLines, (std::vector<std::string>{"OnInAppMessageReceived.  Message: m1", "OnNotificationReceived. Message: n1",
                                                             "OnFeatureFlagsStatusChanged. Message: f1",
                                                             "OnNotificationOpened. Message: o1",
                                                             "OnInAppMessageReceived.  Message: m2"}));
    // From now on a notification passes at once.
    rig.bridge->OnFeatureFlagsStatusChanged("f2");
    EXPECT_EQ(rig.routed.back(), "0 f2");
}

TEST(MarketingBridge, ABridgeStartedAfterTheGameWasInitialisedPassesNotificationsAtOnce) {
    MarketingBridgeRig rig;
    // The order of the first test turned round: the game is ready before the bridge listens, so
    // nothing is held and the message is routed within the call.
    rig.GameInitialised();
    rig.bridge->Start();
    EXPECT_TRUE(rig.bridge->IsGameInitialised());
    rig.bridge->OnInAppMessageReceived("m1");
    EXPECT_EQ(rig.routed, (std::vector<std::string>{"3 m1"}));
}

TEST(MarketingBridge, LongTextsAreLoggedCutButRoutedWholeAndEventsWithoutPropertiesSendNone) {
    MarketingBridgeRig rig;
    rig.bridge->Start();
    rig.GameInitialised();
    const std::string text(150, 'x');
    rig.controllerLines.clear();
    rig.bridge->OnInAppMessageReceived(text);
    ASSERT_EQ(rig.controllerLines.size(), 1u);
    // The prefix takes 34 characters, so 66 of the 150 x's remain in the line of 100. The cut is
    // for the log alone; the routed text keeps its full length.
    EXPECT_EQ(rig.controllerLines[0], ("OnInAppMessageReceived.  Message: " + text).substr(0, 100));
    EXPECT_EQ(rig.routed, (std::vector<std::string>{"3 " + text}));
    // The boundary: exactly 100 characters stay untouched.
    EXPECT_EQ(MarketingBridgeController::TrimMessage(std::string(100, 'y')), std::string(100, 'y'));

    rig.controllerLines.clear();
    // Without properties the SDK still receives a JSON object, an empty one, and not null.
    rig.bridge->LogCustomEvent("Plain");
    EXPECT_EQ(rig.sdk.calls.back(), "event Plain {}");
    EXPECT_EQ(rig.controllerLines, (std::vector<std::string>{"[BrazeHandlerController] Logging Braze custom event - [Plain] with properties: \n{}"}));
}

TEST(MarketingBridge, EveryProfileChangeSwitchesTheUserAndTheListenerRoutesTheMessageAboutToShow) {
    MarketingBridgeRig rig;
    rig.bridge->Start();
    // The player is the same as before, yet the user is switched all the same: the bridge does not
    // compare. As the list below holds two entries, Start itself switches no user.
    rig.router.RouteEvent(EventValue(QZEventCode::ProfileDataChanged));
    rig.player = "player-2";
    rig.router.RouteEvent(EventValue(QZEventCode::ProfileDataChanged));
    EXPECT_EQ(rig.sdk.calls, (std::vector<std::string>{"user player-1", "user player-2"}));

    // The listener's callbacks pass at once, held or not.
    InAppMessage message{"Spring sale", {}};
    rig.controllerLines.clear();
    // The game is not initialised in this test, so a listener callback that went through the
    // holding queue would leave the lists below empty.
    rig.sdk.listener.beforeInAppMessageDisplayed(message);
    rig.sdk.listener.onInAppMessageButtonClicked(message, SdkInAppMessageButton{2});
    // Just the path is logged. The host, the query with the player's id and the fragment are all
    // left out of the line.
    rig.sdk.listener.onInAppMessageHTMLClicked(message, "https://example.test/offers/spring?player=player-2#top");
    rig.sdk.listener.onInAppMessageDismissed(message);
    // One entry for four callbacks: the announcement before the display is routed, while click,
    // link and dismissal are only logged.
    EXPECT_EQ(rig.routed, (std::vector<std::string>{"4 message Spring sale"}));
    EXPECT_EQ(rig.controllerLines, (std::vector<std::string>{"BeforeInAppMessageDisplayed. Message: Spring sale)",
                                                             "OnInAppMessageButtonClicked.  Button: 2).  Message: Spring sale",
                                                             "OnInAppMessageHTMLClicked.  URI: /offers/spring).  Message: Spring sale",
                                                             "OnInAppMessageDismissed.  Message: Spring sale"}));
}

TEST(MarketingBridge, ABridgeThatIsGoneDropsWhatItHeldAndHearsNothing) {
    MarketingBridgeRig rig;
    rig.bridge->Start();
    rig.bridge->OnInAppMessageReceived("m1");
    // Destroys the bridge while it holds a message and while the SDK and the router live on.
    rig.bridge.reset();
    // The SDK outlives the bridge, so the bridge has to take its callbacks back; otherwise a later
    // display would call into a destroyed object.
    EXPECT_FALSE(static_cast<bool>(rig.sdk.listener.beforeInAppMessageDisplayed));
    // This event would have started the replay. The held message must not turn up now, nor may the
    // profile change below reach the SDK.
    rig.GameInitialised();
    rig.router.RouteEvent(EventValue(QZEventCode::ProfileDataChanged));
    EXPECT_TRUE(rig.routed.empty());
    EXPECT_TRUE(rig.sdk.calls.empty());
}

}  // namespace
}  // namespace pitlune::marketing

namespace pitlune::marketing {
namespace {

// The SDK layer with the bridge as its native receiver: a message it receives before the game is
// initialised reaches the router only then, its display is announced through the bridge's
// listener with the message, and once the receiver is taken back it routes messages itself.
TEST(MarketingBridge, TheSdkLayerHandsItsMessagesAndDisplaysThroughTheBridge) {
    // Used here for its router and its record of routed events; its own bridge is never started,
    // so the second one below does the work.
    MarketingBridgeRig rig;
    RecordingMarketingSdk sdk(rig.router, {});
    MarketingBridge::Services services;
    services.userId = [] { return std::string("player-9"); };
    // Declared after the SDK and so destroyed before it, which lets it take its listener back from
    // an SDK that still exists. Only the user id service is filled in; the log callbacks keep
    // their defaults.
    MarketingBridge bridge(rig.router, sdk, std::move(services));
    bridge.Start();
    // Passes a plain pointer, so the receiver has to be taken back before the bridge goes, as
    // happens near the end of the test.
    sdk.SetNativeReceiver(&bridge);
    EXPECT_TRUE(sdk.HasInAppMessageListener());

    sdk.Receive(R"({"message":"Sale"})");
    EXPECT_TRUE(rig.routed.empty()) << "held by the bridge";
    EXPECT_EQ(bridge.HeldNotifications(), 1u);
    rig.GameInitialised();
    // The raw JSON is routed as it came; the bridge does not unpack it.
    EXPECT_EQ(rig.routed, (std::vector<std::string>{R"(3 {"message":"Sale"})"}));

    std::vector<std::string> shown;
    sdk.onDisplay = [&shown](const InAppMessage& m) { shown.push_back(m._message); };
    sdk.DisplayNextInAppMessage();
    // The number tells the two steps apart: 3 was the arrival with the raw text, 4 is the
    // announcement with the finished message.
    EXPECT_EQ(rig.routed.back(), "4 message Sale") << "announced with the message, through the listener";
    EXPECT_EQ(shown, (std::vector<std::string>{"Sale"}));

    rig.router.RouteEvent(EventValue(QZEventCode::ProfileDataChanged));
    // A single entry: neither receiving nor displaying a message adds a call to this list.
    EXPECT_EQ(sdk.Calls(), (std::vector<std::string>{"user player-9"}));

    sdk.SetNativeReceiver(nullptr);
    // Without a receiver the SDK routes the text itself, with the same event and the same
    // parameter, so a listener on the router cannot tell the two ways apart.
    sdk.Receive(R"({"message":"Later"})");
    EXPECT_EQ(rig.routed.back(), R"(3 {"message":"Later"})");
}

}  // namespace
}  // namespace pitlune::marketing
