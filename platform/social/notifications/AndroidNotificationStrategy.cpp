/*
 * Links notification names to platform ids in a map, so that callers can replace or cancel by name
 * while the service works by id. Init fills the map from the preferences and has to run before the
 * first add, otherwise a name saved by an earlier run is taken for a new one. Adding a new name
 * extends both the map and the saved slots; cancelling leaves both as they are. A permission
 * request sits in a single pending slot that Update polls until the service has an answer, and
 * incoming payloads travel from the service callback through the decoder to the
 * notificationReceived hook.
 */
#include "platform/social/notifications/AndroidNotificationStrategy.h"

namespace pitlune::notifications {

const char* NotificationStatusName(NotificationStatus status) {
    switch (status) {
        case NotificationStatus::Unavailable: return "Unavailable";
        case NotificationStatus::Unknown: return "Unknown";
        case NotificationStatus::Scheduled: return "Scheduled";
        case NotificationStatus::Delivered: return "Delivered";
    }
    // Catches a value that has no case above, so the result is a printable string for the callers
    // that append it to a log line.
    return "Unknown";
}

// The service is kept by reference and has to outlive this object, because the destructor still
// calls it.
AndroidNotificationStrategy::AndroidNotificationStrategy(ILocalNotificationService& service, Services services)
    : m_service(service), m_services(std::move(services)) {}

// The registered callback captures this, so it has to be cleared before the object goes away;
// otherwise a late notification would call into freed memory.
AndroidNotificationStrategy::~AndroidNotificationStrategy() { m_service.SetNotificationReceivedCallback({}); }

// Calling an empty std::function throws, so a store without a getter yields the fallback instead.
// For the saved count that means 0 and thus an empty table.
int32_t AndroidNotificationStrategy::GetInt(const std::string& key, int32_t fallback) const {
    return m_services.prefs.getInt ? m_services.prefs.getInt(key, fallback) : fallback;
}

std::string AndroidNotificationStrategy::GetString(const std::string& key) const {
    return m_services.prefs.getString ? m_services.prefs.getString(key) : std::string();
}

// Listening starts before the table is loaded, and the channel is registered before a notification
// can name it, since Android does not show a notification posted to a channel it does not know.
void AndroidNotificationStrategy::Init() {
    SubscribeToListeners();
    CreateChannel("Quarn Notification Channel", "Generic Notifications", 3, "0000");
    GetNotificationsFromSave();
}

void AndroidNotificationStrategy::SubscribeToListeners() {
    m_service.SetNotificationReceivedCallback([this](const std::optional<std::string>& data) { ProcessReceivedNotifications(data); });
}

void AndroidNotificationStrategy::OnDestroy() { m_service.SetNotificationReceivedCallback({}); }

// Passes on the handler stored at this moment, which is null until SetPushNotificationHandler has
// run, so assign the handler first.
void AndroidNotificationStrategy::InitializeFirebase() {
    if (m_services.connectPushMessaging) m_services.connectPushMessaging(m_pushHandler);
}

void AndroidNotificationStrategy::SetPushNotificationHandler(std::shared_ptr<PushNotificationHandler> handler) {
    m_pushHandler = std::move(handler);
    Log(std::string("QuarnNotifications:: Assign Push Handler. Push Notification Handler assigned - ") +
        (m_pushHandler ? "PushNotificationHandler" : "null"));
}

// Unpacks the definition into the long overload, which does the actual scheduling. The trigger
// time is passed as a delay in seconds from now, not as a clock time.
void AndroidNotificationStrategy::AddLocalNotification(const QuarnDefinition& definition) {
    AddLocalNotification(definition.m_notificationName, definition.m_title, definition.m_body, definition.TriggerTimeSeconds(),
                         definition.m_androidChannelId, ExtraDataOf(definition, m_services.log), definition.m_badgeNumber);
}

void AndroidNotificationStrategy::CreateChannel(const std::string& name, const std::string& description, int32_t importance,
                                                const std::string& id) {
    NotificationChannel channel;
    channel.id = id;
    channel.name = name;
    channel.description = description;
    channel.importance = importance;
    m_service.RegisterChannel(channel);
    Log("Channel Made: " + name);
}

// Rebuilds the map from numbered slots: with a count of 2 it reads LiveNotificationName0 and
// LiveNotificationID0, then the pair ending in 1. A count of zero or less leaves the map empty.
// Entries that exist only in memory are lost by the reload.
void AndroidNotificationStrategy::GetNotificationsFromSave() {
    m_notifications.clear();
    const int32_t count = GetInt(m_sAndroidNumLiveNotifsKey, 0);
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = GetString(m_androidNotificationNameBaseKey + std::to_string(i));
        const int32_t id = GetInt(m_androidLiveNotifIDBaseKey + std::to_string(i), -1);
        Log("Notification with Name: " + name + " and ID of: " + std::to_string(id) +
            " was found in the save data and added to the dictionary");
        if (!name.empty()) m_notifications.emplace(name, id);  // the first entry of a name wins
    }
}

// The pointer refers to the member map and lives as long as this object, but each reload replaces
// the elements, so do not keep iterators or element references across calls.
const std::map<std::string, int32_t>* AndroidNotificationStrategy::ReturnAndroidNotificationList() {
    GetNotificationsFromSave();
    return &m_notifications;
}

void AndroidNotificationStrategy::AddLocalNotification(const std::string& name, const std::string& title, const std::string& body,
                                                       double delaySeconds, const std::string& channel,
                                                       const std::optional<NotificationData>& extraData, int32_t) {
    Log("AddLocalNotification " + name + " on channel " + channel);
    // The saved count is also the index of the next free slot, used below if the name turns out to
    // be new.
    const int32_t count = GetInt(m_sAndroidNumLiveNotifsKey, 0);
    // The name is the key of the table, and the loader skips empty names, so a notification
    // without one could not be found again.
    if (name.empty()) {
        Log("Name is empty or null - Notification not scheduled - Exit");
        return;
    }
    LocalNotification notification;
    notification.title = title;
    notification.text = body;
    // The service takes an absolute local time, so the relative delay is added to its own clock: a
    // local time of 1000 and a delay of 60 give 1060.
    notification.fireTimeSeconds = m_service.LocalNowSeconds() + delaySeconds;
    // Declared outside the block because the closing log line prints it; it stays empty when there
    // is no extra data.
    std::string payload;
    if (extraData) {
        // The icon entries are copied into their own fields and also remain in the payload, which
        // encodes the whole dictionary.
        if (const std::string* icon = FindValue(*extraData, "smallIcon")) notification.smallIcon = *icon;
        if (const std::string* icon = FindValue(*extraData, "largeIcon")) notification.largeIcon = *icon;
        payload = DictToString(*extraData, m_services.log);
        notification.intentData = payload;
    }
    const auto known = m_notifications.find(name);
    if (known != m_notifications.end()) {
        const int32_t id = known->second;
        Log("Notification of name " + name + " already exists. Cancelling existing notification with ID " + std::to_string(id));
        // The old notification is cancelled and the new one takes over its id, so neither the map
        // nor the saved slots need a change.
        m_service.CancelNotification(id);
        m_service.SendNotificationWithExplicitId(notification, channel, id);
        m_quarnNotificationId = id;
    } else {
        Log("Notification of name " + name + " does not exist. Adding to Dictionary");
        const int32_t id = m_service.SendNotification(notification, channel);
        m_notifications.emplace(name, id);
        // The count is written last, so it covers a slot only once its id and name are set. With a
        // saved count of 2 this writes LiveNotificationID2, LiveNotificationName2 and then a count
        // of 3. Without both setters the entry lives in memory only.
        if (m_services.prefs.setInt && m_services.prefs.setString) {
            m_services.prefs.setInt(m_androidLiveNotifIDBaseKey + std::to_string(count), id);
            m_services.prefs.setString(m_androidNotificationNameBaseKey + std::to_string(count), name);
            m_services.prefs.setInt(m_sAndroidNumLiveNotifsKey, count + 1);
        }
        m_quarnNotificationId = id;
    }
    Log("QuarnNotifications: Scheduled local notification: " + title + " : " + body + " in " + std::to_string(delaySeconds) +
        " seconds. EXTRADATA: " + payload);
}

void AndroidNotificationStrategy::RemoveLocalDeliveredNotification(const std::string& name) {
    const auto known = m_notifications.find(name);
    if (known == m_notifications.end()) {
        Log("Delivered Notification of this name does not exist");
        return;
    }
    m_service.CancelDisplayedNotification(known->second);
    // The status is queried after the cancel and serves the log only. The name keeps its entry, so
    // adding it again reuses the same id.
    Log(std::string("Status of removed delivered location is: ") +
        NotificationStatusName(m_service.CheckScheduledNotificationStatus(known->second)));
}

void AndroidNotificationStrategy::RemoveLocalScheduledNotification(const std::string& name) {
    const auto known = m_notifications.find(name);
    if (known == m_notifications.end()) {
        Log("Scheduled Notification of this name does not exist in this sessions dictionary");
        return;
    }
    m_service.CancelScheduledNotification(known->second);
    Log(std::string("Status of removed scheduled notification is: ") +
        NotificationStatusName(m_service.CheckScheduledNotificationStatus(known->second)));
}

// Ends with a call to Update, so if the service already has an answer the callback runs before
// this method returns. Otherwise later Update calls finish the request.
void AndroidNotificationStrategy::RequestAuthorization(std::function<void(bool)> callback) {
    const bool has = m_service.AreNotificationsEnabled();
    Log(std::string("QuarnNotifications::RequestAuthorization Has notifications permissions? ") + (has ? "True" : "False"));
    m_service.CreatePermissionRequest();
    m_authorization = PendingAuthorization{has, std::move(callback)};
    Update();
}

void AndroidNotificationStrategy::Update() {
    if (!m_authorization) return;
    const PermissionStatus status = m_service.PermissionRequestStatus();
    if (status == PermissionStatus::RequestPending) return;
    // The request is moved out and the slot emptied before the callback runs, so a callback that
    // asks for authorization again stores a fresh request that is not wiped afterwards.
    PendingAuthorization done = std::move(*m_authorization);
    m_authorization.reset();
    const std::string prefix = "QuarnNotifications::RequestAuthorization. ";
    // A permission that was already held when the request began is reported as true whatever the
    // status says; otherwise only Allowed turns the result to true.
    if (!done.has) {
        switch (status) {
            case PermissionStatus::Allowed:
                Log(prefix + "Notifications Permission granted by the user, enabling push token request.");
                done.has = true;
                break;
            case PermissionStatus::Denied:
                Log(prefix + "Notifications Permissions were Denied. Local and Push Notifications will not function");
                break;
            case PermissionStatus::DeniedDontAskAgain: Log(prefix + "Notifications Denied with dont ask again enabled"); break;
            case PermissionStatus::NotificationsBlockedForApp: Log(prefix + "Notifications have been blocked for the application"); break;
            case PermissionStatus::NotRequested:
                Log(prefix + "Notification Permissions were not requested. This may be because they were accepted or denied in the past. hasNotificationPermission = False");
                break;
            default: Log(prefix + "Default switch case reached. Somethings gone wrong"); break;
        }
    }
    if (done.callback) done.callback(done.has);
}

// A notification without a payload has nothing to decode and is dropped without raising the hook.
void AndroidNotificationStrategy::ProcessReceivedNotifications(const std::optional<std::string>& intentData) {
    if (!intentData || intentData->empty()) return;
    Log("QuarnNotifications: Local notification was received: " + *intentData);
    const NotificationData data = StringToDict(*intentData, m_services.log);
    if (m_services.notificationReceived) m_services.notificationReceived(data);
}

}  // namespace pitlune::notifications
