/*
 * Adds a strip to the cards screen and redraws it from the running game's loadouts.
 * BuildLoadoutPanel makes the boxes under fixed names, and UIGameLoadoutPanel::Awake finds them
 * again by those names, so the two must agree. Router events and the screen's enabling lead to
 * Refresh, which reads the loadout manager anew and keeps no copy of a loadout. A tap goes through
 * OnClick to the switcher, which reaches the manager and the save store through the callbacks and
 * pointers that Services hands it.
 */
#include "features/collection/module/LoadoutPanel.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/ViewAnimator.h"

#include <string>

namespace pitlune {
namespace {

namespace tb = template_boxes;

// Between the drivers tab's cards and its page buttons.
constexpr kiln::Rect kPanelArea{0.02f, 0.2f, 0.96f, 0.18f};

// Null when the game has no loadout manager or has one of another type, so callers test the result
// before using it.
rows::SavedLoadouts* PanelLoadouts() { return dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager()); }

TeamLoadout* ActiveLoadout() {
    rows::SavedLoadouts* row = PanelLoadouts();
    return row != nullptr ? row->SelectedLoadout() : nullptr;
}

// Shared by the builder and Awake's lookup. It counts from zero, while the caption the player sees
// counts from one: "LoadoutSlot0" is captioned with "1".
std::string SlotName(std::size_t slot) { return "LoadoutSlot" + std::to_string(slot); }

// The labels of the active loadout's values, with their formatting keys.
struct ValueLabel {
    // Becomes the name of the label's object.
    const char* name;
    ELoadoutValue value;
    const char* format;
    // Left, bottom or top offset, width and height as fractions of the panel: Driver1 starts at 0
    // and is 0.22 wide, so its level starts at 0.22.
    kiln::Rect anchors;
};
constexpr ValueLabel kValueLabels[] = {
    {"Driver1", ELoadoutValue::Driver1ShortFirstFullLast, "LOADOUT_VALUE_CAR_1", {0.0f, 0.05f, 0.22f, 0.4f}},
    {"Driver1Level", ELoadoutValue::Driver1Level, "LOADOUT_VALUE_LEVEL", {0.22f, 0.05f, 0.1f, 0.4f}},
    {"Driver2", ELoadoutValue::Driver2ShortFirstFullLast, "LOADOUT_VALUE_CAR_2", {0.34f, 0.05f, 0.22f, 0.4f}},
    {"Driver2Level", ELoadoutValue::Driver2Level, "LOADOUT_VALUE_LEVEL", {0.56f, 0.05f, 0.1f, 0.4f}},
    {"Engine", ELoadoutValue::EngineName, "LOADOUT_VALUE_ENGINE", {0.68f, 0.05f, 0.32f, 0.4f}},
};

void BuildLoadoutPanel(kiln::GameObject& root) {
    kiln::GameObject* canvas = root.FindChild("Canvas");
    // Without a "Canvas" child the panel hangs directly on the root.
    kiln::GameObject& panel = tb::Box(canvas != nullptr ? *canvas : root, "LoadoutPanel", kPanelArea);
    const float width = 0.1f;
    for (std::size_t slot = 0; slot < LoadoutPanelLook::k_slots; ++slot) {
        // Each button starts 0.11 after the one before it. The fifth (slot 4) runs from 0.44 to
        // 0.54 and so ends before the team score at 0.56; a sixth slot or wider buttons would run
        // into it.
        kiln::Button& button =
            tb::ButtonPanel(panel, SlotName(slot), {static_cast<float>(slot) * (width + 0.01f), 0.55f, width, 0.4f}, LoadoutPanelLook::Unlocked);
        QuarnText& caption = tb::LiteralWhiteLabel(button.GetGameObject(), "Caption", {0.05f, 0.1f, 0.9f, 0.8f});
        caption.SetAlignment(kiln::TextAnchor::MiddleCenter);
    }
    tb::LiteralWhiteLabel(panel, "TeamScore", {0.56f, 0.55f, 0.16f, 0.4f});
    tb::LiteralWhiteLabel(panel, "LoadoutMessage", {0.72f, 0.55f, 0.28f, 0.4f});
    for (const ValueLabel& label : kValueLabels) {
        // The component sits on the label's own object because its Refresh looks for the QuarnText
        // there.
        auto& value = tb::LiteralWhiteLabel(panel, label.name, label.anchors).GetGameObject().AddComponent<UIShowLoadoutValue>();
        value.m_loadoutValue = label.value;
        value.m_formattingLoc = label.format;
    }
    // Added after the buttons and labels, since its Awake looks them up by name and keeps a null
    // for what it does not find.
    panel.AddComponent<UIGameLoadoutPanel>();
}

}  // namespace

// ---- the value labels ----

void UIShowLoadoutValue::Awake() {
    // The handler captures this, so the subscription must not outlive the component; OnDestroy
    // drops it.
    m_subscription.emplace(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                           std::vector<EventValue>{QZEventCode::LoadoutChanged, QZEventCode::SavedLoadoutsLoaded});
    Refresh();
}

void UIShowLoadoutValue::OnEnable() { Refresh(); }

void UIShowLoadoutValue::OnDestroy() { m_subscription.reset(); }

void UIShowLoadoutValue::Refresh() {
    const TeamLoadout* loadout = ActiveLoadout();
    // With no active loadout the text is empty, and it still goes through the formatting key
    // below, so the key's own wording can remain visible.
    std::string text = loadout != nullptr ? LoadoutValueText(m_loadoutValue, LoadoutValueSourceOf(*loadout)) : std::string();
    if (!m_formattingLoc.empty()) text = QuarnText::Localise(std::string_view(m_formattingLoc), text);
    if (QuarnText* label = GetGameObject().GetComponent<QuarnText>()) label->SetText(text);
}

// ---- the switcher and the score ----

void UIGameLoadoutPanel::Awake() {
    for (std::size_t slot = 0; slot < m_buttons.size(); ++slot) {
        kiln::GameObject* object = GetGameObject().FindChild(SlotName(slot));
        m_buttons[slot] = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
        // A slot without a button stays null and is passed over here and in Draw; the other slots
        // still work.
        if (m_buttons[slot] == nullptr) continue;
        // The slot is captured by value, so each button keeps its own number after the loop moves
        // on.
        m_buttons[slot]->onClick.AddListener([this, slot] { OnClick(static_cast<int32_t>(slot)); });
        auto& animator = object->AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(BuildViewController(
            "LoadoutSlot", {}, {"SetSelected", "SetUnlocking", "SetUnlocked", "SetLocked", "SetLocking", "SetSelectedLocked"}));
        // The switcher plays its views through this animator, whose controller is built with the
        // six view names above.
        m_switcher.m_loadoutButtons[slot].m_animator = ViewAnimator(&animator);
        if (kiln::GameObject* caption = object->FindChild("Caption")) {
            if (QuarnText* text = caption->GetComponent<QuarnText>())
                text->SetText(QuarnText::Localise(std::string_view("LOADOUT_SLOT"), std::to_string(slot + 1)));
        }
    }
    const auto label = [this](const char* name) {
        kiln::GameObject* object = GetGameObject().FindChild(name);
        return object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    };
    m_message = label("LoadoutMessage");
    m_teamScore = label("TeamScore");
    // Unlike the value labels, the panel also listens to CardsChanged. Nothing is drawn in Awake
    // itself; that is left to OnEnable and these events.
    m_subscription.emplace(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                           std::vector<EventValue>{QZEventCode::LoadoutChanged, QZEventCode::SavedLoadoutsLoaded, QZEventCode::CardsChanged});
}

void UIGameLoadoutPanel::OnEnable() {
    // Cleared before Refresh, not after it: Draw may put the load failure text here, and a later
    // clear would wipe it.
    if (m_message != nullptr) m_message->SetText("");
    Refresh();
}

void UIGameLoadoutPanel::OnDestroy() { m_subscription.reset(); }

// Made again before each use of the switcher, because the pointers lead into the store of the
// current row and a restart may have replaced that row. Without a row only the slot count and the
// clock are set; the store pointers and the write and switch callbacks stay empty.
LoadoutSwitcherServices UIGameLoadoutPanel::Services() {
    LoadoutSwitcherServices services;
    services.slotsUnlocked = [] {
        const SessionState* session = Game::BackendSessionState();
        // Without a session one slot counts as unlocked, the same fallback as in Refresh and
        // OnClick.
        return session != nullptr ? session->LoadoutSlotsUnlocked : 1;
    };
    services.realTime = [this] { return GetGameObject().GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
    rows::SavedLoadouts* row = PanelLoadouts();
    if (row == nullptr) return services;
    LoadoutSaveStore& store = row->MutableStore();
    services.numLoadoutSlotsUnlocked = &store.m_numLoadoutSlotsUnlocked;
    services.activeIndex = &store.m_currentSeasonLoadoutSlotsActiveIndex;
    services.writeSave = [&store] { store.Write(); };
    services.switchLoadout = [row](int32_t slot) { row->Manager().SwitchActiveLoadoutSlot(slot); };
    return services;
}

void UIGameLoadoutPanel::Refresh() {
    m_switcher.SetServices(Services());
    m_switcher.Refresh();
    rows::SavedLoadouts* row = PanelLoadouts();
    const SessionState* session = Game::BackendSessionState();
    Draw(session != nullptr ? session->LoadoutSlotsUnlocked : 1, row != nullptr ? row->ActiveIndex() : 0);
}

void UIGameLoadoutPanel::OnClick(int32_t slot) {
    m_switcher.SetServices(Services());
    const SessionState* session = Game::BackendSessionState();
    const int32_t unlocked = session != nullptr ? session->LoadoutSlotsUnlocked : 1;
    // A locked slot names its division at every tap; the switcher plays its locked animation at
    // most once in its cooldown.
    m_switcher.OnClick(slot);
    // The slot counts from zero and unlocked is a number of slots: with 2 unlocked, slot 1 clears
    // the message and slot 2 shows the locked text.
    if (m_message != nullptr) m_message->SetText(slot >= unlocked ? LoadoutLockedText(slot) : std::string());
    rows::SavedLoadouts* row = PanelLoadouts();
    // Drawn after the switcher has run, with the active index read again, so a switch made by this
    // tap shows at once.
    Draw(unlocked, row != nullptr ? row->ActiveIndex() : 0);
}

void UIGameLoadoutPanel::Draw(int32_t unlocked, int32_t active) {
    for (std::size_t slot = 0; slot < m_buttons.size(); ++slot) {
        if (m_buttons[slot] == nullptr) continue;
        const auto index = static_cast<int32_t>(slot);
        // Active is tested first, so the active slot is lit even if it lies beyond the unlocked
        // count. With 2 unlocked and slot 0 active, slot 0 is Selected, slot 1 Unlocked and slots
        // 2 to 4 Locked.
        const kiln::Color colour = index == active ? LoadoutPanelLook::Selected : index < unlocked ? LoadoutPanelLook::Unlocked : LoadoutPanelLook::Locked;
        if (QuarnImage* image = m_buttons[slot]->GetGameObject().GetComponent<QuarnImage>()) image->SetColor(colour);
        // The active slot is not tapped again; a locked one is (it tells which division opens it).
        m_buttons[slot]->SetInteractable(index != active);
    }
    // A load that left the slots unusable is what the panel says, over any slot's message.
    rows::SavedLoadouts* row = PanelLoadouts();
    if (m_message != nullptr && row != nullptr && row->LoadFailed()) m_message->SetText(QuarnText::Localise(std::string_view("LOADOUT_LOAD_FAILED_BODY")));
    if (m_teamScore != nullptr) {
        const TeamLoadout* loadout = ActiveLoadout();
        // The score is hidden, not shown as zero, when there is no active loadout.
        m_teamScore->GetGameObject().SetActive(loadout != nullptr);
        if (loadout != nullptr) m_teamScore->SetText(QuarnText::Localise(std::string_view("LOADOUT_TEAM_SCORE"), std::to_string(loadout->PowerLevelUnbuffed())));
    }
}

void UseLoadoutPanel() { ScreenTemplates::DecorateScreen(ScreenNames::CardsScreen, "LoadoutPanel", BuildLoadoutPanel); }

}  // namespace pitlune
