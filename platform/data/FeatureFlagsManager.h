#pragma once
// Whether a feature is enabled. Each flag starts at its default from the flag database; the
// server's flag list from the content download may replace the database (each key keeps its
// change handlers across the swap). Providers (the server's sync, remote configuration, the
// marketing SDK) deliver values through SetFeatureFlags: a provider sets only the flags whose
// mask names it, a later setter wins when its priority is at least the last setter's, a
// delivery before the server's list waits (the newest per provider), and none applies once
// the game has booted. The change report at the end of boot compares the flags with the
// previous boot's cache "feature_flags_cache" in the persistent data folder and rewrites it.

#include "platform/data/FeatureFlagDatabases.h"
#include "platform/data/IPlatformDataServices.h"

#include "app/core/QZLogger.h"
#include "base/Event.h"
#include "wire/core/messages/ContentMessages.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

// One flag's definition and live value.
struct FeatureFlagInfo {
    bool DefaultValue = false;
    FeatureFlagKey Key = FeatureFlagKey::SpinnersEnabled;
    int32_t Providers = 0;  // FeatureFlagsProviderKey bits
    std::map<FeatureFlagsProviderName, int32_t> ProviderPriorities;
    bool LogChangedAnalytics = false;
    std::string AnalyticsName;
    std::optional<std::string> TestID;
    bool Flag = false;
    base::Event<bool> FlagChanged;

    static FeatureFlagInfo FromDTO(const FeatureFlagInfoDTO& dto);
    // A flag of the designers' database as shipped; none for a number that is no key.
    static std::optional<FeatureFlagInfo> FromDefinition(const FeatureFlagDefinition& definition);
};

// One provider's value for one flag.
struct FeatureFlagData {
    bool IsEnabled = false;
    std::string TestID;
};

// One delivery from a provider.
using FeatureFlagsData = std::map<FeatureFlagKey, FeatureFlagData>;

// A source of flag values; the manager tells providers apart by object.
class IFeatureFlagsProvider {
public:
    virtual ~IFeatureFlagsProvider() = default;
    virtual FeatureFlagsProviderName ProviderName() const = 0;
    // The text form the manager's lines name the provider by (its type name).
    virtual std::string TypeName() const = 0;
};

// The two provider enumerations: QZServer 1 <-> 0, KilnRemoteConfig 2 <-> 1, Braze 4 <-> 2;
// anything else maps to Unknown / None with an error logged.
struct FeatureFlagsProviderInfo {
    static FeatureFlagsProviderName KeyToName(FeatureFlagsProviderKey key, ILogger* logger = nullptr);
    static FeatureFlagsProviderKey NameToKey(FeatureFlagsProviderName name, ILogger* logger = nullptr);
};

class FeatureFlagsSource;
struct FeatureFlagsSourceParts;

class FeatureFlagsManager final : public IFeatureFlagsManager {
public:
    // What the change report tells analytics: analytics name, live value, test id, provider.
    using IFeatureFlagsManager::FlagChangedReporter;

    // The designers' flag database; entries whose key is no FeatureFlagKey are skipped.
    FeatureFlagsManager(const std::vector<FeatureFlagInfoDTO>& flagsDatabase, std::shared_ptr<ILogger> logger,
                        std::filesystem::path cacheFile = {});
    // Over the designers' database as the client ships it (data/client's feature_flags.json with
    // its provider list, validated at load): each flag's default, mask and priorities, and the
    // provider list the sources are made from.
    static std::unique_ptr<FeatureFlagsManager> FromShippedDatabase(const FeatureFlagsDatabase& database, std::shared_ptr<ILogger> logger,
                                                                    std::filesystem::path cacheFile = {});
    ~FeatureFlagsManager() override;

    bool IsFeatureEnabled(FeatureFlagKey key) const override;
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, std::function<void(bool)> handler) override;
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner, std::function<void(bool)> handler) override;
    void RemoveOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner) override;
    void ClearOnFeatureFlagChangedCallbacks() override;
    bool HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey key) const override;
    void ReportFeatureFlagChangedAnalytics() override;
    const FeatureFlagsManager* AsFeatureFlagsManager() const override { return this; }
    void Dispose() override;

    // The server's flag list, applied with the content download; none keeps the database.
    // Either way the manager is ready from then on.
    void SetDatabaseFromContentLatest(const std::vector<FeatureFlagInfoDTO>* flags);
    bool IsReady() const { return m_isReady; }

    // The provider list the manager was made with (empty when made from the server's form).
    const FeatureFlagsProvidersDatabase& ProvidersDatabase() const { return m_providersDatabase; }
    // Makes one source per enabled entry of that list, in list order, each delivering to
    // SetFeatureFlags; `parts.keys` defaults to this manager's keys. The manager keeps them until
    // it is disposed (a second call replaces them).
    void CreateProviders(const FeatureFlagsSourceParts& parts);
    const std::vector<std::unique_ptr<FeatureFlagsSource>>& Providers() const { return m_providers; }

    // The info of a key, none when the lookup in use does not hold it.
    const FeatureFlagInfo* GetFeatureFlagInfoForKey(FeatureFlagKey key) const;
    bool GetFeatureFlagDefaultValue(FeatureFlagKey key) const;
    // The analytics name, or the key's member name when that is empty.
    std::string GetFeatureFlagAnalyticsName(FeatureFlagKey key) const;
    std::vector<FeatureFlagKey> GetAllFeatureFlagKeys() const;
    std::vector<FeatureFlagKey> GetAllFeatureFlagKeysSetByAProvider() const;
    const std::vector<FeatureFlagSaveData>& FeatureFlagsSaveData() const { return m_cache; }
    // Forgets the cached flag values and writes the empty cache (the debug panel's button): the
    // next report announces every flag a provider sets as changed.
    void ClearFeatureFlagsCache();
    // The debug panel's switch: sets the live value when it differs, calling the flag's handlers.
    void Debug_SetFeatureFlagValue(FeatureFlagKey key, bool value);
    // A provider's delivery: applied at once when ready, else kept (only the newest of each
    // provider) and applied when the server's list is installed. The provider must outlive
    // the manager or its waiting delivery.
    void SetFeatureFlags(const FeatureFlagsData& data, const IFeatureFlagsProvider& provider);
    std::optional<std::string> GetFeatureFlagTestID(FeatureFlagKey key) const;
    bool HasDeferredDelivery(const IFeatureFlagsProvider& provider) const;

    FlagChangedReporter onFlagChanged;
    void SetFlagChangedReporter(FlagChangedReporter reporter) override { onFlagChanged = std::move(reporter); }
    // Whether the game has finished booting (the game's IsLoaded when not set).
    std::function<bool()> isGameLoaded;

private:
    struct ShippedDatabaseTag {};
    FeatureFlagsManager(ShippedDatabaseTag, const FeatureFlagsDatabase& database, std::shared_ptr<ILogger> logger,
                        std::filesystem::path cacheFile);
    void BuildLookup(const std::vector<FeatureFlagInfoDTO>& flags);
    // The first info of each key is kept; a later one is logged and discarded.
    void BuildLookup(std::vector<FeatureFlagInfo> infos);
    void ApplyFeatureFlags(const FeatureFlagsData& data, const IFeatureFlagsProvider& provider);
    void SetFeatureFlag(FeatureFlagKey key, const FeatureFlagsData& data, const IFeatureFlagsProvider& provider);
    bool ShouldUpdateFeatureFlag(const FeatureFlagInfo& info, FeatureFlagsProviderName providerName) const;
    bool GameIsLoaded() const;
    void LoadCache();
    void SaveCache();
    // The key's change event: its entry's, or the one kept aside until a database holds the key.
    base::Event<bool>& FlagChangedEventOf(FeatureFlagKey key);

    std::map<FeatureFlagKey, std::unique_ptr<FeatureFlagInfo>> m_lookup;
    std::map<FeatureFlagKey, FeatureFlagsProviderName> m_setBy;
    // The handlers added with an owner, by flag and owner, for their removal.
    std::map<std::pair<FeatureFlagKey, const void*>, base::EventHandle> m_ownedHandlers;
    std::vector<FeatureFlagSaveData> m_cache;
    // The handlers of keys a swapped-in list left out or added before any list held them,
    // given to the first later list that has the key.
    std::map<FeatureFlagKey, base::Event<bool>> m_detachedHandlers;
    // Deliveries waiting for readiness, in the order their providers first delivered.
    std::vector<std::pair<const IFeatureFlagsProvider*, FeatureFlagsData>> m_deferred;
    std::shared_ptr<ILogger> m_logger;
    std::filesystem::path m_cacheFile;
    FeatureFlagsProvidersDatabase m_providersDatabase;
    bool m_isReady = false;
    // Declared last, so destroyed first: a source unsubscribes while the manager is whole.
    std::vector<std::unique_ptr<FeatureFlagsSource>> m_providers;
};

}  // namespace pitlune
