#include "platform/data/FeatureFlagDatabases.h"

#include "base/JsonWire.h"
#include "platform/data/FeatureFlagsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pitlune {
namespace {

constexpr FeatureFlagsProviderKey kProviderKeys[] = {FeatureFlagsProviderKey::None, FeatureFlagsProviderKey::QZServer,
                                                     FeatureFlagsProviderKey::KilnRemoteConfig, FeatureFlagsProviderKey::Braze};

std::optional<FeatureFlagKey> FlagKeyOf(int32_t key) {
    for (const auto& member : base::kWireEnumMembers<FeatureFlagKey>) {
        if (static_cast<int32_t>(member.value) == key) return member.value;
    }
    return std::nullopt;
}

std::string FlagKeyName(int32_t key) {
    const auto member = FlagKeyOf(key);
    return member ? std::string(base::WireEnumName(*member)) : std::to_string(key);
}

FeatureFlagsProviderKey ProviderKeyFromName(const std::string& name) {
    for (const FeatureFlagsProviderKey key : kProviderKeys) {
        if (ProviderKeyName(key) == name) return key;
    }
    throw std::runtime_error("unknown provider key \"" + name + "\"");
}

FeatureFlagsProviderName ProviderNameFromText(const std::string& text) {
    for (const auto& member : base::kWireEnumMembers<FeatureFlagsProviderName>) {
        if (base::WireEnumName(member.value) == text) return member.value;
    }
    throw std::runtime_error("unknown provider name \"" + text + "\"");
}

template <typename T>
T Member(const nlohmann::json& entry, const char* name, T fallback, const std::string& where) {
    const auto found = entry.find(name);
    if (found == entry.end()) return fallback;
    try {
        return found->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(where + ": \"" + name + "\" has the wrong type");
    }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error(path.string() + ": cannot be read");
    nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded()) throw std::runtime_error(path.string() + ": not JSON");
    return document;
}

}  // namespace

FeatureFlagsProviderName FeatureFlagsProviderEntry::Name() const { return FeatureFlagsProviderInfo::KeyToName(Key); }

std::string ProviderKeyName(FeatureFlagsProviderKey key) {
    switch (key) {
        case FeatureFlagsProviderKey::None: return "None";
        case FeatureFlagsProviderKey::QZServer: return "QZServer";
        case FeatureFlagsProviderKey::KilnRemoteConfig: return "KilnRemoteConfig";
        case FeatureFlagsProviderKey::Braze: return "Braze";
    }
    return std::to_string(static_cast<int32_t>(key));
}

bool ProviderEntryBefore(const FeatureFlagsProviderEntry& a, const FeatureFlagsProviderEntry& b) {
    if (a.Key == b.Key) return false;
    return ProviderKeyName(a.Key) < ProviderKeyName(b.Key);
}

std::vector<FeatureFlagsProviderEntry> FeatureFlagsProvidersDatabase::GetProvidersInfo(int32_t mask) const {
    std::vector<FeatureFlagsProviderEntry> found;
    for (const auto& entry : providerInfos) {
        if ((static_cast<int32_t>(entry.Key) & ~mask) == 0) found.push_back(entry);
    }
    return found;
}

void FeatureFlagsProvidersDatabase::RemoveNoneEntries(ILogger& logger) {
    const auto none = [](const FeatureFlagsProviderEntry& e) { return e.Key == FeatureFlagsProviderKey::None; };
    if (std::none_of(providerInfos.begin(), providerInfos.end(), none)) return;
    logger.LogError(fmt::format("Found at least one entry with key {0} in {1}! Deleting them all as this is not a valid key.", "None",
                                kAssetName));
    std::erase_if(providerInfos, none);
}

void FeatureFlagsProvidersDatabase::RemoveDuplicateOrAddMissingEntries(FeatureFlagsProviderKey key, ILogger& logger) {
    const auto count = std::count_if(providerInfos.begin(), providerInfos.end(), [&](const auto& e) { return e.Key == key; });
    if (count > 1) {
        logger.LogError(fmt::format("Found multiple entries with key {0} in {1}!  Deleting duplicates.", ProviderKeyName(key), kAssetName));
        // From the end: every entry of the key but the first goes.
        for (auto left = count; left > 1; --left) {
            const auto last = std::find_if(providerInfos.rbegin(), providerInfos.rend(), [&](const auto& e) { return e.Key == key; });
            providerInfos.erase(std::next(last).base());
        }
    } else if (count == 0) {
        int32_t priority = 0;
        if (!providerInfos.empty()) {
            priority = std::max_element(providerInfos.begin(), providerInfos.end(), [](const auto& a, const auto& b) {
                           return a.DefaultPriority < b.DefaultPriority;
                       })->DefaultPriority + 1;
        }
        providerInfos.push_back({true, key, priority});
    }
}

bool FeatureFlagsProvidersDatabase::AreFeatureFlagsProvidersSorted() const {
    return std::is_sorted(providerInfos.begin(), providerInfos.end(), ProviderEntryBefore);
}

void FeatureFlagsProvidersDatabase::Validate(ILogger& logger) {
    for (const FeatureFlagsProviderKey key : kProviderKeys) {
        if (key == FeatureFlagsProviderKey::None) {
            RemoveNoneEntries(logger);
        } else {
            RemoveDuplicateOrAddMissingEntries(key, logger);
        }
    }
    if (!AreFeatureFlagsProvidersSorted()) std::stable_sort(providerInfos.begin(), providerInfos.end(), ProviderEntryBefore);
}

bool FeatureFlagsDatabase::AreFeatureFlagsSorted() const {
    return std::is_sorted(featureFlagInfos.begin(), featureFlagInfos.end(), [](const auto& a, const auto& b) { return a.Key < b.Key; });
}

void FeatureFlagsDatabase::Validate(ILogger& logger) {
    if (!providersDatabase) {
        logger.LogError("Missing FeatureFlagsProvidersDatabase in " + name +
                        ".  Please assign one in the inspector otherwise runtime and editor logic will function incorrectly.");
        return;
    }
    for (const auto& member : base::kWireEnumMembers<FeatureFlagKey>) {
        const int32_t key = static_cast<int32_t>(member.value);
        const auto ofKey = [key](const FeatureFlagDefinition& info) { return info.Key == key; };
        const auto count = std::count_if(featureFlagInfos.begin(), featureFlagInfos.end(), ofKey);
        if (count > 1) {
            logger.LogError(fmt::format("Found multiple entries with key {0} in FeatureFlagsDatabase! Deleting duplicates.",
                                        base::WireEnumName(member.value)));
            for (auto left = count; left > 1; --left) {
                const auto last = std::find_if(featureFlagInfos.rbegin(), featureFlagInfos.rend(), ofKey);
                featureFlagInfos.erase(std::next(last).base());
            }
        } else if (count == 0) {
            FeatureFlagDefinition added;
            added.Key = key;
            added.LogChangedAnalytics = true;
            added.AnalyticsName = std::string(base::WireEnumName(member.value));
            featureFlagInfos.push_back(std::move(added));
        }
    }
    std::erase_if(featureFlagInfos, [](const FeatureFlagDefinition& info) { return !FlagKeyOf(info.Key); });
    for (FeatureFlagDefinition& info : featureFlagInfos) {
        if (info.AnalyticsName.empty()) info.AnalyticsName = FlagKeyName(info.Key);
        if (!info.ProviderPriorities) info.ProviderPriorities.emplace();
        auto& priorities = *info.ProviderPriorities;
        const std::vector<FeatureFlagsProviderEntry> found = providersDatabase->GetProvidersInfo(info.Providers);
        for (const auto& entry : found) priorities.emplace(entry.Name(), entry.DefaultPriority);
        std::erase_if(priorities, [&](const auto& item) {
            return item.first == FeatureFlagsProviderName::Unknown ||
                   std::none_of(found.begin(), found.end(), [&](const auto& entry) { return entry.Name() == item.first; });
        });
    }
    if (!AreFeatureFlagsSorted()) {
        std::stable_sort(featureFlagInfos.begin(), featureFlagInfos.end(), [](const auto& a, const auto& b) { return a.Key < b.Key; });
    }
}

FeatureFlagsProvidersDatabase ReadProvidersDatabase(const nlohmann::json& document) {
    if (!document.is_array()) throw std::runtime_error("the provider list is not an array");
    FeatureFlagsProvidersDatabase database;
    for (size_t i = 0; i < document.size(); ++i) {
        const nlohmann::json& entry = document[i];
        const std::string where = "provider entry " + std::to_string(i);
        if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
        database.providerInfos.push_back({Member<bool>(entry, "enabled", true, where),
                                          ProviderKeyFromName(Member<std::string>(entry, "key", "", where)),
                                          Member<int32_t>(entry, "defaultPriority", 0, where)});
    }
    return database;
}

FeatureFlagsDatabase ReadFlagsDatabase(const nlohmann::json& document, std::optional<FeatureFlagsProvidersDatabase> providers) {
    if (!document.is_array()) throw std::runtime_error("the flag database is not an array");
    FeatureFlagsDatabase database;
    database.providersDatabase = std::move(providers);
    for (size_t i = 0; i < document.size(); ++i) {
        const nlohmann::json& entry = document[i];
        const std::string where = "flag entry " + std::to_string(i);
        if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
        FeatureFlagDefinition info;
        const auto key = entry.find("key");
        if (key != entry.end() && key->is_string()) {
            const auto member = std::find_if(base::kWireEnumMembers<FeatureFlagKey>.begin(), base::kWireEnumMembers<FeatureFlagKey>.end(),
                                             [&](const auto& m) { return base::WireEnumName(m.value) == key->get<std::string>(); });
            if (member == base::kWireEnumMembers<FeatureFlagKey>.end()) throw std::runtime_error(where + ": unknown key " + key->dump());
            info.Key = static_cast<int32_t>(member->value);
        } else {
            info.Key = Member<int32_t>(entry, "key", 0, where);
        }
        info.DefaultValue = Member<bool>(entry, "defaultValue", false, where);
        for (const std::string& provider : Member<std::vector<std::string>>(entry, "providers", {}, where)) {
            info.Providers |= static_cast<int32_t>(ProviderKeyFromName(provider));
        }
        if (const auto priorities = entry.find("providerPriorities"); priorities != entry.end() && !priorities->is_null()) {
            if (!priorities->is_object()) throw std::runtime_error(where + ": \"providerPriorities\" is not an object");
            info.ProviderPriorities.emplace();
            for (const auto& [provider, priority] : priorities->items()) {
                if (!priority.is_number_integer()) throw std::runtime_error(where + ": the priority of " + provider + " is no integer");
                (*info.ProviderPriorities)[ProviderNameFromText(provider)] = priority.get<int32_t>();
            }
        }
        info.LogChangedAnalytics = Member<bool>(entry, "logChangedAnalytics", false, where);
        info.AnalyticsName = Member<std::string>(entry, "analyticsName", "", where);
        database.featureFlagInfos.push_back(std::move(info));
    }
    return database;
}

nlohmann::json WriteProvidersDatabase(const FeatureFlagsProvidersDatabase& database) {
    nlohmann::json document = nlohmann::json::array();
    for (const auto& entry : database.providerInfos) {
        document.push_back({{"enabled", entry.Enabled}, {"key", ProviderKeyName(entry.Key)}, {"defaultPriority", entry.DefaultPriority}});
    }
    return document;
}

nlohmann::json WriteFlagsDatabase(const FeatureFlagsDatabase& database) {
    nlohmann::json document = nlohmann::json::array();
    for (const auto& info : database.featureFlagInfos) {
        nlohmann::json providers = nlohmann::json::array();
        for (const FeatureFlagsProviderKey key : kProviderKeys) {
            if (key != FeatureFlagsProviderKey::None && (info.Providers & static_cast<int32_t>(key)) != 0) providers.push_back(ProviderKeyName(key));
        }
        nlohmann::json entry = {{"key", FlagKeyName(info.Key)}, {"defaultValue", info.DefaultValue}, {"providers", providers}};
        if (info.ProviderPriorities) {
            nlohmann::json priorities = nlohmann::json::object();
            for (const auto& [provider, priority] : *info.ProviderPriorities) priorities[std::string(base::WireEnumName(provider))] = priority;
            entry["providerPriorities"] = priorities;
        }
        entry["logChangedAnalytics"] = info.LogChangedAnalytics;
        entry["analyticsName"] = info.AnalyticsName;
        document.push_back(std::move(entry));
    }
    return document;
}

FeatureFlagsDatabase LoadFeatureFlagsDatabase(const std::filesystem::path& providersFile, const std::filesystem::path& flagsFile,
                                              ILogger& logger) {
    FeatureFlagsProvidersDatabase providers = ReadProvidersDatabase(ReadJsonFile(providersFile));
    providers.Validate(logger);
    FeatureFlagsDatabase flags = ReadFlagsDatabase(ReadJsonFile(flagsFile), std::move(providers));
    flags.name = flagsFile.filename().string();
    flags.Validate(logger);
    return flags;
}

}  // namespace pitlune
