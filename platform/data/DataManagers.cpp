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

void CampaignManager::Init() {
    m_manager.reset();
    m_client.reset();
    if (!m_settings.client.now || !m_settings.manager.gameTime) {
        QZLogUtil::LogWarning("QZCampaignManager", "No game clock given: campaigns are off.");
        return;
    }
    m_client = std::make_unique<marketing::QuarnCampaigns>(m_settings.server, m_settings.dataFolder, m_settings.client);
    m_client->Start();
    m_manager = std::make_unique<marketing::QZCampaignManager>(*m_client, m_settings.manager);
    // Deliveries heard before this start count for the delayed start too.
    for (int32_t i = 0; i < m_firebaseFetchCount; ++i) m_manager->IncrementFirebaseFetchCount();
}

void CampaignManager::IncrementFirebaseFetchCount() {
    ++m_firebaseFetchCount;
    if (m_manager) m_manager->IncrementFirebaseFetchCount();
}

void CampaignManager::Update() {
    if (m_client) m_client->Update();
    if (m_manager) m_manager->Update();
}

void UserDetails::SetId(const std::string& userId) {
    s_userId = userId;
    UserIdUpdated.Invoke(s_userId);
}

InAppMessaging::InAppMessaging(InAppMessagingProvider provider, marketing::InAppMessagingServices services)
    : m_enabled(provider == InAppMessagingProvider::Braze),
      m_manager(static_cast<marketing::InAppMessagingProvider>(provider), std::move(services)) {}

}  // namespace pitlune
