/*
 * Gives the rich-text label its text by key through QuarnText's look-up, and its font from a
 * resource path or from the current language. Awake loads the font and matches its material, Start
 * applies the script font and then the text, and RefreshLocalisation repeats that last pair. Two
 * small components work on the label from outside: one freezes its automatic size, the other fills
 * in a text once.
 */
#include "ui/widgets/QuarnTextPro.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

void QuarnTextPro::SetScriptFontSource(ScriptFontSource source) { s_scriptFonts = std::move(source); }

void QuarnTextPro::SetLocalisationKey(LocalisationKeys key) {
    m_isLocalised = true;
    m_localisationKey = LocalisationKeysClass(key);
    LocaliseCurrent();
}

void QuarnTextPro::SetLocalisationParams(std::string parameter) {
    m_localisationParams = Params{std::move(parameter)};
    LocaliseCurrent();
}

void QuarnTextPro::SetLocalisationParams(Params parameters) {
    m_localisationParams = std::move(parameters);
    LocaliseCurrent();
}

void QuarnTextPro::SetLocalisationParam(std::string_view parameter) {
    if (m_localisationParams && m_localisationParams->size() == 1) {
        m_localisationParams->front().assign(parameter);
    } else {
        m_localisationParams = Params{std::string(parameter)};
    }
    // The stored parameter waits for the next look-up if the label is not localised now.
    if (!m_isLocalised) return;
    // A Custom key is looked up by its own name, as in LocaliseCurrent.
    m_keptKey.Refresh(ToString(m_localisationKey.Value()));
    if (!m_keptKey.Exists()) {
        LocaliseCurrent();  // the missing key's warning and text
        return;
    }
    SetText(m_keptKey.Format(parameter));
}

// Callers check that the key exists first. An empty parameter list skips formatting, so
// placeholders stay as written.
std::string QuarnTextPro::ResolveKeyText(const std::string& key) const {
    return m_localisationParams && !m_localisationParams->empty() ? QuarnText::Localise(key, *m_localisationParams)
                                                                  : QuarnText::Localise(key);
}

void QuarnTextPro::LocaliseCurrent() {
    m_keptKey.Drop();
    if (!m_isLocalised) return;
    // A Custom key is looked up by its own name: this label has no custom key text.
    const std::string key(ToString(m_localisationKey.Value()));
    if (QuarnText::LocaliseKeyExists(key)) {
        SetText(ResolveKeyText(key));
        return;
    }
    // Logged before SetText, so the warning shows the text that the key is about to replace.
    if (IsAttached()) {
        kiln::Debug::LogWarning("[QuarnTextPro] - MISSING localised string key " + QuarnUIUtils::GetComponentPath(*this) +
                                " - " + GetText());
    }
    SetText(key);
}

void QuarnTextPro::RefreshLocalisation() {
    m_keptKey.Drop();
    // The font is refreshed even for a label that is not localised, hence its place before the
    // return.
    SetFont();
    if (!m_isLocalised) return;
    const std::string key(ToString(m_localisationKey.Value()));
    // Unlike QuarnText's refresh, which keeps the old text for a missing key, this one shows the
    // key.
    SetText(QuarnText::LocaliseKeyExists(key) ? ResolveKeyText(key) : key);
}

void QuarnTextPro::SetFont() {
    // The forced default font holds only for an unlocalised label; a localised one goes on to the
    // language check.
    if (m_forceDefaultFont && !m_isLocalised) return;
    if (!s_scriptFonts.currentLanguage) return;
    const LanguageCode language = s_scriptFonts.currentLanguage();
    if (language != LanguageCode::JA && language != LanguageCode::KO && language != LanguageCode::ZH_CN &&
        language != LanguageCode::ZH_TW) {
        return;
    }
    // With no font function installed, or none returned by it, the label's font asset is set to
    // null.
    SetFontAsset(s_scriptFonts.localisedFont ? s_scriptFonts.localisedFont(language, m_fontIsBold) : nullptr);
}

void QuarnTextPro::SetUpFontReference() {
    // The engine is asked for its resources only once the label is attached.
    if (!m_loadFontAssetFromResources || m_fontAssetPath.empty() || !IsAttached()) return;
    SetFontAsset(GetEngine().GetResources().Load<kiln::FontAsset>(m_fontAssetPath));
}

void QuarnTextPro::ClearFontReference() {
    // The path itself is kept, so SetUpFontReference can load the font again.
    if (!m_fontAssetPath.empty()) SetFontAsset(nullptr);
}

void QuarnTextPro::LoadFontAsset() {
    if (!m_loadFontAssetFromResources) return;
    const std::shared_ptr<kiln::FontAsset>& font = GetFontAsset();
    if (font) {
        // The definition is read only if the character table has not been built yet.
        if (!font->IsCharacterLookupTableBuilt()) font->ReadFontAssetDefinition();
        const std::shared_ptr<kiln::Material>& material = GetSharedMaterial();
        // The material must draw from this font's own atlas, or glyph coordinates would pick from
        // the wrong texture. A material with no texture, or with another font's, is therefore
        // replaced.
        if (!material || !material->mainTexture || material->mainTexture != font->GetAtlasTexture()) {
            if (!font->GetMaterial()) {
                kiln::Debug::LogWarning("The Font Atlas Texture of the Font Asset " + font->GetName() + " assigned to " +
                                        GetGameObject().GetName() + " is missing.");
            } else {
                SetSharedMaterial(font->GetMaterial());
            }
        }
        // Read after the material is settled, so the padding matches the one now in use; without a
        // material it is 0.
        SetPadding(GetSharedMaterial() ? GetSharedMaterial()->GetFloat("_Padding") : 0.0f);
    } else {
        SetSharedMaterial(nullptr);
    }
    SetMaterialDirty();
}

void QuarnTextPro::Awake() {
    // The font has to be loaded before LoadFontAsset can match a material to it.
    SetUpFontReference();
    LoadFontAsset();
}

void QuarnTextPro::Start() {
    SetFont();
    LocaliseCurrent();
}

// ---------------------------------------------------------------------------------------------

void QuarnTextProAutoSizeFixer::Awake() {
    _text = GetComponent<QuarnTextPro>();
    if (QuarnTextPro* text = _text.Get()) {
        // Zero marks the size as not yet worked out; LateUpdate waits for a positive one.
        text->SetFontSize(0.0f);
        text->SetEnableAutoSizing(true);
    }
}

void QuarnTextProAutoSizeFixer::LateUpdate() {
    QuarnTextPro* text = _text.Get();
    if (text == nullptr || text->GetFontSize() <= 0.0f) return;
    // Turning automatic sizing off freezes the size just found, and disabling the component makes
    // this a one-time step.
    text->SetEnableAutoSizing(false);
    SetEnabled(false);
}

void LocaliseQuarnTextPro::Start() {
    const LocalisationKeys key = LocalisationKey.Value();
    // None leaves the label's existing text alone. Otherwise the text is set without giving the
    // label a key, so the label's own refresh will not look this key up again.
    if (key == LocalisationKeys::None) return;
    if (QuarnTextPro* text = GetComponent<QuarnTextPro>()) text->SetText(QuarnText::Localise(key));
}

}  // namespace pitlune
