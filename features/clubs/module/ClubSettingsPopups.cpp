/*
 * Builds the widget trees of the club's editing popups and its transfer notice, and runs the
 * components on them. UseGameClubSettingsPopups ties each popup name to a builder, which adds the
 * component to the template's root; the component later finds its widgets by the paths the builder
 * gave them. For the popups that edit something, OnDataReceived takes the payload's values or
 * makes the logic objects, and Show copies their state onto the widgets. The settings popup opens
 * the text, region and badge popups with the club's present values. Confirmed text leaves as a
 * routed event, a region or badge through its own logic class.
 */
#include "features/clubs/module/ClubSettingsPopups.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "base/Utf16.h"
#include "engine/GameObject.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubUiRow.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <random>

namespace pitlune {

namespace {

namespace boxes = template_boxes;
using QZ::Clubs::QZClubManager;
using Element = QZ::Clubs::QZClubBadge::Element;

constexpr std::string_view kSettingsSection = "UIClubSettingsPopup";
constexpr kiln::Color kSettingsBackdrop{0.12f, 0.14f, 0.20f, 1.0f};
constexpr kiln::Color kSettingsField{0.10f, 0.11f, 0.14f, 1.0f};
constexpr kiln::Color kSettingsButton{0.25f, 0.35f, 0.55f, 1.0f};
constexpr kiln::Color kSettingsConfirm{0.15f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kSettingsClose{0.30f, 0.30f, 0.34f, 1.0f};
constexpr kiln::Color kSettingsRowOn{0.98f, 0.78f, 0.16f, 1.0f};
constexpr kiln::Color kSettingsRowOff{0.16f, 0.18f, 0.24f, 1.0f};
// Also the badge's colour while there is no palette to look its real ones up in.
constexpr kiln::Color kSettingsBlank{0.30f, 0.30f, 0.34f, 1.0f};

// Indexed by tab, 0 to 4. Show casts the same index to a badge Element, so the order here has to
// follow that enum, or a tab's caption would name another element than the one it previews.
constexpr const char* kBadgeTabKeys[] = {"CLUB_BADGE_TAB_FOREGROUND_ICON", "CLUB_BADGE_TAB_FOREGROUND_COLOUR",
                                         "CLUB_BADGE_TAB_BACKGROUND_ICON", "CLUB_BADGE_TAB_BACKGROUND_COLOUR",
                                         "CLUB_BADGE_TAB_OUTLINE_COLOUR"};

// Null when the game has no club manager or one of another type. Looked up at each use and not
// kept, so a caller has to test it or pass it to something that takes null.
QZClubManager* Clubs() { return dynamic_cast<QZClubManager*>(Game::QZClubManager()); }

std::string Localised(std::string_view key) { return Game::Localise(key); }

// Null for a missing child or component, which the helpers below take as nothing to do: a mistyped
// path changes nothing on screen and logs nothing.
QuarnText* TextAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
}

kiln::Button* ButtonAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

// The path may lead to a plain or a rich label, so both component types are tried; "Count" in the
// text popup is a rich one. Text that is already shown is not set again, which matters because
// some popups call this from every Update.
void SetText(kiln::GameObject& root, const std::string& path, const std::string& shown) {
    if (QuarnText* text = TextAt(root, path); text != nullptr && text->GetText() != shown) text->SetText(shown);
    kiln::GameObject* object = root.FindChild(path);
    if (QuarnTextPro* rich = object != nullptr ? object->GetComponent<QuarnTextPro>() : nullptr; rich != nullptr && rich->GetText() != shown)
        rich->SetText(shown);
}

void SetShown(kiln::GameObject* object, bool shown) {
    if (object != nullptr && object->IsActiveSelf() != shown) object->SetActive(shown);
}

// Turns the button's taps on or off and leaves it visible; SetShown is the one that hides.
void SetOffered(kiln::GameObject& root, const std::string& path, bool offered) {
    if (kiln::Button* button = ButtonAt(root, path); button != nullptr && button->IsInteractable() != offered) button->SetInteractable(offered);
}

void Tint(kiln::GameObject& root, const std::string& path, kiln::Color colour) {
    kiln::GameObject* object = root.FindChild(path);
    if (auto* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr) image->SetColor(colour);
}

// Adds to what the button already has, so a second call for the same path would run the action
// twice. The popups call it from Start alone, and their handlers read members at the tap because
// the data changes between showings.
void OnClick(kiln::GameObject& root, const std::string& path, std::function<void()> action) {
    if (kiln::Button* button = ButtonAt(root, path)) button->onClick.AddListener(std::move(action));
}

// The palette's colour carries no alpha into the widget: the result is fully opaque.
kiln::Color Colour(const clubs_ui::BadgeColor& c) { return kiln::Color{c.r, c.g, c.b, 1.0f}; }

// A button with a literal label (its text set by the popup).
kiln::GameObject& LabelledButton(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    // The child is named "Label", the name by which Stepper and the popups' Show methods find the
    // text.
    kiln::GameObject& object = boxes::ButtonPanel(parent, name, anchors, colour).GetGameObject();
    boxes::LiteralWhiteLabel(object, "Label", {0.0f, 0.0f, 1.0f, 1.0f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    return object;
}

// One line of the form: the back button from 0.05 to 0.17 of the width, the label from 0.19 to
// 0.81, the forward button from 0.83 to 0.95. `label`, `prev` and `next` are object names, not
// shown text; Start and Show look them up.
void Stepper(kiln::GameObject& panel, const std::string& label, const std::string& prev, const std::string& next, float bottom) {
    kiln::GameObject& back = LabelledButton(panel, prev, {0.05f, bottom, 0.12f, 0.07f}, kSettingsButton);
    back.FindChild("Label")->GetComponent<QuarnText>()->SetText("<");
    boxes::LiteralWhiteLabel(panel, label, {0.19f, bottom, 0.62f, 0.07f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::GameObject& forward = LabelledButton(panel, next, {0.83f, bottom, 0.12f, 0.07f}, kSettingsButton);
    forward.FindChild("Label")->GetComponent<QuarnText>()->SetText(">");
}

// The error the form shows, by its key; empty for none.
std::string FormErrorKey(clubs_ui::ClubFormController::Error error) {
    using F = clubs_ui::ClubFormController::Error;
    switch (error) {
        case F::None: return {};
        case F::InvalidName: return "CLUB_FORM_ERROR_INVALID_NAME";
        case F::ProfanityFailName: return "CLUB_FORM_ERROR_PROFANE_NAME";
        case F::ProfanityFailDesc: return "CLUB_FORM_ERROR_PROFANE_DESCRIPTION";
    }
    // Reached by a value outside the enum, which then shows no error, like None.
    return {};
}

// The title, then a row a setting: the name, the description, the region and the badge each
// with the button that opens its popup, the join type and the required division with their
// steppers; the form's error; save and close along the bottom.
void BuildClubSettingsPopup(kiln::GameObject& root) {
    // Object names are the contract with the component: Start and Show look for them under
    // "Canvas/Backdrop", so renaming one here means renaming it there.
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, kSettingsBackdrop);
    // Sits on the root, since the component's own paths start from "Canvas".
    auto& popup = root.AddComponent<UIGameClubSettingsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubSettingsPopup);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.91f, 0.9f, 0.07f}).SetText("CLUB_SETTINGS_TITLE");
    boxes::LiteralWhiteLabel(panel, "Name", {0.05f, 0.82f, 0.6f, 0.07f});
    boxes::Caption(boxes::ButtonPanel(panel, "EditNameButton", {0.68f, 0.82f, 0.27f, 0.07f}, kSettingsButton), "CLUB_SETTINGS_EDIT");
    boxes::LiteralWhiteLabel(panel, "Description", {0.05f, 0.72f, 0.6f, 0.09f});
    boxes::Caption(boxes::ButtonPanel(panel, "EditDescriptionButton", {0.68f, 0.73f, 0.27f, 0.07f}, kSettingsButton), "CLUB_SETTINGS_EDIT");
    boxes::LiteralWhiteLabel(panel, "Region", {0.05f, 0.63f, 0.6f, 0.07f});
    boxes::Caption(boxes::ButtonPanel(panel, "RegionButton", {0.68f, 0.63f, 0.27f, 0.07f}, kSettingsButton), "CLUB_SETTINGS_CHANGE");
    kiln::GameObject& badge = boxes::Panel(panel, "Badge", {0.05f, 0.5f, 0.12f, 0.11f}, kSettingsBlank);
    // A child of "Badge", so it is tinted by the path "Badge/Foreground" and drawn within the
    // badge's rect. Both stay grey until Show has a club and a palette.
    boxes::Panel(badge, "Foreground", {0.2f, 0.2f, 0.6f, 0.6f}, kSettingsBlank);
    boxes::Caption(boxes::ButtonPanel(panel, "BadgeButton", {0.68f, 0.52f, 0.27f, 0.07f}, kSettingsButton), "CLUB_SETTINGS_CHANGE");
    Stepper(panel, "JoinType", "PrevJoinType", "NextJoinType", 0.41f);
    Stepper(panel, "Division", "PrevDivision", "NextDivision", 0.32f);
    boxes::LiteralWhiteLabel(panel, "Error", {0.05f, 0.22f, 0.9f, 0.07f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    boxes::Caption(boxes::ButtonPanel(panel, "SaveButton", {0.05f, 0.04f, 0.42f, 0.1f}, kSettingsConfirm), "CLUB_SETTINGS_SAVE");
    boxes::Caption(boxes::ButtonPanel(panel, "CloseButton", {0.53f, 0.04f, 0.42f, 0.1f}, kSettingsClose), "CLUB_SETTINGS_CLOSE");
}

// The title, the field (a button over the typed text) with the description's count under it,
// confirm and cancel along the bottom.
void BuildClubEditTextPopup(kiln::GameObject& root, PopupNames name, bool description) {
    // One tree serves three popup names. `name` tells the component which popup to close, and
    // `description` picks the title, the typing rules and the event it sends.
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.08f, 0.3f, 0.84f, 0.4f}, kSettingsBackdrop);
    auto& popup = root.AddComponent<UIGameClubEditTextPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    popup.SetDescription(description);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.8f, 0.9f, 0.15f}).SetText(description ? "CLUB_EDIT_DESCRIPTION_TITLE" : "CLUB_EDIT_NAME_TITLE");
    kiln::GameObject& field = boxes::ButtonPanel(panel, "Field", {0.05f, 0.45f, 0.9f, 0.3f}, kSettingsField).GetGameObject();
    boxes::LiteralWhiteLabel(field, "Text", {0.03f, 0.0f, 0.94f, 1.0f});
    // "<b>{length}</b>/{maximum}": a rich-text label.
    boxes::RichWhiteLabel(panel, "Count", {0.6f, 0.32f, 0.35f, 0.12f});
    // Made for both kinds so that the tree is the same, but hidden for a name; Show leaves its
    // text alone there.
    panel.FindChild("Count")->SetActive(description);
    boxes::Caption(boxes::ButtonPanel(panel, "ConfirmButton", {0.05f, 0.05f, 0.42f, 0.22f}, kSettingsConfirm), "CLUB_EDIT_CONFIRM");
    boxes::Caption(boxes::ButtonPanel(panel, "CancelButton", {0.53f, 0.05f, 0.42f, 0.22f}, kSettingsClose), "CLUB_EDIT_CANCEL");
}

// Counts from one: row 0 is "Row1". The builder, Start and Show go through this, as the badge
// popup does through its two name functions.
std::string RegionRowName(int32_t row) { return "Row" + std::to_string(row + 1); }

// The title, a page of region rows, up and down, cancel.
void BuildClubRegionPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.1f, 0.1f, 0.8f, 0.8f}, kSettingsBackdrop);
    auto& popup = root.AddComponent<UIGameClubRegionPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubRegionPopup);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.91f, 0.9f, 0.07f}).SetText("CLUB_REGION_TITLE");
    kiln::GameObject& rows = boxes::Box(panel, "Rows", {0.05f, 0.2f, 0.9f, 0.7f});
    // The page is split evenly, whatever its row count. Were it 8 rows, each would have 0.125: row
    // 0 with its bottom at 0.875, row 7 at 0. The insets of 0.01 and 0.02 keep a gap of 0.02
    // between rows.
    const float height = 1.0f / static_cast<float>(ClubSettingsLook::k_regionRowsShown);
    for (int32_t row = 0; row < ClubSettingsLook::k_regionRowsShown; ++row) {
        const float bottom = 1.0f - height * static_cast<float>(row + 1);
        LabelledButton(rows, RegionRowName(row), {0.0f, bottom + 0.01f, 1.0f, height - 0.02f}, kSettingsRowOff);
    }
    boxes::Caption(boxes::ButtonPanel(panel, "UpButton", {0.05f, 0.1f, 0.28f, 0.08f}, kSettingsButton), "CLUB_REGION_UP");
    boxes::Caption(boxes::ButtonPanel(panel, "DownButton", {0.36f, 0.1f, 0.28f, 0.08f}, kSettingsButton), "CLUB_REGION_DOWN");
    boxes::Caption(boxes::ButtonPanel(panel, "CancelButton", {0.67f, 0.1f, 0.28f, 0.08f}, kSettingsClose), "CLUB_EDIT_CANCEL");
}

std::string BadgeTabName(int32_t tab) { return "Tab" + std::to_string(tab + 1); }
std::string BadgeOptionName(int32_t option) { return "Option" + std::to_string(option + 1); }

// The badge's preview, the five element tabs, a page of the element's options with the next
// page's button, randomise, confirm and cancel.
void BuildClubsEditBadgePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, kSettingsBackdrop);
    auto& popup = root.AddComponent<UIGameClubsEditBadgePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubsEditBadgePopup);
    kiln::GameObject& badge = boxes::Panel(panel, "Badge", {0.4f, 0.78f, 0.2f, 0.18f}, kSettingsBlank);
    boxes::Panel(badge, "Outline", {0.0f, 0.0f, 1.0f, 0.08f}, kSettingsBlank);
    boxes::Panel(badge, "Foreground", {0.2f, 0.2f, 0.6f, 0.6f}, kSettingsBlank);
    kiln::GameObject& tabs = boxes::Box(panel, "Tabs", {0.02f, 0.66f, 0.96f, 0.1f});
    // Five tabs of a fifth each, inset by 0.005: tab 2 runs from 0.405 to 0.595. The count is tied
    // to kBadgeTabKeys and to the tab loops in Start and Show, so a new element has to be added in
    // all of them.
    for (int32_t tab = 0; tab < 5; ++tab) {
        kiln::Button& button = boxes::ButtonPanel(tabs, BadgeTabName(tab), {0.2f * static_cast<float>(tab) + 0.005f, 0.0f, 0.19f, 1.0f}, kSettingsRowOff);
        boxes::Caption(button, kBadgeTabKeys[tab]);
        // The element's preview: the number of its chosen option, as the option buttons count.
        boxes::LiteralWhiteLabel(button.GetGameObject(), "Preview", {0.6f, 0.0f, 0.38f, 0.4f}).SetAlignment(kiln::TextAnchor::LowerRight);
    }
    kiln::GameObject& options = boxes::Box(panel, "Options", {0.05f, 0.3f, 0.9f, 0.34f});
    for (int32_t option = 0; option < ClubSettingsLook::k_badgeOptionsShown; ++option) {
        // Five columns in two lines. Option 2 stands at left 0.4 in the upper line, option 7 under
        // it in the lower. An eleventh button would fall on the sixth, so k_badgeOptionsShown may
        // not pass ten with this layout.
        const float left = 0.2f * static_cast<float>(option % 5), bottom = option < 5 ? 0.52f : 0.02f;
        LabelledButton(options, BadgeOptionName(option), {left + 0.01f, bottom, 0.18f, 0.46f}, kSettingsRowOff);
    }
    boxes::Caption(boxes::ButtonPanel(panel, "MoreButton", {0.05f, 0.18f, 0.9f, 0.08f}, kSettingsButton), "CLUB_BADGE_MORE");
    boxes::Caption(boxes::ButtonPanel(panel, "RandomiseButton", {0.05f, 0.04f, 0.28f, 0.1f}, kSettingsButton), "CLUB_BADGE_RANDOMISE");
    boxes::Caption(boxes::ButtonPanel(panel, "ConfirmButton", {0.36f, 0.04f, 0.28f, 0.1f}, kSettingsConfirm), "CLUB_EDIT_CONFIRM");
    boxes::Caption(boxes::ButtonPanel(panel, "CancelButton", {0.67f, 0.04f, 0.28f, 0.1f}, kSettingsClose), "CLUB_EDIT_CANCEL");
}

// A notice with fixed texts: it takes no payload, and its one button closes it.
void BuildClubTransferOfPowerPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.1f, 0.3f, 0.8f, 0.4f}, kSettingsBackdrop);
    auto& popup = root.AddComponent<UIGameClubTransferOfPowerPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubPopup_TransferofPower);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.75f, 0.9f, 0.2f}).SetText("CLUB_TRANSFER_OF_POWER_TITLE");
    boxes::WhiteLabel(panel, "Body", {0.05f, 0.35f, 0.9f, 0.35f}).SetText("CLUB_TRANSFER_OF_POWER_BODY");
    boxes::Caption(boxes::ButtonPanel(panel, "OkButton", {0.3f, 0.05f, 0.4f, 0.22f}, kSettingsConfirm), "CLUB_TRANSFER_OF_POWER_OK");
}

}  // namespace

// --- the keyboard field ---------------------------------------------------------------------

void ClubKeyboardField::Open(const std::string& text, int32_t limit) {
    // Replaces a keyboard that is still up, whose text is then lost to this field; callers who
    // care test Up() first. The entry in the platform list is what the player's typing goes
    // through.
    m_keyboard = std::make_shared<HeadlessClubKeyboard>(text, limit);
    ClubPlatformCalls::Get().keyboards.push_back(m_keyboard);
}

// Hands over the text once, at the first poll after the keyboard is done or has lost focus; later
// polls give nothing until the next Open. No keyboard, one still in use and a cancelled one look
// alike to the caller, who keeps the text it had.
std::optional<std::string> ClubKeyboardField::Poll() {
    if (!m_keyboard) return std::nullopt;
    switch (m_keyboard->Status()) {
        case kiln::KeyboardStatus::Visible: return std::nullopt;
        case kiln::KeyboardStatus::Done:
        case kiln::KeyboardStatus::LostFocus: {
            // Copied out before the reset lets go of the keyboard that holds it.
            std::string text = m_keyboard->Text();
            m_keyboard.reset();
            return text;
        }
        case kiln::KeyboardStatus::Canceled: m_keyboard.reset(); return std::nullopt;
    }
    return std::nullopt;
}

// --- the settings popup ---------------------------------------------------------------------

void UIGameClubSettingsPopup::Start() {
    QuarnPopupBase::Start();
    // Dereferenced without a test: the template has to be built, with these names, before Start
    // runs.
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    // The club is asked for at the tap, so the name popup starts from the value as edited so far.
    // With no club the tap does nothing.
    OnClick(panel, "EditNameButton", [this] {
        const auto club = Edited();
        const QZClubManager* clubs = Clubs();
        if (club) QuarnScreenManager::OpenPopup(PopupNames::ClubNamePopup, std::make_shared<ClubEditTextPayload>(
            club->Name.value_or(""), QZClubManager::k_clubNameMinChars, clubs != nullptr ? clubs->MaxClubNameLength() : 0));
    });
    OnClick(panel, "EditDescriptionButton", [this] {
        // The least length is 0 here, and the greatest is the form's own constant, so unlike the
        // name this needs no club manager.
        if (const auto club = Edited())
            QuarnScreenManager::OpenPopup(PopupNames::ClubDescPopup, std::make_shared<ClubEditTextPayload>(
                club->Description.value_or(""), 0, clubs_ui::ClubFormController::k_descriptionLength));
    });
    OnClick(panel, "RegionButton", [this] {
        // A club without a location opens on "WORLD", the same fallback Show uses, so the popup
        // marks the region the form displays.
        if (const auto club = Edited())
            QuarnScreenManager::OpenPopup(PopupNames::ClubRegionPopup,
                                          std::make_shared<ClubRegionPayload>(ClubLocationExtensions::Parse(club->Location.value_or("WORLD"))));
    });
    OnClick(panel, "BadgeButton", [this] {
        if (const auto club = Edited()) QuarnScreenManager::OpenPopup(PopupNames::ClubsEditBadgePopup, std::make_shared<ClubBadgePayload>(club->ClubBadge));
    });
    // The buttons stay wired after Drop has taken the form away, hence the test in each of these
    // handlers. None of them redraws: the next Update shows the new value.
    OnClick(panel, "PrevJoinType", [this] { if (m_form) m_form->PrevJoinType(); });
    OnClick(panel, "NextJoinType", [this] { if (m_form) m_form->NextJoinType(); });
    OnClick(panel, "PrevDivision", [this] { if (m_form) m_form->PrevDivisionRequirement(); });
    OnClick(panel, "NextDivision", [this] { if (m_form) m_form->NextDivisionRequirement(); });
    OnClick(panel, "SaveButton", [this] { if (m_form) m_form->Submit(); });
    OnClick(panel, "CloseButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubSettingsPopup); });
}

void UIGameClubSettingsPopup::OnDataReceived(const std::shared_ptr<ClubSettingsPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // The last showing's logic goes here, outside its own handlers (a success closes the popup
    // from inside its update reply).
    Drop();
    // A payload without a club leaves the popup with no form or logic. The buttons then have
    // nothing to work on, and Show returns at once.
    if (!data || !data->Club) return;
    clubs_ui::ClubFormServices form;
    // No profanity list ships with the client: the server's verdict holds. An update costs nothing.
    form.log = [](const std::string& line) { QZLogUtil::Log(kSettingsSection, line); };
    m_form = std::make_unique<clubs_ui::ClubFormController>(std::move(form));
    // Built over *m_form, so the form has to exist first and may not be replaced alone; Drop lets
    // the logic go before the form for the same reason.
    m_logic = std::make_unique<clubs_ui::ClubSettingsPopup>(MakeGameClubUiServices(), Clubs(), *m_form);
    m_form->Enable();
    m_logic->Enable();
    m_logic->SetData(data->Club);
    m_logic->TransitionIn();
    Show();
}

void UIGameClubSettingsPopup::Update() {
    QuarnPopupBase::Update();
    // Redrawn at every Update, since changes also come from the server's reply and the smaller
    // popups, which do not call Show. The setters skip texts and states that are unchanged.
    Show();
}

void UIGameClubSettingsPopup::Show() {
    // Also the state after Drop: the widgets keep what they last showed.
    if (!m_form || !m_logic) return;
    const std::shared_ptr<QZClubModel> club = m_form->GetClub();
    if (!club) return;
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    SetText(panel, "Name", club->Name.value_or(""));
    SetOffered(panel, "EditNameButton", m_logic->EditNameInteractable());
    SetText(panel, "Description", m_form->DescriptionShown());
    SetText(panel, "Region", Game::Localise(ClubLocationExtensions::GetLocKey(ClubLocationExtensions::Parse(club->Location.value_or("WORLD")))));
    SetText(panel, "JoinType", QZ::Clubs::JoinTypeExtensions::LocalizedName(club->JoinType, Localised));
    // The club stores the division as a number; its localised name is then put into the "required
    // division" sentence as that text's argument.
    const std::string division = ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(club->MinWeeklyLeagueDivision), Localised);
    SetText(panel, "Division", Game::Localise("CLUB_PROFILE_REQUIRED_DIVISION", {division}));
    const std::string error = FormErrorKey(m_form->ShownError());
    // An empty key means no error and clears the label; it is not passed on to the localiser.
    SetText(panel, "Error", error.empty() ? std::string() : Game::Localise(error));
    SetOffered(panel, "SaveButton", m_form->SubmitEnabled());
    kiln::Color background = kSettingsBlank, foreground = kSettingsBlank;
    // Without a palette both parts stay at the blank grey, and the rest of the form works as
    // usual.
    if (const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette()) {
        const clubs_ui::ClubBadgePalette::BadgeDisplayData shown = palette->GetDisplayData(club->ClubBadge);
        background = Colour(shown.BackgroundColor);
        foreground = Colour(shown.ForegroundColor);
    }
    Tint(panel, "Badge", background);
    Tint(panel, "Badge/Foreground", foreground);
}

void UIGameClubSettingsPopup::OnWillTransitionOut() {
    // The subscriptions end with the showing, a frame later: a success closes the popup from
    // inside the update reply's handler.
    if (m_logic) {
        // Kept as an identity to compare and not dereferenced, because the logic may be gone by
        // the time the call runs.
        const clubs_ui::ClubSettingsPopup* logic = m_logic.get();
        kiln::Ref<UIGameClubSettingsPopup> self = this;
        // Three things can have happened by the next frame, and each one stops the drop. The popup
        // may be destroyed, which leaves `self` empty; a new payload may have put other logic in
        // place; or the popup may be open again. Without these tests, closing and reopening at
        // once would lose the new showing's form.
        MakeGameClubUiServices().NextFrame([self, logic] {
            UIGameClubSettingsPopup* popup = self.Get();
            if (popup != nullptr && popup->m_logic.get() == logic && !popup->IsOpen()) popup->Drop();
        });
    }
    QuarnPopupBase::OnWillTransitionOut();
}

// Disables both before freeing either, the logic first because it was built over the form. May be
// called with either or both already gone, so the delayed call, a new payload and OnDestroy need
// not know which of them came first.
void UIGameClubSettingsPopup::Drop() {
    if (m_logic) m_logic->Disable();
    if (m_form) m_form->Disable();
    m_logic.reset();
    m_form.reset();
}

void UIGameClubSettingsPopup::OnDestroy() {
    // Not put off by a frame as in the transition: the component itself is going away, so its form
    // and logic go now.
    Drop();
    QuarnPopupBase::OnDestroy();
}

// --- the name and description popups --------------------------------------------------------

void UIGameClubEditTextPopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    // A second keyboard would replace the one in use and lose what was typed on it.
    OnClick(panel, "Field", [this] {
        if (!m_field.Up()) m_field.Open(m_text, m_maximum);
    });
    OnClick(panel, "ConfirmButton", [this] { ConfirmText(); });
    // Asks for its own name, as the component stands in three popups.
    OnClick(panel, "CancelButton", [this] { QuarnScreenManager::ClosePopup(PopupName()); });
}

// Every opener has to bring a payload: it is read without a null test. The keyboard opened in
// OnWillTransitionIn starts from these values, so they have to be set before that.
void UIGameClubEditTextPopup::OnDataReceived(const std::shared_ptr<ClubEditTextPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_text = data->Text;
    m_minimum = data->Minimum;
    m_maximum = data->Maximum;
    Show();
}

// Needs m_text and m_maximum from this showing's payload; otherwise the keyboard would start from
// the last showing's text.
void UIGameClubEditTextPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // The field is selected as the popup opens: the keyboard comes up.
    m_field.Open(m_text, m_maximum);
}

void UIGameClubEditTextPopup::OnWillTransitionOut() {
    // Lets the keyboard go with the showing, so a text finished later is not taken into a closed
    // popup.
    m_field.Drop();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameClubEditTextPopup::Update() {
    QuarnPopupBase::Update();
    // True once per finished keyboard, so m_text changes when typing ends, not at each key; a
    // cancel leaves it as it was.
    if (std::optional<std::string> typed = m_field.Poll()) {
        // The name keeps only what the server's search accepts; the description keeps every
        // character, up to its length.
        const auto limit = static_cast<std::size_t>(std::max(m_maximum, 0));
        // The description is cut by UTF-16 units, not bytes: with a limit of 3, "éééé" (8 bytes in
        // UTF-8) keeps three letters, where a cut at 3 bytes would split the second. The limit is
        // held at 0 or more beforehand, as a negative one would turn into a huge size_t and cut
        // nothing.
        m_text = m_description ? base::ToUtf8(base::ToUtf16(*typed).substr(0, limit)) : clubs_ui::TypeFiltered("", *typed, limit);
    }
    Show();
}

// The name's rules take both bounds, the description's only the upper. Show asks this to offer the
// button and ConfirmText asks again, so the two cannot disagree.
bool UIGameClubEditTextPopup::CanConfirm() const {
    return m_description ? clubs_ui::DescriptionPopupRules{m_maximum}.CanConfirm(m_text)
                         : clubs_ui::NamePopupRules{m_minimum, m_maximum}.CanConfirm(m_text);
}

void UIGameClubEditTextPopup::Show() {
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    SetText(panel, "Field/Text", m_text);
    if (m_description) SetText(panel, "Count", clubs_ui::DescriptionPopupRules{m_maximum}.CountLabel(m_text));
    // While the keyboard is up the field has nothing more to give: it is offered again once the
    // keyboard is done or cancelled.
    SetOffered(panel, "Field", !m_field.Up());
    // While the keyboard is up m_text still holds the old text: with "Reds" in the field and
    // "Blues" being typed, a confirm would send "Reds".
    SetOffered(panel, "ConfirmButton", CanConfirm() && !m_field.Up());
}

// The name-or-ID popup is built with `description` false, so its text goes out as SetName too. The
// text is copied and the popup closed before the event is routed, so the event's handlers run
// after the close.
void UIGameClubEditTextPopup::ConfirmText() {
    if (!CanConfirm()) return;
    const std::string text = m_text;
    QuarnScreenManager::ClosePopup(PopupName());
    EventRouter::Global().RouteEvent(m_description ? clubs_ui::ClubUIEventCodes::SetDescription : clubs_ui::ClubUIEventCodes::SetName,
                                     EventParameter(text));
}

// --- the region popup -----------------------------------------------------------------------

void UIGameClubRegionPopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    for (int32_t row = 0; row < ClubSettingsLook::k_regionRowsShown; ++row) {
        // `row` is captured by value, but the region is worked out at the tap because paging moves
        // m_first: with m_first at 10, the third row (row 2) gives region 12. It is taken before
        // the close, so nothing the close does can shift it.
        OnClick(panel, "Rows/" + RegionRowName(row), [this, row] {
            const int32_t index = m_first + row;
            QuarnScreenManager::ClosePopup(PopupNames::ClubRegionPopup);
            clubs_ui::RegionPopup::SelectRegion(index);
        });
    }
    // Steps a whole page; Page holds the result inside the list.
    OnClick(panel, "UpButton", [this] { Page(-ClubSettingsLook::k_regionRowsShown); });
    OnClick(panel, "DownButton", [this] { Page(ClubSettingsLook::k_regionRowsShown); });
    OnClick(panel, "CancelButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubRegionPopup); });
}

// Needs a payload, which is read without a null test.
void UIGameClubRegionPopup::OnDataReceived(const std::shared_ptr<ClubRegionPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    m_selected = clubs_ui::RegionPopup::RowOf(data->Location);
    // The selected row in the middle of the page.
    m_first = 0;
    // Page adds to m_first, which is why it was set to 0: the last showing's position would shift
    // the result. Were 8 rows shown, region 20 would give 16 and stand fifth on the page; region 1
    // would give -3, held at 0, so near the ends the selected row is not in the middle.
    Page(m_selected - ClubSettingsLook::k_regionRowsShown / 2);
}

// Moves by `rows` and stops so that the last page is full. With 50 regions and 8 shown, the last
// first row is 42: a step down from 40 goes to 42, not 48. A list shorter than a page makes `last`
// negative, and the max keeps the clamp's upper bound from falling below its lower one.
void UIGameClubRegionPopup::Page(int32_t rows) {
    const int32_t last = clubs_ui::RegionPopup::RowCount() - ClubSettingsLook::k_regionRowsShown;
    m_first = std::clamp(m_first + rows, 0, std::max(last, 0));
    Show();
}

void UIGameClubRegionPopup::Show() {
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    for (int32_t row = 0; row < ClubSettingsLook::k_regionRowsShown; ++row) {
        const int32_t index = m_first + row;
        const std::string path = "Rows/" + RegionRowName(row);
        // A row's index is the region's enum value, so the list follows the enum's order. Page has
        // to keep m_first in range for the cast to name a real region.
        SetText(panel, path + "/Label", Game::Localise(ClubLocationExtensions::GetLocKey(static_cast<ClubLocation>(index))));
        // With the selected region on another page, no row is lit.
        Tint(panel, path, index == m_selected ? kSettingsRowOn : kSettingsRowOff);
    }
    // At either end the button stays visible but takes no taps.
    SetOffered(panel, "UpButton", m_first > 0);
    SetOffered(panel, "DownButton", m_first + ClubSettingsLook::k_regionRowsShown < clubs_ui::RegionPopup::RowCount());
}

// --- the badge popup ------------------------------------------------------------------------

void UIGameClubsEditBadgePopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    for (int32_t tab = 0; tab < 5; ++tab) {
        // Back to the first page, as the new element may have fewer pages than the one left
        // behind.
        OnClick(panel, "Tabs/" + BadgeTabName(tab), [this, tab] {
            if (!m_logic) return;
            m_logic->SwitchTab(tab);
            m_page = 0;
            Show();
        });
    }
    for (int32_t option = 0; option < ClubSettingsLook::k_badgeOptionsShown; ++option) {
        OnClick(panel, "Options/" + BadgeOptionName(option), [this, option] {
            if (!m_logic) return;
            // The logic counts options across pages: with ten to a page, the fourth button (option
            // 3) of page 1 is option 13.
            m_logic->OnClickSetting(m_page * ClubSettingsLook::k_badgeOptionsShown + option);
            Show();
        });
    }
    OnClick(panel, "MoreButton", [this] {
        if (!m_logic) return;
        // In an option's pair, `first` says whether it is in use and `second` whether it is
        // chosen. The ones in use are counted, as the list may hold more entries than the element
        // has options.
        const auto count = static_cast<int32_t>(std::count_if(m_logic->Options().begin(), m_logic->Options().end(),
                                                              [](const auto& option) { return option.first; }));
        // Rounds up: 23 options at ten a page give (23 + 9) / 10 = 3 pages. More then wraps from
        // page 2 to page 0, and with no options the page stays 0, which avoids a remainder by
        // zero.
        const int32_t pages = (count + ClubSettingsLook::k_badgeOptionsShown - 1) / ClubSettingsLook::k_badgeOptionsShown;
        m_page = pages > 0 ? (m_page + 1) % pages : 0;
        Show();
    });
    OnClick(panel, "RandomiseButton", [this] {
        if (!m_logic) return;
        // Seeded once and shared by later taps.
        static std::mt19937 generator{std::random_device{}()};
        // Gives 0 to n - 1. For n of 1 or less it answers 0 itself, since a distribution from 0 to
        // -1 is not allowed.
        m_logic->Randomise([](int32_t n) { return n <= 1 ? 0 : std::uniform_int_distribution<int32_t>(0, n - 1)(generator); });
        // Selects the tab that is already lit once more, so its options are gone through again
        // after the badge changed and before Show reads them. The page is left as it was.
        m_logic->SwitchTab(m_logic->HighlightedTab());
        Show();
    });
    OnClick(panel, "ConfirmButton", [this] {
        // Closing does not free the logic here: this class resets it on new data and on
        // destruction, so it is still there to confirm after the close.
        QuarnScreenManager::ClosePopup(PopupNames::ClubsEditBadgePopup);
        if (m_logic) m_logic->Confirm();
    });
    OnClick(panel, "CancelButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubsEditBadgePopup); });
}

void UIGameClubsEditBadgePopup::OnDataReceived(const std::shared_ptr<ClubBadgePayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // The last showing's logic goes first, so that a failed palette lookup cannot leave an old
    // badge open for editing.
    m_logic.reset();
    m_page = 0;
    const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette();
    // The popup still opens, but Show then leaves Cancel as the one button that can be used.
    if (palette == nullptr) {
        QZLogUtil::LogError(kSettingsSection, "No badge palette: the badge cannot be edited.");
        Show();
        return;
    }
    // Made over the palette the game holds, not a copy made here. The badge is set before the
    // first tab is selected, so that tab is opened for this club's badge.
    m_logic = std::make_unique<clubs_ui::ClubsEditBadgePopup>(*palette, [](const std::string& line) { QZLogUtil::LogError(kSettingsSection, line); });
    m_logic->TransitionIn();
    m_logic->Set(data->Badge);
    m_logic->SwitchTab(0);
    Show();
}

void UIGameClubsEditBadgePopup::Show() {
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette();
    // Without logic there is nothing to choose from: tabs, options and More are hidden, while
    // Randomise and Confirm stay visible but take no taps.
    SetShown(panel.FindChild("Tabs"), m_logic != nullptr);
    SetShown(panel.FindChild("Options"), m_logic != nullptr);
    SetShown(panel.FindChild("MoreButton"), m_logic != nullptr);
    SetOffered(panel, "RandomiseButton", m_logic != nullptr);
    SetOffered(panel, "ConfirmButton", m_logic != nullptr);
    if (!m_logic || palette == nullptr) return;
    const clubs_ui::ClubBadgePalette::BadgeDisplayData shown = palette->GetDisplayData(m_logic->Badge());
    Tint(panel, "Badge", Colour(shown.BackgroundColor));
    Tint(panel, "Badge/Foreground", Colour(shown.ForegroundColor));
    Tint(panel, "Badge/Outline", Colour(shown.OutlineColor));
    // The tab shown and the option chosen are no buttons (a tap on them would change nothing);
    // every tab previews its element's chosen option, which randomise changes.
    for (int32_t tab = 0; tab < 5; ++tab) {
        const std::string path = "Tabs/" + BadgeTabName(tab);
        // Hides the outer `shown`, the badge's colours, for the rest of this loop.
        const bool shown = tab == m_logic->HighlightedTab();
        Tint(panel, path, shown ? kSettingsRowOn : kSettingsRowOff);
        SetOffered(panel, path, !shown);
        // Stored indices start at 0 and shown numbers at 1, so option 0 reads "1", the same number
        // its option button carries.
        SetText(panel, path + "/Preview", std::to_string(m_logic->Badge().GetIndexOfElement(static_cast<Element>(tab)) + 1));
    }
    const auto& options = m_logic->Options();
    const auto count = static_cast<int32_t>(std::count_if(options.begin(), options.end(), [](const auto& option) { return option.first; }));
    for (int32_t option = 0; option < ClubSettingsLook::k_badgeOptionsShown; ++option) {
        const int32_t index = m_page * ClubSettingsLook::k_badgeOptionsShown + option;
        const std::string path = "Options/" + BadgeOptionName(option);
        // Relies on the options in use standing at the front of the list. With 13 of them and ten
        // to a page, page 1 shows indices 10 to 12, labelled 11 to 13, and hides its other seven
        // buttons. It also keeps the lookup below within the list, since the count cannot pass the
        // list's size.
        const bool active = index < count;
        SetShown(panel.FindChild(path), active);
        if (!active) continue;
        SetText(panel, path + "/Label", std::to_string(index + 1));
        const bool chosen = options[static_cast<std::size_t>(index)].second;
        Tint(panel, path, chosen ? kSettingsRowOn : kSettingsRowOff);
        SetOffered(panel, path, !chosen);
    }
    // Overrides the showing further up: More appears only where there is a second page.
    SetShown(panel.FindChild("MoreButton"), count > ClubSettingsLook::k_badgeOptionsShown);
}

void UIGameClubsEditBadgePopup::OnDestroy() {
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// --- the transfer of power ------------------------------------------------------------------

void UIGameClubTransferOfPowerPopup::Start() {
    QuarnPopupBase::Start();
    // The path starts at the root here, as this popup has no other widget to look up.
    OnClick(GetGameObject(), "Canvas/Backdrop/OkButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubPopup_TransferofPower); });
}

// The name is given twice for the text popups, to the template table and to the builder. The two
// must match, because the component closes whichever popup the builder's name says it is.
void UseGameClubSettingsPopups() {
    ScreenTemplates::UsePopup(PopupNames::ClubSettingsPopup, BuildClubSettingsPopup);
    ScreenTemplates::UsePopup(PopupNames::ClubNamePopup, [](kiln::GameObject& root) { BuildClubEditTextPopup(root, PopupNames::ClubNamePopup, false); });
    // The advanced search's name or short code: the name popup with no least length.
    ScreenTemplates::UsePopup(PopupNames::ClubNameOrIDPopup, [](kiln::GameObject& root) { BuildClubEditTextPopup(root, PopupNames::ClubNameOrIDPopup, false); });
    ScreenTemplates::UsePopup(PopupNames::ClubDescPopup, [](kiln::GameObject& root) { BuildClubEditTextPopup(root, PopupNames::ClubDescPopup, true); });
    ScreenTemplates::UsePopup(PopupNames::ClubRegionPopup, BuildClubRegionPopup);
    ScreenTemplates::UsePopup(PopupNames::ClubsEditBadgePopup, BuildClubsEditBadgePopup);
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_TransferofPower, BuildClubTransferOfPowerPopup);
}

}  // namespace pitlune
