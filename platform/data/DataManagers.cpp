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
    m_userIdWatch = {};
    m_manager.reset();
    m_client.reset();
    if (!m_settings.client.now || !m_settings.manager.gameTime) {
        QZLogUtil::LogWarning("QZCampaignManager", "No game clock given: campaigns are off.");
        return;
    }
    CampaignSettings settings = m_settings;
    if (m_deployment) {
        settings.server = m_deployment->server;
        if (m_deployment->remoteConfig) m_deployment->remoteConfig->Install(settings.client);
    }
    m_client = std::make_unique<marketing::QuarnCampaigns>(settings.server, settings.dataFolder, settings.client);
    m_client->Start();
    if (!UserDetails::UserId().empty()) m_client->SetUserId(UserDetails::UserId());
    m_userIdWatch = UserDetails::UserIdUpdated.Subscribe([client = m_client.get()](const std::string& id) { client->SetUserId(id); });
    m_manager = std::make_unique<marketing::QZCampaignManager>(*m_client, settings.manager);
    // Deliveries heard before this start count for the delayed start too.
    for (int32_t i = 0; i < m_firebaseFetchCount; ++i) m_manager->IncrementFirebaseFetchCount();
    // The suite's remote configuration delivers once per start; the game counts the delivery.
    if (m_deployment && m_deployment->remoteConfig) {
        m_suiteDelivered = std::make_shared<std::atomic<bool>>(false);
        m_deployment->remoteConfig->Fetch([flag = std::weak_ptr<std::atomic<bool>>(m_suiteDelivered)](bool ok) {
            if (auto delivered = flag.lock(); delivered && ok) delivered->store(true);
        });
    }
}

void CampaignManager::IncrementFirebaseFetchCount() {
    ++m_firebaseFetchCount;
    if (m_manager) m_manager->IncrementFirebaseFetchCount();
}

void CampaignManager::Update() {
    if (m_suiteDelivered->exchange(false)) IncrementFirebaseFetchCount();
    if (m_client) m_client->Update();
    if (m_manager) m_manager->Update();
}

void UserDetails::SetId(const std::string& userId) {
    s_userId = userId;
    UserIdUpdated.Invoke(s_userId);
}

InAppMessaging::InAppMessaging(InAppMessagingProvider provider, marketing::InAppMessagingServices services,
                               EventRouter& router)
    : m_enabled(provider == InAppMessagingProvider::Braze),
      m_manager(static_cast<marketing::InAppMessagingProvider>(provider), std::move(services)) {
    m_manager.Initialize(router);
}

}  // namespace pitlune
