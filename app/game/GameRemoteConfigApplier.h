#pragma once
// Applies a fetch of the engine vendor's remote configuration to the game: about twenty keys,
// in a fixed order, each handed to the manager that owns it. The composition root adds
// OnRemoteConfigReady as the remote config manager's data-fetched callback.
//
// Each key is applied on its own: a key whose value is absent or malformed leaves its
// setting unchanged (or at its default), and a key whose step fails is logged and the keys
// after it are still applied. A target the build does not have (an empty function below)
// is skipped. With no device country (everywhere but the phone) the speedometer units are
// left alone.

#include "backend/remote_config/RemoteConfigData.h"
#include "base/Record.h"
#include "foundation/logging/RemoteConfigLogSettings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class Save;
struct AddressablesRuntimeLogSettings;

class GameRemoteConfigApplier {
public:
    static constexpr const char* k_logSettingsKey = "LogSettings";
    static constexpr const char* k_addressablesRuntimeLogSettingsKey = "AddressablesRuntimeLogSettings";
    static constexpr const char* k_automaticPitStopSettingsKey = "AutomaticPitStopSettings";
    static constexpr const char* k_defaultTo60FPSKey = "DefaultTo60FPS";
    static constexpr const char* k_countryCodesUsingMPHKey = "CountryCodesUsingMPH";
    static constexpr const char* k_recommendedTeamScoreSettingsKey = "RecommendedTeamScoreSettings";
    static constexpr const char* k_bootScreenConfigNameKey = "BootScreenConfigName";
    static constexpr const char* k_loadingTipSettingsKey = "LoadingTipSettings";
    static constexpr const char* k_whatsNewPopupSettingsKey = "WhatsNewPopupSettings";
    static constexpr const char* k_whatsNewDynamicPopupSettingsKey = "WhatsNewDynamicPopupSettings";
    static constexpr const char* k_helpshiftSettingsKey = "HelpshiftSettings";
    static constexpr const char* k_botLiveryOverrideSettingsKey = "BotLiveryOverrideSettings";
    static constexpr const char* k_liverySettingsOverridesKey = "LiverySettingsOverrides";
    static constexpr const char* k_webStoreSettingsKey = "WebStoreSettings";

    // The support desk's language per UI language ("HelpshiftSettings").
    struct HelpshiftLanguageSetting {
        std::string LanguageCode;
        std::string HelpshiftLanguage;
        BASE_RECORD(HelpshiftLanguageSetting, LanguageCode, HelpshiftLanguage)
    };
    struct HelpshiftSettingsData {
        std::optional<std::vector<HelpshiftLanguageSetting>> LanguageSettings;
        BASE_RECORD(HelpshiftSettingsData, LanguageSettings)
    };

    // Where each key goes. An object key's target receives the object under its key and is
    // called only when the key holds an object; a whole-data target receives everything.
    struct Targets {
        // QZLogUtil::ApplyLogSettings with the save's player id (none without a save).
        std::function<void(std::optional<std::string>, const RemoteConfigLogSettings&)> applyLogSettings;
        // Game.m_addressablesRuntimeLogSettings (when a Game exists).
        std::function<void(const AddressablesRuntimeLogSettings&)> setAddressablesRuntimeLogSettings;
        // An engine preference text (the settings as JSON; the boot screen name).
        std::function<void(const std::string& key, const std::string& value)> setEnginePreference;
        std::function<void(const RemoteConfigData&)> setABTestsFromRemoteConfigData;
        std::function<void(const RemoteConfigData&)> setAutomaticPitStopConfig;
        std::function<void(const RemoteConfigData&)> setRaceWeekendConfigValues;
        // The loaded save (none: the save-backed keys are skipped), its writer and the frame
        // rate re-application (Game.ResetFrameRate).
        std::function<Save*()> currentSave;
        std::function<void()> writeSave;
        std::function<void()> resetFrameRate;
        // The device's country code (QuarnCore.GetSystemCountry); none or empty off the phone.
        std::function<std::optional<std::string>()> systemCountry;
        std::function<void(const RemoteConfigData&)> setRecommendedTeamScoreConfig;
        // The loading tips rebuilt from new settings.
        std::function<void(const RemoteConfigData&)> applyLoadingTipSettings;
        std::function<void(const RemoteConfigData&)> setWhatsNewPopupConfig;
        std::function<void(const RemoteConfigData&)> createWhatsNewDynamicConfig;
        // The support desk: whether it and its SDK exist, and its language setter.
        std::function<bool()> supportSdkAvailable;
        std::function<void(const std::string&)> setSupportLanguage;
        // The current UI culture's name ("fr-FR").
        std::function<std::string()> uiCultureName;
        std::function<void(const RemoteConfigData&)> setGrandSlamRemoteConfigValues;
        std::function<void(const RemoteConfigData&)> setBotLiveryIdOverrides;
        std::function<void(const RemoteConfigData&)> setLiverySettingsOverrides;
        // The web store manager's settings: Game.DefaultWebStoreSettings with the object's
        // members laid over them (WebStoreSettingsFrom), called also without the key.
        std::function<void(const RemoteConfigData&)> setWebStoreSettings;
        // Log lines under "Game"; the logging hub when empty.
        std::function<void(const std::string&)> log;
        std::function<void(const std::string&)> logError;
    };

    explicit GameRemoteConfigApplier(Targets targets) : m_targets(std::move(targets)) {}

    // Nothing for data that is not valid (nothing fetched).
    void OnRemoteConfigReady(const RemoteConfigData& remoteConfigData);

    // The default settings with every member the "WebStoreSettings" object names replaced
    // (nested records that read in place keep the members it leaves out).
    template <typename TSettings>
    static TSettings WebStoreSettingsFrom(const RemoteConfigData& data, const TSettings& defaults) {
        return data.OverrideObject(k_webStoreSettingsKey, defaults);
    }

private:
    using Step = void (GameRemoteConfigApplier::*)(const RemoteConfigData&);
    struct KeyStep {
        const char* name;
        Step step;
    };

    void ApplyLogSettings(const RemoteConfigData& data);
    void ApplyAddressablesLogSettings(const RemoteConfigData& data);
    void ApplyABTests(const RemoteConfigData& data);
    void ApplyAutomaticPitStop(const RemoteConfigData& data);
    void ApplyRaceWeekend(const RemoteConfigData& data);
    void ApplyDefaultTo60FPS(const RemoteConfigData& data);
    void ApplyCountryCodesUsingMPH(const RemoteConfigData& data);
    void ApplyRecommendedTeamScore(const RemoteConfigData& data);
    void ApplyBootScreenConfigName(const RemoteConfigData& data);
    void ApplyLoadingTips(const RemoteConfigData& data);
    void ApplyWhatsNew(const RemoteConfigData& data);
    void ApplyWhatsNewDynamic(const RemoteConfigData& data);
    void ApplyHelpshift(const RemoteConfigData& data);
    void ApplyGrandSlam(const RemoteConfigData& data);
    void ApplyBotLiveryOverrides(const RemoteConfigData& data);
    void ApplyLiveryOverrides(const RemoteConfigData& data);
    void ApplyWebStore(const RemoteConfigData& data);

    void ObjectTo(const RemoteConfigData& data, const char* key, const std::function<void(const RemoteConfigData&)>& to);
    void Log(const std::string& message) const;
    void LogError(const std::string& message) const;

    static const KeyStep k_steps[];
    Targets m_targets;
};

}  // namespace pitlune
