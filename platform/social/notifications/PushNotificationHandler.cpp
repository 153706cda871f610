/*
 * Stores the latest tokens and message and passes each new one to the enabled handlers. Every
 * report becomes one posted action that stores the value first, then tells the handlers, then
 * logs, so a handler that reads the hub while being told already finds the new value. Handlers are
 * held weakly: enabling one does not keep it alive.
 */
#include "platform/social/notifications/PushNotificationHandler.h"

#include <algorithm>

namespace pitlune::notifications {

// Removing the handler first keeps it in the list once however often it is enabled; enabling again
// moves it to the end.
void PushNotificationHub::Enable(const std::shared_ptr<PushNotificationHandler>& handler) {
    Disable(handler);
    m_liseners.push_back(handler);
}

void PushNotificationHub::Disable(const std::shared_ptr<PushNotificationHandler>& handler) {
    // Entries whose handler has died are swept out here too.
    std::erase_if(m_liseners, [&](const auto& weak) {
        const auto held = weak.lock();
        return !held || held == handler;
    });
}

// With no main-thread poster the action runs at once on the calling thread.
void PushNotificationHub::Post(std::function<void()> action) {
    if (m_services.postToMainThread) m_services.postToMainThread(std::move(action));
    else action();
}

template <typename F>
void PushNotificationHub::Tell(F call) {
    // A copy: a handler may disable itself or another while being told.
    const auto listeners = m_liseners;
    for (const auto& weak : listeners) {
        // The lock keeps the handler alive for the length of its call.
        if (const auto handler = weak.lock()) call(*handler);
    }
}

void PushNotificationHub::ReportDeviceToken(std::string token) {
    Post([this, token = std::move(token)] {
        m_iosDeviceToken = token;
        Tell([&](PushNotificationHandler& h) {
            if (h.OnIOSDeviceTokenReceived) h.OnIOSDeviceTokenReceived(token);
        });
        Log("QuarnNotifications:: Device token updated.");
    });
}

void PushNotificationHub::ReportPushToken(std::string token) {
    Post([this, token = std::move(token)] {
        m_fcmPushNotificationToken = token;
        Tell([&](PushNotificationHandler& h) {
            if (h.OnFCMPushTokenReceived) h.OnFCMPushTokenReceived(token);
        });
        Log("QuarnNotifications:: FCM push token updated.");
    });
}

void PushNotificationHub::ReportMessage(PushMessage message) {
    Post([this, message = std::move(message)] {
        m_fcmPushNotificationMessage = message;
        Tell([&](PushNotificationHandler& h) {
            if (h.OnFCMPushNotificationReceived) h.OnFCMPushNotificationReceived(message);
        });
        Log("QuarnNotifications:: FCM Remote Message Received.");
    });
}

}  // namespace pitlune::notifications
