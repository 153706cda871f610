#pragma once
// The platform data managers the boot uses: the remote configuration over its service
// implementation, the campaign manager, the user details component and the
// in-app messaging manager (the A/B tests are in ABTestManager.h). The campaigns service and the
// marketing-messaging SDK are not in this build: the managers record what the boot asks of them.

#include "platform/data/IPlatformDataServices.h"

#include "base/Event.h"
#include "engine/Component.h"

#include <map>
#include <memory>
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

class QZCampaignManager final : public IQZCampaignManager {
public:
    void Init() override;
    int32_t FirebaseFetchCount() const override { return m_firebaseFetchCount; }
    void IncrementFirebaseFetchCount() override { ++m_firebaseFetchCount; }
    // Each app-services remote-config delivery (the analytics facade's received event).
    void OnFirebaseRemoteConfigReceived(const std::map<std::string, std::string>& values);
    int32_t InitCount() const { return m_initCount; }

private:
    int32_t m_firebaseFetchCount = 0;
    int32_t m_initCount = 0;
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

// Uses the marketing-messaging handler for Braze; no such SDK is in this build, so every
// provider gets the disabled handler.
class InAppMessagingManager final : public IInAppMessagingManager {
public:
    InAppMessagingManager(InAppMessagingProvider provider, EventRouter& router);
    bool IsEnabled() const override { return false; }
    InAppMessagingProvider RequestedProvider() const { return m_provider; }

private:
    InAppMessagingProvider m_provider;
};

}  // namespace pitlune
