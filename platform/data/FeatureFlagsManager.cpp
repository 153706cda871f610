/*
 * Holds the current value of the known feature flags and decides which provider may change them. A
 * database list builds the lookup with default values; deliveries from the providers wait until
 * SetDatabaseFromContentLatest marks the manager ready, then pass key by key through the mask and
 * priority checks. An accepted value calls the flag's handlers and records its provider in
 * m_setBy, which steers later priority checks and the analytics report. The report compares the
 * flags with the values saved by the previous report, then replaces that cache in memory and on
 * disk. Deliveries that are applied once the game is loaded change nothing.
 */
#include "platform/data/FeatureFlagsManager.h"

#include "platform/data/FeatureFlagProviders.h"

#include "app/game/Game.h"
#include "base/DurableFile.h"
#include "base/JsonWire.h"
#include "engine/Engine.h"
#include "foundation/ProfileMarkers.h"
#include "pitlune_config/DebugTools.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace pitlune {
namespace {

constexpr const char* k_cacheFileName = "feature_flags_cache";
// Upper bound of the loop in ApplyFeatureFlags. A key numbered above it would not be applied from
// a delivery, so this has to move when a higher key is added.
constexpr int32_t k_lastFeatureFlagKey = static_cast<int32_t>(FeatureFlagKey::SendBrazeRaceEvents);

const char* BoolText(bool value) { return value ? "True" : "False"; }

std::string KeyName(FeatureFlagKey key) { return std::string(base::WireEnumName(key)); }

// An empty path means there is no engine to ask yet. LoadCache and SaveCache do nothing with an
// empty path, and the first report asks again.
std::filesystem::path DefaultCacheFile() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (!engine) return {};
    return std::filesystem::path(engine->GetApplication().GetPersistentDataPath()) / k_cacheFileName;
}

}  // namespace

// The key is cast unchecked, so callers must screen it first, as BuildLookup does. The list has no
// mask of its own; the mask is gathered from the priorities, so a provider without a priority
// entry gets no bit. Entries for provider names 0 and 2 give 1 | 4 = 5. A name outside 0 to 2
// keeps its priority but adds no bit.
FeatureFlagInfo FeatureFlagInfo::FromDTO(const FeatureFlagInfoDTO& dto) {
    FeatureFlagInfo info;
    info.DefaultValue = dto.defaultValue;
    info.Key = static_cast<FeatureFlagKey>(dto.key);
    info.LogChangedAnalytics = dto.logChangedAnalytics;
    info.AnalyticsName = dto.analyticsName.value_or("");
    if (dto.providers) {
        for (const auto& priority : *dto.providers) {
            if (!priority) continue;
            const auto name = static_cast<FeatureFlagsProviderName>(priority->key);
            info.ProviderPriorities[name] = priority->priority;
            // Provider name n answers to mask bit 1 << n (QZServer 1, KilnRemoteConfig 2, Braze 4).
            if (priority->key >= 0 && priority->key <= 2) info.Providers |= 1 << priority->key;
        }
    }
    return info;
}

// Unlike FromDTO, this checks the key itself and takes the mask as given, so a definition can
// allow a provider for which it lists no priority. ShouldUpdateFeatureFlag then decides what such
// a provider may do.
std::optional<FeatureFlagInfo> FeatureFlagInfo::FromDefinition(const FeatureFlagDefinition& definition) {
    const auto key = static_cast<FeatureFlagKey>(definition.Key);
    if (base::WireEnumName(key).empty()) return std::nullopt;
    FeatureFlagInfo info;
    info.DefaultValue = definition.DefaultValue;
    info.Key = key;
    info.Providers = definition.Providers;
    info.ProviderPriorities = definition.ProviderPriorities.value_or(std::map<FeatureFlagsProviderName, int32_t>{});
    info.LogChangedAnalytics = definition.LogChangedAnalytics;
    info.AnalyticsName = definition.AnalyticsName;
    return info;
}

// Builds the flags at their defaults but does not set m_isReady; that is left to
// SetDatabaseFromContentLatest.
FeatureFlagsManager::FeatureFlagsManager(const std::vector<FeatureFlagInfoDTO>& flagsDatabase,
                                         std::shared_ptr<ILogger> logger, std::filesystem::path cacheFile)
    : m_logger(std::move(logger)), m_cacheFile(cacheFile.empty() ? DefaultCacheFile() : std::move(cacheFile)) {
    BuildLookup(flagsDatabase);
    if (!m_cacheFile.empty()) LoadCache();
}

// Also keeps the provider list, from which CreateProviders later makes the sources; an absent list
// becomes an empty one. A definition with an unknown key is skipped with a warning, so it does not
// cost the other flags.
FeatureFlagsManager::FeatureFlagsManager(ShippedDatabaseTag, const FeatureFlagsDatabase& database, std::shared_ptr<ILogger> logger,
                                         std::filesystem::path cacheFile)
    : m_logger(std::move(logger)),
      m_cacheFile(cacheFile.empty() ? DefaultCacheFile() : std::move(cacheFile)),
      m_providersDatabase(database.providersDatabase.value_or(FeatureFlagsProvidersDatabase{})) {
    std::vector<FeatureFlagInfo> infos;
    for (const FeatureFlagDefinition& definition : database.featureFlagInfos) {
        std::optional<FeatureFlagInfo> info = FeatureFlagInfo::FromDefinition(definition);
        if (!info) {
            if (m_logger) m_logger->LogWarning("Skipping unknown feature flag key " + std::to_string(definition.Key));
            continue;
        }
        infos.push_back(std::move(*info));
    }
    BuildLookup(std::move(infos));
    if (!m_cacheFile.empty()) LoadCache();
}

std::unique_ptr<FeatureFlagsManager> FeatureFlagsManager::FromShippedDatabase(const FeatureFlagsDatabase& database,
                                                                             std::shared_ptr<ILogger> logger, std::filesystem::path cacheFile) {
    return std::unique_ptr<FeatureFlagsManager>(new FeatureFlagsManager(ShippedDatabaseTag{}, database, std::move(logger), std::move(cacheFile)));
}

// Defined here because destroying m_providers needs the complete FeatureFlagsSource type, which
// FeatureFlagProviders.h brings in.
FeatureFlagsManager::~FeatureFlagsManager() = default;

// The old sources are destroyed before new ones are made. A source listens until its destruction,
// so with both sets alive one event would be delivered twice.
void FeatureFlagsManager::CreateProviders(const FeatureFlagsSourceParts& parts) {
    m_providers.clear();
    FeatureFlagsSourceParts own = parts;
    // The parts are copied so that this default can be filled in without changing the caller's.
    // The callback reads the lookup at the time of a delivery, so sources follow a database swap
    // without being made again.
    if (!own.keys) own.keys = [this] { return GetAllFeatureFlagKeys(); };
    m_providers = GetFeatureFlagsProviders(m_providersDatabase, own);
    for (const auto& provider : m_providers)
        provider->AddOnReceivedFeatureFlagsCallback(
            [this](const FeatureFlagsData& data, const IFeatureFlagsProvider& from) { SetFeatureFlags(data, from); });
}

void FeatureFlagsManager::BuildLookup(const std::vector<FeatureFlagInfoDTO>& flags) {
    std::vector<FeatureFlagInfo> infos;
    for (const auto& dto : flags) {
        if (base::WireEnumName(static_cast<FeatureFlagKey>(dto.key)).empty()) {
            if (m_logger) m_logger->LogWarning("Skipping unknown feature flag key " + std::to_string(dto.key));
            continue;
        }
        infos.push_back(FeatureFlagInfo::FromDTO(dto));
    }
    BuildLookup(std::move(infos));
}

// Replaces the whole lookup while keeping the handlers. The old map is held in previous until the
// end, because its values and handlers are still needed for the comparison below. With duplicate
// keys in the list the first entry wins.
void FeatureFlagsManager::BuildLookup(std::vector<FeatureFlagInfo> infos) {
    auto previous = std::move(m_lookup);
    m_lookup.clear();
    for (FeatureFlagInfo& built : infos) {
        const FeatureFlagKey key = built.Key;
        if (m_lookup.count(key) > 0) {
            if (m_logger) {
                m_logger->LogError(fmt::format("Trying to add duplicate entry with key {0} to Feature Flags lookup - discarding.", KeyName(key)));
            }
            continue;
        }
        auto info = std::make_unique<FeatureFlagInfo>(std::move(built));
        // A rebuilt flag starts at its default even if a provider had set the old entry. If it was
        // true and the new default is false, its handlers hear false below.
        info->Flag = info->DefaultValue;
        m_lookup[key] = std::move(info);
    }
    // Each key keeps its handlers across the swap; they hear once of a value the swap changed
    // (a key the new list leaves out reads false).
    std::vector<std::pair<FeatureFlagInfo*, bool>> changed;
    // A key found in the old lookup is compared with its old value. A key with only waiting
    // handlers has read as false until now, so a default of true is a change and a default of
    // false is not.
    for (auto& [key, info] : m_lookup) {
        const auto old = previous.find(key);
        if (old != previous.end()) {
            info->FlagChanged = std::move(old->second->FlagChanged);
            if (old->second->Flag != info->Flag) changed.emplace_back(info.get(), info->Flag);
        } else if (const auto detached = m_detachedHandlers.find(key); detached != m_detachedHandlers.end()) {
            info->FlagChanged = std::move(detached->second);
            m_detachedHandlers.erase(detached);
            if (info->Flag) changed.emplace_back(info.get(), true);
        }
    }
    // These pointers refer to events already moved into m_detachedHandlers, not to entries of
    // previous. If the key returns in a later list, its handlers are taken from there.
    std::vector<base::Event<bool>*> dropped;
    for (auto& [key, info] : previous) {
        if (m_lookup.count(key) > 0) continue;
        base::Event<bool>& kept = m_detachedHandlers[key] = std::move(info->FlagChanged);
        if (info->Flag) dropped.push_back(&kept);
    }
    // Handlers run after both loops are done. One that reads other flags therefore sees the
    // finished lookup, and no handler code runs while the maps are being walked.
    for (const auto& [info, value] : changed) info->FlagChanged.Invoke(value);
    for (base::Event<bool>* event : dropped) event->Invoke(false);
}

// A null list keeps the lookup built earlier but still makes the manager ready and releases the
// waiting deliveries. The new list goes in first, so those deliveries are checked against its
// masks and priorities.
void FeatureFlagsManager::SetDatabaseFromContentLatest(const std::vector<FeatureFlagInfoDTO>* flags) {
    if (flags) {
        if (m_logger) m_logger->Log("Setting the Database from ContentLatest (size:" + std::to_string(flags->size()) + ")");
        // The server's list carries its own defaults; they apply as the designers' do, so a
        // flag the server turns on by default is on until a provider says otherwise.
        BuildLookup(*flags);
    }
    m_isReady = true;
    // The waiting deliveries, each provider's newest, in the order they were deferred.
    auto deferred = std::move(m_deferred);
    // A moved-from container is valid but its content is unspecified, so it is emptied explicitly.
    m_deferred.clear();
    for (const auto& [provider, data] : deferred) ApplyFeatureFlags(data, *provider);
}

// Until the manager is ready, one delivery per provider is kept. A newer one removes the old and
// goes to the back: A, B, then A again leaves B, A. That order matters, since with equal
// priorities the delivery applied last wins. Despite the log texts, no coroutine runs here.
void FeatureFlagsManager::SetFeatureFlags(const FeatureFlagsData& data, const IFeatureFlagsProvider& provider) {
    if (m_isReady) {
        ApplyFeatureFlags(data, provider);
        return;
    }
    const auto waiting = std::find_if(m_deferred.begin(), m_deferred.end(), [&](const auto& entry) { return entry.first == &provider; });
    if (waiting != m_deferred.end()) {
        if (m_logger) m_logger->Log(fmt::format("Provider {0} coroutine already existed, aborted previous coroutine", provider.TypeName()));
        m_deferred.erase(waiting);
    }
    if (m_logger) m_logger->Log(fmt::format("Started coroutine for {0} Provider to set feature flags", provider.TypeName()));
    // The data is copied but the provider is kept by address, so it must live until its waiting
    // delivery is applied or dropped.
    m_deferred.emplace_back(&provider, data);
}

bool FeatureFlagsManager::HasDeferredDelivery(const IFeatureFlagsProvider& provider) const {
    return std::any_of(m_deferred.begin(), m_deferred.end(), [&](const auto& entry) { return entry.first == &provider; });
}

// Walks the key numbers rather than the delivery, so handlers of lower-numbered keys are called
// first whatever order the data has.
void FeatureFlagsManager::ApplyFeatureFlags(const FeatureFlagsData& data, const IFeatureFlagsProvider& provider) {
    for (int32_t key = 0; key <= k_lastFeatureFlagKey; ++key) SetFeatureFlag(static_cast<FeatureFlagKey>(key), data, provider);
}

// A set isGameLoaded callback takes the place of the global Game::IsLoaded.
bool FeatureFlagsManager::GameIsLoaded() const { return isGameLoaded ? isGameLoaded() : Game::IsLoaded; }

// A value has to pass in turn: key in the lookup, game not loaded, key delivered, provider in the
// mask, priority. The first three stop silently, and a delivery dropped because the game is loaded
// is not kept for later.
void FeatureFlagsManager::SetFeatureFlag(FeatureFlagKey key, const FeatureFlagsData& data, const IFeatureFlagsProvider& provider) {
    const auto found = m_lookup.find(key);
    if (found == m_lookup.end()) return;
    if (GameIsLoaded()) return;
    const auto delivered = data.find(key);
    if (delivered == data.end()) return;
    FeatureFlagInfo& info = *found->second;
    const FeatureFlagsProviderName name = provider.ProviderName();
    // The name is turned into its mask bit. With a mask of 5, Braze gives 5 & 4 = 4 and passes,
    // while KilnRemoteConfig gives 5 & 2 = 0 and is refused.
    const int32_t bit = static_cast<int32_t>(FeatureFlagsProviderInfo::NameToKey(name, m_logger.get()));
    if ((info.Providers & bit) == 0) {
        if (m_logger) {
            m_logger->LogWarning(fmt::format("Received unexpected feature flag '{0}' from provider '{1}'", KeyName(key), provider.TypeName()));
        }
        return;
    }
    if (!ShouldUpdateFeatureFlag(info, name)) {
        if (m_logger) {
            m_logger->Log(fmt::format("IGNORED feature flag '{0}' from provider '{1}' with value '{2}'", KeyName(key),
                                      provider.TypeName(), BoolText(info.Flag)));
        }
        return;
    }
    const FeatureFlagData& value = delivered->second;
    info.Flag = value.IsEnabled;
    // Handlers hear each accepted delivery, even one that repeats the current value. At this point
    // they see the new Flag, while the test id and m_setBy still hold what was there before.
    info.FlagChanged.Invoke(value.IsEnabled);
    info.TestID = value.TestID;
    m_setBy[key] = name;
    if (m_logger) {
        const std::string test = value.TestID.empty() ? ", but no test ID" : " and test ID '" + value.TestID + "'";
        m_logger->Log(fmt::format("SET feature flag '{0}' from provider '{1}' with value '{2}'{3}.", KeyName(key), provider.TypeName(),
                                  BoolText(value.IsEnabled), test));
    }
}

// The first provider to reach a flag sets it without a priority check. After that the larger
// number wins and equals may replace each other: with the server at 1 and Braze at 3, a server
// value after Braze fails 1 >= 3, while Braze after the server passes. If either provider has no
// priority the value stays, so a flag without priorities takes one delivery and ignores later
// ones, even from the same provider.
bool FeatureFlagsManager::ShouldUpdateFeatureFlag(const FeatureFlagInfo& info, FeatureFlagsProviderName providerName) const {
    const auto last = m_setBy.find(info.Key);
    if (last == m_setBy.end()) return true;
    const auto mine = info.ProviderPriorities.find(providerName);
    const auto theirs = info.ProviderPriorities.find(last->second);
    if (mine == info.ProviderPriorities.end() || theirs == info.ProviderPriorities.end()) return false;
    return mine->second >= theirs->second;
}

// An accepted delivery without a test id stores empty text, so callers can get "" as well as
// nullopt.
std::optional<std::string> FeatureFlagsManager::GetFeatureFlagTestID(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    return found == m_lookup.end() ? std::nullopt : found->second->TestID;
}

// Names count 0, 1, 2 while keys are mask bits 1, 2, 4, so conversion needs a switch and not a
// cast: key 4 is the name numbered 2. A combined mask such as 5 matches no case and gives Unknown
// with an error line.
FeatureFlagsProviderName FeatureFlagsProviderInfo::KeyToName(FeatureFlagsProviderKey key, ILogger* logger) {
    switch (key) {
        case FeatureFlagsProviderKey::QZServer: return FeatureFlagsProviderName::QZServer;
        case FeatureFlagsProviderKey::KilnRemoteConfig: return FeatureFlagsProviderName::KilnRemoteConfig;
        case FeatureFlagsProviderKey::Braze: return FeatureFlagsProviderName::Braze;
        default: break;
    }
    if (logger) {
        logger->LogError(fmt::format("Failed to find a matching {0} for the {1} '{2}'.", "FeatureFlagsProviderName",
                                     "FeatureFlagsProviderKey", static_cast<int32_t>(key)));
    }
    return FeatureFlagsProviderName::Unknown;
}

FeatureFlagsProviderKey FeatureFlagsProviderInfo::NameToKey(FeatureFlagsProviderName name, ILogger* logger) {
    switch (name) {
        case FeatureFlagsProviderName::QZServer: return FeatureFlagsProviderKey::QZServer;
        case FeatureFlagsProviderName::KilnRemoteConfig: return FeatureFlagsProviderKey::KilnRemoteConfig;
        case FeatureFlagsProviderName::Braze: return FeatureFlagsProviderKey::Braze;
        default: break;
    }
    if (logger) {
        logger->LogError(fmt::format("Failed to find a matching {0} for the {1} '{2}'.", "FeatureFlagsProviderKey",
                                     "FeatureFlagsProviderName", static_cast<int32_t>(name)));
    }
    return FeatureFlagsProviderKey::None;
}

// A key outside the lookup reads false, so callers cannot tell it from a disabled flag here;
// GetFeatureFlagInfoForKey can, by its null.
bool FeatureFlagsManager::IsFeatureEnabled(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    return found != m_lookup.end() && found->second->Flag;
}

// The pointer leads into the lookup and dies when BuildLookup next replaces it, so it should not
// be kept across a database change.
const FeatureFlagInfo* FeatureFlagsManager::GetFeatureFlagInfoForKey(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    return found == m_lookup.end() ? nullptr : found->second.get();
}

bool FeatureFlagsManager::GetFeatureFlagDefaultValue(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    return found != m_lookup.end() && found->second->DefaultValue;
}

// Falls back to the key's own name, so a flag without an analytics name is still reported under a
// usable one.
std::string FeatureFlagsManager::GetFeatureFlagAnalyticsName(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    if (found == m_lookup.end() || found->second->AnalyticsName.empty()) return KeyName(key);
    return found->second->AnalyticsName;
}

std::vector<FeatureFlagKey> FeatureFlagsManager::GetAllFeatureFlagKeys() const {
    std::vector<FeatureFlagKey> keys;
    for (const auto& [key, info] : m_lookup) keys.push_back(key);
    return keys;
}

std::vector<FeatureFlagKey> FeatureFlagsManager::GetAllFeatureFlagKeysSetByAProvider() const {
    std::vector<FeatureFlagKey> keys;
    for (const auto& [key, provider] : m_setBy) keys.push_back(key);
    return keys;
}

base::Event<bool>& FeatureFlagsManager::FlagChangedEventOf(FeatureFlagKey key) {
    // A key the database does not hold yet (the game wires its handlers before content arrives)
    // keeps its handlers aside: the database that brings the key hands them over.
    const auto found = m_lookup.find(key);
    return found != m_lookup.end() ? found->second->FlagChanged : m_detachedHandlers[key];
}

// No owner is recorded, so RemoveOnFeatureFlagChangedCallback cannot reach this handler; it stays
// until the callbacks are cleared. Adding the same handler twice subscribes it twice.
void FeatureFlagsManager::AddOnFeatureFlagChangedCallback(FeatureFlagKey key, std::function<void(bool)> handler) {
    if (!handler) return;
    (void)FlagChangedEventOf(key).Subscribe(std::move(handler));
}

// Holds one handler per pair of key and owner. The old one is removed before the null check, so
// passing an empty handler simply removes it.
void FeatureFlagsManager::AddOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner,
                                                          std::function<void(bool)> handler) {
    RemoveOnFeatureFlagChangedCallback(key, owner);
    if (!handler) return;
    m_ownedHandlers[{key, owner}] = FlagChangedEventOf(key).Subscribe(std::move(handler));
}

void FeatureFlagsManager::RemoveOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner) {
    const auto found = m_ownedHandlers.find({key, owner});
    if (found == m_ownedHandlers.end()) return;
    found->second.Unsubscribe();
    m_ownedHandlers.erase(found);
}

// Flags in the lookup keep their entries and values and lose just their handlers; the handlers
// waiting for unknown keys are dropped with their map.
void FeatureFlagsManager::ClearOnFeatureFlagChangedCallbacks() {
    for (auto& [key, info] : m_lookup) info->FlagChanged.Clear();
    m_detachedHandlers.clear();
    m_ownedHandlers.clear();
}

#ifdef PITLUNE_DEBUG_TOOLS
// Bypasses the mask, priority and loaded-game checks and leaves m_setBy alone, so the flag does
// not count as set by a provider and a later accepted delivery can overwrite it. An equal value
// calls no handlers, unlike a delivery.
void FeatureFlagsManager::Debug_SetFeatureFlagValue(FeatureFlagKey key, bool value) {
    const auto found = m_lookup.find(key);
    if (found == m_lookup.end() || found->second->Flag == value) return;
    found->second->Flag = value;
    found->second->FlagChanged.Invoke(value);
}
#endif

bool FeatureFlagsManager::HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey key) const { return m_setBy.count(key) > 0; }

void FeatureFlagsManager::ReportFeatureFlagChangedAnalytics() {
    // A manager made before the engine (a program's platform layer) finds the persistent data
    // folder's cache now, at its first report: the cache only serves the report.
    if (m_cacheFile.empty()) {
        m_cacheFile = DefaultCacheFile();
        if (!m_cacheFile.empty()) LoadCache();
    }
    std::vector<FeatureFlagSaveData> fresh;
    // A change that is not sent, because the flag does not log or nobody listens, still goes into
    // the new cache. It is therefore not sent late once logging is switched on.
    const auto report = [this](const FeatureFlagInfo& info, FeatureFlagsProviderName provider) {
        if (!info.LogChangedAnalytics || !onFlagChanged) return;
        onFlagChanged(GetFeatureFlagAnalyticsName(info.Key), info.Flag, info.TestID.value_or(""), provider);
    };
    for (const auto& [key, info] : m_lookup) {
        const FeatureFlagSaveData* cached = nullptr;
        for (const auto& record : m_cache) {
            if (record.FeatureFlagKey == key) cached = &record;
        }
        const auto setter = m_setBy.find(key);
        if (setter != m_setBy.end()) {
            fresh.push_back(FeatureFlagSaveData{key, info->Flag, info->TestID});
            // Without a saved record the default is the baseline. For a default of false, a
            // provider's false with no test id is not a change, but true, or false with test id
            // "b", is.
            const bool changed = cached ? (info->Flag != cached->LastValue || info->TestID != cached->LastTestID)
                                        : (info->Flag != info->DefaultValue || !info->TestID.value_or("").empty());
            // The other branch covers a flag that was saved earlier but has no provider now. Saved
            // as true and back at a default of false, it is reported once under QZServer; as it is
            // not added to fresh, the next report finds no record of it.
            if (changed) report(*info, setter->second);
        } else if (cached && (info->Flag != cached->LastValue || !cached->LastTestID.value_or("").empty())) {
            report(*info, FeatureFlagsProviderName::QZServer);
        }
    }
    // Replacing the cache in memory too means that a second report in the same run compares with
    // the first and sends nothing for unchanged flags.
    m_cache = std::move(fresh);
    SaveCache();
}

void FeatureFlagsManager::LoadCache() {
    kiln::ProfilerSample sample(ProfileMarkers::LoadFeatureFlagsCache());
    m_cache.clear();
    if (m_cacheFile.empty()) return;
    // A cache that cannot be read, or holds what this client did not write, is kept beside as
    // ".bad" and the flags start from their defaults: a bad file never stops the start.
    const auto keepBad = [this](const std::string& why) {
        // Records read before the bad entry are dropped as well, so the report does not compare
        // against half a cache.
        m_cache.clear();
        std::filesystem::path bad = m_cacheFile;
        bad += ".bad";
        const auto kept = base::KeepAsBad(m_cacheFile, bad);
        if (m_logger) {
            m_logger->LogWarning("The feature flag cache " + why + "; starting from the defaults" +
                                 (kept ? ", the file kept as " + kept->filename().string() : "") + ".");
        }
    };
    std::optional<std::string> text;
    try {
        text = base::ReadWholeFile(m_cacheFile);
    } catch (const std::exception& e) {
        keepBad(std::string("could not be read (") + e.what() + ")");
        return;
    }
    // No text and no exception means there is nothing to load, so the cache stays empty and no
    // file is set aside.
    if (!text) return;
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("FeatureFlagsSaveData") || !json["FeatureFlagsSaveData"].is_array()) {
        keepBad("could not be read");
        return;
    }
    // An entry with an unreadable or unknown key is skipped by itself, while a LastValue of the
    // wrong type gives up the whole file. A missing LastValue is accepted and leaves the record's
    // initial value.
    for (const auto& entry : json["FeatureFlagsSaveData"]) {
        if (!entry.is_object() || !entry.contains("FeatureFlagKey") || !entry["FeatureFlagKey"].is_string()) continue;
        const auto key = base::WireEnumParse<FeatureFlagKey>(entry["FeatureFlagKey"].get<std::string>());
        if (!key) continue;
        FeatureFlagSaveData record;
        record.FeatureFlagKey = *key;
        if (entry.contains("LastValue")) {
            if (!entry["LastValue"].is_boolean()) {
                keepBad("holds a flag value that is not true or false");
                return;
            }
            record.LastValue = entry["LastValue"].get<bool>();
        }
        if (entry.contains("LastTestID") && entry["LastTestID"].is_string()) record.LastTestID = entry["LastTestID"].get<std::string>();
        m_cache.push_back(record);
    }
}

// Keys are written by name, so renumbering them keeps old files readable, while a renamed key's
// entry is skipped on loading. A failed write is logged and not thrown, and m_cache still serves
// the next report of this run.
void FeatureFlagsManager::SaveCache() {
    kiln::ProfilerSample sample(ProfileMarkers::SaveFeatureFlagsCache());
    if (m_cacheFile.empty()) return;
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& record : m_cache) {
        nlohmann::ordered_json entry;
        entry["FeatureFlagKey"] = KeyName(record.FeatureFlagKey);
        entry["LastValue"] = record.LastValue;
        // Null stands for no test id and "" for an empty one. Loading keeps them apart, since a
        // null is not a string and leaves the field unset; the report's comparison treats the two
        // as different.
        entry["LastTestID"] = record.LastTestID ? nlohmann::ordered_json(*record.LastTestID) : nlohmann::ordered_json(nullptr);
        records.push_back(std::move(entry));
    }
    nlohmann::ordered_json body;
    body["FeatureFlagsSaveData"] = std::move(records);
    try {
        base::WriteFileDurably(m_cacheFile, body.dump());
    } catch (const std::exception& e) {
        if (m_logger) m_logger->LogError(std::string("The feature flag cache could not be written: ") + e.what());
    }
}

// Writes an empty list instead of deleting the file. The next report then measures provider values
// against the defaults, and flag values themselves do not change.
void FeatureFlagsManager::ClearFeatureFlagsCache() {
    m_cache.clear();
    SaveCache();
}

// Drops waiting deliveries and handlers, but the lookup stays, so flags can still be read
// afterwards.
void FeatureFlagsManager::Dispose() {
    m_deferred.clear();
    ClearOnFeatureFlagChangedCallbacks();
}

}  // namespace pitlune
