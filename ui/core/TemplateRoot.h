#pragma once
// The root of a code-built screen or popup template as the screen manager expects it: stretched
// over its parent, with the canvas group, animator and animated UI the manager's transitions use,
// and one stretched canvas under it for the template's content.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnAnimatedUI.h"

namespace pitlune {

// Makes `root` a template root and answers its canvas.
inline kiln::GameObject& TemplateCanvas(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    return canvas;
}

}  // namespace pitlune
