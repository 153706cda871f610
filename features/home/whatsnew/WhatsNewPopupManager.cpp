/*
 * Picks an authored flow by the id in the remote settings, decides whether it may show now, and
 * runs it as a chain of popups in which the closing callback of one opens the next. SetConfig and
 * SetDynamicConfig come first; the caller then asks a ShouldTrigger method and calls the matching
 * Show method. m_inProgress covers both kinds of flow and blocks a second start. The ids of main
 * and dynamic popups go to the same seen service. The callbacks capture the manager, so it must
 * outlive the popups it opens.
 */
#include "features/home/whatsnew/WhatsNewPopupManager.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace pitlune {

namespace {
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return base::StartsWithIgnoreAsciiCase(text, prefix);
}
}  // namespace

// Returns a copy, so that SetConfig can put replacement texts into it without changing the
// authored flow. The first config with the id wins.
std::optional<WhatsNewPopupConfig> WhatsNewPopupDatabase::GetConfigWithId(const std::string& id,
                                                                          const WhatsNewServices& log) const {
    if (id.empty()) {
        if (log.LogWarning) {
            log.LogWarning("Whats New Popup Config id from URC was empty, this is fine if we don't want to show a What's New Popup");
        }
        return std::nullopt;
    }
    for (const auto& config : m_configs) {
        if (config.Id != id) continue;
        WhatsNewPopupConfig copy = config;
        // A matching entry sets the copy's whole condition list; of two entries for one id, the
        // later one counts.
        for (const auto& [extraId, conditions] : ExtraConditions) {
            if (extraId == id) copy.ShowConditions = conditions;
        }
        return copy;
    }
    if (log.LogError) log.LogError("Whats New Popup Config not found with id " + id);
    return std::nullopt;
}

// An empty result means "no key". With no IsLocalisationKey service, texts fail here and are
// logged.
std::string WhatsNewPopupManager::ParseKey(const std::string& text) const {
    if (m_services.IsLocalisationKey && m_services.IsLocalisationKey(text)) return text;
    if (m_services.LogError) m_services.LogError("Failed to parse " + text + " to a Localisation Key");
    return {};
}

void WhatsNewPopupManager::SetConfig(const WhatsNewPopupSettingsData& settings) {
    // The settings are stored even when the id finds no config; m_config then stays as it was.
    m_settings = settings;
    auto found = m_database.GetConfigWithId(settings.ConfigId, m_services);
    if (!found) return;
    m_config = std::move(found);
    auto parseAll = [this](const std::vector<std::string>& texts, std::vector<std::string>& into) {
        if (texts.empty()) return;
        into.clear();
        // A text that fails still takes its place as an empty entry: {"KEY_T1", "bad"} becomes
        // {"KEY_T1", ""}, so the indices keep matching the pages.
        for (const auto& t : texts) into.push_back(ParseKey(t));
    };
    parseAll(settings.ReplacementTitles, ReplacementTitles);
    parseAll(settings.ReplacementDescriptions, ReplacementDescriptions);
    if (!settings.ReplacementInitialNadiraText.empty()) {
        // A text that is no key must not empty the authored one, because an empty text would skip
        // that step of the flow.
        if (auto key = ParseKey(settings.ReplacementInitialNadiraText); !key.empty()) m_config->InitialNadiraTextLocKey = key;
    }
    if (!settings.ReplacementFinalNadiraText.empty()) {
        if (auto key = ParseKey(settings.ReplacementFinalNadiraText); !key.empty()) m_config->FinalNadiraTextLocKey = key;
    }
}

std::optional<WhatsNewDynamicPopupConfig> WhatsNewPopupManager::CreateDynamicConfigFromUrcData(
    const WhatsNewDynamicPopupSettingsData& data) const {
    // Through SetDynamicConfig this empty result also drops the dynamic popup configured before.
    if (data.ConfigId.empty()) {
        if (m_services.LogWarning) {
            m_services.LogWarning("Whats New Dynamic Popup Config Id from URC was empty or missing, this is fine if we don't have a popup we want to show.");
        }
        return std::nullopt;
    }
    WhatsNewDynamicPopupConfig config;
    config.Id = data.ConfigId;
    // A title or text that fails to parse is left empty, and the popup is still configured.
    config.PopupTitle = ParseKey(data.PopupTitle);
    for (const auto& t : data.TextsToDisplay) config.TextsToDisplay.push_back(ParseKey(t));
    return config;
}

// Ask answers false for an unset service: without the flag or home-screen service nothing
// triggers, while a missing FTUE or popup service blocks nothing. m_config is tested before its id
// is read. Ids beginning with SeasonChange in any letter case, such as SeasonChange2026, are
// refused.
bool WhatsNewPopupManager::ShouldTriggerPopup() const {
    if (!Ask(m_services.WhatsNewFlowEnabled) || Ask(m_services.IsFTUEInProgress) || !m_config ||
        Ask(m_services.IsAnyPopupOpen) || StartsWithIgnoringCase(m_config->Id, "SeasonChange") ||
        (m_services.HasSeenWhatsNewPopup && m_services.HasSeenWhatsNewPopup(m_config->Id)) || m_inProgress ||
        !Ask(m_services.IsHomeScreenCurrent)) {
        return false;
    }
    for (std::size_t i = 0; i < m_config->ShowConditions.size(); ++i) {
        const auto& condition = m_config->ShowConditions[i];
        // An empty function counts as a condition not met. The first failure ends the check, so
        // one index is logged.
        if (condition && condition()) continue;
        if (m_services.LogWarning) {
            m_services.LogWarning("What's New Popup Show Condition with index " + std::to_string(i) +
                                  " was not met for Config: " + m_config->Id);
        }
        return false;
    }
    return true;
}

// Opens the first step without asking ShouldTriggerPopup, so that check is the caller's.
void WhatsNewPopupManager::ShowPopup() {
    if (!m_config) {
        m_inProgress = false;
        return;
    }
    const WhatsNewPopupConfig& config = *m_config;
    if (!config.InitialNadiraTextLocKey.empty()) {
        WhatsNewNadiraPopupData data;
        data.TextLocKey = config.InitialNadiraTextLocKey;
        data.InfoPagesPopup = config.InfoPagesPopup;
        if (config.InfoPagesPopup != PopupNames::None) {
            // The narrator popup is handed the pages popup's name along with this callback, so the
            // flow goes on when the pages close.
            data.OnInfoPagesPopupTransitionedOut = [this] { SeenAndContinue(); };
        } else {
            // No info pages to close: the narrator's closing ends this flow.
            data.OnTransitionOut = [this] { SeenAndContinue(); };
        }
        data.WhatsNewFTUEAnalyticsType = config.AnalyticsType;
        data.AnalyticsCallback = [this] {
            // Reads m_config when the callback runs, so a SetConfig made in between decides which
            // config is reported.
            if (m_config && m_config->InitialNadiraTextAnalyticsCallback) m_config->InitialNadiraTextAnalyticsCallback(*m_config);
        };
        if (m_services.OpenNadiraPopup) m_services.OpenNadiraPopup(PopupNames::WhatsNewUpdatePopup, data);
    } else {
        WhatsNewPagesPopupData data;
        data.AnalyticsType = config.AnalyticsType;
        data.OnHasTransitionedOut = [this] { SeenAndContinue(); };
        if (m_services.OpenPagesPopup) m_services.OpenPagesPopup(config.InfoPagesPopup, data);
    }
    m_inProgress = true;
}

// Marks the flow as seen before the closing line opens, so leaving during that line does not bring
// the whole flow back.
void WhatsNewPopupManager::SeenAndContinue() {
    if (m_config && m_services.SetWhatsNewPopupAsSeen) m_services.SetWhatsNewPopupAsSeen(m_config->Id);
    OpenFinalNadiraPopupIfConfigured();
}

void WhatsNewPopupManager::OpenFinalNadiraPopupIfConfigured() {
    if (!m_config || m_config->FinalNadiraTextLocKey.empty()) return OpenDynamicWhatsNewPopupIfConfigured();
    WhatsNewNadiraPopupData data;
    data.TextLocKey = m_config->FinalNadiraTextLocKey;
    data.OnTransitionOut = [this] { OpenDynamicWhatsNewPopupIfConfigured(); };
    data.WhatsNewFTUEAnalyticsType = m_config->AnalyticsType;
    data.AnalyticsCallback = [this] {
        if (m_config && m_config->FinalNadiraTextAnalyticsCallback) m_config->FinalNadiraTextAnalyticsCallback(*m_config);
    };
    if (m_services.OpenNadiraPopup) m_services.OpenNadiraPopup(PopupNames::WhatsNewUpdatePopup, data);
}

void WhatsNewPopupManager::OpenDynamicWhatsNewPopupIfConfigured() {
    // Must come before the check below, which refuses while a flow is in progress.
    // ShowDynamicPopup raises the flag again if it opens one.
    m_inProgress = false;
    if (ShouldTriggerDynamicPopup()) ShowDynamicPopup();
}

// Leaves out WhatsNewFlowEnabled, so the dynamic popup can show while the main flow is switched
// off.
bool WhatsNewPopupManager::ShouldTriggerDynamicPopup() const {
    return !Ask(m_services.IsFTUEInProgress) && m_dynamicConfig && !Ask(m_services.IsAnyPopupOpen) &&
           !(m_services.HasSeenWhatsNewPopup && m_services.HasSeenWhatsNewPopup(m_dynamicConfig->Id)) && !m_inProgress &&
           Ask(m_services.IsHomeScreenCurrent);
}

void WhatsNewPopupManager::ShowDynamicPopup() {
    if (!m_dynamicConfig) {
        m_inProgress = false;
        return;
    }
    WhatsNewDynamicPopupData data;
    data.ConfigId = m_dynamicConfig->Id;
    data.PageTitle = m_dynamicConfig->PopupTitle;
    data.TextsToDisplay = m_dynamicConfig->TextsToDisplay;
    // The id is copied into the callback, so a dynamic config replaced while the popup is open
    // does not change which id is marked as seen.
    data.OnHasTransitionedOut = [this, id = m_dynamicConfig->Id] {
        if (m_services.SetWhatsNewPopupAsSeen) m_services.SetWhatsNewPopupAsSeen(id);
        m_inProgress = false;
    };
    if (m_services.OpenDynamicPopup) m_services.OpenDynamicPopup(data);
    m_inProgress = true;
}

}  // namespace pitlune
