/*
 * Builds the services the notifications facade and the support desk run on, and carries the game's
 * support metadata into each screen's configuration.
 */
#include "platform/social/Facades.h"

#include "app/core/QuarnCore.h"

namespace pitlune {

namespace {

// The desktop's answer to "may the game post notifications": the facade object's flag.
class DesktopNotificationSetting final : public notifications::ILocalNotificationsEnabledInSystemSettingsQuery {
public:
    explicit DesktopNotificationSetting(const bool& allowed) : m_allowed(allowed) {}
    bool AreLocalNotificationsEnabledInSystemSettings() const override { return m_allowed; }

private:
    // A reference, not a copy, so a later change of the facade's flag shows in the next query. The
    // flag has to outlive this object.
    const bool& m_allowed;
};

notifications::QuarnNotifications::Services DesktopNotifications(const bool& allowed) {
    notifications::QuarnNotifications::Services services;
    auto log = [](const std::string& line) { QuarnCore::Log(line); };
    services.makeStrategy = [log]() -> std::unique_ptr<notifications::INotificationsStrategy> {
        return std::make_unique<notifications::EditorNotificationStrategy>(log);
    };
    services.settingsQuery = std::make_shared<DesktopNotificationSetting>(allowed);
    services.log = log;
    return services;
}

}  // namespace

QuarnNotifications::QuarnNotifications() : m_facade(DesktopNotifications(authorized)) {}

support::QuarnSupport::Services SupportDesk::WithSdk(support::QuarnSupport::Services services, DesktopSupportSdk& standIn) {
    if (services.sdk == nullptr) services.sdk = &standIn;
    return services;
}

// The null test has to run before services is moved from; the declaration order of m_usesStandIn
// and m_desk ensures it.
SupportDesk::SupportDesk(support::QuarnSupport::Settings settings, support::QuarnSupport::Services services)
    : m_usesStandIn(services.sdk == nullptr), m_desk(std::move(settings), WithSdk(std::move(services), m_standIn)) {
    m_forward = m_desk.UpdateMetadata().Subscribe([this](support::SupportConfig& metadata, std::vector<std::string>& tags) {
        if (!m_updateMetadata.HasHandlers()) return;
        Metadata table;
        m_updateMetadata.Invoke(table, tags);
        // Tags reach the subscribers directly, while table entries are copied over and replace
        // values under the same key.
        for (const auto& [key, value] : table) metadata[key] = value;
    });
}

}  // namespace pitlune
