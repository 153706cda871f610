/*
 * Builds the list of localised loading tips and puts one of them on the cycler's text widgets.
 * Settings go from JSON text to optional name arrays and then to parsed keys; GetLoadingTips reads
 * them from the save when none are set, and keeps them for later calls. A non-empty override list
 * replaces everything else. Otherwise general tips, feature tips and added keys follow in that
 * order, with removals applied to the first two. Flag states met on the way go into the save, so a
 * later call can decide before a provider has set the flag.
 */
#include "boot/LoadingTips.h"

#include "backend/persistence/Save.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/IPlatformDataServices.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pitlune {

namespace {

// Keeps the order of first appearance: A, B, A gives A, B.
void AddOnce(std::vector<LocalisationKeys>& keys, LocalisationKeys key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

std::vector<LocalisationKeys> ParseKeys(const std::optional<std::vector<std::string>>& names) {
    std::vector<LocalisationKeys> keys;
    if (!names) return keys;
    for (const std::string& name : *names) {
        if (auto key = LocalisationKeyFromName(name)) {
            AddOnce(keys, *key);
        } else {
            QZLogUtil::LogError("LoadingTipSettings",
                                "Unable to parse loading tip from loadingTipsHashSet with loc key name " + name);
        }
    }
    return keys;
}

// A missing member and one that is not an array both give nullopt, while an empty array gives an
// empty list. IsEqual tells those two apart; ParseKeys turns both into no keys. Entries that are
// not strings are dropped without a log, so ["A", 3, "B"] gives A, B.
std::optional<std::vector<std::string>> NamesOf(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    if (it == object.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : *it) {
        if (entry.is_string()) names.push_back(entry.get<std::string>());
    }
    return names;
}

}  // namespace

bool LoadingTipSettingsData::IsEqual(const LoadingTipSettingsData& other) const {
    return LoadingTips == other.LoadingTips && LoadingTipsToRemove == other.LoadingTipsToRemove &&
           LoadingTipsToAdd == other.LoadingTipsToAdd;
}

std::optional<LoadingTipSettingsData> LoadingTipSettingsData::FromJson(const std::string& text) {
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // which the next line tests for.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    LoadingTipSettingsData data;
    data.LoadingTips = NamesOf(json, "LoadingTips");
    data.LoadingTipsToRemove = NamesOf(json, "LoadingTipsToRemove");
    data.LoadingTipsToAdd = NamesOf(json, "LoadingTipsToAdd");
    return data;
}

// An override array whose names all fail to parse ends up empty, so HaveListOverride is false and
// the regular tips are used.
LoadingTipSettings::LoadingTipSettings(const LoadingTipSettingsData& data)
    : m_loadingTips(ParseKeys(data.LoadingTips)),
      m_toRemove(ParseKeys(data.LoadingTipsToRemove)),
      m_toAdd(ParseKeys(data.LoadingTipsToAdd)) {}

bool LoadingTipSettings::Removes(LocalisationKeys key) const {
    return std::find(m_toRemove.begin(), m_toRemove.end(), key) != m_toRemove.end();
}

std::string LoadingTips::Localise(LocalisationKeys key) const {
    return m_services.localise ? m_services.localise(key) : std::string(ToString(key));
}

// A flag set by a provider decides and refreshes the cached state. Without one the cached state
// decides, and a missing save, cache or entry hides the tip. The cache is keyed by the tip's key
// name, so two tips on the same flag have separate entries.
bool LoadingTips::ShowFeatureTip(const FeatureRelatedLoadingTip& tip, Save* save, bool& cacheChanged) const {
    const std::string cacheKey(ToString(tip.m_loadingTipKey));
    IFeatureFlagsManager* flags = m_services.featureFlags ? m_services.featureFlags() : nullptr;
    if (flags != nullptr && flags->HasFeatureFlagKeyBeenSetByAProvider(tip.m_featureFlag)) {
        const bool enabled = flags->IsFeatureEnabled(tip.m_featureFlag);
        if (save != nullptr) {
            auto& cache = save->m_cachedFeatureRelatedLoadingTipEnableStates;
            if (!cache) cache.emplace();
            auto it = cache->find(cacheKey);
            // Touching the cache only for a new or different state leaves cacheChanged false on
            // repeat calls, which spares a write of the save.
            if (it == cache->end() || it->second != enabled) {
                (*cache)[cacheKey] = enabled;
                cacheChanged = true;
            }
        }
        return enabled;
    }
    if (save == nullptr || !save->m_cachedFeatureRelatedLoadingTipEnableStates) return false;
    const auto& cache = *save->m_cachedFeatureRelatedLoadingTipEnableStates;
    auto it = cache.find(cacheKey);
    return it != cache.end() && it->second;
}

std::vector<std::string> LoadingTips::GetLoadingTips() {
    Save* save = m_services.save ? m_services.save() : nullptr;
    // Settings already present win over the save. If the text does not parse, m_settings stays
    // null and the next call tries again.
    if (!m_settings && save != nullptr && !save->m_loadingTipSettingsData.IsNull() &&
        !save->m_loadingTipSettingsData.Text().empty()) {
        if (auto data = LoadingTipSettingsData::FromJson(save->m_loadingTipSettingsData.Text())) {
            m_settings = std::make_shared<LoadingTipSettings>(*data);
        }
    }
    std::vector<std::string> tips;
    // With an override the feature flags are not consulted, so their cached states stay as they
    // were.
    if (m_settings && m_settings->HaveListOverride()) {
        for (LocalisationKeys key : m_settings->LoadingTips()) tips.push_back(Localise(key));
        return tips;
    }
    for (const GeneralLoadingTip& tip : m_generalLoadingTips) {
        if (m_settings && m_settings->Removes(tip.m_loadingTipKey)) continue;
        tips.push_back(Localise(tip.m_loadingTipKey));
    }
    bool cacheChanged = false;
    for (const FeatureRelatedLoadingTip& tip : m_featuredRelatedLoadingTips) {
        if (m_settings && m_settings->Removes(tip.m_loadingTipKey)) continue;
        if (ShowFeatureTip(tip, save, cacheChanged)) tips.push_back(Localise(tip.m_loadingTipKey));
    }
    if (cacheChanged && m_services.writeSave) m_services.writeSave();
    if (m_settings) {
        // Added keys do not pass through Removes: a key in both lists still appears, at the end.
        for (LocalisationKeys key : m_settings->LoadingTipsToAdd()) tips.push_back(Localise(key));
    }
    return tips;
}

void UILoadingTipCycler::OnEnable() { InitialiseLines(); }

void UILoadingTipCycler::InitialiseLines() {
    m_localisedLines = fetchTips ? fetchTips() : std::vector<std::string>{};
    // With no lines the widgets keep the text they had.
    if (m_localisedLines.empty()) return;
    const int32_t count = NumLines();
    const int32_t drawn = randomIndex ? randomIndex(count) : 0;
    // The count is at least 1 here, so the clamp's bounds are in order. A source that returns the
    // count itself still gives a valid line: 5 of 5 becomes 4.
    ChangeLoadingTip(std::clamp(drawn, 0, count - 1));
}

void UILoadingTipCycler::ChangeLoadingTip(int32_t lineNumber) {
    if (lineNumber < 0 || lineNumber >= NumLines()) return;
    const std::string& line = m_localisedLines[static_cast<size_t>(lineNumber)];
    if (m_quarnText != nullptr) m_quarnText->SetText(line);
    if (m_quarnTextPro != nullptr) m_quarnTextPro->SetText(line);
}

void UILoadingTipCycler::RemapReferences(const kiln::ReferenceRemap& remap) {
        remap(m_quarnText);
        remap(m_quarnTextPro);
}

}  // namespace pitlune
