#pragma once
// The designers' two flag assets and their validation: the provider list (which providers
// exist, the default priority each gives a flag that names none) and the flag database (each
// flag's default, providers and priorities). Validation puts an edited asset in order: one entry
// per provider key and per flag key, no entries of invalid keys, priorities only for providers
// the flag names, both lists sorted; every change is logged as an error. The shipped assets
// (data/client/feature_flag_providers.json, feature_flags.json) are validated when loaded, and
// their tests check that validation leaves them unchanged.

#include "app/core/QZLogger.h"
#include "wire/core/messages/ContentMessages.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct FeatureFlagsProviderEntry {
    bool Enabled = true;
    FeatureFlagsProviderKey Key = FeatureFlagsProviderKey::None;
    int32_t DefaultPriority = 0;

    FeatureFlagsProviderName Name() const;
    bool operator==(const FeatureFlagsProviderEntry&) const = default;
};

// The key's member name ("None", "QZServer", "KilnRemoteConfig", "Braze"; the number otherwise).
std::string ProviderKeyName(FeatureFlagsProviderKey key);
// Entries order by their keys' member names, ordinally; equal keys are equal.
bool ProviderEntryBefore(const FeatureFlagsProviderEntry& a, const FeatureFlagsProviderEntry& b);

struct FeatureFlagsProvidersDatabase {
    static constexpr const char* kAssetName = "FeatureFlagsProvidersDatabase";
    std::vector<FeatureFlagsProviderEntry> providerInfos;

    // Every entry whose key has no bit outside the mask, in list order.
    std::vector<FeatureFlagsProviderEntry> GetProvidersInfo(int32_t mask) const;
    void RemoveNoneEntries(ILogger& logger);
    void RemoveDuplicateOrAddMissingEntries(FeatureFlagsProviderKey key, ILogger& logger);
    bool AreFeatureFlagsProvidersSorted() const;
    // All steps: the None entries, then each other key in value order, then the order.
    void Validate(ILogger& logger);
    bool operator==(const FeatureFlagsProvidersDatabase&) const = default;
};

// One flag of the designers' database; the key is kept as a number so that an entry of a key
// the game no longer has can be read and removed.
struct FeatureFlagDefinition {
    int32_t Key = 0;
    bool DefaultValue = false;
    int32_t Providers = 0;  // FeatureFlagsProviderKey bits
    std::optional<std::map<FeatureFlagsProviderName, int32_t>> ProviderPriorities;
    bool LogChangedAnalytics = false;
    std::string AnalyticsName;
    bool operator==(const FeatureFlagDefinition&) const = default;
};

struct FeatureFlagsDatabase {
    std::string name = "FeatureFlagsDatabase";
    std::optional<FeatureFlagsProvidersDatabase> providersDatabase;
    std::vector<FeatureFlagDefinition> featureFlagInfos;

    bool AreFeatureFlagsSorted() const;
    void Validate(ILogger& logger);
    bool operator==(const FeatureFlagsDatabase&) const = default;
};

// The assets' JSON forms. Provider list: [{"enabled", "key" (member name), "defaultPriority"}].
// Flags: [{"key" (member name or number), "defaultValue", "providers" (member names),
// "providerPriorities" ({name: priority}, may be absent), "logChangedAnalytics", "analyticsName"}].
// A malformed document throws std::runtime_error naming the entry.
FeatureFlagsProvidersDatabase ReadProvidersDatabase(const nlohmann::json& document);
FeatureFlagsDatabase ReadFlagsDatabase(const nlohmann::json& document, std::optional<FeatureFlagsProvidersDatabase> providers);
nlohmann::json WriteProvidersDatabase(const FeatureFlagsProvidersDatabase& database);
nlohmann::json WriteFlagsDatabase(const FeatureFlagsDatabase& database);

// Reads both assets from their files and validates them (the load's check).
FeatureFlagsDatabase LoadFeatureFlagsDatabase(const std::filesystem::path& providersFile, const std::filesystem::path& flagsFile,
                                              ILogger& logger);

}  // namespace pitlune
