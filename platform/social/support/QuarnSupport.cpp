/*
 * Connects the game to the support SDK: it installs it, identifies the user, opens help pages and
 * conversations, and forwards push tokens and messages. Each screen call builds a fresh
 * configuration through GetInstallConfig, so current settings and handler metadata are used each
 * time. Without an SDK these calls do nothing beyond logging and keeping the FCM token.
 */
#include "platform/social/support/QuarnSupport.h"

namespace pitlune::support {

QuarnSupport::QuarnSupport(Settings settings, Services services) : m_settings(std::move(settings)), m_services(std::move(services)) {
    // Install comes before the login and the push replay below, which both call into the SDK.
    if (m_services.sdk) m_services.sdk->Install(m_settings.m_sHelpshiftAppId, m_settings.m_sHelpshiftDomain, GetInstallConfig());
    if (m_services.userId && !m_services.userId->empty()) SetUserId(*m_services.userId);
    Log("Creating push listeners");
    // A facade made after the push handler heard from the push service catches up.
    const PushState push = std::move(m_services.push);
    // Tokens are replayed before the message, so the SDK has them registered when it handles the
    // notification.
    if (push.pushToken) OnFCMTokenReceived(*push.pushToken);
    if (push.deviceToken) OnDeviceTokenReceived(*push.deviceToken);
    if (push.pushMessageData) OnFCMMessageReceived(*push.pushMessageData);
    Log("Push listeners created");
}

void QuarnSupport::Log(const std::string& message) const {
    if (m_settings.m_enableLogging && m_services.log) m_services.log("QuarnSupport " + message);
}

// Sends all three fields even when name or email is empty, whereas SetUserId sends the id alone.
void QuarnSupport::Login(const std::string& userId, const std::string& name, const std::string& email) {
    if (m_services.sdk) m_services.sdk->Login({{"userId", userId}, {"userEmail", email}, {"userName", name}});
}

void QuarnSupport::SetUserId(const std::string& id) {
    Log("Setting support user id " + id);
    if (m_services.sdk) m_services.sdk->Login({{"userId", id}});
}

void QuarnSupport::ShowFAQ() {
    if (m_services.sdk) m_services.sdk->ShowFAQs(GetInstallConfig());
}

void QuarnSupport::ShowFAQSection(const std::string& sectionId) {
    if (m_services.sdk) m_services.sdk->ShowFAQSection(sectionId, GetInstallConfig());
}

void QuarnSupport::ShowFAQQuestion(const std::string& questionId) {
    if (m_services.sdk) m_services.sdk->ShowSingleFAQ(questionId, GetInstallConfig());
}

void QuarnSupport::ShowConversation() {
    if (m_services.sdk) m_services.sdk->ShowConversation(GetInstallConfig());
}

// The prefilled text goes into this call's own configuration, so it does not carry over to a later
// ShowConversation. A null extraTags adds no tags.
void QuarnSupport::ShowPrefilledConversation(const std::string& text, const std::vector<std::string>* extraTags) {
    if (!m_services.sdk) return;
    SupportConfig config = GetInstallConfig(extraTags);
    config["conversationPrefillText"] = text;
    m_services.sdk->ShowConversation(config);
}

void QuarnSupport::OnFCMTokenReceived(const std::string& token) {
    Log("Push token received, passing it to the support SDK");  // never the token itself
    m_fcmToken = token;
    if (m_services.sdk) m_services.sdk->RegisterPushToken(token);
}

// Uses the same SDK call as the FCM token but leaves m_fcmToken unchanged.
void QuarnSupport::OnDeviceTokenReceived(const std::string& token) {
    Log("Device token received, passing it to the support SDK");
    if (m_services.sdk) m_services.sdk->RegisterPushToken(token);
}

void QuarnSupport::OnFCMMessageReceived(const std::map<std::string, std::string>& data) {
    Log("Push message received, examining it");
    const auto origin = data.find("origin");
    // The match is exact, case included; messages from other origins, or with none, are dropped
    // here.
    if (origin == data.end() || origin->second != "helpshift") return;
    Log("Push message passed to the support SDK");
    SupportConfig copy = SupportConfig::object();
    for (const auto& [key, value] : data) copy[key] = value;
    if (m_services.sdk) m_services.sdk->HandlePushNotification(copy);
}

SupportConfig QuarnSupport::GetInstallConfig(const std::vector<std::string>* extraTags) {
    auto yesNo = [](bool on) { return on ? "yes" : "no"; };
    SupportConfig config = SupportConfig::object();
    config[k_callbackObjectKey] = "QuarnSupport";
    config["screenOrientation"] = static_cast<int32_t>(m_settings.m_screenOrientation);
    config["disableEntryExitAnimations"] = "no";
    config["enableInboxPolling"] = "no";
    config["enableInAppNotification"] = yesNo(m_settings.m_bEnableHelpshiftPushNotifications);
    config["enableDefaultFallbackLanguage"] = "yes";
    config["enableLogging"] = yesNo(m_settings.m_enableLogging);
    // Both keys are left out entirely when the mode is off, rather than sent with the opposite
    // value.
    if (m_settings.m_bEnableCOPPAMode) {
        config["fullPrivacy"] = "yes";
        config["enableContactUs"] = "no";
    }
    // Icons are sent only on Android, and an unset or empty name leaves the key out.
    if (m_services.android && m_settings.m_notificationIcon && !m_settings.m_notificationIcon->empty()) {
        config["notificationIcon"] = *m_settings.m_notificationIcon;
    }
    if (m_services.android && m_settings.m_largeNotificationIcon && !m_settings.m_largeNotificationIcon->empty()) {
        config["largeNotificationIcon"] = *m_settings.m_largeNotificationIcon;
    }
    SupportConfig metadata = SupportConfig::object();
    std::vector<std::string> tags;
    // Handlers receive the metadata and tags on every build, so they run again for each screen
    // opened and should be cheap to repeat.
    if (m_updateMetadata.HasHandlers()) m_updateMetadata.Invoke(metadata, tags);
    // Extra tags follow the handlers' tags and duplicates stay: "a" plus "a", "b" gives "a", "a",
    // "b".
    if (extraTags) tags.insert(tags.end(), extraTags->begin(), extraTags->end());
    if (!tags.empty()) config["tags"] = tags;
    if (!metadata.empty()) config["customMetadata"] = metadata;
    return config;
}

}  // namespace pitlune::support
