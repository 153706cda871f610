/*
 * Connects the UI widgets to the running game through a table of callables, a font source and a
 * feature-flag adapter. InstallGameWidgetServices fills all three, and each callable looks up the
 * game or its setup only when it is invoked, so nothing here holds a pointer to a particular game.
 * The label font path runs from the current language to a script index, then to a configured font
 * name, then to the engine's resources. Loaded fonts stay in a process-wide array that the install
 * step empties.
 */
#include "app/game/GameWidgetServices.h"

#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/RichText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/ToggleBasedOnFeatureFlag.h"
#include "ui/widgets/WidgetServices.h"

#include <array>
#include <string>

namespace pitlune {
namespace {

// The feature-flag manager of the live game as the widgets see it. One for the process: a
// component removes its handler from whichever game is live then (from none, nothing).
class GameFeatureFlags final : public IFeatureFlags {
public:
    bool IsFeatureEnabled(FeatureFlagKey flagKey) override {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        return flags != nullptr && flags->IsFeatureEnabled(flagKey);
    }
    // With no manager the callback is dropped, not queued: a component that registers before one
    // exists hears no changes from a manager made later.
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey flagKey, const void* owner, Callback callback) override {
        if (IFeatureFlagsManager* flags = Game::FeatureFlagsManager()) {
            flags->AddOnFeatureFlagChangedCallback(flagKey, owner, std::move(callback));
        }
    }
    void RemoveOnFeatureFlagChangedCallback(FeatureFlagKey flagKey, const void* owner) override {
        if (IFeatureFlagsManager* flags = Game::FeatureFlagsManager()) flags->RemoveOnFeatureFlagChangedCallback(flagKey, owner);
    }
};

// Static storage keeps the address handed to ToggleBasedOnFeatureFlag valid across games.
GameFeatureFlags s_featureFlags;

// One font per script language, emptied at each waking (a new game, a new screen manager).
std::array<std::shared_ptr<kiln::FontAsset>, 4> s_localisedFonts;

// The result indexes s_localisedFonts and selects the case in FontName, so the three must change
// together. A language without a script font gives -1, which must be filtered out before either
// use.
int ScriptIndex(LanguageCode language) {
    switch (language) {
        case LanguageCode::JA: return 0;
        case LanguageCode::KO: return 1;
        case LanguageCode::ZH_CN: return 2;
        case LanguageCode::ZH_TW: return 3;
        default: return -1;
    }
}

// Script 3 and anything out of range take the default branch, so a negative index would silently
// give the Traditional Chinese name. The reference points into the settings passed in.
const std::string& FontName(const LocalizationSettings& settings, int script, bool isBold) {
    switch (script) {
        case 0: return isBold ? settings.m_japaneseFontNameBold : settings.m_japaneseFontName;
        case 1: return isBold ? settings.m_koreanFontNameBold : settings.m_koreanFontName;
        case 2: return isBold ? settings.m_chineseCNFontNameBold : settings.m_chineseCNFontName;
        default: return isBold ? settings.m_chineseTWFontNameBold : settings.m_chineseTWFontName;
    }
}

// Without a language hook the answer is EN, for which ScriptIndex gives -1 and no script font is
// chosen.
LanguageCode CurrentLanguage() {
    const GameSetup& setup = Game::Setup();
    return setup.currentLanguage ? setup.currentLanguage() : LanguageCode::EN;
}

}  // namespace

std::shared_ptr<kiln::FontAsset> GetGameLocalisedFont(LanguageCode language, bool isBold) {
    const int script = ScriptIndex(language);
    if (script < 0) return nullptr;
    std::shared_ptr<kiln::FontAsset>& cached = s_localisedFonts[static_cast<std::size_t>(script)];
    // The weight is not part of the key: if JA is first asked for in bold, a later regular request
    // returns that bold font here.
    if (cached) return cached;
    const std::string& name = FontName(Game::Setup().localizationSettings, script, isBold);
    const std::string languageName(ToString(language));
    if (name.empty()) {
        kiln::Debug::LogError("No " + std::string(isBold ? "bold " : "") + "font name is configured in the localisation settings for " +
                              languageName);
        return nullptr;
    }
    Game* game = Game::Instance();
    std::shared_ptr<kiln::FontAsset> font =
        game != nullptr ? game->GetEngine().GetResources().Load<kiln::FontAsset>(name) : nullptr;
    // Reached without a live game too. A failure is not cached, so the next request tries the load
    // again and logs again.
    if (!font) {
        kiln::Debug::LogError("The font " + name + " for " + languageName + " was not found in the resources");
        return nullptr;
    }
    cached = std::move(font);
    return cached;
}

void InstallGameWidgetServices() {
    WidgetServices services;
    services.serverTime = [] { return Game::ServerTime(); };
    services.backend = []() -> QuarnBackend* {
        const GameSetup& setup = Game::Setup();
        return setup.backend ? setup.backend() : nullptr;
    };
    services.isInternetAvailable = [] { return QuarnCore::IsInternetAvailable(); };
    services.screenManager = []() -> QuarnScreenManager* { return Game::ScreenManager(); };
    services.openUrl = [](const std::string& url) {
        if (Game* game = Game::Instance()) game->GetEngine().GetApplication().OpenURL(url);
    };
    WidgetServices::Install(std::move(services));

    // Drops only the cache's own references; a label that still holds a font keeps it alive.
    s_localisedFonts = {};
    QuarnTextPro::SetScriptFontSource({&CurrentLanguage, &GetGameLocalisedFont});
    ToggleBasedOnFeatureFlag::SetFeatureFlags(&s_featureFlags);
}

}  // namespace pitlune
