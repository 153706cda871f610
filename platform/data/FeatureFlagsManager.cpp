#include "platform/data/FeatureFlagsManager.h"

#include "base/DurableFile.h"
#include "base/JsonWire.h"
#include "engine/Engine.h"

#include <nlohmann/json.hpp>

namespace pitlune {
namespace {

constexpr const char* k_cacheFileName = "feature_flags_cache";

std::string KeyName(FeatureFlagKey key) { return std::string(base::WireEnumName(key)); }

std::filesystem::path DefaultCacheFile() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (!engine) return {};
    return std::filesystem::path(engine->GetApplication().GetPersistentDataPath()) / k_cacheFileName;
}

}  // namespace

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

FeatureFlagsManager::FeatureFlagsManager(const std::vector<FeatureFlagInfoDTO>& flagsDatabase,
                                         std::shared_ptr<ILogger> logger, std::filesystem::path cacheFile)
    : m_logger(std::move(logger)), m_cacheFile(cacheFile.empty() ? DefaultCacheFile() : std::move(cacheFile)) {
    BuildLookup(flagsDatabase);
    LoadCache();
}

void FeatureFlagsManager::BuildLookup(const std::vector<FeatureFlagInfoDTO>& flags) {
    m_lookup.clear();
    for (const auto& dto : flags) {
        const auto key = static_cast<FeatureFlagKey>(dto.key);
        if (base::WireEnumName(key).empty()) {
            if (m_logger) m_logger->LogWarning("Skipping unknown feature flag key " + std::to_string(dto.key));
            continue;
        }
        auto info = std::make_unique<FeatureFlagInfo>(FeatureFlagInfo::FromDTO(dto));
        info->Flag = info->DefaultValue;
        m_lookup[key] = std::move(info);
    }
}

void FeatureFlagsManager::SetDatabaseFromContentLatest(const std::vector<FeatureFlagInfoDTO>* flags) {
    if (flags) {
        if (m_logger) m_logger->Log("Setting the Database from ContentLatest (size:" + std::to_string(flags->size()) + ")");
        // The server's list carries its own defaults; they apply as the designers' do, so a
        // flag the server turns on by default is on until a provider says otherwise.
        BuildLookup(*flags);
    }
    m_isReady = true;
}

bool FeatureFlagsManager::IsFeatureEnabled(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    return found != m_lookup.end() && found->second->Flag;
}

bool FeatureFlagsManager::GetFeatureFlagDefaultValue(FeatureFlagKey key) const {
    const auto found = m_lookup.find(key);
    return found != m_lookup.end() && found->second->DefaultValue;
}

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

void FeatureFlagsManager::AddOnFeatureFlagChangedCallback(FeatureFlagKey key, std::function<void(bool)> handler) {
    const auto found = m_lookup.find(key);
    if (found == m_lookup.end() || !handler) return;
    (void)found->second->FlagChanged.Subscribe(std::move(handler));
}

void FeatureFlagsManager::AddOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner,
                                                          std::function<void(bool)> handler) {
    RemoveOnFeatureFlagChangedCallback(key, owner);
    const auto found = m_lookup.find(key);
    if (found == m_lookup.end() || !handler) return;
    m_ownedHandlers[{key, owner}] = found->second->FlagChanged.Subscribe(std::move(handler));
}

void FeatureFlagsManager::RemoveOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner) {
    const auto found = m_ownedHandlers.find({key, owner});
    if (found == m_ownedHandlers.end()) return;
    found->second.Unsubscribe();
    m_ownedHandlers.erase(found);
}

void FeatureFlagsManager::ClearOnFeatureFlagChangedCallbacks() {
    for (auto& [key, info] : m_lookup) info->FlagChanged.Clear();
    m_ownedHandlers.clear();
}

void FeatureFlagsManager::Debug_SetFeatureFlagValue(FeatureFlagKey key, bool value) {
    const auto found = m_lookup.find(key);
    if (found == m_lookup.end() || found->second->Flag == value) return;
    found->second->Flag = value;
    found->second->FlagChanged.Invoke(value);
}

bool FeatureFlagsManager::HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey key) const { return m_setBy.count(key) > 0; }

void FeatureFlagsManager::ReportFeatureFlagChangedAnalytics() {
    std::vector<FeatureFlagSaveData> fresh;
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
            const bool changed = cached ? (info->Flag != cached->LastValue || info->TestID != cached->LastTestID)
                                        : (info->Flag != info->DefaultValue || !info->TestID.value_or("").empty());
            if (changed) report(*info, setter->second);
        } else if (cached && (info->Flag != cached->LastValue || !cached->LastTestID.value_or("").empty())) {
            report(*info, FeatureFlagsProviderName::QZServer);
        }
    }
    m_cache = std::move(fresh);
    SaveCache();
}

void FeatureFlagsManager::LoadCache() {
    m_cache.clear();
    if (m_cacheFile.empty()) return;
    const std::optional<std::string> text = base::ReadWholeFile(m_cacheFile);
    if (!text) return;
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("FeatureFlagsSaveData") || !json["FeatureFlagsSaveData"].is_array()) {
        if (m_logger) m_logger->LogWarning("The feature flag cache could not be read; starting empty.");
        return;
    }
    for (const auto& entry : json["FeatureFlagsSaveData"]) {
        if (!entry.is_object() || !entry.contains("FeatureFlagKey") || !entry["FeatureFlagKey"].is_string()) continue;
        const auto key = base::WireEnumParse<FeatureFlagKey>(entry["FeatureFlagKey"].get<std::string>());
        if (!key) continue;
        FeatureFlagSaveData record;
        record.FeatureFlagKey = *key;
        record.LastValue = entry.value("LastValue", false);
        if (entry.contains("LastTestID") && entry["LastTestID"].is_string()) record.LastTestID = entry["LastTestID"].get<std::string>();
        m_cache.push_back(record);
    }
}

void FeatureFlagsManager::SaveCache() {
    if (m_cacheFile.empty()) return;
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& record : m_cache) {
        nlohmann::ordered_json entry;
        entry["FeatureFlagKey"] = KeyName(record.FeatureFlagKey);
        entry["LastValue"] = record.LastValue;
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

void FeatureFlagsManager::Dispose() { ClearOnFeatureFlagChangedCallbacks(); }

}  // namespace pitlune
