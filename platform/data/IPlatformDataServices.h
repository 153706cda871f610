#pragma once
// Interface header: what the composition root calls of remote configuration, feature flags, A/B tests and campaigns.
// The platform data services implement these (and may widen them); until they are built the
// rows that hold them stay empty.

#include "app/game/IDisposable.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "backend/remote_config/RemoteConfigProviders.h"
#include "wire/core/messages/ContentMessages.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

enum class RemoteConfigType : int32_t { None = 0, Kiln = 1 };

class IFeatureFlagsManager : public IDisposable {
public:
    virtual bool IsFeatureEnabled(FeatureFlagKey key) const = 0;
    // Adds the handler to the flag's observable value: it is called with each new value.
    virtual void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, std::function<void(bool)> handler) = 0;
    virtual void ClearOnFeatureFlagChangedCallbacks() = 0;
    virtual bool HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey key) const = 0;
    virtual void ReportFeatureFlagChangedAnalytics() = 0;
};

class IRemoteConfigManager {
public:
    using DataFetchedCallback = IRemoteConfigImpl::DataFetchedCallback;
    virtual ~IRemoteConfigManager() = default;
    // Callbacks are told apart by the handle they were added with.
    virtual int AddOnDataFetchedCallback(DataFetchedCallback callback) = 0;
    virtual void RemoveOnDataFetchedCallback(int handle) = 0;
    virtual void FetchData(const std::string& environmentId, const std::string& userId, int32_t maxSeriesZeroIndexed) = 0;
    virtual bool IsFetchComplete() const = 0;
    virtual RemoteConfigData FetchedData() const = 0;
};

class IABTestManager {
public:
    virtual ~IABTestManager() = default;
    virtual void Init() = 0;
};

class IQZCampaignManager {
public:
    virtual ~IQZCampaignManager() = default;
    // Starts the campaigns with the game's campaign component and the user details.
    virtual void Init() = 0;
};

// The user details component (added to the game object).
class IUserDetails {
public:
    virtual ~IUserDetails() = default;
    // The static user id; notifies listeners.
    virtual void SetId(const std::string& userId) = 0;
};

}  // namespace pitlune
