/*
 * Builds the templates of two age gates and a confirmation popup, and turns taps on them into
 * calls on the gate strategies. UseAgeGateScreens registers the builders, which hold shared
 * pointers to the gates, and gives each gate a presenter that opens its screen. The builders fill
 * the components' fields, Awake hooks up the buttons, and RemapReferences points a copy's fields
 * at its own objects. On the game's gate a tap hands over the group and opens the popup, which
 * reads it back from the same gate. On the plain gate a tap goes straight to the gate, and Start
 * applies its style.
 */
#include "features/platform_services/module/AgeGateScreens.h"

#include "app/compose/ScreenTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "platform/social/PlatformSocialServices.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {
namespace {

// The position in this array ties everything together: AgeButtons captions button i with
// k_groups[i], and both Awake methods send k_groups[i] when button i is tapped. Reordering it
// moves caption and answer together; a change of its size must also be made to the four-element
// button arrays here and in the header.
constexpr std::array<AgeGroup, 4> k_groups = {AgeGroup::AgeGroup0, AgeGroup::AgeGroup1, AgeGroup::AgeGroup2, AgeGroup::AgeGroup3};
constexpr kiln::Color k_gateBackdrop{0.10f, 0.12f, 0.20f, 1.0f};
constexpr kiln::Color k_ageButton{0.15f, 0.45f, 0.85f, 1.0f};

kiln::Color ColourOf(const BasicAgeGateStrategy::Colour& c) { return kiln::Color{c.r, c.g, c.b, c.a}; }

std::string ButtonName(std::size_t index) { return "AgeGroup" + std::to_string(index) + "Button"; }

// The four age buttons, stacked, each labelled with its group ("0-12" ... "18+").
std::array<kiln::Button*, 4> AgeButtons(kiln::GameObject& canvas, kiln::Color colour) {
    std::array<kiln::Button*, 4> buttons{};
    for (std::size_t i = 0; i < k_groups.size(); ++i) {
        // Each button starts 0.12 lower than the one before and is 0.09 high, so the bottoms are
        // 0.52, 0.40, 0.28 and 0.16 with gaps of 0.03 between them.
        const float bottom = 0.52f - 0.12f * static_cast<float>(i);
        kiln::Button& button = template_boxes::ButtonPanel(canvas, ButtonName(i), {0.25f, bottom, 0.5f, 0.09f}, colour);
        // The caption must stay the first child added here, because UIBasicAgeGateScreen::Start
        // looks for the label at child 0.
        QuarnText& caption = template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f});
        caption.SetAlignment(kiln::TextAnchor::MiddleCenter);
        caption.SetText(ToAgeGroupUIString(k_groups[i]));
        buttons[i] = &button;
    }
    return buttons;
}

void RemapButtons(const kiln::ReferenceRemap& remap, std::array<kiln::Button*, 4>& buttons) {
    // The loop variable is a reference to the pointer, so remap rewrites the array itself. The
    // defaulted copy constructors copy the raw pointers, and until this runs a copy still points
    // at the buttons of the object it was copied from.
    for (kiln::Button*& button : buttons) remap(button);
}

// The phone's back on a gate: the player cannot go past it, so the game closes.
void LeaveGame(QuarnScreenBase& screen) { screen.GetEngine().GetApplication().Quit(); }

void BuildAgeGateScreen(kiln::GameObject& root, const std::shared_ptr<QZAgeGateStrategy>& gate) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Background", {0.0f, 0.0f, 1.0f, 1.0f}, k_gateBackdrop);
    QuarnText& title = template_boxes::WhiteLabel(canvas, "Title", {0.1f, 0.72f, 0.8f, 0.1f});
    title.SetAlignment(kiln::TextAnchor::MiddleCenter);
    title.SetCustomKey(QZAgeGateStrategy::k_titleLocalisationKey);
    auto& screen = root.AddComponent<UIAgeGateScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::AgeGateScreen);
    screen.m_gate = gate;
    // Awake skips null buttons without a word, so the array has to be filled before Awake runs or
    // the taps are not heard.
    screen.m_buttons = AgeButtons(canvas, k_ageButton);
}

void BuildAgeGateConfirmPopup(kiln::GameObject& root, const std::shared_ptr<QZAgeGateStrategy>& gate) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The gate behind is dimmed and takes no taps while the popup is up.
    template_boxes::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    // Later siblings draw over earlier ones, so the backdrop has to follow the blocker and come
    // before the texts and buttons that lie on it.
    template_boxes::Panel(canvas, "Backdrop", {0.1f, 0.3f, 0.8f, 0.4f}, kiln::Color{0.14f, 0.16f, 0.24f, 1.0f});
    QuarnText& title = template_boxes::WhiteLabel(canvas, "ConfirmationTitle", {0.15f, 0.58f, 0.7f, 0.08f});
    title.SetAlignment(kiln::TextAnchor::MiddleCenter);
    title.SetCustomKey(QZAgeGateStrategy::k_confirmationTitleLocalisationKey);
    QuarnText& subtitle = template_boxes::WhiteLabel(canvas, "ConfirmationSubtitle", {0.15f, 0.48f, 0.7f, 0.08f});
    subtitle.SetAlignment(kiln::TextAnchor::MiddleCenter);
    // No key is set here because the text depends on the group picked; OnWillTransitionIn writes
    // it already localised.
    subtitle.SetNoLocalisationNeeded(true);
    auto& popup = root.AddComponent<UIAgeGateConfirmPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::AgeGateConfirmPopup);
    popup.m_gate = gate;
    popup.m_confirmationSubtitleText = &subtitle;
    // The two buttons share one line of the backdrop: confirm spans 0.15 to 0.47 and cancel 0.53
    // to 0.85, inside the backdrop's 0.1 to 0.9.
    popup.m_confirmButton = &template_boxes::ButtonPanel(canvas, "ConfirmButton", {0.15f, 0.34f, 0.32f, 0.1f}, kiln::Color{0.15f, 0.60f, 0.25f, 1.0f});
    template_boxes::Caption(*popup.m_confirmButton, QZAgeGateStrategy::k_confirmButtonLocalisationKey);
    popup.m_cancelButton = &template_boxes::ButtonPanel(canvas, "CancelButton", {0.53f, 0.34f, 0.32f, 0.1f}, kiln::Color{0.45f, 0.45f, 0.50f, 1.0f});
    template_boxes::Caption(*popup.m_cancelButton, QZAgeGateStrategy::k_cancelButtonLocalisationKey);
}

void BuildBasicAgeGateScreen(kiln::GameObject& root, const std::shared_ptr<BasicAgeGateStrategy>& gate) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    kiln::GameObject& background = template_boxes::Panel(canvas, "Background", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color::White());
    kiln::GameObject& logo = template_boxes::Panel(canvas, "Logo", {0.35f, 0.82f, 0.3f, 0.12f}, kiln::Color::White());
    QuarnText& title = template_boxes::Label(canvas, "Title", {0.1f, 0.68f, 0.8f, 0.1f});
    title.SetAlignment(kiln::TextAnchor::MiddleCenter);
    // The title's key is part of the gate's style, so Start localises it and sets the finished
    // text.
    title.SetNoLocalisationNeeded(true);
    auto& screen = root.AddComponent<UIBasicAgeGateScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::BasicAgeGateScreen);
    screen.m_gate = gate;
    screen.m_logo = &logo;
    screen.m_background = &background;
    screen.m_titleText = &title;
    // The buttons' own look is the gate's style (Start); the panels stand for the button images.
    screen.m_buttons = AgeButtons(canvas, kiln::Color{0.85f, 0.85f, 0.88f, 1.0f});
}

// A child image of an age button, stretched over it less the offset's insets.
void AddButtonImage(kiln::Button& button, const char* name, const std::shared_ptr<kiln::Sprite>& sprite,
                    const BasicAgeGateStrategy::Colour& colour, const BasicAgeGateStrategy::Offset& offset) {
    // A style without this sprite adds no child at all, so the number of images under a button
    // varies with the style.
    if (!sprite) return;
    kiln::GameObject& child = button.GetEngine().CreateGameObject(name, &button.GetGameObject());
    kiln::RectTransform& rect = kiln::EnsureRectTransform(child);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors at the parent's corners the offsets are distances from its edges. Insets of
    // left 4, bottom 2, right 6 and top 3 give a minimum of (4, 2) and a maximum of (-6, -3), so
    // the image is 10 narrower and 5 shorter than the button. A negative inset makes it reach past
    // the button's edge.
    rect.SetOffsetMin({offset.left, offset.bottom});
    rect.SetOffsetMax({-offset.right, -offset.top});
    auto& image = child.AddComponent<QuarnImage>();
    image.SetSprite(sprite);
    image.SetType(kiln::Image::Type::Sliced);
    image.SetColor(ColourOf(colour));
    // The image is decoration only; the button's own panel remains the target for taps.
    image.SetRaycastTarget(false);
}

}  // namespace

// ---- the game's gate ----

void UIAgeGateScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    RemapButtons(remap, m_buttons);
}

void UIAgeGateScreen::Awake() {
    QuarnScreenBase::Awake();
    // The listeners capture this, so they are added for each instance in Awake and not in the
    // builder. The group is captured by value: the third button, i = 2, keeps AgeGroup2 after the
    // loop has ended.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] != nullptr) m_buttons[i]->onClick.AddListener([this, group = k_groups[i]] { AgeGroupSelected(group); });
}

void UIAgeGateScreen::OnBackButton() { LeaveGame(*this); }

void UIAgeGateScreen::AgeGroupSelected(AgeGroup group) {
    if (!m_gate) return;
    // The gate has to know the group before the popup opens, because the popup's subtitle is made
    // from GetAgeGroup. Nothing is final yet; the popup's buttons confirm or reject the pick.
    m_gate->AgeGroupSelected(group);
    QuarnScreenManager::OpenPopup(PopupNames::AgeGateConfirmPopup);
}

// ---- the confirmation ----

void UIAgeGateConfirmPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_confirmationSubtitleText);
    remap(m_confirmButton);
    remap(m_cancelButton);
}

void UIAgeGateConfirmPopup::Awake() {
    QuarnPopupBase::Awake();
    if (m_confirmButton != nullptr) m_confirmButton->onClick.AddListener([this] { ConfirmAgeSelection(); });
    if (m_cancelButton != nullptr) m_cancelButton->onClick.AddListener([this] { RejectAndReshowAgeSelection(); });
}

// The subtitle is written at every opening, not once in the builder, since the player may cancel
// and come back with another group.
void UIAgeGateConfirmPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    QuarnText* subtitle = m_confirmationSubtitleText.Get();
    const char* key = QZAgeGateStrategy::k_confirmationSubtitleLocalisationKey;
    // If the key is not in the localisation table the subtitle keeps the text it had, and the
    // popup still opens with working buttons.
    if (subtitle == nullptr || !m_gate || !QuarnText::LocaliseKeyExists(key)) return;
    subtitle->SetText(QuarnText::Localise(std::string_view(key), ToAgeGroupUIString(m_gate->GetAgeGroup())));
}

void UIAgeGateConfirmPopup::ConfirmAgeSelection() {
    if (m_gate) m_gate->ConfirmAgeSelection();
    // Close stands outside the check, so the popup goes away even when it has no gate to tell.
    Close();
}

void UIAgeGateConfirmPopup::RejectAndReshowAgeSelection() {
    if (m_gate) m_gate->RejectAndReshowAgeSelection();
    Close();
}

// ---- the platform's plain gate ----

void UIBasicAgeGateScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_logo);
    remap(m_background);
    remap(m_titleText);
    RemapButtons(remap, m_buttons);
}

void UIBasicAgeGateScreen::Awake() {
    QuarnScreenBase::Awake();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] == nullptr) continue;
        // No confirmation follows here: the first tap is the answer. The gate is checked at the
        // tap, so a screen without one simply does nothing.
        m_buttons[i]->onClick.AddListener([this, group = k_groups[i]] {
            if (m_gate) m_gate->AgeGroupSelected(group);
        });
    }
}

// The style is read here and not in the builder, so values set on the gate after registration
// still count as long as they are there before the screen starts. Later changes are not picked up.
// The button images are created as new children, so running this body twice on one screen would
// stack a second set.
void UIBasicAgeGateScreen::Start() {
    QuarnScreenBase::Start();
    if (!m_gate) return;
    const BasicAgeGateStrategy::Style& style = m_gate->style;
    if (kiln::GameObject* logo = m_logo.Get()) {
        if (style.logoSprite) {
            if (auto* image = logo->GetComponent<QuarnImage>()) image->SetSprite(style.logoSprite);
        } else {
            logo->SetActive(false);
        }
    }
    if (kiln::GameObject* background = m_background.Get()) {
        if (auto* image = background->GetComponent<QuarnImage>()) {
            if (style.backgroundSprite) image->SetSprite(style.backgroundSprite);
            // The colour is applied with or without a sprite: it tints the sprite if there is one
            // and otherwise colours the plain panel.
            image->SetColor(ColourOf(style.backgroundColour));
        }
    }
    for (kiln::Button* button : m_buttons) {
        if (button == nullptr) continue;
        if (style.buttonNormalSprite) {
            // The panel's own image is made transparent rather than removed, and only when a
            // normal sprite replaces it. Without that sprite the light panel from the builder
            // stays visible as the button.
            if (auto* own = button->GetGameObject().GetComponent<QuarnImage>()) own->SetColor(kiln::Color{1.0f, 1.0f, 1.0f, 0.0f});
        }
        // The order of these calls is the drawing order, so the shadow has to be added first to
        // lie beneath the other images.
        AddButtonImage(*button, "DropShadow", style.buttonShadowSprite, style.buttonShadowColour, style.buttonShadowOffset);
        AddButtonImage(*button, "ButtonPressed", style.buttonPressedSprite, style.buttonPressedColour, style.buttonPressedOffset);
        AddButtonImage(*button, "ButtonImage", style.buttonNormalSprite, style.buttonNormalColour, style.buttonNormalOffset);
        // The label (the button's first child) draws above the images.
        kiln::GameObject& object = button->GetGameObject();
        if (object.GetChildCount() == 0) continue;
        kiln::GameObject& label = object.GetChild(0);
        if (auto* text = label.GetComponent<QuarnText>()) text->SetColor(ColourOf(style.buttonTextColour));
        // The label was child 0 because it was built before the images. With all three sprites the
        // children go from Caption, DropShadow, ButtonPressed, ButtonImage to DropShadow,
        // ButtonPressed, ButtonImage, Caption. It must be fetched before this move, as afterwards
        // child 0 is an image.
        label.SetAsLastSibling();
    }
    QuarnText* title = m_titleText.Get();
    if (title != nullptr && QuarnText::LocaliseKeyExists(style.titleLocalisationKey)) {
        title->SetText(QuarnText::Localise(std::string_view(style.titleLocalisationKey)));
    }
}

void UIBasicAgeGateScreen::OnBackButton() { LeaveGame(*this); }

// ---- registration ----

void UseAgeGateScreens(PlatformSocialServices& social) {
    // Both gates must exist, since their presenters are set below without a check. The builders
    // capture the shared pointers by value, which keeps the gates alive as long as the templates
    // are registered.
    const std::shared_ptr<QZAgeGateStrategy> gate = social.GameGate();
    const std::shared_ptr<BasicAgeGateStrategy> basic = social.BasicGate();
    ScreenTemplates::UseScreen(ScreenNames::AgeGateScreen, [gate](kiln::GameObject& root) { BuildAgeGateScreen(root, gate); });
    ScreenTemplates::UsePopup(PopupNames::AgeGateConfirmPopup, [gate](kiln::GameObject& root) { BuildAgeGateConfirmPopup(root, gate); });
    ScreenTemplates::UseScreen(ScreenNames::BasicAgeGateScreen, [basic](kiln::GameObject& root) { BuildBasicAgeGateScreen(root, basic); });
    // The presenter captures nothing. Capturing the gate's own shared pointer in a function the
    // gate stores would make it keep itself alive.
    gate->present = [] { QuarnScreenManager::GoToScreen(ScreenNames::AgeGateScreen); };
    basic->present = [] { QuarnScreenManager::GoToScreen(ScreenNames::BasicAgeGateScreen); };
}

}  // namespace pitlune
