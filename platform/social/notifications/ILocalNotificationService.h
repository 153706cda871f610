#pragma once
// Our own layer over the phone's local-notification service: the calls the notification
// strategy makes. No such service exists here; a scripted one on a virtual clock
// (testing/ScriptedLocalNotificationService.h) answers the tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pitlune::notifications {

enum class NotificationStatus : int32_t { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };
enum class PermissionStatus : int32_t {
    NotRequested = 0, Allowed = 1, Denied = 2, DeniedDontAskAgain = 3, RequestPending = 4, NotificationsBlockedForApp = 5,
};
enum class LockScreenVisibility : int32_t { Secret = -1, Private = 0, Public = 1 };

const char* NotificationStatusName(NotificationStatus status);

struct NotificationChannel {
    std::string id, name, description;
    int32_t importance = 3;
    // The settings of every channel the game registers.
    bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct NotificationColour {
    float r = 0, g = 0, b = 0, a = 1;
};

struct LocalNotification {
    std::string title, text;
    double fireTimeSeconds = 0;  // the device's local clock, seconds
    std::optional<std::string> smallIcon, largeIcon, intentData;
    NotificationColour colour;
};

class ILocalNotificationService {
public:
    virtual ~ILocalNotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Returns the id the service gave the notification.
    virtual int32_t SendNotification(const LocalNotification& notification, const std::string& channel) = 0;
    virtual void SendNotificationWithExplicitId(const LocalNotification& notification, const std::string& channel, int32_t id) = 0;
    virtual void CancelNotification(int32_t id) = 0;
    virtual void CancelDisplayedNotification(int32_t id) = 0;
    virtual void CancelScheduledNotification(int32_t id) = 0;
    virtual NotificationStatus CheckScheduledNotificationStatus(int32_t id) const = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void CancelAllNotifications() = 0;
    // The service calls it on the main thread with the intent data (none when it had none).
    virtual void SetNotificationReceivedCallback(std::function<void(const std::optional<std::string>&)> callback) = 0;
    // Starts a permission request (the system may show its dialog); its status is read frame by frame.
    virtual void CreatePermissionRequest() = 0;
    virtual PermissionStatus PermissionRequestStatus() const = 0;
    // The system setting: notifications allowed for the game.
    virtual bool AreNotificationsEnabled() const = 0;
    virtual double LocalNowSeconds() const = 0;
};

}  // namespace pitlune::notifications
