/*
 * Picks which boot screen object is active, optionally restyles it from a named look, and fills
 * the two labels. Awake decides between the first-boot and normal screens by whether a preference
 * key exists, then looks the stored look name up in the database and hands the match to
 * ShowBootScreen. The look's images come from the resources on first read and stay in the look
 * itself. The labels are a separate component that fills itself in Start.
 */
#include "boot/BootScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnImage.h"

namespace pitlune {

std::shared_ptr<kiln::Sprite> BootScreenConfig::Load(const std::string& path, std::shared_ptr<kiln::Sprite>& cached) {
    // A failed load leaves the cache empty, so the next read tries again. An empty path or no
    // running engine gives null.
    if (!cached && !path.empty()) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) {
            if (auto asset = engine->GetResources().Load<SpriteAsset>(path)) cached = asset->GetSprite();
        }
    }
    return cached;
}

const BootScreenConfig* BootScreenConfigDatabase::TryGetConfig(const std::string& name) const {
    for (const BootScreenConfig& config : m_bootScreenConfigs) {
        // The pointer leads into the database's vector and holds only as long as that vector is
        // unchanged.
        if (config.ConfigName == name) return &config;
    }
    QZLogUtil::LogError("BootScreenConfigDatabase",
                        "Could not find a Boot Screen Config with the name '" + name + "' in the database");
    return nullptr;
}

void UIBootScreenPicker::Awake() {
    kiln::PlayerPrefs& prefs = GetEngine().GetPrefs();
    const bool firstBoot = !prefs.HasKey(k_isFirstBootKey);
    if (m_normalBootScreen != nullptr) m_normalBootScreen->SetActive(!firstBoot);
    if (m_firstBootScreen != nullptr) m_firstBootScreen->SetActive(firstBoot);
    // Only the key's presence counts. It must be tested before this write, or a first start would
    // look like a normal one.
    if (firstBoot) prefs.SetString(k_isFirstBootKey, "");
    if (!prefs.HasKey(k_bootScreenConfigNameKey) || !m_bootScreenConfigDatabase) return;
    const std::string name = prefs.GetString(k_bootScreenConfigNameKey);
    // An empty name means no look was chosen; leaving here avoids the database's error log.
    if (name.empty()) return;
    if (const BootScreenConfig* config = m_bootScreenConfigDatabase->TryGetConfig(name)) ShowBootScreen(*config);
}

void UIBootScreenPicker::ShowBootScreen(const BootScreenConfig& config) {
    if (m_bootScreenImage != nullptr) m_bootScreenImage->SetSprite(config.BootScreenImage());
    if (m_qzLogoImage != nullptr) {
        m_qzLogoImage->SetSprite(config.QZLogoImage());
        m_qzLogoImage->SetColor(config.QZLogoColor);
    }
    if (m_progressSlider != nullptr) m_progressSlider->SetColor(config.ProgressBarColor);
    if (m_quarnID != nullptr) m_quarnID->SetColor(config.QuarnIDColor);
    if (m_appVersion != nullptr) m_appVersion->SetColor(config.VersionIDColor);
    if (m_loadingTipTitle != nullptr) m_loadingTipTitle->SetColor(config.LoadingTipTitleColor);
    if (m_loadingTip != nullptr) m_loadingTip->SetColor(config.LoadingTipColor);
}

void UIBootScreenLabels::Start() {
    std::string id = savedPlayerId ? savedPlayerId() : std::string();
    // The last known id stands in for a missing saved one: "" and "AB12" show "ID: AB12"; two
    // empty ids blank the label.
    if (id.empty() && lastKnownPlayerId) id = lastKnownPlayerId();
    if (m_quarnID != nullptr) m_quarnID->SetText(id.empty() ? std::string() : "ID: " + id);
    if (m_appVersion != nullptr) m_appVersion->SetText("v" + (appVersion ? appVersion() : std::string()));
}

// A new object pointer on this component needs its line here too.
void UIBootScreenPicker::RemapReferences(const kiln::ReferenceRemap& remap) {
        remap(m_firstBootScreen);
        remap(m_normalBootScreen);
        remap(m_qzLogoImage);
        remap(m_bootScreenImage);
        remap(m_progressSlider);
        remap(m_quarnID);
        remap(m_appVersion);
        remap(m_loadingTipTitle);
        remap(m_loadingTip);
}

void UIBootScreenLabels::RemapReferences(const kiln::ReferenceRemap& remap) {
        remap(m_quarnID);
        remap(m_appVersion);
}

}  // namespace pitlune
