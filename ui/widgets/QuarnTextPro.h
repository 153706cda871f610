#pragma once
// The game's rich-text label: the engine's rich-text label with localisation by key (through
// QuarnText's shared look-up), a script font for Japanese, Korean and Chinese, and an
// optional font asset loaded from the engine's resources by path. Its companions: the
// auto-size fixer (sizes the font once, then freezes it) and LocaliseQuarnTextPro (a designer
// key put into the label at start).
//
// Player-made text must go through Escape (or SetTextEscaped) before it reaches a label:
// rich-text labels parse tags in all their text, so a name like "<size=500>" or
// "<link=\"x\">" would restyle the label or become a tappable link.
//
// The script font comes from the language source the composition root installs (the
// localisation runtime's current language and the screen manager's localised fonts).

#include "engine/ui/RichText.h"
#include "foundation/localisation/LanguageCode.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "ui/widgets/KeptKeyText.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class QuarnTextPro : public kiln::RichTextLabel {
public:
    using Params = std::vector<std::string>;
    struct ScriptFontSource {
        std::function<LanguageCode()> currentLanguage;
        // Game.ScreenManager.GetLocalisedFont(language, bold); may give none.
        std::function<std::shared_ptr<kiln::FontAsset>(LanguageCode language, bool bold)> localisedFont;
    };

    QuarnTextPro() = default;
    QuarnTextPro(const QuarnTextPro& other) = default;

    // Installed once by the composition root; without it no label changes its font.
    static void SetScriptFontSource(ScriptFontSource source);

    // The text shown exactly as written (see kiln::EscapeRichText).
    static std::string Escape(std::string_view playerText) { return kiln::EscapeRichText(playerText); }
    void SetTextEscaped(std::string_view playerText) { SetText(Escape(playerText)); }

    bool IsLocalised() const { return m_isLocalised; }
    void SetIsLocalised(bool value) { m_isLocalised = value; }
    bool NoLocalisationNeeded() const { return m_noLocalisationNeeded; }
    void SetNoLocalisationNeeded(bool value) { m_noLocalisationNeeded = value; }
    bool LoadFontAssetFromResources() const { return m_loadFontAssetFromResources; }
    void SetLoadFontAssetFromResources(bool value) { m_loadFontAssetFromResources = value; }
    LocalisationKeys GetLocalisationKey() const { return m_localisationKey.Value(); }
    void SetLocalisationKey(LocalisationKeys key);
    void SetLocalisationParams(std::string parameter);
    void SetLocalisationParams(Params parameters);
    // As SetLocalisationParams({parameter}), with the key's text kept (KeptKeyText): a label
    // refreshed with a new parameter each second (a countdown) allocates nothing once its texts
    // have grown.
    void SetLocalisationParam(std::string_view parameter);
    const std::optional<Params>& GetLocalisationParams() const { return m_localisationParams; }

    // Designer values.
    bool m_forceDefaultFont = false;
    bool m_fontIsBold = false;
    std::string m_fontAssetPath;

    void LocaliseCurrent();
    // The script font, then the localised text (the key text for a missing key, silently).
    void RefreshLocalisation();
    void SetFont();
    void SetUpFontReference();
    void ClearFontReference();
    void OnInvalidFontReferenceSetInEditor() {}
    // The font-loading step used with LoadFontAssetFromResources: the font's atlas material.
    void LoadFontAsset();

    void Awake() override;
    void Start() override;

private:
    std::string ResolveKeyText(const std::string& key) const;

    bool m_isLocalised = false;
    bool m_noLocalisationNeeded = false;
    LocalisationKeysClass m_localisationKey;
    std::optional<Params> m_localisationParams;
    KeptKeyText m_keptKey;
    bool m_loadFontAssetFromResources = false;

    static inline ScriptFontSource s_scriptFonts;
};

// Lets the label size its font automatically once, then keeps that size.
class QuarnTextProAutoSizeFixer : public kiln::Component {
public:
    void Awake() override;
    void LateUpdate() override;

private:
    kiln::Ref<QuarnTextPro> _text;
};

// Puts the localised text of a designer key into the label on its object when it starts.
class LocaliseQuarnTextPro : public kiln::Component {
public:
    LocalisationKeysClass LocalisationKey;
    void Start() override;
};

}  // namespace pitlune
