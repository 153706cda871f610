#pragma once
// The flag manager's three sources, each made from its entry of the provider database:
// - the game server's remote-config record, routed after every sync (the composition names the
//   router event, app's RemoteConfigChanged; its parameter is the record);
// - the engine vendor's remote configuration, at each valid data-fetched callback;
// - the marketing SDK's flag list, read when the bridge routes its flags-changed event (an empty
//   or missing list is logged and delivers nothing).
// Each delivers only the keys of the lookup in use at that moment, with itself as the provider.
// A source starts listening at AddOnReceivedFeatureFlagsCallback and stops when it is
// destroyed. Main thread only.

#include "platform/data/FeatureFlagDatabases.h"
#include "platform/data/FeatureFlagValues.h"
#include "platform/data/FeatureFlagsManager.h"

#include "foundation/RouterSubscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class IRemoteConfigManager;

// Where a source's values go: the manager's SetFeatureFlags in the game.
using FeatureFlagsDelivery = std::function<void(const FeatureFlagsData&, const IFeatureFlagsProvider&)>;
// The keys of the lookup in use (the manager's GetAllFeatureFlagKeys).
using FeatureFlagKeysInUse = std::function<std::vector<FeatureFlagKey>()>;

class FeatureFlagsSource : public IFeatureFlagsProvider {
public:
    FeatureFlagsSource(FeatureFlagsProviderEntry entry, FeatureFlagKeysInUse keys) : m_entry(entry), m_keys(std::move(keys)) {}
    FeatureFlagsProviderName ProviderName() const override { return m_entry.Name(); }
    FeatureFlagsProviderKey GetFeatureFlagsProviderKey() const { return m_entry.Key; }
    const FeatureFlagsProviderEntry& Entry() const { return m_entry; }
    virtual void AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) = 0;

protected:
    std::vector<FeatureFlagKey> KeysInUse() const { return m_keys ? m_keys() : std::vector<FeatureFlagKey>{}; }
    void Deliver(const FeatureFlagsData& data) const {
        if (m_callback) m_callback(data, *this);
    }
    FeatureFlagsDelivery m_callback;

private:
    FeatureFlagsProviderEntry m_entry;
    FeatureFlagKeysInUse m_keys;
};

class QZServerFeatureFlagsProvider final : public FeatureFlagsSource {
public:
    QZServerFeatureFlagsProvider(FeatureFlagsProviderEntry entry, FeatureFlagKeysInUse keys, EventRouter& router, EventValue recordChanged)
        : FeatureFlagsSource(entry, std::move(keys)), m_router(router), m_recordChanged(recordChanged) {}
    std::string TypeName() const override { return "QZServerFeatureFlagsProvider"; }
    // A parameter other than the record is ignored.
    void AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) override;

private:
    EventRouter& m_router;
    EventValue m_recordChanged;
    RouterSubscription m_subscription;
};

class RemoteConfigFeatureFlagsProvider final : public FeatureFlagsSource {
public:
    // `remoteConfig` must outlive the provider.
    RemoteConfigFeatureFlagsProvider(FeatureFlagsProviderEntry entry, FeatureFlagKeysInUse keys, IRemoteConfigManager& remoteConfig)
        : FeatureFlagsSource(entry, std::move(keys)), m_remoteConfig(remoteConfig) {}
    ~RemoteConfigFeatureFlagsProvider() override;
    std::string TypeName() const override { return "RemoteConfigFeatureFlagsProvider"; }
    // Invalid data is ignored.
    void AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) override;

private:
    IRemoteConfigManager& m_remoteConfig;
    std::optional<int> m_handle;
};

class BrazeFeatureFlagsProvider final : public FeatureFlagsSource {
public:
    // `readFlags` reads the marketing SDK's flags (none: the SDK has none); `logError` takes the
    // provider's error lines.
    BrazeFeatureFlagsProvider(FeatureFlagsProviderEntry entry, FeatureFlagKeysInUse keys, EventRouter& router,
                              std::function<std::optional<std::vector<SdkFeatureFlag>>()> readFlags,
                              std::function<void(const std::string&)> logError)
        : FeatureFlagsSource(entry, std::move(keys)), m_router(router), m_readFlags(std::move(readFlags)), m_logError(std::move(logError)) {}
    std::string TypeName() const override { return "BrazeFeatureFlagsProvider"; }
    // Subscribes once per provider; a later call replaces the callback only.
    void AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) override;

private:
    void OnFlagsChanged();

    EventRouter& m_router;
    std::function<std::optional<std::vector<SdkFeatureFlag>>()> m_readFlags;
    std::function<void(const std::string&)> m_logError;
    RouterSubscription m_subscription;
};

// What the sources are made over.
struct FeatureFlagsSourceParts {
    FeatureFlagKeysInUse keys;
    EventRouter* router = nullptr;
    std::optional<EventValue> serverRecordChanged;  // none: no server source
    IRemoteConfigManager* remoteConfig = nullptr;  // none: no vendor source
    std::function<std::optional<std::vector<SdkFeatureFlag>>()> readMarketingFlags;
    std::function<void(const std::string&)> logError;
};

// One source per enabled entry, in list order: Braze, KilnRemoteConfig and QZServer each get
// theirs (a vendor entry without a remote configuration, or any source without a router where
// it needs one, gets none); other keys get nothing.
std::vector<std::unique_ptr<FeatureFlagsSource>> GetFeatureFlagsProviders(const FeatureFlagsProvidersDatabase& database,
                                                                          const FeatureFlagsSourceParts& parts);

}  // namespace pitlune
