#include "features/home/screen/HomePopupButtons.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnImage.h"

#include <string>

namespace pitlune {

namespace {

kiln::Button& HomeDoorButton(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height},
                                               {0, 0}, {0, 0}, {0.5f, 0.5f});
    child.AddComponent<QuarnImage>().SetColor(colour);
    // No colour tint: a capture shows the button's own colour.
    kiln::Button& button = child.AddComponent<kiln::Button>();
    button.SetTransition(kiln::Selectable::Transition::None);
    return button;
}

}  // namespace

void AddHomePopupButtons(kiln::GameObject& topBar) {
    // The listeners hold nothing of the template, so every instance's copy of them works.
    HomeDoorButton(topBar, "PlayerProfileButton", {0.02f, 0.1f, 0.2f, 0.8f}, kiln::Color{0.30f, 0.55f, 0.85f, 1.0f})
        .onClick.AddListener([] {
            if (const auto& open = HomePopupButtonHooks::Hooks().openOwnProfile) open();
        });
    HomeDoorButton(topBar, "SettingsButton", {0.24f, 0.1f, 0.12f, 0.8f}, kiln::Color{0.55f, 0.55f, 0.60f, 1.0f})
        .onClick.AddListener([] {
            if (const auto& open = HomePopupButtonHooks::Hooks().openSettings) {
                open();
            } else {
                QuarnScreenManager::OpenPopup(PopupNames::SettingsPopup);
            }
        });
}

}  // namespace pitlune
