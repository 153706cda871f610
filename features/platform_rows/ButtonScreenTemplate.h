#pragma once
// The plain template of a program screen with one button: the screen root as the client's
// screens have it (stretched, a canvas group, an animator), one canvas, and the named button,
// which the screen component T keeps in its member `button`. The season and league screens
// build theirs so.

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

namespace pitlune {

template <class T>
void BuildButtonScreenTemplate(kiln::GameObject& root, ScreenNames name, const char* buttonName, kiln::Button* T::*button) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& buttonObject = root.GetEngine().CreateGameObject(buttonName, &canvas);
    kiln::EnsureRectTransform(buttonObject).SetLayout({0.3f, 0.1f}, {0.7f, 0.2f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    buttonObject.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    kiln::Button& made = buttonObject.AddComponent<kiln::Button>();
    auto& screen = root.AddComponent<T>();
    screen.*button = &made;
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(name);
}

}  // namespace pitlune
