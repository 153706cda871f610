/*
 * Puts one facade in front of whichever notification strategy the build supplies, and holds the
 * desktop strategy that only logs. Initialize creates the strategy; until then the forwarding
 * calls log a line and do nothing, and those with a result return an empty one. Permission is the
 * one flow with several steps: the strategy's answer comes back through a callback, a grant leads
 * on to connecting push messaging, and the caller is then told the answer. Those callbacks may
 * outlive the facade, so they reach it through a shared cell that the destructor clears.
 */
#include "platform/social/notifications/QuarnNotifications.h"

#include <cmath>
#include <set>

namespace pitlune::notifications {

namespace {

// Whole seconds without a fraction, others as written by to_string.
std::string SecondsText(double seconds) {
    // Infinities and NaN must not reach the cast, and the bound keeps the number inside the range
    // where a double holds whole numbers exactly. So 90.0 gives "90".
    if (std::isfinite(seconds) && seconds == std::floor(seconds) && std::fabs(seconds) < 9.0e15) {
        return std::to_string(static_cast<int64_t>(seconds));
    }
    // Fractions get six decimals: 1.5 becomes "1.500000".
    return std::to_string(seconds);
}

}  // namespace

// The set is only there to spot repeats; the order comes from the list. Parameters a=1, b=2, a=3
// give a=1, b=2. Keys or values holding "," or "=" pass through here, since DictToString does that
// check when the text is written.
NotificationData ExtraDataOf(const QuarnDefinition& definition, const std::function<void(const std::string&)>& log) {
    NotificationData data;
    std::set<std::string> seen;
    for (const QuarnHashEntryDef& entry : definition.m_parameters) {
        // The empty test comes first, so an empty key never enters the set.
        if (entry.Key.empty() || !seen.insert(entry.Key).second) {
            if (log) {
                log("Notification " + definition.m_notificationName + ": parameter key \"" + entry.Key +
                    "\" is empty or repeated - left out");
            }
            continue;
        }
        data.emplace_back(entry.Key, entry.Value);
    }
    return data;
}

// The cell in m_self holds a plain pointer to this object. Callbacks keep a weak reference to the
// cell, not to the facade, so they do not prolong its life.
QuarnNotifications::QuarnNotifications(Services services)
    : m_services(std::move(services)), m_self(std::make_shared<QuarnNotifications*>(this)) {}

// Clearing the pointer covers a callback that has already locked the cell: it then finds null
// instead of a destroyed facade.
QuarnNotifications::~QuarnNotifications() { *m_self = nullptr; }

void QuarnNotifications::Initialize() {
    // A second call keeps the running strategy. If the earlier call produced none, this one tries
    // again.
    if (m_strategy) return;
    if (!m_services.makeStrategy) {
        Log("QuarnNotifications::Initialize. No notification strategy in this build");
        return;
    }
    m_strategy = m_services.makeStrategy();
    if (!m_strategy) return;
    // The strategy is started before it receives the push handler, which the facade and the
    // strategy then share.
    m_strategy->Init();
    m_pushHandler = std::make_shared<PushNotificationHandler>();
    m_strategy->SetPushNotificationHandler(m_pushHandler);
}

void QuarnNotifications::Update() {
    // Skips Ready on purpose: this runs every frame and would otherwise log every frame before
    // Initialize.
    if (m_strategy) m_strategy->Update();
}

// The common gate of the forwarding calls. The call's name goes into the log line, and a null
// result tells the caller to do nothing.
INotificationsStrategy* QuarnNotifications::Ready(const char* call) const {
    if (!m_strategy) Log(std::string("QuarnNotifications::") + call + " before Initialize - ignored");
    return m_strategy.get();
}

void QuarnNotifications::RequestAuthorization(std::function<void(bool granted)> callback) {
    INotificationsStrategy* strategy = Ready("RequestAuthorization");
    if (strategy == nullptr) {
        // The caller still gets its one answer, a refusal, before this function returns.
        if (callback) callback(false);
        return;
    }
    // The answer may arrive in a later Update, so the lambda takes the weak cell and not the
    // facade itself.
    std::weak_ptr<QuarnNotifications*> self = m_self;
    strategy->RequestAuthorization([self, callback = std::move(callback)](bool granted) {
        const auto alive = self.lock();
        QuarnNotifications* facade = alive ? *alive : nullptr;
        if (facade != nullptr) {
            if (granted) {
                facade->Log("QuarnNotifications::Request Authorization. Local and Push Tokens will be enabled");
                // The dependency check may finish later still, so the cell is looked up afresh
                // when the connection is due.
                auto connect = [self] {
                    const auto now = self.lock();
                    if (now && *now) (*now)->InitializeFirebase();
                };
                if (facade->m_services.dependencyCheck) {
                    facade->m_services.dependencyCheck(connect);
                } else {
                    // With no check supplied, push messaging is connected straight away.
                    connect();
                }
            } else {
                facade->Log("QuarnNotifications::Request Authorization. Authorization not given - Local and Remote Notifications wont work");
            }
        }
        // Outside the facade test, so the caller hears the answer even when the facade is gone. It
        // does not wait for the dependency check, so push messaging may not be connected yet at
        // this point.
        if (callback) callback(granted);
    });
}

// Asks the system setting on each call and does not remember the answer to a permission request,
// so a later change in the settings shows up. It needs no strategy and works before Initialize;
// without a query the answer is false.
bool QuarnNotifications::IsAuthorized() const {
    return m_services.settingsQuery != nullptr && m_services.settingsQuery->AreLocalNotificationsEnabledInSystemSettings();
}

void QuarnNotifications::InitializeFirebase() {
    if (INotificationsStrategy* strategy = Ready("InitializeFirebase")) strategy->InitializeFirebase();
}

void QuarnNotifications::CreateChannel(const std::string& name, const std::string& description, Priority importance,
                                       const std::string& id) {
    // The enum's numbers are already the service's, so the cast is the whole conversion: High goes
    // out as 4.
    if (INotificationsStrategy* strategy = Ready("CreateChannel")) strategy->CreateChannel(name, description, static_cast<int32_t>(importance), id);
}

void QuarnNotifications::AddLocalNotification(const QuarnDefinition& definition) {
    if (INotificationsStrategy* strategy = Ready("AddLocalNotification")) strategy->AddLocalNotification(definition);
}

void QuarnNotifications::AddLocalNotification(const std::string& name, const std::string& title, const std::string& body,
                                              double delaySeconds, const std::string& channel,
                                              const std::optional<NotificationData>& extraData, int32_t badge) {
    if (INotificationsStrategy* strategy = Ready("AddLocalNotification")) {
        strategy->AddLocalNotification(name, title, body, delaySeconds, channel, extraData, badge);
    }
}

void QuarnNotifications::AddLocalNotificationAfterSeconds(const std::string& name, const std::string& title, const std::string& body,
                                                          int64_t delaySeconds, const std::string& channel,
                                                          const std::optional<NotificationData>& extraData, int32_t badge) {
    // Goes through the overload above, so the check for a strategy is made once. Whole seconds
    // convert exactly at this scale: 86400 becomes 86400.0.
    AddLocalNotification(name, title, body, static_cast<double>(delaySeconds), channel, extraData, badge);
}

void QuarnNotifications::RemoveLocalDeliveredNotification(const std::string& name) {
    if (INotificationsStrategy* strategy = Ready("RemoveLocalDeliveredNotification")) strategy->RemoveLocalDeliveredNotification(name);
}

void QuarnNotifications::RemoveLocalScheduledNotification(const std::string& name) {
    if (INotificationsStrategy* strategy = Ready("RemoveLocalScheduledNotification")) strategy->RemoveLocalScheduledNotification(name);
}

void QuarnNotifications::RemoveAllLocalDeliveredNotifications() {
    if (INotificationsStrategy* strategy = Ready("RemoveAllLocalDeliveredNotifications")) strategy->RemoveAllLocalDeliveredNotifications();
}

void QuarnNotifications::RemoveAllLocalScheduledNotifications() {
    if (INotificationsStrategy* strategy = Ready("RemoveAllLocalScheduledNotifications")) strategy->RemoveAllLocalScheduledNotifications();
}

void QuarnNotifications::RemoveAllLocalNotifications() {
    // One call to the strategy, not the two narrower removals in turn, so the strategy decides how
    // both kinds are cleared.
    if (INotificationsStrategy* strategy = Ready("RemoveAllLocalNotifications")) strategy->RemoveAllLocalNotifications();
}

// Builds a copy with the ids as text, so an entry "crate" with id 7 becomes "crate" with "7". The
// map is empty both when there is no strategy and when the strategy keeps no list.
std::map<std::string, std::string> QuarnNotifications::GetNotifications() {
    std::map<std::string, std::string> names;
    if (const std::map<std::string, int32_t>* list = GetAndroidNotifications()) {
        for (const auto& [name, id] : *list) names.emplace(name, std::to_string(id));
    }
    return names;
}

// Hands out the strategy's own list, not a copy, so the pointer must not be kept beyond the
// strategy's life. Null means either no strategy or a strategy without a list.
const std::map<std::string, int32_t>* QuarnNotifications::GetAndroidNotifications() {
    INotificationsStrategy* strategy = Ready("GetAndroidNotifications");
    return strategy != nullptr ? strategy->ReturnAndroidNotificationList() : nullptr;
}

std::optional<std::map<std::string, std::string>> QuarnNotifications::GetIosNotifications() {
    INotificationsStrategy* strategy = Ready("GetIosNotifications");
    return strategy != nullptr ? strategy->ReturnIosNotificationList() : std::nullopt;
}

// The desktop's strategy.

void EditorNotificationStrategy::Init() {
    Log("Editor Strategy has been initialized. Pretending to call Authorization and setting Listeners");
    SubscribeToListeners();
}

void EditorNotificationStrategy::SubscribeToListeners() { Log("Subscribing to Listeners"); }

void EditorNotificationStrategy::RequestAuthorization(std::function<void(bool)> callback) {
    Log("Notifications Authorization has been given");
    // Set before the callback, so code run by the callback already finds a token.
    m_pushNotificationToken = "EDITOR";
    // Answers within the call, leaving nothing for Update to finish. Through the facade this grant
    // leads on to the push connection just as on a device.
    if (callback) callback(true);
}

const std::map<std::string, int32_t>* EditorNotificationStrategy::ReturnAndroidNotificationList() {
    Log("Pretending to Return Android Notifications");
    // Null makes the facade's GetNotifications return an empty map on the desktop.
    return nullptr;
}

std::optional<std::map<std::string, std::string>> EditorNotificationStrategy::ReturnIosNotificationList() {
    Log("Pretending to Return IOS Notifications");
    return std::nullopt;
}

void EditorNotificationStrategy::GetNotificationsFromSave() { Log("Pretending to return notifications from your save file"); }

void EditorNotificationStrategy::CreateChannel(const std::string&, const std::string&, int32_t, const std::string&) {
    Log("Pretending to Create an Android Channel");
}

void EditorNotificationStrategy::AddLocalNotification(const QuarnDefinition& d) {
    // The delay is an integer here and needs no SecondsText. Channel, badge and parameters are not
    // logged.
    Log("Local Notification with extra Data created with the following parameters - Name: " + d.m_notificationName +
        " Title: " + d.m_title + " Description: " + d.m_body + " Seconds to Show: " + std::to_string(d.m_fireSecondsFromNow));
}

void EditorNotificationStrategy::AddLocalNotification(const std::string& name, const std::string& title, const std::string& body,
                                                      double delaySeconds, const std::string&, const std::optional<NotificationData>&,
                                                      int32_t) {
    // SecondsText makes a whole delay read the same as in the overload above: 300.0 is logged as
    // "300".
    Log("Local Notification Scheduled: Name: " + name + " Title: " + title + " Description: " + body +
        " Seconds to Show: " + SecondsText(delaySeconds));
}

void EditorNotificationStrategy::RemoveLocalDeliveredNotification(const std::string& name) {
    // Adding only logged a line, so there is no entry to look up and any name is accepted.
    Log("Pretending to remove the delivered notification with name: " + name);
}

void EditorNotificationStrategy::RemoveLocalScheduledNotification(const std::string& name) {
    Log("Pretending to remove the scheduled notification with name: " + name);
}

void EditorNotificationStrategy::RemoveAllLocalDeliveredNotifications() { Log("Pretending to remove All Delivered Notifications"); }

void EditorNotificationStrategy::RemoveAllLocalScheduledNotifications() { Log("Pretending to remove All Scheduled Notifications"); }

void EditorNotificationStrategy::RemoveAllLocalNotifications() { Log("Pretending to remove All Notifications"); }

void EditorNotificationStrategy::ProcessReceivedNotifications(const std::optional<std::string>&) {
    // The intent data is ignored here, not decoded.
    Log("Processing Received Notifications");
}

void EditorNotificationStrategy::OnDestroy() { Log("EditNotificationsStrategy was destroyed :("); }

}  // namespace pitlune::notifications
