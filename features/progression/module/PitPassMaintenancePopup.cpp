#include "features/progression/module/PitPassMaintenancePopup.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune::client {

namespace {

constexpr kiln::Color kMaintenanceBackdrop{0.16f, 0.14f, 0.22f, 1.0f};
constexpr kiln::Color kMaintenanceButton{0.15f, 0.60f, 0.25f, 1.0f};

void BuildPitPassMaintenancePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, kMaintenanceBackdrop);
    auto& popup = root.AddComponent<UIGamePitPassMaintenancePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::PitPassMaintenancePopup);
    template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.7f, 0.8f, 0.08f}).SetCustomKey("PITPASS_MAINTENANCE_TITLE");
    template_boxes::WhiteLabel(canvas, "Body", {0.1f, 0.42f, 0.8f, 0.2f}).SetCustomKey("PITPASS_MAINTENANCE_BODY");
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.18f, 0.3f, 0.08f}, kMaintenanceButton);
    template_boxes::Caption(*popup.m_closeButton, "GENERAL_BUTTON_OK");
}

}  // namespace

void UIGamePitPassMaintenancePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_closeButton);
}

void UIGamePitPassMaintenancePopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UsePitPassMaintenancePopup() { ScreenTemplates::UsePopup(PopupNames::PitPassMaintenancePopup, BuildPitPassMaintenancePopup); }

}  // namespace pitlune::client
