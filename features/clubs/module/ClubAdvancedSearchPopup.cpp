/*
 * Builds the advanced search popup in code and keeps its widgets in step with a
 * clubs_ui::ClubAdvancedSearchPopup model. The builder creates the objects, Start hangs click
 * handlers on them by path, and OnWillTransitionIn makes a new model for the opening. A step,
 * reset or switch click changes the model, and Show then copies the model's view into labels,
 * tints and button states; Update repeats that copy so changes made elsewhere appear too. The
 * builder, Start and Show are tied together by child names, so a renamed object must be renamed in
 * each of them.
 */
#include "features/clubs/module/ClubAdvancedSearchPopup.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubUiRow.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <array>
#include <cstdlib>
#include <string>

namespace pitlune {

namespace {

namespace boxes = template_boxes;
using Toggle = clubs_ui::ClubAdvancedSearchPopup::Toggle;

constexpr kiln::Color kAdvancedBackdrop{0.12f, 0.13f, 0.17f, 1.0f};
constexpr kiln::Color kAdvancedField{0.22f, 0.25f, 0.32f, 1.0f};
// Used both for a switch that is on and for the search button, so a change here recolours both.
constexpr kiln::Color kAdvancedOn{0.20f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kAdvancedOff{0.30f, 0.32f, 0.36f, 1.0f};
constexpr kiln::Color kAdvancedClose{0.35f, 0.20f, 0.20f, 1.0f};

// Ties one switch's object name and caption key to the model toggle it flips.
struct AdvancedSwitch {
    const char* name;
    const char* key;
    Toggle toggle;
};
// The builder, Start and Show all loop over this table, so a new switch needs an entry here and a
// case in AdvancedSwitchOn. The order is the order on screen, top first.
constexpr std::array<AdvancedSwitch, 3> kAdvancedSwitches{{
    {"InviteOnlyToggle", "CLUB_SEARCH_INCLUDE_INVITE_ONLY", Toggle::IncludeInviteOnly},
    {"InactiveToggle", "CLUB_SEARCH_INCLUDE_INACTIVE", Toggle::IncludeInactive},
    {"JoinableToggle", "CLUB_SEARCH_EXCLUDE_NON_JOINABLE", Toggle::ExcludeNonJoinable},
}};

// Null when the game's manager is absent or is not a QZClubManager, because dynamic_cast on a
// pointer gives null on a mismatch.
QZ::Clubs::QZClubManager* AdvancedClubs() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

// The panel that every path in the helpers below starts from; null when the template lacks it.
kiln::GameObject* AdvancedPanel(kiln::GameObject& root) { return root.FindChild("Canvas/Backdrop"); }

// Adds a listener and removes none, so wiring the same path twice would run the action twice per
// click. A missing object or button is skipped silently.
void AdvancedOnClick(kiln::GameObject& panel, const std::string& path, std::function<void()> action) {
    kiln::GameObject* object = panel.FindChild(path);
    if (auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener(std::move(action));
}

// Show runs every frame, so the text is written only when it differs from what the label holds.
void AdvancedSetText(kiln::GameObject& panel, const std::string& path, const std::string& shown) {
    kiln::GameObject* object = panel.FindChild(path);
    if (auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr; text != nullptr && text->GetText() != shown) text->SetText(shown);
}

// Offered means interactable: the button stays visible either way, and its state is touched only
// on a change.
void AdvancedOffered(kiln::GameObject& panel, const std::string& path, bool offered) {
    kiln::GameObject* object = panel.FindChild(path);
    if (auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr; button != nullptr && button->IsInteractable() != offered) {
        button->SetInteractable(offered);
    }
}

void AdvancedTint(kiln::GameObject& panel, const std::string& path, kiln::Color colour) {
    kiln::GameObject* object = panel.FindChild(path);
    if (auto* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr) image->SetColor(colour);
}

// Maps a toggle to its flag in the view. Start uses it to find the value to flip and Show to draw
// it, so both read the same flag.
bool AdvancedSwitchOn(const clubs_ui::ClubAdvancedSearchPopup::View& view, Toggle toggle) {
    switch (toggle) {
        case Toggle::IncludeInviteOnly: return view.includeInviteOnly;
        case Toggle::IncludeInactive: return view.includeInactive;
        case Toggle::ExcludeNonJoinable: return view.excludeNonJoinable;
    }
    // Reached only by a value outside the three enumerators; it then reads as off.
    return false;
}

// A row of "<", the label, ">".
void AdvancedStepper(kiln::GameObject& panel, const char* label, const char* prev, const char* next, float bottom) {
    // The arrows are buttons with a label child, while the middle text is a bare label directly
    // under the panel. That is why Show writes to "Division" but to "NameButton/Label".
    boxes::LiteralWhiteLabel(boxes::ButtonPanel(panel, prev, {0.05f, bottom, 0.12f, 0.07f}, kAdvancedField).GetGameObject(), "Label",
                             {0.0f, 0.0f, 1.0f, 1.0f}).SetText("<");
    boxes::LiteralWhiteLabel(panel, label, {0.19f, bottom, 0.62f, 0.07f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    boxes::LiteralWhiteLabel(boxes::ButtonPanel(panel, next, {0.83f, bottom, 0.12f, 0.07f}, kAdvancedField).GetGameObject(), "Label",
                             {0.0f, 0.0f, 1.0f, 1.0f}).SetText(">");
}

// The title; the name or code field and the region field (buttons over their texts); the
// division's and the member range's steppers; the three switches; reset, search and close.
void BuildClubAdvancedSearchPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, kAdvancedBackdrop);
    // The component sits on the root, so its own lookups begin with "Canvas/Backdrop".
    auto& popup = root.AddComponent<UIGameClubAdvancedSearchPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubAdvancedSearchPopup);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.91f, 0.9f, 0.07f}).SetText("CLUB_ADVANCED_SEARCH_TITLE");
    for (const char* name : {"NameButton", "RegionButton"}) {
        // The name is wrapped in std::string because comparing two char pointers with == would
        // compare addresses, not letters.
        const float bottom = std::string(name) == "NameButton" ? 0.82f : 0.73f;
        kiln::GameObject& field = boxes::ButtonPanel(panel, name, {0.05f, bottom, 0.9f, 0.07f}, kAdvancedField).GetGameObject();
        // Left empty here; Show fills it with either a typed term or a localised text, hence the
        // literal label.
        boxes::LiteralWhiteLabel(field, "Label", {0.03f, 0.0f, 0.94f, 1.0f});
    }
    AdvancedStepper(panel, "Division", "PrevDivision", "NextDivision", 0.63f);
    AdvancedStepper(panel, "MinMembers", "DecreaseMinMembers", "IncreaseMinMembers", 0.54f);
    AdvancedStepper(panel, "MaxMembers", "DecreaseMaxMembers", "IncreaseMaxMembers", 0.45f);
    for (std::size_t i = 0; i < kAdvancedSwitches.size(); ++i) {
        // Rows step down by 0.09 with a height of 0.07: bottoms at 0.36, 0.27 and 0.18, which
        // leaves a 0.02 gap between them and keeps the last one above the bottom buttons, whose
        // top is at 0.14.
        const float bottom = 0.36f - 0.09f * static_cast<float>(i);
        // The off colour is just a starting value; Show tints each switch from the model.
        kiln::Button& button = boxes::ButtonPanel(panel, kAdvancedSwitches[i].name, {0.05f, bottom, 0.9f, 0.07f}, kAdvancedOff);
        boxes::WhiteLabel(button.GetGameObject(), "Caption", {0.03f, 0.0f, 0.75f, 1.0f}).SetText(kAdvancedSwitches[i].key);
        boxes::LiteralWhiteLabel(button.GetGameObject(), "State", {0.8f, 0.0f, 0.17f, 1.0f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    }
    boxes::Caption(boxes::ButtonPanel(panel, "ResetButton", {0.05f, 0.04f, 0.28f, 0.1f}, kAdvancedField), "CLUB_SEARCH_RESET");
    boxes::Caption(boxes::ButtonPanel(panel, "SearchButton", {0.36f, 0.04f, 0.28f, 0.1f}, kAdvancedOn), "SEARCH_BUTTON_TEXT");
    boxes::Caption(boxes::ButtonPanel(panel, "CloseButton", {0.67f, 0.04f, 0.28f, 0.1f}, kAdvancedClose), "CLUB_SETTINGS_CLOSE");
}

}  // namespace

// Wires the clicks once. The model is made later and replaced at each opening, so the handlers
// capture this and look m_logic up at the click instead of holding a model pointer.
void UIGameClubAdvancedSearchPopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject* panel = AdvancedPanel(GetGameObject());
    if (panel == nullptr) return;
    // Turns a model method without arguments into a click handler that runs it and redraws at
    // once. The returned handler copies step, since it outlives this call.
    const auto act = [this](void (clubs_ui::ClubAdvancedSearchPopup::*step)()) {
        return [this, step] {
            if (m_logic) (m_logic.get()->*step)();
            Show();
        };
    };
    // The name and region handlers do not redraw: they only start an edit, and the result reaches
    // the labels through the Show in Update.
    AdvancedOnClick(*panel, "NameButton", [this] { if (m_logic) m_logic->EditName(); });
    AdvancedOnClick(*panel, "RegionButton", [this] { if (m_logic) m_logic->EditRegion(); });
    AdvancedOnClick(*panel, "PrevDivision", act(&clubs_ui::ClubAdvancedSearchPopup::PrevDivision));
    AdvancedOnClick(*panel, "NextDivision", act(&clubs_ui::ClubAdvancedSearchPopup::NextDivision));
    AdvancedOnClick(*panel, "DecreaseMinMembers", act(&clubs_ui::ClubAdvancedSearchPopup::DecreaseMinMembers));
    AdvancedOnClick(*panel, "IncreaseMinMembers", act(&clubs_ui::ClubAdvancedSearchPopup::IncreaseMinMembers));
    AdvancedOnClick(*panel, "DecreaseMaxMembers", act(&clubs_ui::ClubAdvancedSearchPopup::DecreaseMaxMembers));
    AdvancedOnClick(*panel, "IncreaseMaxMembers", act(&clubs_ui::ClubAdvancedSearchPopup::IncreaseMaxMembers));
    AdvancedOnClick(*panel, "ResetButton", act(&clubs_ui::ClubAdvancedSearchPopup::Reset));
    for (const AdvancedSwitch& entry : kAdvancedSwitches) {
        const Toggle toggle = entry.toggle;
        AdvancedOnClick(*panel, entry.name, [this, toggle] {
            if (!m_logic) return;
            // The new value is the opposite of what the view holds now: with includeInactive
            // false, a tap passes true.
            m_logic->SetToggle(toggle, !AdvancedSwitchOn(m_logic->ViewState(), toggle));
            // Show draws from ViewState, so the model is refreshed before it.
            m_logic->Refresh();
            Show();
        });
    }
    AdvancedOnClick(*panel, "SearchButton", [this] { if (m_logic) m_logic->Confirm(); });
    AdvancedOnClick(*panel, "CloseButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubAdvancedSearchPopup); });
}

// Makes a fresh model, which replaces the one kept from the last opening, and looks the manager up
// again rather than reusing an earlier pointer. Show follows TransitionIn so that the first frame
// already has the model's values.
void UIGameClubAdvancedSearchPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    QZ::Clubs::QZClubManager* clubs = AdvancedClubs();
    m_logic = std::make_unique<clubs_ui::ClubAdvancedSearchPopup>(MakeGameClubUiServices(), clubs, clubs_ui::SearchServices(clubs));
    m_logic->TransitionIn();
    Show();
}

void UIGameClubAdvancedSearchPopup::OnWillTransitionOut() {
    // The logic stays until the next opening: the search button closes the popup from inside
    // its own handler, before it routes the document.
    if (m_logic) m_logic->TransitionOut();
    QuarnPopupBase::OnWillTransitionOut();
}

// Picks up changes that no handler here redraws, such as a name or region chosen in another popup.
void UIGameClubAdvancedSearchPopup::Update() {
    QuarnPopupBase::Update();
    Show();
}

// Destruction can come without a close before it, so the model is told to leave here as well.
// After a normal close it gets TransitionOut a second time.
void UIGameClubAdvancedSearchPopup::OnDestroy() {
    if (m_logic) m_logic->TransitionOut();
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// Copies the whole view into the widgets. It does nothing before the first opening, when there is
// no model yet.
void UIGameClubAdvancedSearchPopup::Show() {
    kiln::GameObject* panel = AdvancedPanel(GetGameObject());
    if (!m_logic || panel == nullptr) return;
    const clubs_ui::ClubAdvancedSearchPopup::View& view = m_logic->ViewState();
    // The term, or the field's placeholder key at half alpha.
    const bool placeholder = view.nameAlpha < 1.0f;
    // With an alpha below 1 nameText is a localisation key; at full alpha it is the typed term and
    // must be shown as it is, not looked up.
    AdvancedSetText(*panel, "NameButton/Label", placeholder ? Game::Localise(view.nameText) : view.nameText);
    if (kiln::GameObject* name = panel->FindChild("NameButton/Label"); name != nullptr && name->GetComponent<QuarnText>() != nullptr) {
        QuarnText& text = *name->GetComponent<QuarnText>();
        // GetColor's result is held in a local, so only the alpha changes and the label keeps its
        // colour.
        if (kiln::Color colour = text.GetColor(); colour.a != view.nameAlpha) {
            colour.a = view.nameAlpha;
            text.SetColor(colour);
        }
    }
    AdvancedSetText(*panel, "RegionButton/Label", Game::Localise(view.locationKey));
    AdvancedSetText(*panel, "Division", ClubDivisionExtensions::LocalizedName(view.division, [](std::string_view key) { return Game::Localise(key); }));
    AdvancedSetText(*panel, "MinMembers", Game::Localise("CLUB_SEARCH_MEMBERS_MIN", {view.minMembers}));
    AdvancedSetText(*panel, "MaxMembers", Game::Localise("CLUB_SEARCH_MEMBERS_MAX", {view.maxMembers}));
    for (const AdvancedSwitch& entry : kAdvancedSwitches) {
        const bool on = AdvancedSwitchOn(view, entry.toggle);
        AdvancedTint(*panel, entry.name, on ? kAdvancedOn : kAdvancedOff);
        // The path is built from the switch name, for example "InactiveToggle/State".
        AdvancedSetText(*panel, std::string(entry.name) + "/State", Game::Localise(on ? "CLUB_SEARCH_SWITCH_ON" : "CLUB_SEARCH_SWITCH_OFF"));
    }
    // A stepper is offered while it can step: the minimum between 1 and the member limit, the
    // maximum between 1 and the limit; reset once anything differs from the defaults.
    const QZ::Clubs::QZClubManager* clubs = AdvancedClubs();
    // Without a manager the limit is 0, so neither increase button is offered.
    const int32_t limit = clubs != nullptr ? clubs->MaxClubMemberLimit() : 0;
    // The view holds the range as text. atoi gives 0 for text that does not start with a number,
    // which also turns the decrease button off.
    const int32_t minimum = std::atoi(view.minMembers.c_str()), maximum = std::atoi(view.maxMembers.c_str());
    // With a limit of 50, a minimum of 1 and a maximum of 50, the minimum can only go up and the
    // maximum only down; at 10 and 20 all four buttons are offered.
    AdvancedOffered(*panel, "DecreaseMinMembers", minimum > 1);
    AdvancedOffered(*panel, "IncreaseMinMembers", minimum < limit);
    AdvancedOffered(*panel, "DecreaseMaxMembers", maximum > 1);
    AdvancedOffered(*panel, "IncreaseMaxMembers", maximum < limit);
    // Must agree with what the model's Reset sets. Note that excludeNonJoinable counts as default
    // when on, the other two switches when off.
    const bool defaults = view.nameAlpha < 1.0f && view.locationKey == ClubLocationExtensions::GetLocKey(ClubLocation::WORLD) &&
                          view.division == ClubDivision::Rookie && minimum == 1 && maximum == limit && !view.includeInactive &&
                          !view.includeInviteOnly && view.excludeNonJoinable;
    AdvancedOffered(*panel, "ResetButton", !defaults);
}

// Only registers the builder under the popup's name; no object is created by this call itself.
void UseGameClubAdvancedSearchPopup() { ScreenTemplates::UsePopup(PopupNames::ClubAdvancedSearchPopup, BuildClubAdvancedSearchPopup); }

}  // namespace pitlune
