#pragma once
// Chooses and runs the what's-new flows: an introduction by the narrator, the info pages, a
// closing line, then the dynamic popup the remote configuration defines. Each flow shows once per
// player (its id is stored in the save when seen). Localisation keys travel by name; an empty name
// is "no key".
//
// A flow with an introduction and no info pages popup runs its seen-and-continue step when the
// narrator popup closes, so it is stored as seen and the flow ends (the legendary-driver flow and
// the rest of the home chain wait for IsWhatsNewFlowInProgress to clear).

#include "ui/core/UIEnums.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

enum class FTUEAnalyticsType : int32_t { None = 0, SeasonChangeFTUE = 1, CollectionMilestonesFTUE = 2 };

struct WhatsNewPopupSettingsData {
    std::string ConfigId;
    bool ShowInSettingsMenu = false;
    std::vector<int32_t> PagesToOmit;
    std::string ReplacementInitialNadiraText;
    std::string ReplacementFinalNadiraText;
    std::vector<std::string> ReplacementTitles;
    std::vector<std::string> ReplacementDescriptions;
};

struct WhatsNewDynamicPopupSettingsData {
    std::string ConfigId;
    std::string PopupTitle;
    std::vector<std::string> TextsToDisplay;
};

struct WhatsNewPopupConfig {
    std::string Id;
    std::string InitialNadiraTextLocKey;
    std::function<void(const WhatsNewPopupConfig&)> InitialNadiraTextAnalyticsCallback;
    std::string FinalNadiraTextLocKey;
    std::function<void(const WhatsNewPopupConfig&)> FinalNadiraTextAnalyticsCallback;
    PopupNames InfoPagesPopup = PopupNames::None;
    FTUEAnalyticsType AnalyticsType = FTUEAnalyticsType::None;
    std::vector<std::function<bool()>> ShowConditions;
};

struct WhatsNewDynamicPopupConfig {
    std::string Id;
    std::string PopupTitle;
    std::vector<std::string> TextsToDisplay;
};

// The narrator popup's data (PopupNames::WhatsNewUpdatePopup).
struct WhatsNewNadiraPopupData {
    std::string TextLocKey;
    PopupNames InfoPagesPopup = PopupNames::None;
    std::function<void()> OnInfoPagesPopupTransitionedOut;
    std::function<void()> OnTransitionOut;
    FTUEAnalyticsType WhatsNewFTUEAnalyticsType = FTUEAnalyticsType::None;
    std::function<void()> AnalyticsCallback;
};

struct WhatsNewPagesPopupData {
    FTUEAnalyticsType AnalyticsType = FTUEAnalyticsType::None;
    bool OpenedFromSettingsWhatsNewButton = false;
    std::function<void()> OnHasTransitionedOut;
};

struct WhatsNewDynamicPopupData {
    std::string ConfigId;
    std::string PageTitle;
    std::vector<std::string> TextsToDisplay;
    std::function<void()> OnHasTransitionedOut;
};

struct WhatsNewServices {
    std::function<bool()> WhatsNewFlowEnabled;
    std::function<bool()> IsFTUEInProgress;
    std::function<bool()> IsAnyPopupOpen;
    std::function<bool()> IsHomeScreenCurrent;
    std::function<bool(const std::string&)> HasSeenWhatsNewPopup;
    // Stores the id as seen and saves at once.
    std::function<void(const std::string&)> SetWhatsNewPopupAsSeen;
    std::function<bool(std::string_view)> IsLocalisationKey;
    std::function<void(PopupNames, const WhatsNewNadiraPopupData&)> OpenNadiraPopup;
    std::function<void(PopupNames, const WhatsNewPagesPopupData&)> OpenPagesPopup;
    std::function<void(const WhatsNewDynamicPopupData&)> OpenDynamicPopup;
    std::function<void(const std::string&)> LogWarning;
    std::function<void(const std::string&)> LogError;
};

class WhatsNewPopupDatabase {
public:
    explicit WhatsNewPopupDatabase(std::vector<WhatsNewPopupConfig> configs) : m_configs(std::move(configs)) {}
    // Extra show conditions by config id, added to the config found.
    std::vector<std::pair<std::string, std::vector<std::function<bool()>>>> ExtraConditions;

    std::optional<WhatsNewPopupConfig> GetConfigWithId(const std::string& id, const WhatsNewServices& log) const;

private:
    std::vector<WhatsNewPopupConfig> m_configs;
};

class WhatsNewPopupManager {
public:
    WhatsNewPopupManager(WhatsNewPopupDatabase database, WhatsNewServices services)
        : m_database(std::move(database)), m_services(std::move(services)) {}

    // The authored flows, for a composition that reads them after the manager was made; the
    // next SetConfig looks its id up there.
    void SetDatabase(WhatsNewPopupDatabase database) { m_database = std::move(database); }
    void SetConfig(const WhatsNewPopupSettingsData& settings);
    void SetDynamicConfig(const WhatsNewDynamicPopupSettingsData& data) { m_dynamicConfig = CreateDynamicConfigFromUrcData(data); }
    std::optional<WhatsNewDynamicPopupConfig> CreateDynamicConfigFromUrcData(const WhatsNewDynamicPopupSettingsData& data) const;

    bool ShouldTriggerPopup() const;
    void ShowPopup();
    bool ShouldTriggerDynamicPopup() const;
    void ShowDynamicPopup();
    void OpenFinalNadiraPopupIfConfigured();
    void OpenDynamicWhatsNewPopupIfConfigured();

    const std::optional<WhatsNewPopupConfig>& Config() const { return m_config; }
    const WhatsNewPopupSettingsData& Settings() const { return m_settings; }
    bool IsWhatsNewFlowInProgress() const { return m_inProgress; }
    std::vector<std::string> ReplacementTitles;
    std::vector<std::string> ReplacementDescriptions;

private:
    std::string ParseKey(const std::string& text) const;
    void SeenAndContinue();
    static bool Ask(const std::function<bool()>& f) { return f && f(); }

    WhatsNewPopupDatabase m_database;
    WhatsNewServices m_services;
    std::optional<WhatsNewPopupConfig> m_config;
    WhatsNewPopupSettingsData m_settings;
    std::optional<WhatsNewDynamicPopupConfig> m_dynamicConfig;
    bool m_inProgress = false;
};

}  // namespace pitlune
