/*
 * Keeps a phone's notification state in memory, so a test can set the outcomes first and read back
 * afterwards what the code under test asked for. Both ways of sending write into one map, which
 * the cancels, the status check and the clock then share; an entry stays in it after delivery
 * until a cancel takes it out. The permission answer does not depend on the clock: a request loads
 * a countdown that status reads use up.
 */
#pragma once
// A local-notification service for the tests on a virtual clock: ids from 1 up, notifications
// due by the clock delivered by Advance (the received callback gets their intent data),
// a system setting and a scripted permission outcome that stays pending for some frames.

#include "platform/social/notifications/ILocalNotificationService.h"

#include <map>
#include <vector>

namespace pitlune::notifications::testing {

class ScriptedLocalNotificationService final : public ILocalNotificationService {
public:
    struct Posted {
        LocalNotification notification;
        std::string channel;
        bool delivered = false;
    };

    // Scripting.
    bool systemEnabled = true;
    PermissionStatus permissionOutcome = PermissionStatus::Allowed;
    int pendingFrames = 0;
    double now = 0;

    // Read back.
    std::vector<NotificationChannel> channels;
    std::map<int32_t, Posted> posted;  // live notifications by id
    std::vector<int32_t> cancelled;
    int permissionRequests = 0;
    int cancelAllCalls = 0;

    // Entries are visited in id order, not by fire time, and a fire time equal to now counts as
    // due. The delivered flag is set before the callback runs, so a status check made from inside
    // it already reads Delivered.
    void Advance(double seconds) {
        now += seconds;
        for (auto& [id, p] : posted) {
            if (!p.delivered && p.notification.fireTimeSeconds <= now) {
                p.delivered = true;
                if (m_received) m_received(p.notification.intentData);
            }
        }
    }

    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    int32_t SendNotification(const LocalNotification& n, const std::string& channel) override {
        posted[m_nextId] = {n, channel, false};
        return m_nextId++;
    }
    // An entry already under this id is replaced and counts as undelivered again; m_nextId does
    // not move.
    void SendNotificationWithExplicitId(const LocalNotification& n, const std::string& channel, int32_t id) override {
        posted[id] = {n, channel, false};
    }
    // The id is recorded even when nothing is posted under it. The cancel-all methods do not add
    // to this list.
    void CancelNotification(int32_t id) override {
        cancelled.push_back(id);
        posted.erase(id);
    }
    void CancelDisplayedNotification(int32_t id) override {
        // The count test comes first because posted[id] would create an empty entry for an unknown
        // id.
        if (posted.count(id) && posted[id].delivered) CancelNotification(id);
    }
    void CancelScheduledNotification(int32_t id) override {
        if (posted.count(id) && !posted[id].delivered) CancelNotification(id);
    }
    NotificationStatus CheckScheduledNotificationStatus(int32_t id) const override {
        const auto found = posted.find(id);
        if (found == posted.end()) return NotificationStatus::Unknown;
        return found->second.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
    }
    void CancelAllDisplayedNotifications() override { std::erase_if(posted, [](const auto& e) { return e.second.delivered; }); }
    void CancelAllScheduledNotifications() override { std::erase_if(posted, [](const auto& e) { return !e.second.delivered; }); }
    void CancelAllNotifications() override {
        ++cancelAllCalls;
        posted.clear();
    }
    void SetNotificationReceivedCallback(std::function<void(const std::optional<std::string>&)> callback) override {
        m_received = std::move(callback);
    }
    void CreatePermissionRequest() override {
        ++permissionRequests;
        m_framesLeft = pendingFrames;
    }
    // Each read uses up one pending frame, hence the mutable counter: with pendingFrames 2, two
    // reads give RequestPending and the third gives permissionOutcome.
    PermissionStatus PermissionRequestStatus() const override {
        if (m_framesLeft > 0) {
            --m_framesLeft;
            return PermissionStatus::RequestPending;
        }
        return permissionOutcome;
    }
    bool AreNotificationsEnabled() const override { return systemEnabled; }
    double LocalNowSeconds() const override { return now; }

private:
    std::function<void(const std::optional<std::string>&)> m_received;
    int32_t m_nextId = 1;
    mutable int m_framesLeft = 0;
};

}  // namespace pitlune::notifications::testing
