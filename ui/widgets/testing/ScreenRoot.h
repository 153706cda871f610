#pragma once
// The economy screens' tests build a screen or popup on a root with the parts every screen
// template carries (rectangle, canvas group, animator, animated UI, a canvas child), inactive
// until the test has wired it, with no transition animation.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenBase.h"

#include <string>

namespace pitlune::testing {

template <class Screen>
Screen& MakeScreenRoot(kiln::Engine& engine, std::string name) {
    kiln::GameObject& root = engine.CreateGameObject(std::move(name));
    root.SetActive(false);
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    engine.CreateGameObject("Canvas", &root).AddComponent<kiln::Canvas>();
    auto& screen = root.AddComponent<Screen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    return screen;
}

template <class Popup>
Popup& MakePopupRoot(kiln::Engine& engine, PopupNames name) {
    auto& popup = MakeScreenRoot<Popup>(engine, std::string(UIEnumName(name)));
    popup.SetPopupName(name);
    popup.SetIsPopup(true);
    return popup;
}

}  // namespace pitlune::testing
