/*
 * Takes one fetched set of remote configuration values and walks a fixed table of steps, handing
 * values on through optional callbacks. A step either passes on the object under its key, passes
 * on the whole data, or works out a value itself and writes it to the save or an engine
 * preference. The save is asked for again in the steps that need it and no pointer to it is kept
 * between them. Steps that change the save first set the field, then call the writer, then the
 * callback that acts on the change. Nothing is undone when a later step fails.
 */
#include "app/game/GameRemoteConfigApplier.h"

#include "base/AsciiCase.h"

#include "app/content/AddressablesRuntimeUtilities.h"
#include "backend/persistence/Save.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace pitlune {
namespace {

constexpr std::string_view kGameRemoteConfigApplierSection = "Game";

// Compares whole strings and folds only ASCII letters: "fr-FR" equals "FR-fr", but "fr" does not
// equal "fr-FR".
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return base::EqualsIgnoreAsciiCase(a, b); }

}  // namespace

// The order the keys are applied in: later keys may read what earlier ones set.
const GameRemoteConfigApplier::KeyStep GameRemoteConfigApplier::k_steps[] = {
    {k_logSettingsKey, &GameRemoteConfigApplier::ApplyLogSettings},
    {k_addressablesRuntimeLogSettingsKey, &GameRemoteConfigApplier::ApplyAddressablesLogSettings},
    {"(A/B tests)", &GameRemoteConfigApplier::ApplyABTests},
    {k_automaticPitStopSettingsKey, &GameRemoteConfigApplier::ApplyAutomaticPitStop},
    {"(race weekends)", &GameRemoteConfigApplier::ApplyRaceWeekend},
    {k_defaultTo60FPSKey, &GameRemoteConfigApplier::ApplyDefaultTo60FPS},
    {k_countryCodesUsingMPHKey, &GameRemoteConfigApplier::ApplyCountryCodesUsingMPH},
    {k_recommendedTeamScoreSettingsKey, &GameRemoteConfigApplier::ApplyRecommendedTeamScore},
    {k_bootScreenConfigNameKey, &GameRemoteConfigApplier::ApplyBootScreenConfigName},
    {k_loadingTipSettingsKey, &GameRemoteConfigApplier::ApplyLoadingTips},
    {k_whatsNewPopupSettingsKey, &GameRemoteConfigApplier::ApplyWhatsNew},
    {k_whatsNewDynamicPopupSettingsKey, &GameRemoteConfigApplier::ApplyWhatsNewDynamic},
    {k_helpshiftSettingsKey, &GameRemoteConfigApplier::ApplyHelpshift},
    {"(grand slam)", &GameRemoteConfigApplier::ApplyGrandSlam},
    {k_botLiveryOverrideSettingsKey, &GameRemoteConfigApplier::ApplyBotLiveryOverrides},
    {k_liverySettingsOverridesKey, &GameRemoteConfigApplier::ApplyLiveryOverrides},
    {k_webStoreSettingsKey, &GameRemoteConfigApplier::ApplyWebStore},
};

// The validity check comes before the loop because some steps fall back to defaults when a key is
// absent. Run on data that was never fetched, they could overwrite good settings, and the 60 FPS
// step would even store its fallback in the save.
void GameRemoteConfigApplier::OnRemoteConfigReady(const RemoteConfigData& remoteConfigData) {
    if (!remoteConfigData.IsValid()) return;
    for (const KeyStep& key : k_steps) {
        // One key's failure never keeps the others from their managers.
        try {
            (this->*key.step)(remoteConfigData);
        } catch (const std::exception& e) {
            // The name serves only this message. Names in brackets belong to steps that have no
            // single key and pass on the whole data.
            LogError(std::string("Applying the remote configuration key ") + key.name + " failed: " + e.what());
        }
    }
}

// Shared path for keys whose target wants just its own object. An absent key gives an invalid
// object, so the target is not called and keeps what it had.
void GameRemoteConfigApplier::ObjectTo(const RemoteConfigData& data, const char* key,
                                       const std::function<void(const RemoteConfigData&)>& to) {
    if (!to) return;
    const RemoteConfigData object = data.GetObject(key);
    if (object.IsValid()) to(object);
}

// An absent key still calls the target, with default-constructed settings, so values from an
// earlier fetch do not linger. The player id stays empty when no save is loaded.
void GameRemoteConfigApplier::ApplyLogSettings(const RemoteConfigData& data) {
    if (!m_targets.applyLogSettings) return;
    const auto settings = data.GetObject<RemoteConfigLogSettings>(k_logSettingsKey, RemoteConfigLogSettings{});
    Save* save = m_targets.currentSave ? m_targets.currentSave() : nullptr;
    std::optional<std::string> playerId;
    if (save != nullptr) playerId = save->m_quarnId;
    m_targets.applyLogSettings(playerId, settings);
}

// Starts from the defaults and replaces them only when the key holds an object. The result goes
// out in both cases, so a fetch without the key puts the defaults into the preference, replacing
// what an earlier fetch stored there.
void GameRemoteConfigApplier::ApplyAddressablesLogSettings(const RemoteConfigData& data) {
    AddressablesRuntimeLogSettings settings = AddressablesRuntimeLogSettings::Default();
    const RemoteConfigData object = data.GetObject(k_addressablesRuntimeLogSettingsKey);
    if (object.IsValid()) settings = AddressablesRuntimeLogSettings::FromJson(object.ToString());
    if (m_targets.setAddressablesRuntimeLogSettings) m_targets.setAddressablesRuntimeLogSettings(settings);
    if (m_targets.setEnginePreference) m_targets.setEnginePreference(k_addressablesRuntimeLogSettingsKey, settings.ToJson());
}

// With no single key to test, the target is called on each valid fetch and has to handle absent
// values itself.
void GameRemoteConfigApplier::ApplyABTests(const RemoteConfigData& data) {
    if (m_targets.setABTestsFromRemoteConfigData) m_targets.setABTestsFromRemoteConfigData(data);
}

void GameRemoteConfigApplier::ApplyAutomaticPitStop(const RemoteConfigData& data) {
    ObjectTo(data, k_automaticPitStopSettingsKey, m_targets.setAutomaticPitStopConfig);
}

void GameRemoteConfigApplier::ApplyRaceWeekend(const RemoteConfigData& data) {
    if (m_targets.setRaceWeekendConfigValues) m_targets.setRaceWeekendConfigValues(data);
}

void GameRemoteConfigApplier::ApplyDefaultTo60FPS(const RemoteConfigData& data) {
    Save* save = m_targets.currentSave ? m_targets.currentSave() : nullptr;
    // A frame rate the player chose wins over the remote default, and in that case nothing is
    // written or reset.
    if (save == nullptr || save->m_userSetFPS) return;
    // An absent key counts as false and is stored as such. The field is set before the reset
    // because resetFrameRate receives no value.
    save->m_use60FPS = data.GetBool(k_defaultTo60FPSKey, false);
    if (m_targets.writeSave) m_targets.writeSave();
    if (m_targets.resetFrameRate) m_targets.resetFrameRate();
}

void GameRemoteConfigApplier::ApplyCountryCodesUsingMPH(const RemoteConfigData& data) {
    Save* save = m_targets.currentSave ? m_targets.currentSave() : nullptr;
    if (save == nullptr || save->m_userSetSpeedometerUnits) return;
    const std::string codes = data.GetString(k_countryCodesUsingMPHKey, std::string());
    if (codes.empty()) return;
    // Off the phone there is no device country: nothing to look for.
    const std::optional<std::string> country = m_targets.systemCountry ? m_targets.systemCountry() : std::nullopt;
    // An empty country must stop here, since searching for an empty string succeeds at position 0
    // and would switch any player to mph.
    if (!country || country->empty()) return;
    // The list is searched as plain text and case matters: with "US,GB", the country "GB" is found
    // at position 3, while "gb" is not found.
    if (codes.find(*country) == std::string::npos) return;
    // This step only ever turns mph on. A country missing from the list leaves the saved unit as
    // it is.
    save->m_useSpeedometerMph = true;
    if (m_targets.writeSave) m_targets.writeSave();
}

void GameRemoteConfigApplier::ApplyRecommendedTeamScore(const RemoteConfigData& data) {
    ObjectTo(data, k_recommendedTeamScoreSettingsKey, m_targets.setRecommendedTeamScoreConfig);
}

void GameRemoteConfigApplier::ApplyBootScreenConfigName(const RemoteConfigData& data) {
    // Without a name the preference keeps the boot screen chosen before.
    const std::string name = data.GetString(k_bootScreenConfigNameKey, std::string());
    if (name.empty() || !m_targets.setEnginePreference) return;
    m_targets.setEnginePreference(k_bootScreenConfigNameKey, name);
}

void GameRemoteConfigApplier::ApplyLoadingTips(const RemoteConfigData& data) {
    const RemoteConfigData object = data.GetObject(k_loadingTipSettingsKey);
    if (!object.IsValid()) return;
    Save* save = m_targets.currentSave ? m_targets.currentSave() : nullptr;
    if (save == nullptr) return;
    const std::string text = object.ToString();
    // Tips equal to the saved text cause no write and no rebuild. A save with no text yet counts
    // as different, so the first object received is stored and applied.
    if (!save->m_loadingTipSettingsData.IsNull() && save->m_loadingTipSettingsData.Text() == text) return;
    save->m_loadingTipSettingsData = base::JsonText::FromTrustedText(text);
    if (m_targets.writeSave) m_targets.writeSave();
    if (m_targets.applyLoadingTipSettings) m_targets.applyLoadingTipSettings(object);
}

void GameRemoteConfigApplier::ApplyWhatsNew(const RemoteConfigData& data) {
    ObjectTo(data, k_whatsNewPopupSettingsKey, m_targets.setWhatsNewPopupConfig);
}

void GameRemoteConfigApplier::ApplyWhatsNewDynamic(const RemoteConfigData& data) {
    ObjectTo(data, k_whatsNewDynamicPopupSettingsKey, m_targets.createWhatsNewDynamicConfig);
}

void GameRemoteConfigApplier::ApplyHelpshift(const RemoteConfigData& data) {
    const auto settings = data.GetObject<HelpshiftSettingsData>(k_helpshiftSettingsKey, HelpshiftSettingsData{});
    // Absent settings end the step silently, while a present but empty list goes on and ends in
    // the "Unable to find" log line.
    if (!settings.LanguageSettings) return;
    if (!m_targets.supportSdkAvailable || !m_targets.supportSdkAvailable()) return;
    const std::string name = m_targets.uiCultureName ? m_targets.uiCultureName() : std::string();
    Log("Detected UI language code " + name + ".  Attempting to modify Helpshift SDK accordingly.");
    for (const HelpshiftLanguageSetting& entry : *settings.LanguageSettings) {
        // The first matching entry wins because the loop returns after it, so a later duplicate of
        // the same language code has no effect.
        if (!EqualsIgnoringCase(entry.LanguageCode, name)) continue;
        Log("Found custom Helpshift Language code " + entry.HelpshiftLanguage + " for UI language code " + name +
            ".  Setting the Helpshift SDK language explicitly...");
        if (m_targets.setSupportLanguage) m_targets.setSupportLanguage(entry.HelpshiftLanguage);
        return;
    }
    Log("Unable to find custom Helpshift Language for UI language code " + name +
        ".  Defaulting to letting Helpshift figure it out automatically...");
}

void GameRemoteConfigApplier::ApplyGrandSlam(const RemoteConfigData& data) {
    if (m_targets.setGrandSlamRemoteConfigValues) m_targets.setGrandSlamRemoteConfigValues(data);
}

void GameRemoteConfigApplier::ApplyBotLiveryOverrides(const RemoteConfigData& data) {
    ObjectTo(data, k_botLiveryOverrideSettingsKey, m_targets.setBotLiveryIdOverrides);
}

void GameRemoteConfigApplier::ApplyLiveryOverrides(const RemoteConfigData& data) {
    ObjectTo(data, k_liverySettingsOverridesKey, m_targets.setLiverySettingsOverrides);
}

// Does not go through ObjectTo, which would skip the call when the key is absent, and this target
// has to run then too.
void GameRemoteConfigApplier::ApplyWebStore(const RemoteConfigData& data) {
    if (m_targets.setWebStoreSettings) m_targets.setWebStoreSettings(data);
}

// Falls back to the logging hub under the "Game" section, so messages are not lost when no log
// target is set.
void GameRemoteConfigApplier::Log(const std::string& message) const {
    if (m_targets.log) {
        m_targets.log(message);
    } else {
        QZLogUtil::Log(kGameRemoteConfigApplierSection, message);
    }
}

void GameRemoteConfigApplier::LogError(const std::string& message) const {
    if (m_targets.logError) {
        m_targets.logError(message);
    } else {
        QZLogUtil::LogError(kGameRemoteConfigApplierSection, message);
    }
}

}  // namespace pitlune
