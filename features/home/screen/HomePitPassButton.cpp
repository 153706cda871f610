/*
 * Builds the pit pass button's widgets under its panel and later finds them again by child name.
 * The two functions share nothing but the name constants: the builder hands back no pointers, so
 * the lookup has to run on the panel of the screen instance that is to be drawn.
 */
#include "features/home/screen/HomePitPassButton.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string>

namespace pitlune {

namespace {

// The builder and the lookup both use these names, so they change together; a panel built with
// another name yields a null widget.
constexpr const char* k_pitPassBarName = "TrophyBar";
constexpr const char* k_pitPassBarFillName = "Fill";
constexpr const char* k_pitPassMilestoneLabelName = "MilestoneLabel";
constexpr const char* k_pitPassNumberName = "ExhibitionNumber";
constexpr const char* k_pitPassCompletedName = "CompletedMilestone";

}  // namespace

void BuildPitPassButtonWidgets(kiln::GameObject& buttonRoot) {
    // Only this animator pair is guarded against a second adding. The labels and the bar below are
    // added on every call, so a panel is to be built once.
    if (buttonRoot.GetComponent<QuarnAnimatedUI>() == nullptr) {
        buttonRoot.AddComponent<kiln::Animator>();
        buttonRoot.AddComponent<QuarnAnimatedUI>();
    }
    template_boxes::WhiteLabel(buttonRoot, k_pitPassNumberName, {0.05f, 0.55f, 0.6f, 0.4f});
    kiln::GameObject& bar = template_boxes::Box(buttonRoot, k_pitPassBarName, {0.05f, 0.1f, 0.7f, 0.35f});
    bar.AddComponent<QuarnImage>().SetColor({0.2f, 0.2f, 0.25f, 1.0f});
    // An image that takes raycasts would catch the press over the bar; with this off here and on
    // the fill, neither image stands between the pointer and the button.
    bar.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    kiln::GameObject& fill = template_boxes::Box(bar, k_pitPassBarFillName, {0.0f, 0.0f, 1.0f, 1.0f});
    fill.AddComponent<QuarnImage>().SetColor({0.98f, 0.78f, 0.2f, 1.0f});
    fill.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    auto& slider = bar.AddComponent<kiln::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(fill.GetComponent<kiln::RectTransform>());
    // The bar takes a fraction, with 1 as full, and starts at 0 without telling any value
    // listener.
    slider.SetMaxValue(1.0f);
    slider.SetValueWithoutNotify(0.0f);
    template_boxes::WhiteLabel(buttonRoot, k_pitPassMilestoneLabelName, {0.78f, 0.1f, 0.2f, 0.35f});
    template_boxes::WhiteLabel(buttonRoot, k_pitPassCompletedName, {0.78f, 0.55f, 0.2f, 0.4f});
}

HomePitPassButtonWidgets FindPitPassButtonWidgets(kiln::GameObject* buttonRoot) {
    HomePitPassButtonWidgets w;
    if (buttonRoot == nullptr) return w;
    // A missing child and a child without a QuarnText both give null, so each pointer needs a
    // check before use.
    const auto text = [buttonRoot](const char* name) -> QuarnText* {
        kiln::GameObject* child = buttonRoot->FindChild(name);
        return child != nullptr ? child->GetComponent<QuarnText>() : nullptr;
    };
    if (kiln::GameObject* bar = buttonRoot->FindChild(k_pitPassBarName)) w.trophyBar = bar->GetComponent<kiln::Slider>();
    w.milestoneLabel = text(k_pitPassMilestoneLabelName);
    w.exhibitionNumber = text(k_pitPassNumberName);
    w.completedMilestone = text(k_pitPassCompletedName);
    w.animator = buttonRoot->GetComponent<QuarnAnimatedUI>();
    return w;
}

}  // namespace pitlune
