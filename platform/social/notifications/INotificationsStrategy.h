#pragma once
// What the notifications facade forwards to: one strategy per process, the device's (over the
// phone's notification service) or the desktop's (which only logs). Also the local notification
// as the game defines it, the channel importance, and the query of the system setting that
// tells whether the game may post notifications.

#include "platform/social/notifications/ILocalNotificationService.h"
#include "platform/social/notifications/NotificationPayload.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::notifications {

class PushNotificationHandler;

// The channel importance; the numbers are the notification service's own.
enum class Priority : int32_t { None = 0, Low = 2, Default = 3, High = 4 };

struct QuarnHashEntryDef {
    std::string Key;
    std::string Value;
};

// One local notification as the game's reminders define it. The name is the key the strategy
// remembers it by: scheduling the same name again replaces the earlier one.
struct QuarnDefinition {
    std::string m_notificationName;
    std::string m_title;
    std::string m_body;
    std::string m_androidChannelId = "0000";
    int32_t m_fireSecondsFromNow = 300;
    int32_t m_badgeNumber = 1;
    std::vector<QuarnHashEntryDef> m_parameters;

    double TriggerTimeSeconds() const { return static_cast<double>(m_fireSecondsFromNow); }
};

class INotificationsStrategy {
public:
    virtual ~INotificationsStrategy() = default;
    // Starts the strategy: the received-notification listener, the default channel, the
    // remembered notifications.
    virtual void Init() = 0;
    // Asks the player for permission; the callback (may be empty) runs once, from Update or at once.
    virtual void RequestAuthorization(std::function<void(bool granted)> callback) = 0;
    // Steps a running authorisation request; the facade calls it every frame.
    virtual void Update() = 0;
    // Connects push messaging (registration token and message events).
    virtual void InitializeFirebase() = 0;
    // The notifications the strategy remembers, name to id; none for a strategy that keeps none.
    virtual const std::map<std::string, int32_t>* ReturnAndroidNotificationList() = 0;
    // The other phone platform's list: none on this one.
    virtual std::optional<std::map<std::string, std::string>> ReturnIosNotificationList() { return std::nullopt; }
    virtual void GetNotificationsFromSave() = 0;
    virtual void CreateChannel(const std::string& name, const std::string& description, int32_t importance, const std::string& id) = 0;
    virtual void AddLocalNotification(const QuarnDefinition& definition) = 0;
    virtual void AddLocalNotification(const std::string& name, const std::string& title, const std::string& body, double delaySeconds,
                                      const std::string& channel, const std::optional<NotificationData>& extraData,
                                      int32_t badge) = 0;
    virtual void RemoveLocalDeliveredNotification(const std::string& name) = 0;
    virtual void RemoveLocalScheduledNotification(const std::string& name) = 0;
    virtual void RemoveAllLocalDeliveredNotifications() = 0;
    virtual void RemoveAllLocalScheduledNotifications() = 0;
    virtual void RemoveAllLocalNotifications() = 0;
    // A notification that arrived while the game runs, by its intent data.
    virtual void ProcessReceivedNotifications(const std::optional<std::string>& intentData) = 0;
    virtual void SetPushNotificationHandler(std::shared_ptr<PushNotificationHandler> handler) = 0;
    virtual void SubscribeToListeners() = 0;
    virtual void OnDestroy() = 0;
};

// Whether the operating system lets the game post notifications (the player's per-app setting).
class ILocalNotificationsEnabledInSystemSettingsQuery {
public:
    virtual ~ILocalNotificationsEnabledInSystemSettingsQuery() = default;
    virtual bool AreLocalNotificationsEnabledInSystemSettings() const = 0;
};

// The device's answer, read from the phone's notification service each time; false without one.
class ServiceNotificationsEnabledQuery final : public ILocalNotificationsEnabledInSystemSettingsQuery {
public:
    explicit ServiceNotificationsEnabledQuery(const ILocalNotificationService* service) : m_service(service) {}
    bool AreLocalNotificationsEnabledInSystemSettings() const override {
        return m_service != nullptr && m_service->AreNotificationsEnabled();
    }

private:
    const ILocalNotificationService* m_service;
};

// For builds without a notification service: never enabled.
class DisabledLocalNotificationsEnabledInSystemSettingsQuery final : public ILocalNotificationsEnabledInSystemSettingsQuery {
public:
    bool AreLocalNotificationsEnabledInSystemSettings() const override { return false; }
};

// The definition's parameters as the payload's extra data, in order. A repeated or empty key
// is left out and logged (the payload could not carry it back).
NotificationData ExtraDataOf(const QuarnDefinition& definition, const std::function<void(const std::string&)>& log);

}  // namespace pitlune::notifications
