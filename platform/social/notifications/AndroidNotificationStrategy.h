#pragma once
// The notification strategy of a device build: posts local notifications through the phone's
// service and keeps a name-to-id table in the player's preferences, so that a later run of the
// game replaces or removes a notification by name; asks for the permission frame by frame; and
// decodes the payload of a notification that arrives while the game runs.

#include "platform/social/notifications/ILocalNotificationService.h"
#include "platform/social/notifications/INotificationsStrategy.h"
#include "platform/social/notifications/NotificationPayload.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::notifications {

// The preference store the table lives in (the composition root fills it from the player
// preferences, cloud copy preferred).
struct NotificationPrefs {
    std::function<int32_t(const std::string&, int32_t)> getInt;
    std::function<void(const std::string&, int32_t)> setInt;
    std::function<std::string(const std::string&)> getString;
    std::function<void(const std::string&, const std::string&)> setString;
};

class AndroidNotificationStrategy final : public INotificationsStrategy {
public:
    static constexpr const char* m_sAndroidNumLiveNotifsKey = "NumLiveNotifications";
    static constexpr const char* m_androidNotificationNameBaseKey = "LiveNotificationName";
    static constexpr const char* m_androidLiveNotifIDBaseKey = "LiveNotificationID";

    struct Services {
        NotificationPrefs prefs;
        std::function<void(const std::string&)> log;
        // Raised with the decoded payload of a notification received while the game runs.
        std::function<void(const NotificationData&)> notificationReceived;
        // Subscribes the push service's token and message events to the push handler and
        // switches on its token registration (the composition root's push connection).
        std::function<void(const std::shared_ptr<PushNotificationHandler>&)> connectPushMessaging;
    };

    AndroidNotificationStrategy(ILocalNotificationService& service, Services services);
    ~AndroidNotificationStrategy() override;

    void Init() override;
    void SubscribeToListeners() override;
    void OnDestroy() override;
    void CreateChannel(const std::string& name, const std::string& description, int32_t importance, const std::string& id) override;
    void GetNotificationsFromSave() override;
    // Reloads the table from the preferences and returns it.
    const std::map<std::string, int32_t>* ReturnAndroidNotificationList() override;

    void AddLocalNotification(const QuarnDefinition& definition) override;
    void AddLocalNotification(const std::string& name, const std::string& title, const std::string& body, double delaySeconds,
                              const std::string& channel, const std::optional<NotificationData>& extraData,
                              int32_t badge = 0) override;
    void RemoveLocalDeliveredNotification(const std::string& name) override;
    void RemoveLocalScheduledNotification(const std::string& name) override;
    void RemoveAllLocalDeliveredNotifications() override { m_service.CancelAllDisplayedNotifications(); }
    void RemoveAllLocalScheduledNotifications() override { m_service.CancelAllScheduledNotifications(); }
    void RemoveAllLocalNotifications() override { m_service.CancelAllNotifications(); }

    // Starts the permission request; Update steps it each frame and calls back once.
    void RequestAuthorization(std::function<void(bool)> callback) override;
    void Update() override;
    bool AuthorizationPending() const { return m_authorization.has_value(); }

    // Each call connects again (the facade calls it after every granted authorisation).
    void InitializeFirebase() override;
    void SetPushNotificationHandler(std::shared_ptr<PushNotificationHandler> handler) override;
    const std::shared_ptr<PushNotificationHandler>& PushHandler() const { return m_pushHandler; }

    void ProcessReceivedNotifications(const std::optional<std::string>& intentData) override;
    int32_t LastNotificationId() const { return m_quarnNotificationId; }

private:
    struct PendingAuthorization {
        bool has = false;
        std::function<void(bool)> callback;
    };
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }
    int32_t GetInt(const std::string& key, int32_t fallback) const;
    std::string GetString(const std::string& key) const;

    ILocalNotificationService& m_service;
    Services m_services;
    std::map<std::string, int32_t> m_notifications;
    int32_t m_quarnNotificationId = 0;
    std::optional<PendingAuthorization> m_authorization;
    std::shared_ptr<PushNotificationHandler> m_pushHandler;
};

}  // namespace pitlune::notifications
