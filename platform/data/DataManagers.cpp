#include "platform/data/DataManagers.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

RemoteConfigManager::RemoteConfigManager(std::shared_ptr<IRemoteConfigImpl> impl)
    : m_impl(impl ? std::move(impl) : std::make_shared<DisabledRemoteConfig>()) {}

void RemoteConfigManager::SetImpl(std::shared_ptr<IRemoteConfigImpl> impl) {
    m_impl = impl ? std::move(impl) : std::make_shared<DisabledRemoteConfig>();
}

void RemoteConfigManager::FetchData(const std::string& environmentId, const std::string& userId, int32_t maxSeriesZeroIndexed) {
    m_lastFetch = m_impl->FetchData(environmentId, userId, RemoteConfigUserAttributes{maxSeriesZeroIndexed});
}

void QZCampaignManager::Init() { ++m_initCount; }

void QZCampaignManager::OnFirebaseRemoteConfigReceived(const std::map<std::string, std::string>&) { ++m_firebaseFetchCount; }

void UserDetails::SetId(const std::string& userId) {
    s_userId = userId;
    UserIdUpdated.Invoke(s_userId);
}

InAppMessagingManager::InAppMessagingManager(InAppMessagingProvider provider, EventRouter&) : m_provider(provider) {
    if (provider == InAppMessagingProvider::Braze) {
        QZLogUtil::Log("InAppMessagingManager", "No marketing-messaging SDK in this build; in-app messages are disabled.");
    }
}

}  // namespace pitlune
