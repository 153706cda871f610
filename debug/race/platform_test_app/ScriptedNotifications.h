#pragma once
// The phone's local-notification service as the test app scripts it: ids from 1 up, each
// notification delivered once the run's clock passes its fire time, the permission granted
// at once, every notification the game posts kept for the run to read back.

#include "platform/social/notifications/ILocalNotificationService.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuarnPlatform {

class ScriptedNotificationService final : public pitlune::notifications::ILocalNotificationService {
public:
    using LocalNotification = pitlune::notifications::LocalNotification;
    struct Posted {
        LocalNotification notification;
        std::string channel;
        bool delivered = false;
    };

    // Moves the clock and delivers what fell due.
    void Advance(double seconds);

    void RegisterChannel(const pitlune::notifications::NotificationChannel&) override {}
    int32_t SendNotification(const LocalNotification& notification, const std::string& channel) override;
    void SendNotificationWithExplicitId(const LocalNotification& notification, const std::string& channel, int32_t id) override;
    void CancelNotification(int32_t id) override { posted.erase(id); }
    void CancelDisplayedNotification(int32_t id) override;
    void CancelScheduledNotification(int32_t id) override;
    pitlune::notifications::NotificationStatus CheckScheduledNotificationStatus(int32_t id) const override;
    void CancelAllDisplayedNotifications() override;
    void CancelAllScheduledNotifications() override;
    void CancelAllNotifications() override { posted.clear(); }
    void SetNotificationReceivedCallback(std::function<void(const std::optional<std::string>&)> callback) override {
        m_received = std::move(callback);
    }
    void CreatePermissionRequest() override { ++permissionRequests; }
    pitlune::notifications::PermissionStatus PermissionRequestStatus() const override {
        return pitlune::notifications::PermissionStatus::Allowed;
    }
    bool AreNotificationsEnabled() const override { return true; }
    double LocalNowSeconds() const override { return m_now; }

    std::map<int32_t, Posted> posted;  // live notifications by id
    int permissionRequests = 0;

private:
    std::function<void(const std::optional<std::string>&)> m_received;
    int32_t m_nextId = 1;
    double m_now = 0.0;
};

}  // namespace QuarnPlatform
