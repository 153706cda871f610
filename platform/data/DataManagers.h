#pragma once
// The platform data managers the boot uses: the remote configuration over its service
// implementation, the campaign manager, the user details component and the in-app messaging
// manager (the A/B tests are in ABTestManager.h); the campaigns and in-app messages are those of
// platform/data/marketing.

#include "platform/data/IPlatformDataServices.h"

#include "base/Event.h"
#include "engine/Component.h"
#include "platform/data/marketing/InAppMessaging.h"
#include "platform/data/marketing/QZCampaignManager.h"
#include "platform/data/marketing/SuiteRemoteConfig.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class RemoteConfigManager final : public IRemoteConfigManager {
public:
    // The service behind it; the disabled one when none is given, complete from the start.
    explicit RemoteConfigManager(std::shared_ptr<IRemoteConfigImpl> impl = nullptr);

    int AddOnDataFetchedCallback(DataFetchedCallback callback) override { return m_impl->AddOnDataFetchedCallback(std::move(callback)); }
    void RemoveOnDataFetchedCallback(int handle) override { m_impl->RemoveOnDataFetchedCallback(handle); }
    void FetchData(const std::string& environmentId, const std::string& userId, int32_t maxSeriesZeroIndexed) override;
    bool IsFetchComplete() const override { return m_impl->IsFetchComplete(); }
    RemoteConfigData FetchedData() const override { return m_impl->FetchedData(); }
    // The fetch operation last started (none before the first FetchData).
    const std::shared_ptr<kiln::AsyncOperation>& LastFetch() const { return m_lastFetch; }
    // Replaces the client in use; none gives the disabled one.
    void SetImpl(std::shared_ptr<IRemoteConfigImpl> impl);

private:
    std::shared_ptr<IRemoteConfigImpl> m_impl;
    std::shared_ptr<kiln::AsyncOperation> m_lastFetch;
};

// The game's campaigns behind row 32: `marketing::QZCampaignManager` over the campaigns client.
// The program gives the deployment (the service's origin and credential, the suite's remote
// configuration) and the game's wiring gives the services (Configure), both before the game
// wakes; row 32's wiring (Init) then makes the client and the manager afresh, and Update steps
// both once a frame. Without a game clock the campaigns stay off (logged); without a
// deployment the remote configuration has no values, so no campaign is asked for.
struct CampaignSettings {
    marketing::ServerSettings server;
    std::filesystem::path dataFolder;
    marketing::QuarnCampaignsServices client;
    marketing::QZCampaignManagerServices manager;
};

struct CampaignDeployment {
    // The origins and the Basic credential (settings; the credential reaches no log).
    marketing::ServerSettings server;
    // The suite's remote configuration ("QPCampaign" keys); none: the services' own.
    std::shared_ptr<marketing::ScriptedSuiteRemoteConfig> remoteConfig;
};

class CampaignManager final : public IQZCampaignManager {
public:
    void Configure(CampaignSettings settings) { m_settings = std::move(settings); }
    void Deploy(CampaignDeployment deployment) { m_deployment = std::move(deployment); }
    void Init() override;
    int32_t FirebaseFetchCount() const override { return m_firebaseFetchCount; }
    void IncrementFirebaseFetchCount() override;
    void Update();
    // None before Init and when the campaigns are off.
    marketing::QuarnCampaigns* Client() { return m_client.get(); }
    marketing::QZCampaignManager* Manager() { return m_manager.get(); }

private:
    CampaignSettings m_settings;
    std::optional<CampaignDeployment> m_deployment;
    // The manager holds the client by reference: made after it, gone before it.
    std::unique_ptr<marketing::QuarnCampaigns> m_client;
    std::unique_ptr<marketing::QZCampaignManager> m_manager;
    // The client hears the player's id from the user details (SetUserId) as it arrives.
    base::ScopedEventHandle m_userIdWatch;
    // Raised on the suite's worker when its first fetch of this start completed; the frame
    // counts the delivery.
    std::shared_ptr<std::atomic<bool>> m_suiteDelivered = std::make_shared<std::atomic<bool>>(false);
    int32_t m_firebaseFetchCount = 0;
};

// The user details component, added to the game object: the static user id and its listeners.
class UserDetails : public kiln::Component, public IUserDetails {
public:
    void SetId(const std::string& userId) override;
    static const std::string& UserId() { return s_userId; }
    static inline base::Event<const std::string&> UserIdUpdated;

private:
    static inline std::string s_userId;
};

// The in-app messages behind the boot's interface: `marketing::InAppMessagingManager`, enabled
// for the marketing-messaging provider. Its services (the SDK's display, the screens' facts)
// are the program's; each may stay empty.
class InAppMessaging final : public IInAppMessagingManager {
public:
    // Subscribes to the bridge's events on the router.
    InAppMessaging(InAppMessagingProvider provider, marketing::InAppMessagingServices services, EventRouter& router);
    bool IsEnabled() const override { return m_enabled; }
    marketing::InAppMessagingManager& Manager() { return m_manager; }

private:
    bool m_enabled;
    marketing::InAppMessagingManager m_manager;
};

}  // namespace pitlune
