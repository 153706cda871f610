#pragma once
// The support-desk facade: installs the support SDK once, logs the player in, opens its FAQ and
// conversation screens with a configuration built fresh for each (the composition root's
// UpdateMetadata subscriber adds the player's metadata and tags), hands the SDK the push token
// and the push messages marked as its own. Without an SDK nothing reaches one; the desktop
// program's support desk gives it this machine's stand-in (platform/social/Facades.h). Main thread.

#include "platform/social/support/ISupportSdk.h"

#include "base/Event.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::support {

class QuarnSupport {
public:
    enum class ScreenOrientation : int32_t { ORIENTATION_DEFAULT = -1, ORIENTATION_LANDSCAPE = 0, ORIENTATION_PORTRAIT = 1 };

    struct Settings {
        std::string m_sHelpshiftDomain;
        std::string m_sHelpshiftAppId;
        bool m_bEnableHelpshiftPushNotifications = true;
        bool m_bEnableCOPPAMode = false;
        bool m_enableLogging = false;
        ScreenOrientation m_screenOrientation = ScreenOrientation::ORIENTATION_DEFAULT;
        std::optional<std::string> m_notificationIcon;
        std::optional<std::string> m_largeNotificationIcon;
    };

    // What the push handler already holds when the facade is made (it may have arrived first).
    struct PushState {
        std::optional<std::string> pushToken;
        std::optional<std::string> deviceToken;
        std::optional<std::map<std::string, std::string>> pushMessageData;
    };

    struct Services {
        ISupportSdk* sdk = nullptr;  // none: not supported (the desktop program)
        bool android = true;
        std::optional<std::string> userId;
        PushState push;
        std::function<void(const std::string&)> log;
    };

    // The SDK's key for the name of the object that receives its callbacks.
    static constexpr const char* k_callbackObjectKey = "unityGameObject";

    QuarnSupport(Settings settings, Services services);

    using MetadataEvent = base::Event<SupportConfig&, std::vector<std::string>&>;
    MetadataEvent& UpdateMetadata() { return m_updateMetadata; }

    bool IsHelpshiftSupported() const { return m_services.sdk != nullptr; }
    void Login(const std::string& userId, const std::string& name, const std::string& email);
    void SetUserId(const std::string& id);
    void ShowFAQ();
    void ShowFAQSection(const std::string& sectionId);
    void ShowFAQQuestion(const std::string& questionId);
    void ShowConversation();
    void ShowPrefilledConversation(const std::string& text, const std::vector<std::string>* extraTags);

    void OnFCMTokenReceived(const std::string& token);
    void OnDeviceTokenReceived(const std::string& token);
    void OnFCMMessageReceived(const std::map<std::string, std::string>& data);
    const std::string& FCMPushNotificationToken() const { return m_fcmToken; }

    SupportConfig GetInstallConfig(const std::vector<std::string>* extraTags = nullptr);

private:
    void Log(const std::string& message) const;

    Settings m_settings;
    Services m_services;
    MetadataEvent m_updateMetadata;
    std::string m_fcmToken;
};

}  // namespace pitlune::support
