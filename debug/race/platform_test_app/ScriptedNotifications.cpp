/*
 * Keeps posted notifications in a map by id and turns them from scheduled to delivered as Advance
 * adds seconds to a clock that starts at zero. Sending just stores an entry; the received callback
 * is raised from Advance. A delivered entry stays in the map until it is cancelled or its id is
 * posted again.
 */
#include "debug/race/platform_test_app/ScriptedNotifications.h"

namespace QuarnPlatform {

using pitlune::notifications::NotificationStatus;

void ScriptedNotificationService::Advance(double seconds) {
    m_now += seconds;
    for (auto& [id, entry] : posted) {
        if (entry.delivered || entry.notification.fireTimeSeconds > m_now) continue;
        // Set before the callback, so a status check made from inside it already reads Delivered.
        entry.delivered = true;
        if (m_received) m_received(entry.notification.intentData);
    }
}

int32_t ScriptedNotificationService::SendNotification(const LocalNotification& notification, const std::string& channel) {
    posted[m_nextId] = {notification, channel, false};
    return m_nextId++;
}

void ScriptedNotificationService::SendNotificationWithExplicitId(const LocalNotification& notification, const std::string& channel,
                                                                 int32_t id) {
    posted[id] = {notification, channel, false};
    // Keeps later automatic ids clear of explicit ones: with the next id at 3, explicit id 7 moves
    // it to 8, while explicit id 2 leaves it at 3.
    if (id >= m_nextId) m_nextId = id + 1;
}

void ScriptedNotificationService::CancelDisplayedNotification(int32_t id) {
    if (const auto it = posted.find(id); it != posted.end() && it->second.delivered) posted.erase(it);
}

void ScriptedNotificationService::CancelScheduledNotification(int32_t id) {
    if (const auto it = posted.find(id); it != posted.end() && !it->second.delivered) posted.erase(it);
}

NotificationStatus ScriptedNotificationService::CheckScheduledNotificationStatus(int32_t id) const {
    const auto it = posted.find(id);
    if (it == posted.end()) return NotificationStatus::Unknown;
    return it->second.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

void ScriptedNotificationService::CancelAllDisplayedNotifications() {
    std::erase_if(posted, [](const auto& entry) { return entry.second.delivered; });
}

void ScriptedNotificationService::CancelAllScheduledNotifications() {
    std::erase_if(posted, [](const auto& entry) { return !entry.second.delivered; });
}

}  // namespace QuarnPlatform
