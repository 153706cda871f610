// The notifications facade over the device strategy and the scripted service (frames stepped by
// the test), and the desktop's strategy: authorisation and the push connection behind the
// dependency check, the system setting, definitions, the remembered names.

#include "platform/social/notifications/AndroidNotificationStrategy.h"
#include "platform/social/notifications/QuarnNotifications.h"
#include "platform/social/notifications/testing/ScriptedLocalNotificationService.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::notifications {
namespace {

using Service = testing::ScriptedLocalNotificationService;

// Joins a real facade and device strategy to the scripted service. The lambdas hold this, so the
// rig must not be moved.
struct NotificationsFacadeRig {
    Service service;
    // The two maps are the preference store behind the strategy. They belong to the rig, so they
    // outlive the facade.
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
    std::vector<std::string> logs;
    std::vector<std::string> order;  // dependency checks, push connections and answers, in order
    // Decides how the dependency check behaves: true completes it inside the call, false parks its
    // done callback in checkWaiting until CompleteCheck.
    bool checkDone = false;
    std::vector<std::function<void()>> checkWaiting;
    // Declared last, so it is destroyed first, while the service, the stores and the logs its
    // lambdas use still exist.
    std::unique_ptr<QuarnNotifications> facade;

    // Nothing is initialised here: makeStrategy runs only when a test calls Initialize, which lets
    // tests look at the facade before that. Passing false leaves the settings query null.
    explicit NotificationsFacadeRig(bool withQuery = true) {
        QuarnNotifications::Services services;
        services.makeStrategy = [this]() -> std::unique_ptr<INotificationsStrategy> {
            AndroidNotificationStrategy::Services s;
            // Matched by position: read and write a number, then read and write a string. A
            // missing number gives the caller's default and a missing string an empty one, as on a
            // fresh install.
            s.prefs = {[this](const std::string& k, int32_t d) { return ints.count(k) ? ints[k] : d; },
                       [this](const std::string& k, int32_t v) { ints[k] = v; },
                       [this](const std::string& k) { return strings.count(k) ? strings[k] : std::string(); },
                       [this](const std::string& k, const std::string& v) { strings[k] = v; }};
            s.log = [this](const std::string& l) { logs.push_back(l); };
            s.connectPushMessaging = [this](const std::shared_ptr<PushNotificationHandler>& handler) {
                // A missing handler is recorded with different words, so an expected "push
                // connected" also proves that the handler arrived.
                order.push_back(handler ? "push connected" : "push connected without a handler");
            };
            return std::make_unique<AndroidNotificationStrategy>(service, std::move(s));
        };
        if (withQuery) services.settingsQuery = std::make_shared<ServiceNotificationsEnabledQuery>(&service);
        services.dependencyCheck = [this](std::function<void()> done) {
            order.push_back("dependency check");
            if (checkDone) {
                done();
            } else {
                checkWaiting.push_back(std::move(done));
            }
        };
        // Facade and strategy log into the same list, so Logged finds a line from either.
        services.log = [this](const std::string& l) { logs.push_back(l); };
        facade = std::make_unique<QuarnNotifications>(std::move(services));
    }
    // The flag is set first, so a check started from one of the callbacks completes at once. The
    // list is moved out before the loop, so a callback cannot change it during the iteration and a
    // second call does not run the same callbacks again.
    void CompleteCheck() {
        checkDone = true;
        auto waiting = std::move(checkWaiting);
        for (auto& done : waiting) done();
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : logs) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// The channel count shows that the second Initialize did nothing: a second start would have
// registered the default channel again.
TEST(QuarnNotifications, InitializeStartsTheStrategyOnceWithItsChannelAndAPushHandler) {
    NotificationsFacadeRig rig;
    EXPECT_FALSE(rig.facade->IsInitialized());
    rig.facade->Initialize();
    rig.facade->Initialize();
    ASSERT_TRUE(rig.facade->IsInitialized());
    ASSERT_EQ(rig.service.channels.size(), 1u);
    EXPECT_EQ(rig.service.channels[0].id, QuarnNotifications::k_defaultNotificationChannelId);
    EXPECT_EQ(rig.service.channels[0].name, QuarnNotifications::k_defaultNotificationChannelName);
    auto* android = dynamic_cast<AndroidNotificationStrategy*>(rig.facade->Strategy());
    ASSERT_NE(android, nullptr);
    ASSERT_NE(rig.facade->PushHandler(), nullptr);
    // The strategy must hold the very handler the facade exposes, not another one.
    EXPECT_EQ(android->PushHandler(), rig.facade->PushHandler());

    // The importance reaches the service as its number.
    rig.facade->CreateChannel("Races", "Race reminders", Priority::High, "0001");
    ASSERT_EQ(rig.service.channels.size(), 2u);
    EXPECT_EQ(rig.service.channels[1].importance, 4);
    EXPECT_EQ(rig.service.channels[1].id, "0001");
}

// The player's answer and the push connection are independent. Push waits for the check, while the
// answer does not: with the check still running, "answer 1" comes first and "push connected"
// follows when the check ends; with the check done earlier, push connects before the answer.
TEST(QuarnNotifications, AuthorisationConnectsPushOnlyWhenGrantedAndAfterTheDependencyCheck) {
    struct Case {
        const char* what;
        bool systemEnabled;
        PermissionStatus outcome;
        bool checkDoneBefore;
        bool withCallback;
        std::vector<std::string> beforeCheckEnds;  // order up to the check's end
        std::vector<std::string> afterCheckEnds;   // what the check's end adds
    };
    // A refusal starts no dependency check. The system setting outweighs a Denied outcome, and a
    // grant without a callback still connects push messaging.
    const Case cases[] = {
        {"refused", false, PermissionStatus::Denied, false, true, {"answer 0"}, {}},
        {"blocked for the app", false, PermissionStatus::NotificationsBlockedForApp, true, true, {"answer 0"}, {}},
        {"granted, check still running", false, PermissionStatus::Allowed, false, true,
         {"dependency check", "answer 1"}, {"push connected"}},
        {"granted, check done earlier", false, PermissionStatus::Allowed, true, true,
         {"dependency check", "push connected", "answer 1"}, {}},
        {"already allowed in the system", true, PermissionStatus::Denied, true, true,
         {"dependency check", "push connected", "answer 1"}, {}},
        {"no callback", false, PermissionStatus::Allowed, false, false, {"dependency check"}, {"push connected"}},
    };
    for (const Case& c : cases) {
        NotificationsFacadeRig rig;
        rig.checkDone = c.checkDoneBefore;
        rig.service.systemEnabled = c.systemEnabled;
        rig.service.permissionOutcome = c.outcome;
        // Two status reads return RequestPending and the third gives the outcome, so the three
        // updates below are enough to finish the request.
        rig.service.pendingFrames = 2;
        rig.facade->Initialize();
        std::function<void(bool)> callback;
        // Without this the callback stays an empty std::function, which RequestAuthorization has
        // to accept.
        if (c.withCallback) callback = [&rig](bool granted) { rig.order.push_back(std::string("answer ") + (granted ? "1" : "0")); };
        rig.facade->RequestAuthorization(callback);
        EXPECT_TRUE(rig.order.empty()) << c.what;  // the request is pending for two frames
        for (int frame = 0; frame < 3; ++frame) rig.facade->Update();
        EXPECT_EQ(rig.order, c.beforeCheckEnds) << c.what;
        // Where the check was already done or never started, nothing is waiting and this adds
        // nothing to the order.
        rig.CompleteCheck();
        std::vector<std::string> all = c.beforeCheckEnds;
        all.insert(all.end(), c.afterCheckEnds.begin(), c.afterCheckEnds.end());
        EXPECT_EQ(rig.order, all) << c.what;
        EXPECT_EQ(rig.service.permissionRequests, 1) << c.what;
        // Either the system setting or the permission outcome is enough. One of the two log lines
        // must appear and the other must not.
        const bool granted = c.systemEnabled || c.outcome == PermissionStatus::Allowed;
        EXPECT_EQ(rig.Logged("Local and Push Tokens will be enabled"), granted) << c.what;
        EXPECT_EQ(rig.Logged("Authorization not given"), !granted) << c.what;
    }
}

// The done callback given to the dependency check can outlive the facade, so it must not reach the
// facade once that is destroyed.
TEST(QuarnNotifications, TheAnswerOfAFacadeThatIsGoneConnectsNothing) {
    NotificationsFacadeRig rig;
    // With the setting off, the grant has to come from the scripted outcome, which is Allowed by
    // default.
    rig.service.systemEnabled = false;
    // With no pending frames the request is answered inside the call, so no Update is needed
    // before the facade goes.
    rig.service.pendingFrames = 0;
    rig.facade->Initialize();
    std::vector<bool> answers;
    rig.facade->RequestAuthorization([&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    // The check is still waiting here, and its callback runs in the next step without a facade.
    // The order must then hold the check alone, with no push connection.
    rig.facade.reset();
    rig.CompleteCheck();
    EXPECT_EQ(rig.order, (std::vector<std::string>{"dependency check"}));
}

TEST(QuarnNotifications, IsAuthorizedReadsTheSystemSettingEachTime) {
    NotificationsFacadeRig rig;
    rig.facade->Initialize();
    rig.service.systemEnabled = true;
    EXPECT_TRUE(rig.facade->IsAuthorized());
    // A granted request comes first, to show that the answer is not remembered: the setting turned
    // off afterwards still decides.
    rig.facade->RequestAuthorization({});
    rig.facade->Update();
    // The player turns the game's notifications off in the system: no new request needed.
    rig.service.systemEnabled = false;
    EXPECT_FALSE(rig.facade->IsAuthorized());
    // The temporary rig lives to the end of the statement, so the call is valid. Its service has
    // the setting on, and the answer is false all the same.
    EXPECT_FALSE(NotificationsFacadeRig(false).facade->IsAuthorized());  // no settings query: never authorised
    EXPECT_FALSE(DisabledLocalNotificationsEnabledInSystemSettingsQuery().AreLocalNotificationsEnabledInSystemSettings());
    EXPECT_FALSE(ServiceNotificationsEnabledQuery(nullptr).AreLocalNotificationsEnabledInSystemSettings());
}

TEST(QuarnNotifications, DefinitionsAndTheRememberedNames) {
    NotificationsFacadeRig rig;
    rig.facade->Initialize();
    EXPECT_TRUE(rig.facade->GetNotifications().empty());  // a fresh install

    // A definition without a name is dropped before it reaches the service.
    rig.facade->AddLocalNotification(QuarnDefinition{});  // no name: not scheduled
    EXPECT_TRUE(rig.service.posted.empty());

    QuarnDefinition named;
    named.m_notificationName = "A";
    rig.facade->AddLocalNotification(named);
    ASSERT_EQ(rig.service.posted.size(), 1u);
    // References into the service's map: adding entries leaves them valid, but they must not be
    // used after the removal at the end of the test.
    const auto& [id, posted] = *rig.service.posted.begin();
    EXPECT_EQ(posted.channel, "0000");
    EXPECT_EQ(posted.notification.title, "");
    EXPECT_EQ(posted.notification.text, "");
    // The clock stands at 0, so this is the default delay of 300 s.
    EXPECT_EQ(posted.notification.fireTimeSeconds, 300);
    EXPECT_EQ(rig.facade->GetNotifications(), (std::map<std::string, std::string>{{"A", std::to_string(id)}}));

    // Parameters become the payload in order; a repeated or empty key is left out and logged.
    QuarnDefinition withData;
    withData.m_notificationName = "B";
    withData.m_fireSecondsFromNow = 60;
    withData.m_parameters = {{"smallIcon", "icon_s"}, {"kind", "crate"}, {"kind", "race"}, {"", "x"}};
    rig.facade->AddLocalNotification(withData);
    const int32_t second = dynamic_cast<AndroidNotificationStrategy&>(*rig.facade->Strategy()).LastNotificationId();
    // Of the two "kind" entries the first is kept, and the one with an empty key is gone. The
    // smallIcon parameter stays in the payload and also sets the notification's icon.
    EXPECT_EQ(rig.service.posted.at(second).notification.intentData, "smallIcon=icon_s,kind=crate");
    EXPECT_EQ(rig.service.posted.at(second).notification.smallIcon, "icon_s");
    EXPECT_TRUE(rig.Logged("parameter key \"kind\" is empty or repeated"));
    EXPECT_TRUE(rig.Logged("parameter key \"\" is empty or repeated"));

    // A delay given as 64-bit seconds.
    rig.facade->AddLocalNotificationAfterSeconds("C", "T", "B", int64_t{1} << 33, "0000", std::nullopt, 1);
    const int32_t third = dynamic_cast<AndroidNotificationStrategy&>(*rig.facade->Strategy()).LastNotificationId();
    EXPECT_EQ(rig.service.posted.at(third).notification.fireTimeSeconds, static_cast<double>(int64_t{1} << 33));
    EXPECT_EQ(rig.facade->GetNotifications().size(), 3u);
    EXPECT_FALSE(rig.facade->GetIosNotifications().has_value());

    rig.facade->RemoveAllLocalNotifications();
    EXPECT_TRUE(rig.service.posted.empty());
    // Removing the notifications clears the service but not the strategy's own record of names.
    EXPECT_EQ(rig.facade->GetNotifications().size(), 3u);  // the names keep their ids
}

TEST(QuarnNotifications, BeforeInitializeEveryCallIsLoggedAndTheRequestAnswersFalse) {
    NotificationsFacadeRig rig;
    std::vector<bool> answers;
    rig.facade->RequestAuthorization([&](bool granted) { answers.push_back(granted); });
    // An empty callback must be accepted here as well; just one answer is recorded for the two
    // requests.
    rig.facade->RequestAuthorization({});
    QuarnDefinition named;
    named.m_notificationName = "A";
    rig.facade->AddLocalNotification(named);
    // Stepping a facade that has no strategy yet must be harmless.
    rig.facade->Update();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(rig.facade->GetNotifications().empty());
    EXPECT_TRUE(rig.service.posted.empty());
    EXPECT_EQ(rig.service.permissionRequests, 0);
    // The logged line names the call that came too early, so a caller can be traced from the log.
    EXPECT_TRUE(rig.Logged("QuarnNotifications::RequestAuthorization before Initialize"));
    EXPECT_TRUE(rig.Logged("QuarnNotifications::AddLocalNotification before Initialize"));
}

// The facade gets no log function and no settings query. The compared lines therefore come from
// the strategy alone, and IsAuthorized is false although the request is granted.
TEST(EditorNotificationStrategy, EveryCallOnlyLogsAndAuthorisationIsGrantedAtOnce) {
    std::vector<std::string> logs;
    // Declared before the facade, like logs, so both outlive the lambdas that refer to them.
    std::vector<std::string> order;
    QuarnNotifications::Services services;
    services.makeStrategy = [&logs]() -> std::unique_ptr<INotificationsStrategy> {
        return std::make_unique<EditorNotificationStrategy>([&logs](const std::string& l) { logs.push_back(l); });
    };
    services.dependencyCheck = [&order](std::function<void()> done) {
        order.push_back("dependency check");
        done();
    };
    QuarnNotifications facade(std::move(services));
    facade.Initialize();
    EXPECT_EQ(logs, (std::vector<std::string>{"Editor Strategy has been initialized. Pretending to call Authorization and setting Listeners",
                                              "Subscribing to Listeners"}));
    // Cleared so that the full comparison at the end starts with the authorisation request.
    logs.clear();
    facade.RequestAuthorization([&order](bool granted) { order.push_back(granted ? "granted" : "refused"); });
    // Both entries are there without an Update, since this strategy answers inside the call. The
    // push connection leaves no trace because its InitializeFirebase is empty.
    EXPECT_EQ(order, (std::vector<std::string>{"dependency check", "granted"}));
    EXPECT_FALSE(dynamic_cast<EditorNotificationStrategy&>(*facade.Strategy()).PushNotificationToken().empty());

    QuarnDefinition definition;
    definition.m_notificationName = "A";
    definition.m_title = "T";
    definition.m_body = "B";
    facade.AddLocalNotification(definition);
    // The delay is a double but must be logged as 90, without decimals.
    facade.AddLocalNotification("N", "T", "B", 90, "0000", std::nullopt, 1);
    facade.RemoveLocalScheduledNotification("N");
    facade.RemoveLocalDeliveredNotification("N");
    facade.RemoveAllLocalNotifications();
    // This call also produces the last line expected below, because the facade asks the strategy
    // for its Android list.
    EXPECT_TRUE(facade.GetNotifications().empty());
    EXPECT_FALSE(facade.IsAuthorized());  // no notification service on the desktop
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "Notifications Authorization has been given",
                        "Local Notification with extra Data created with the following parameters - Name: A Title: T Description: B Seconds to Show: 300",
                        "Local Notification Scheduled: Name: N Title: T Description: B Seconds to Show: 90",
                        "Pretending to remove the scheduled notification with name: N",
                        "Pretending to remove the delivered notification with name: N",
                        "Pretending to remove All Notifications",
                        "Pretending to Return Android Notifications",
                    }));
}

}  // namespace
}  // namespace pitlune::notifications
