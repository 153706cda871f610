#pragma once
// Where the push-messaging service's results meet the services that need them (the support
// desk, analytics, the debug panel): the latest registration token, device token and message,
// kept for the process, and the enabled handlers told of each change. The push service reports
// on its own thread; each report is posted to the main thread and stored and told there, in
// arrival order. The tokens are credentials of the device's push channel: never logged.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::notifications {

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

class PushNotificationHub;

// One service's listener; enabled while it lives (or until Disable).
class PushNotificationHandler {
public:
    std::function<void(const std::string&)> OnIOSDeviceTokenReceived;
    std::function<void(const std::string&)> OnFCMPushTokenReceived;
    std::function<void(const PushMessage&)> OnFCMPushNotificationReceived;
};

class PushNotificationHub {
public:
    struct Services {
        // Any thread: hands the action to the main thread (the main-thread executor's Append).
        std::function<void(std::function<void()>)> postToMainThread;
        std::function<void(const std::string&)> log;
    };
    // Lives for the process (the composition root owns it): posted reports refer to it.
    explicit PushNotificationHub(Services services) : m_services(std::move(services)) {}

    // Main thread. The handler is told of changes from now on until Disable.
    void Enable(const std::shared_ptr<PushNotificationHandler>& handler);
    void Disable(const std::shared_ptr<PushNotificationHandler>& handler);

    // Any thread (the push service's callbacks).
    void ReportDeviceToken(std::string token);
    void ReportPushToken(std::string token);
    void ReportMessage(PushMessage message);

    // Main thread.
    bool HasDeviceToken() const { return !m_iosDeviceToken.empty(); }
    bool HasPushToken() const { return !m_fcmPushNotificationToken.empty(); }
    bool HasPushMessage() const { return m_fcmPushNotificationMessage.has_value(); }
    const std::string& IosDeviceToken() const { return m_iosDeviceToken; }
    const std::string& FcmPushNotificationToken() const { return m_fcmPushNotificationToken; }
    const std::optional<PushMessage>& FcmPushNotificationMessage() const { return m_fcmPushNotificationMessage; }

private:
    void Post(std::function<void()> action);
    template <typename F>
    void Tell(F call);
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    Services m_services;
    std::vector<std::weak_ptr<PushNotificationHandler>> m_liseners;
    std::string m_iosDeviceToken;
    std::string m_fcmPushNotificationToken;
    std::optional<PushMessage> m_fcmPushNotificationMessage;
};

}  // namespace pitlune::notifications
