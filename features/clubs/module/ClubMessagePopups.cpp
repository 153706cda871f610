/*
 * Builds and drives two popups, the club message composer and the text input popup, and registers
 * a template builder for each. A builder creates the named parts and adds the popup component;
 * that component's Start later finds the buttons by path and attaches their actions. The composer
 * keeps its state in a logic object made at each opening, and Show copies its labels and send
 * state to the widgets every update. That object outlives the closing by a frame, so code in this
 * popup has to allow for it being null or left over from the last opening.
 */
#include "features/clubs/module/ClubMessagePopups.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubUiRow.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnGatedControls.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"
#include "ui/widgets/UITextInputPopup.h"

namespace pitlune {

namespace {

namespace boxes = template_boxes;

constexpr kiln::Color kMessageBackdrop{0.12f, 0.14f, 0.20f, 1.0f};
constexpr kiln::Color kMessageField{0.10f, 0.11f, 0.14f, 1.0f};
constexpr kiln::Color kMessageSend{0.15f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kMessageClose{0.30f, 0.30f, 0.34f, 1.0f};

// Returns null when either the object or its button component is missing, which callers have to
// check.
kiln::Button* ButtonAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

// Adds a listener without removing earlier ones, so it belongs in Start and not in code that runs
// at each opening.
void OnClick(kiln::GameObject& root, const std::string& path, std::function<void()> action) {
    if (kiln::Button* button = ButtonAt(root, path)) button->onClick.AddListener(std::move(action));
}

// Writes only on a change, which matters because Show calls this on every update.
void SetText(kiln::GameObject& root, const std::string& path, const std::string& shown) {
    kiln::GameObject* object = root.FindChild(path);
    if (auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr; text != nullptr && text->GetText() != shown) text->SetText(shown);
}

// A placeholder key shows its text; what the player typed shows as typed.
std::string Shown(const std::string& label, bool placeholder) { return placeholder ? Game::Localise(label) : label; }

// The title, the title's and the body's buttons over their texts, send and close.
void BuildClubMessagePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    // Everything below hangs under "Canvas/Backdrop", the path that Start and Show look up without
    // a null check. Renaming it here means renaming it there.
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.08f, 0.2f, 0.84f, 0.6f}, kMessageBackdrop);
    auto& popup = root.AddComponent<UIGameClubMessagePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubsMessagePopup);
    boxes::WhiteLabel(panel, "Header", {0.05f, 0.86f, 0.9f, 0.1f}).SetText("CLUB_MESSAGE_HEADER");
    kiln::GameObject& title = boxes::ButtonPanel(panel, "TitleButton", {0.05f, 0.68f, 0.9f, 0.14f}, kMessageField).GetGameObject();
    // Show fills this through "TitleButton/Text" with text that is already localised or typed by
    // the player, unlike the header above, which is given a key.
    boxes::LiteralWhiteLabel(title, "Text", {0.03f, 0.0f, 0.94f, 1.0f});
    kiln::GameObject& body = boxes::ButtonPanel(panel, "BodyButton", {0.05f, 0.25f, 0.9f, 0.4f}, kMessageField).GetGameObject();
    boxes::LiteralWhiteLabel(body, "Text", {0.03f, 0.0f, 0.94f, 1.0f});
    boxes::Caption(boxes::ButtonPanel(panel, "SendButton", {0.05f, 0.05f, 0.42f, 0.14f}, kMessageSend), "CLUB_MESSAGE_SEND");
    boxes::Caption(boxes::ButtonPanel(panel, "CloseButton", {0.53f, 0.05f, 0.42f, 0.14f}, kMessageClose), "CLUB_MESSAGE_CLOSE");
}

kiln::GameObject& Part(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) { return boxes::Box(parent, name, anchors); }

// The header, the field over its shown text, the counter, confirm and cancel.
void BuildTextInputPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.08f, 0.3f, 0.84f, 0.4f}, kMessageBackdrop);
    auto& popup = root.AddComponent<UIGameTextInputPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::TextInputPopup);
    auto& header = Part(panel, "Header", {0.05f, 0.8f, 0.9f, 0.15f}).AddComponent<QuarnTextPro>();
    header.SetColor(kiln::Color{1.0f, 1.0f, 1.0f, 1.0f});
    kiln::GameObject& fieldObject = boxes::Panel(panel, "Field", {0.05f, 0.45f, 0.9f, 0.3f}, kMessageField);
    auto& field = fieldObject.AddComponent<QuarnInputField>();
    auto& shown = Part(fieldObject, "Text", {0.03f, 0.0f, 0.94f, 1.0f}).AddComponent<QuarnTextPro>();
    shown.SetColor(kiln::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // The field draws what is typed through this text, so the text has to exist before it is
    // handed over.
    field.SetTextComponent(&shown);
    QuarnTextPro& counter = template_boxes::RichWhiteLabel(panel, "Count", {0.6f, 0.32f, 0.35f, 0.12f});
    kiln::GameObject& confirmObject = boxes::Panel(panel, "ConfirmButton", {0.05f, 0.05f, 0.42f, 0.22f}, kMessageSend);
    auto& confirm = confirmObject.AddComponent<QuarnButton>();
    confirm.SetTransition(kiln::Selectable::Transition::None);
    // The button's behaviour comes from the listener that UIGameTextInputPopup::Start adds.
    confirm.SetActionType(ButtonActionType::Custom);
    boxes::WhiteLabel(confirmObject, "Caption", {0.05f, 0.1f, 0.9f, 0.8f}).SetText("CLUB_EDIT_CONFIRM");
    boxes::Caption(boxes::ButtonPanel(panel, "CancelButton", {0.53f, 0.05f, 0.42f, 0.22f}, kMessageClose), "CLUB_EDIT_CANCEL");
    // The popup holds plain pointers to components under its own root, so these parts must not be
    // destroyed or replaced while the popup lives.
    popup.m_inputField = &field;
    popup.m_confirmButton = &confirm;
    popup.m_titleTextPro = &header;
    popup.m_charCountLabel = &counter;
}

}  // namespace

// Listeners are attached once and look up m_logic at the time of the click. They capture the popup
// and not the logic, because each opening replaces the logic object and there may be none between
// openings.
void UIGameClubMessagePopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    OnClick(panel, "TitleButton", [this] {
        if (m_logic) m_logic->OpenTitleTextEntry();
    });
    OnClick(panel, "BodyButton", [this] {
        if (m_logic) m_logic->OpenBodyTextEntry();
    });
    OnClick(panel, "SendButton", [this] {
        // Asks the logic again at the click, since the button's own state is only as fresh as the
        // last Show.
        if (m_logic && m_logic->SendInteractable()) m_logic->SendClubMessage();
    });
    OnClick(panel, "CloseButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubsMessagePopup); });
}

void UIGameClubMessagePopup::OnWillTransitionIn() {
    // The base transition runs first, then the new logic is made and started, and only then is it
    // shown. Calling Show here replaces the previous message's labels at once, without waiting for
    // the next Update.
    QuarnPopupBase::OnWillTransitionIn();
    // The composer starts empty at every opening.
    m_logic = std::make_unique<clubs_ui::ClubInboxMessagePopup>(MakeGameClubUiServices(), dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()));
    m_logic->TransitionIn();
    Show();
}

void UIGameClubMessagePopup::Update() {
    QuarnPopupBase::Update();
    // The labels and send state can change while the popup is open, for example after a text
    // entry, so they are polled here.
    Show();
}

void UIGameClubMessagePopup::Show() {
    // Updates can arrive before the first opening or after the logic has been released; the
    // widgets then keep what they last showed.
    if (!m_logic) return;
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    // The logic returns a key while nothing has been entered. "ENTER_MESSAGE_TITLE" is therefore
    // localised, while a typed "Race night" is shown unchanged.
    SetText(panel, "TitleButton/Text", Shown(m_logic->TitleLabel(), m_logic->TitleLabel() == "ENTER_MESSAGE_TITLE"));
    SetText(panel, "BodyButton/Text", Shown(m_logic->BodyLabel(), m_logic->BodyLabel() == "ENTER_MESSAGE_TEXT"));
    if (kiln::Button* send = ButtonAt(panel, "SendButton"); send != nullptr && send->IsInteractable() != m_logic->SendInteractable())
        send->SetInteractable(m_logic->SendInteractable());
}

void UIGameClubMessagePopup::OnWillTransitionOut() {
    // The subscriptions end a frame later: the send's success closes the composer from inside
    // its own handler. A later opening makes the logic anew.
    if (m_logic) {
        // Kept only to compare identity in the callback and never dereferenced there.
        const clubs_ui::ClubInboxMessagePopup* logic = m_logic.get();
        // The popup may be destroyed before the next frame, so the callback holds a Ref and checks
        // it, where a captured this could dangle.
        kiln::Ref<UIGameClubMessagePopup> self = this;
        MakeGameClubUiServices().NextFrame([self, logic] {
            UIGameClubMessagePopup* popup = self.Get();
            // Releases the logic only if it is still the one that was closing and the popup is
            // still closed. If the player reopens within the frame, OnWillTransitionIn has already
            // put a new object in m_logic, the pointers differ and the new message survives.
            if (popup != nullptr && popup->m_logic.get() == logic && !popup->IsOpen()) popup->m_logic.reset();
        });
    }
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameClubMessagePopup::OnDestroy() {
    // Released at once and ahead of the base teardown. A next-frame callback still pending then
    // finds either no popup or an empty m_logic, and does nothing.
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

void UIGameTextInputPopup::Start() {
    // The base start runs before the buttons are connected to its closing paths: confirm takes the
    // saving one, cancel the other.
    UITextInputPopup::Start();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    OnClick(panel, "ConfirmButton", [this] { CloseAndSave(); });
    OnClick(panel, "CancelButton", [this] { CloseWithoutSave(); });
}

// Each builder is registered under the same popup name it sets on its component. Call this before
// either popup is opened, so that its template can be found.
void UseGameClubMessagePopups() {
    ScreenTemplates::UsePopup(PopupNames::ClubsMessagePopup, BuildClubMessagePopup);
    ScreenTemplates::UsePopup(PopupNames::TextInputPopup, BuildTextInputPopup);
}

}  // namespace pitlune
