/*
 * Builds a help popup from fixed localised texts and a close button, and registers the builder
 * under the popup's name. When the popup is opened, the builder lays out the boxes and stores the
 * button in the component, and Awake then gives that button its action.
 */
#include "features/race_events/module/SprintHelpPopup.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/GameObject.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {

namespace {

constexpr kiln::Color kHelpBackdrop{0.10f, 0.16f, 0.28f, 1.0f};
constexpr kiln::Color kHelpClose{0.35f, 0.20f, 0.20f, 1.0f};

void BuildSprintHelpPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The whole screen shaded: what lies below takes no tap while the popup is open.
    template_boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    // The labels and the button must stay inside this box, which spans 0.2 to 0.8 in height: the
    // title ends at 0.68 + 0.08 = 0.76 and the button starts at 0.25.
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.2f, 0.8f, 0.6f}, kHelpBackdrop);
    auto& popup = root.AddComponent<UISprintRaceHelpPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::WeeklyRacesHelpPopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.15f, 0.68f, 0.7f, 0.08f}).SetCustomKey("SPRINT_RACE_HELP_TITLE");
    template_boxes::WhiteLabel(canvas, "Description", {0.15f, 0.40f, 0.7f, 0.24f}).SetCustomKey("SPRINT_RACE_HELP_BODY");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.25f, 0.3f, 0.08f}, kHelpClose);
    template_boxes::Caption(*popup.m_closeButton, "SPRINT_RACE_HELP_CLOSE");
}

}  // namespace

void UISprintRaceHelpPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_closeButton);
}

void UISprintRaceHelpPopup::Awake() {
    QuarnPopupBase::Awake();
    // Closes by name and captures nothing, so the name here must match the one the template sets
    // and registers.
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([] { QuarnScreenManager::ClosePopup(PopupNames::WeeklyRacesHelpPopup); });
}

void UseSprintRaceHelpPopup() { ScreenTemplates::UsePopup(PopupNames::WeeklyRacesHelpPopup, BuildSprintHelpPopup); }

}  // namespace pitlune
