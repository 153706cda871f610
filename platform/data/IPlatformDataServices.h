#pragma once
// Interface header: what the composition root calls of remote configuration, feature flags, A/B tests, campaigns, app services and the crash reporter.
// The platform data services (platform/data) implement these. IPlatformDataServices is what a
// program hands the boot beside the rows.

#include "app/game/IDisposable.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "backend/remote_config/RemoteConfigProviders.h"
#include "platform/data/IABTests.h"
#include "wire/core/messages/ContentMessages.h"

#include "foundation/EventRouter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class FeatureFlagsManager;

enum class RemoteConfigType : int32_t { None = 0, Kiln = 1 };

class IFeatureFlagsManager : public IDisposable {
public:
    virtual bool IsFeatureEnabled(FeatureFlagKey key) const = 0;
    // Adds the handler to the flag's observable value: it is called with each new value.
    virtual void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, std::function<void(bool)> handler) = 0;
    // The same with an owner naming the handler for its removal (one handler per flag and owner:
    // a second add for both replaces the first). Managers that cannot remove handlers keep the
    // plain add; their removal does nothing.
    virtual void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner, std::function<void(bool)> handler) {
        (void)owner;
        AddOnFeatureFlagChangedCallback(key, std::move(handler));
    }
    virtual void RemoveOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner) {
        (void)key;
        (void)owner;
    }
    virtual void ClearOnFeatureFlagChangedCallbacks() = 0;
    virtual bool HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey key) const = 0;
    virtual void ReportFeatureFlagChangedAnalytics() = 0;
    // The platform's own manager behind this interface (what the boot analytics take), or none.
    virtual const FeatureFlagsManager* AsFeatureFlagsManager() const { return nullptr; }
    // Who hears each reported flag change (analytics name, live value, test id, provider): the
    // program's analytics ("Featureflags.Fetched"). Managers that report nothing ignore it.
    using FlagChangedReporter =
        std::function<void(const std::string& analyticsName, bool value, const std::string& testId, FeatureFlagsProviderName provider)>;
    virtual void SetFlagChangedReporter(FlagChangedReporter reporter) { (void)reporter; }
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

class IQZCampaignManager {
public:
    virtual ~IQZCampaignManager() = default;
    // Starts the campaigns with the game's campaign component and the user details.
    virtual void Init() = 0;
    // How many app-services remote-config deliveries arrived in this process; the game counts
    // each one it hears of.
    virtual int32_t FirebaseFetchCount() const { return 0; }
    virtual void IncrementFirebaseFetchCount() {}
};

// The user details component (added to the game object).
class IUserDetails {
public:
    virtual ~IUserDetails() = default;
    // The static user id; notifies listeners.
    virtual void SetId(const std::string& userId) = 0;
};

// The app-services suite: its app instance exists once the SDK's dependency check passed.
class IAppServices {
public:
    virtual ~IAppServices() = default;
    virtual bool HasAppInstance() const = 0;
};

// The engine's crash reporter.
class ICrashReportHandler {
public:
    virtual ~ICrashReportHandler() = default;
    virtual void SetLogBufferSize(int32_t entries) = 0;
    virtual void SetUserMetadata(const std::string& key, const std::string& value) = 0;
};

enum class InAppMessagingProvider : int32_t { None = 0, Braze = 1 };

class IInAppMessagingManager {
public:
    virtual ~IInAppMessagingManager() = default;
    // False for the disabled handler (no marketing-messaging SDK in this build).
    virtual bool IsEnabled() const = 0;
};

// The platform's data-side services, made once per process by a program; the manager
// accessors are what the program's row factories return (rows 31, 32, 34, 35, 49).
class IPlatformDataServices {
public:
    virtual ~IPlatformDataServices() = default;
    virtual IAppServices& AppServices() = 0;
    virtual ICrashReportHandler& CrashReporter() = 0;
    virtual std::shared_ptr<IInAppMessagingManager> MakeInAppMessagingManager(InAppMessagingProvider provider,
                                                                              EventRouter& router) = 0;
    virtual std::shared_ptr<IRemoteConfigManager> RemoteConfig() = 0;
    virtual std::shared_ptr<IFeatureFlagsManager> FeatureFlags() = 0;
    virtual std::shared_ptr<IABTestManager> ABTests() = 0;
    virtual std::shared_ptr<IQZCampaignManager> Campaigns() = 0;
};

}  // namespace pitlune
