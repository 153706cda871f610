#pragma once
// The notifications facade. Game code asks it for the player's authorisation, whether the system
// lets the game post notifications, and to schedule and remove local notifications by name; each
// call goes to the one strategy Initialize installs (the device's over the phone's service, or
// the desktop's, which only logs). A granted authorisation runs the app-services suite's
// dependency check and, when that ends, connects push messaging. Main thread only: the
// authorisation request is stepped by Update, once per frame.
//
// The reminders (NotificationManager) schedule through it, the first-run overlay and the debug
// panel ask for authorisation, and the boot copies IsAuthorized into the save's flag.

#include "platform/social/notifications/INotificationsStrategy.h"
#include "platform/social/notifications/PushNotificationHandler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pitlune::notifications {

class QuarnNotifications {
public:
    static constexpr const char* k_defaultNotificationChannelName = "Quarn Notification Channel";
    static constexpr const char* k_defaultNotificationChannelId = "0000";

    struct Services {
        // The strategy Initialize installs and starts (the device build's over the phone's
        // service; the desktop program's that only logs).
        std::function<std::unique_ptr<INotificationsStrategy>()> makeStrategy;
        // The system setting; without one the game is never authorised.
        std::shared_ptr<ILocalNotificationsEnabledInSystemSettingsQuery> settingsQuery;
        // The app-services suite's dependency check: `done` runs once it has completed, at once
        // when it completed earlier in the process, whatever its outcome. Empty: no check.
        std::function<void(std::function<void()> done)> dependencyCheck;
        std::function<void(const std::string&)> log;
    };

    explicit QuarnNotifications(Services services);
    ~QuarnNotifications();
    QuarnNotifications(const QuarnNotifications&) = delete;
    QuarnNotifications& operator=(const QuarnNotifications&) = delete;

    // Installs and starts the strategy and hands it a push handler. Later calls do nothing.
    void Initialize();
    bool IsInitialized() const { return m_strategy != nullptr; }
    // Steps a running authorisation request.
    void Update();

    // The callback (may be empty) gets the answer; a granted one also connects push messaging
    // after the dependency check. Before Initialize: answered false at once, logged.
    void RequestAuthorization(std::function<void(bool granted)> callback);
    // The system's per-app setting, read now: no earlier request changes it.
    bool IsAuthorized() const;
    void InitializeFirebase();

    void CreateChannel(const std::string& name, const std::string& description, Priority importance, const std::string& id);
    void AddLocalNotification(const QuarnDefinition& definition);
    void AddLocalNotification(const std::string& name, const std::string& title, const std::string& body, double delaySeconds,
                              const std::string& channel, const std::optional<NotificationData>& extraData, int32_t badge);
    // The delay as whole seconds (64 bits).
    void AddLocalNotificationAfterSeconds(const std::string& name, const std::string& title, const std::string& body,
                                          int64_t delaySeconds, const std::string& channel,
                                          const std::optional<NotificationData>& extraData, int32_t badge);
    void RemoveLocalDeliveredNotification(const std::string& name);
    void RemoveLocalScheduledNotification(const std::string& name);
    void RemoveAllLocalDeliveredNotifications();
    void RemoveAllLocalScheduledNotifications();
    void RemoveAllLocalNotifications();

    // Each remembered name with its id in decimal; a new map each call.
    std::map<std::string, std::string> GetNotifications();
    const std::map<std::string, int32_t>* GetAndroidNotifications();
    std::optional<std::map<std::string, std::string>> GetIosNotifications();

    INotificationsStrategy* Strategy() const { return m_strategy.get(); }
    const std::shared_ptr<PushNotificationHandler>& PushHandler() const { return m_pushHandler; }

private:
    // The strategy, or none with a logged line naming the call.
    INotificationsStrategy* Ready(const char* call) const;
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    Services m_services;
    std::unique_ptr<INotificationsStrategy> m_strategy;
    std::shared_ptr<PushNotificationHandler> m_pushHandler;
    // Answers that arrive after the facade is gone reach nobody.
    std::shared_ptr<QuarnNotifications*> m_self;
};

// The desktop program's strategy: no notification service exists, so every call is logged and
// nothing is scheduled; authorisation is granted at once with a placeholder push token.
class EditorNotificationStrategy final : public INotificationsStrategy {
public:
    explicit EditorNotificationStrategy(std::function<void(const std::string&)> log) : m_log(std::move(log)) {}

    void Init() override;
    void SubscribeToListeners() override;
    void RequestAuthorization(std::function<void(bool)> callback) override;
    void Update() override {}
    void InitializeFirebase() override {}
    const std::map<std::string, int32_t>* ReturnAndroidNotificationList() override;
    std::optional<std::map<std::string, std::string>> ReturnIosNotificationList() override;
    void GetNotificationsFromSave() override;
    void CreateChannel(const std::string& name, const std::string& description, int32_t importance, const std::string& id) override;
    void AddLocalNotification(const QuarnDefinition& definition) override;
    void AddLocalNotification(const std::string& name, const std::string& title, const std::string& body, double delaySeconds,
                              const std::string& channel, const std::optional<NotificationData>& extraData, int32_t badge) override;
    void RemoveLocalDeliveredNotification(const std::string& name) override;
    void RemoveLocalScheduledNotification(const std::string& name) override;
    void RemoveAllLocalDeliveredNotifications() override;
    void RemoveAllLocalScheduledNotifications() override;
    void RemoveAllLocalNotifications() override;
    void ProcessReceivedNotifications(const std::optional<std::string>& intentData) override;
    void SetPushNotificationHandler(std::shared_ptr<PushNotificationHandler> handler) override { m_handler = std::move(handler); }
    void OnDestroy() override;

    const std::string& PushNotificationToken() const { return m_pushNotificationToken; }

private:
    void Log(const std::string& line) const {
        if (m_log) m_log(line);
    }
    std::function<void(const std::string&)> m_log;
    std::string m_pushNotificationToken;
    std::shared_ptr<PushNotificationHandler> m_handler;
};

}  // namespace pitlune::notifications
