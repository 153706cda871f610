#include "platform/data/DataManagers.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

RemoteConfigManager::RemoteConfigManager(std::shared_ptr<IRemoteConfigImpl> impl)
    : m_impl(impl ? std::move(impl) : std::make_shared<DisabledRemoteConfig>()) {}

void RemoteConfigManager::FetchData(const std::string& environmentId, const std::string& userId, int32_t maxSeriesZeroIndexed) {
    m_lastFetch = m_impl->FetchData(environmentId, userId, RemoteConfigUserAttributes{maxSeriesZeroIndexed});
}

void ABTestManager::Init() {
    m_initialised = true;
    QZLogUtil::Log("ABTestManager", "A/B test manager initialised.");
}

int32_t ABTestManager::GetTestCase(const std::string& testId, int32_t defaultCase) const {
    const auto found = m_cases.find(testId);
    return found == m_cases.end() ? defaultCase : found->second;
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
