/*
 * Assembles a one-button notice in code and wires its button. BuildInfoPopup lays out the template
 * and stores the pieces it creates in the popup component, and Awake later ties the stored button
 * to Close. Because the copy constructor takes over the button pointer as it is, RemapReferences
 * has to hand it to the remap.
 */
#include "ui/widgets/UIInfoPopup.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {

namespace {
constexpr kiln::Color kInfoPopupButton{0.15f, 0.60f, 0.25f, 1.0f};
constexpr kiln::Color kInfoPopupShade{0.0f, 0.0f, 0.0f, 0.6f};
}  // namespace

void UIInfoPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_closeButton);
}

void UIInfoPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void BuildInfoPopup(kiln::GameObject& root, PopupNames name, const char* titleKey, const char* bodyKey, kiln::Color backdrop) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The shade over the whole screen keeps the screen's and the bars' controls under the notice:
    // the player answers it before anything else.
    template_boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kInfoPopupShade);
    // Rectangles give a position and then a size, as fractions of the canvas: 0.05 plus a width of
    // 0.9 ends at 0.95, which leaves equal side margins.
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, backdrop);
    auto& popup = root.AddComponent<UIInfoPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    QuarnText& title = template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.7f, 0.8f, 0.08f});
    title.SetCustomKey(titleKey);
    QuarnText& body = template_boxes::WhiteLabel(canvas, "Body", {0.1f, 0.42f, 0.8f, 0.2f});
    body.SetCustomKey(bodyKey);
    // These fields hold the labels' objects rather than their text components.
    popup.m_titleText = &title.GetGameObject();
    popup.m_bodyText = &body.GetGameObject();
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.35f, 0.18f, 0.3f, 0.08f}, kInfoPopupButton);
    template_boxes::Caption(*popup.m_closeButton, "GENERAL_BUTTON_OK");
}

}  // namespace pitlune
