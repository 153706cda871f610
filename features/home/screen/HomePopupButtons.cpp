#include "features/home/screen/HomePopupButtons.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune {

void AddHomePopupButtons(kiln::GameObject& topBar) {
    // The listeners hold nothing of the template, so every instance's copy of them works.
    template_boxes::ButtonPanel(topBar, "PlayerProfileButton", {0.02f, 0.1f, 0.2f, 0.8f}, kiln::Color{0.30f, 0.55f, 0.85f, 1.0f})
        .onClick.AddListener([] {
            if (const auto& open = HomePopupButtonHooks::Hooks().openOwnProfile) open();
        });
    template_boxes::ButtonPanel(topBar, "SettingsButton", {0.24f, 0.1f, 0.12f, 0.8f}, kiln::Color{0.55f, 0.55f, 0.60f, 1.0f})
        .onClick.AddListener([] {
            if (const auto& open = HomePopupButtonHooks::Hooks().openSettings) {
                open();
            } else {
                QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
            }
        });
}

}  // namespace pitlune
