// The feature race card screen and its template.

#include "features/race_events/module/FeatureRaceCardScreen.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_events/module/FeatureRaceWorldScreen.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UINotificationManager.h"
#include "ui/core/TemplateRoot.h"

#include <utility>

namespace pitlune {

namespace {

// The controller's parameter and the SetBool calls share this name; if they differed, the tab's
// state would no longer reach its animator.
constexpr const char* kFeatureRaceCardScreenTabOn = "On";

// The cast gives null both when the game has no manager and when it is of another kind, so callers
// have a single case to test.
UINotificationManager* FeatureRaceCardScreenBadges() {
    auto* row = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
    return row != nullptr ? &row->Get() : nullptr;
}

// Having no manager counts as no notifications, which lets the badge update run without a check of
// its own.
int32_t FeatureRaceCardScreenBadgeCount(UINotificationManager* badges, UINotificationGroup group) {
    return badges != nullptr ? badges->GetBadgeCountByGroup(group) : 0;
}

LoadoutManager* FeatureRaceCardScreenLoadouts() {
    auto* row = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    return row != nullptr ? &row->Manager() : nullptr;
}

constexpr kiln::Color kFeatureRaceCardScreenCardButton{0.2f, 0.24f, 0.4f, 1.0f};

}  // namespace

// Copies the references wired up by the template and nothing of a showing: the current tab, the
// pending frame, the subscriptions, the card button lists and the shown record start fresh. The
// copied pointers still name the source's objects until RemapReferences moves them.
UICardScreenFeatureRace::UICardScreenFeatureRace(const UICardScreenFeatureRace& other)
    : QuarnScreenBaseOf(other),
      drivers(other.drivers),
      components(other.components),
      m_raceButton(other.m_raceButton),
      m_backButton(other.m_backButton) {}

// Must cover each pointer the copy constructor takes over. A tab is copied whole, so a new pointer
// in Tab needs a line in this loop, or the copy would go on driving the source's object.
void UICardScreenFeatureRace::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    for (Tab* tab : {&drivers, &components}) {
        remap(tab->Button);
        remap(tab->Animator);
        remap(tab->Notifications);
        remap(tab->Overlay);
        remap(tab->Cards);
        remap(tab->List);
    }
    remap(m_raceButton);
    remap(m_backButton);
}

// Connects the buttons to this instance and hides both overlays, so no tab is open until ShowTab
// runs. Parts the template lacks are skipped.
void UICardScreenFeatureRace::Awake() {
    QuarnScreenBaseOf::Awake();
    if (drivers.Button != nullptr) drivers.Button->onClick.AddListener([this] { ShowDrivers(); });
    if (components.Button != nullptr) components.Button->onClick.AddListener([this] { ShowVehicles(); });
    if (m_raceButton != nullptr) m_raceButton->onClick.AddListener([this] { OnRaceButton(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
    for (Tab* tab : {&drivers, &components}) {
        if (tab->Overlay != nullptr) tab->Overlay->SetActive(false);
    }
}

// Runs with non-null data and loads the race's loadout before drawing it. Without a race or
// loadouts it logs and leaves the tabs' texts and buttons as they were, with no loadout cards
// recorded.
void UICardScreenFeatureRace::OnDataReceived(const std::shared_ptr<UICardScreenFeatureRaceData>& data) {
    m_shown.raceId = data->FeatureRace != nullptr ? data->FeatureRace->Id : std::string();
    m_shown.loadoutCards.clear();
    auto* loadoutsRow = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    LoadoutManager* loadouts = loadoutsRow != nullptr ? &loadoutsRow->Manager() : nullptr;
    if (data->FeatureRace == nullptr || loadouts == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "No feature race or loadouts to show");
        return;
    }
    // The race's own saved loadout (owned cards only); the general loadout is not touched.
    TeamLoadout& loadout = loadouts->FeatureRaceLoadout();
    // Has to come before RefreshTabs, which takes no race and reads whatever this shared loadout
    // holds at that time.
    loadout.LoadLoadoutSaveData(data->FeatureRace->Id, data->FeatureRace->IsSingleDriverRace);
    ++m_shown.loadoutsLoaded;
    m_shown.singleDriverLoadout = data->FeatureRace->IsSingleDriverRace;
    RefreshTabs();
}

// Redraws both tabs from the race loadout and the owned cards. It runs when data arrives and again
// on a loadout change or a closed popup, so it must be repeatable: the lists are emptied and the
// buttons replaced, not added to.
void UICardScreenFeatureRace::RefreshTabs() {
    m_shown.loadoutCards.clear();
    LoadoutManager* loadouts = FeatureRaceCardScreenLoadouts();
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    if (loadouts == nullptr) return;
    const TeamLoadout& loadout = loadouts->FeatureRaceLoadout();
    std::string driverText, componentText;
    const auto equipped = loadout.ToGUIDDictionary();
    // Looping over the keys outside and the dictionary inside puts Driver1 before Driver2 whatever
    // order the dictionary has. With Driver2 empty and Driver1 holding d1, the recorded cards
    // begin "d1", "" and the text reads "Driver1: d1" then "Driver2: -". An empty slot keeps its
    // place.
    for (const std::string key : {"Driver1", "Driver2"}) {
        for (const auto& [name, guid] : equipped) {
            if (name != key) continue;
            m_shown.loadoutCards.push_back(guid.value_or(""));
            driverText += name + ": " + guid.value_or("-") + "\n";
        }
    }
    // The remaining slots follow in the dictionary's own order, so the two drivers' entries come
    // first in loadoutCards.
    for (const auto& [name, guid] : equipped) {
        if (name == "Driver1" || name == "Driver2") continue;
        m_shown.loadoutCards.push_back(guid.value_or(""));
        componentText += name + ": " + guid.value_or("-") + "\n";
    }
    if (drivers.Cards != nullptr) drivers.Cards->SetText(driverText);
    if (components.Cards != nullptr) components.Cards->SetText(componentText);
    // The texts need only the loadout, so they are already up to date here; without a card manager
    // the buttons stay as they are.
    if (cards == nullptr) return;
    // One button per held card, top to bottom; the last refresh's buttons go.
    const auto fill = [this](Tab& tab, std::vector<std::pair<std::string, kiln::Button*>>& buttons, const std::vector<std::string>& guids,
                             const std::vector<std::string>& names) {
        // The stored button pointers go before their objects are destroyed, so the list holds none
        // that are dead, even when the tab has no list box.
        buttons.clear();
        if (tab.List == nullptr) return;
        kiln::Transform& list = tab.List->GetTransform();
        // Counting down keeps the indices still to visit valid whether or not a destroyed child
        // leaves the list at once.
        for (std::size_t i = list.GetChildCount(); i-- > 0;) {
            kiln::GameObject& old = list.GetChild(i).GetGameObject();
            // Hides the old button right away, so it cannot show beside its replacement if the
            // destruction takes effect later.
            old.SetActive(false);
            old.GetEngine().Destroy(&old);
        }
        // The cards share the full height equally. Four cards give 0.25 each: card 0 starts at 1 -
        // 0.25 = 0.75 and card 3 at 0. Each button fills 0.9 of its slot, here 0.225, which leaves
        // a gap between neighbours. More cards make thinner buttons, as nothing scrolls here.
        const float height = guids.empty() ? 0.0f : 1.0f / static_cast<float>(guids.size());
        for (std::size_t i = 0; i < guids.size(); ++i) {
            const float top = 1.0f - height * static_cast<float>(i + 1);
            kiln::Button& button = template_boxes::ButtonPanel(*tab.List, "Card" + std::to_string(i), {0.0f, top, 1.0f, height * 0.9f},
                                                               kFeatureRaceCardScreenCardButton);
            template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Name", {0.02f, 0.0f, 0.96f, 1.0f}).SetText(names[i]);
            // The listener needs its own copy of the id, because the vector it comes from is
            // cleared and refilled for the components.
            const std::string guid = guids[i];
            button.onClick.AddListener([this, guid] { OpenCard(guid); });
            buttons.emplace_back(guid, &button);
        }
    };
    std::vector<std::string> guids, names;
    for (const auto& driver : cards->GetOwnedDrivers()) {
        guids.push_back(driver->GUID);
        names.push_back(driver->Name);
    }
    // The drivers' buttons must be made before the two vectors are cleared for reuse. Ids and
    // names are added in pairs, as fill reads both at the same index.
    fill(drivers, m_driverButtons, guids, names);
    guids.clear();
    names.clear();
    for (const auto& component : cards->GetOwnedComponents()) {
        guids.push_back(component->GUID);
        names.push_back(component->Name);
    }
    fill(components, m_componentButtons, guids, names);
}

// Checks the card again at the tap, because the buttons date from the last RefreshTabs and a
// change of the owned cards does not by itself trigger one.
void UICardScreenFeatureRace::OpenCard(const std::string& guid) {
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    if (cards == nullptr || !cards->DoesCardExist(guid)) {
        QZLogUtil::LogError(k_logSectionName, "No card " + guid + " to show");
        return;
    }
    auto data = std::make_shared<CardPopupData>();
    data->SetPlayerOwnedCard(*cards, guid);
    QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
}

void UICardScreenFeatureRace::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    // Dropping earlier subscriptions first keeps a repeated transition in from handling the same
    // event twice.
    m_badgeSubscriptions.clear();
    m_badgeSubscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { UpdateNotificationBadges(); }),
                                      std::vector<EventValue>{QZEventCode::CardsChanged, QZEventCode::BoostsChanged,
                                                              QZEventCode::CardsNotificationsChange});
    // The subscription reports later changes only, so the counts present now are read once by
    // hand.
    UpdateNotificationBadges();
    // The card popup equips onto the race's own loadout while the screen is up, saved into that
    // race's record.
    if (m_data != nullptr && m_data->FeatureRace != nullptr) {
        // The id and the flag are copied into the save function, so it depends neither on the
        // screen nor on its data, and it saves under the race this showing began with.
        const std::string raceId = m_data->FeatureRace->Id;
        const bool single = m_data->FeatureRace->IsSingleDriverRace;
        // Two functions are handed over: one finds the loadout to equip onto, the other saves it.
        // Both look the manager up per call, so no loadout pointer is kept between uses.
        rows::SetLoadoutInUseSource({[] {
                                         LoadoutManager* loadouts = FeatureRaceCardScreenLoadouts();
                                         return loadouts != nullptr ? &loadouts->FeatureRaceLoadout() : nullptr;
                                     },
                                     [raceId, single] {
                                         if (LoadoutManager* loadouts = FeatureRaceCardScreenLoadouts())
                                             loadouts->FeatureRaceLoadout().SaveLoadoutSaveData(raceId, single);
                                     }});
    }
    // A driver's change routes LoadoutChanged; a part's shows when the popup closes.
    m_loadoutChanges = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { RefreshTabs(); }),
                                          std::vector<EventValue>{QZEventCode::LoadoutChanged, QuarnUIEventCode::OnPopupClosed});
    // The drivers tab one frame after the showing starts.
    if (!m_startingScreenFrame) m_startingScreenFrame = GetEngine().GetTime().GetFrameCount();
}

void UICardScreenFeatureRace::Update() {
    if (!m_startingScreenFrame || GetEngine().GetTime().GetFrameCount() <= *m_startingScreenFrame) return;
    // Cleared before the tab opens so this happens once per showing; left set, each later frame
    // would switch back to the drivers.
    m_startingScreenFrame.reset();
    ShowDrivers();
}

// Undoes what the showing set up: the open tab goes back to its closed look with a tappable
// button, and the listeners are dropped, so events no longer redraw a screen that has left.
void UICardScreenFeatureRace::OnWillTransitionOut() {
    QuarnScreenBaseOf::OnWillTransitionOut();
    if (m_currentScreen) {
        Tab& tab = TabOf(*m_currentScreen);
        if (tab.Overlay != nullptr) tab.Overlay->SetActive(false);
        if (tab.Animator != nullptr) tab.Animator->SetBool(kFeatureRaceCardScreenTabOn, false);
        if (tab.Button != nullptr) tab.Button->SetInteractable(true);
    }
    m_currentScreen.reset();
    // Leaving before the first update cancels the waiting drivers tab, which would otherwise open
    // after the screen was gone.
    m_startingScreenFrame.reset();
    m_badgeSubscriptions.clear();
    m_loadoutChanges = {};
    // Takes back the functions installed on the way in; left in place, they would keep offering
    // this race's loadout to other screens.
    rows::SetLoadoutInUseSource({});
}

void UICardScreenFeatureRace::OnBackButton() {
    auto data = std::make_shared<UIFeatureRaceWorldScreenData>();
    // Carries the race back so the world screen can return to it; without data the race stays at
    // its default.
    if (m_data != nullptr) data->FeatureRace = m_data->FeatureRace;
    QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen, data);
}

void UICardScreenFeatureRace::OnRaceButton() {
    // What racing does is up to the opener, through the delegate in the data. With no delegate the
    // button does nothing.
    if (m_data != nullptr && m_data->OnRaceButtonPressedDelegate) m_data->OnRaceButtonPressedDelegate();
}

// Opens the tab, then routes the notification event, which this screen itself listens to while
// shown, so the badge counts are refreshed as well.
void UICardScreenFeatureRace::ShowDrivers() {
    ShowTab(TabKind::Drivers);
    ++m_shown.notificationRoutes;
    EventRouter::Global().RouteEvent(QZEventCode::CardsNotificationsChange);
}

void UICardScreenFeatureRace::ShowVehicles() {
    ShowTab(TabKind::Components);
    ++m_shown.notificationRoutes;
    EventRouter::Global().RouteEvent(QZEventCode::CardsNotificationsChange);
}

// Closes the open tab if it is another one, then opens the requested one. From drivers to
// components, the drivers' overlay goes off and its button takes taps again before the components'
// overlay comes on. Asking for the open tab again changes nothing visible but still adds an entry
// to tabsShown.
void UICardScreenFeatureRace::ShowTab(TabKind kind) {
    if (m_currentScreen && *m_currentScreen != kind) {
        Tab& old = TabOf(*m_currentScreen);
        if (old.Overlay != nullptr) old.Overlay->SetActive(false);
        if (old.Animator != nullptr) old.Animator->SetBool(kFeatureRaceCardScreenTabOn, false);
        if (old.Button != nullptr) old.Button->SetInteractable(true);
    }
    m_currentScreen = kind;
    Tab& tab = TabOf(kind);
    if (tab.Overlay != nullptr) tab.Overlay->SetActive(true);
    if (tab.Animator != nullptr) tab.Animator->SetBool(kFeatureRaceCardScreenTabOn, true);
    // The shown tab's button takes no tap: it would show what is shown.
    if (tab.Button != nullptr) tab.Button->SetInteractable(false);
    m_shown.tabsShown.push_back(kind == TabKind::Drivers ? "Drivers" : "Components");
}

void UICardScreenFeatureRace::UpdateNotificationBadges() {
    UINotificationManager* badges = FeatureRaceCardScreenBadges();
    int32_t parts = 0;
    // The components tab has one count for six part groups: 2 for gearboxes and 1 for engines give
    // 3. A new part group has to be added here to be counted.
    for (UINotificationGroup group : {UINotificationGroup::GEARBOX, UINotificationGroup::BRAKES, UINotificationGroup::ENGINE,
                                      UINotificationGroup::SUSPENSION, UINotificationGroup::FRONTWING, UINotificationGroup::REARWING}) {
        parts += FeatureRaceCardScreenBadgeCount(badges, group);
    }
    m_shown.componentsBadge = parts;
    m_shown.driversBadge = FeatureRaceCardScreenBadgeCount(badges, UINotificationGroup::DRIVERS);
    // A badge shows only above 0.
    for (auto [tab, count] : {std::pair{&components, m_shown.componentsBadge}, std::pair{&drivers, m_shown.driversBadge}}) {
        if (tab->Notifications == nullptr) continue;
        tab->Notifications->GetGameObject().SetActive(count > 0);
        tab->Notifications->SetText(std::to_string(count));
    }
}

// --- the template -------------------------------------------------------------------------------

namespace {

// Makes a new controller per call, so each tab has its own. It holds a single state and the bool
// that the screen sets.
std::shared_ptr<kiln::AnimatorController> FeatureRaceCardScreenTabController() {
    auto controller = std::make_shared<kiln::AnimatorController>("FeatureRaceCardScreenTab");
    controller->AddParameter(kFeatureRaceCardScreenTabOn, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

// Builds one tab and returns the references the screen works with. Positions are fractions of the
// parent: a left of 0.15 with width 0.3 ends at 0.45, clear of the other tab at 0.55.
UICardScreenFeatureRace::Tab FeatureRaceCardScreenTab(kiln::GameObject& canvas, const std::string& name, float left) {
    UICardScreenFeatureRace::Tab tab;
    tab.Button = &template_boxes::ButtonPanel(canvas, name + "Tab", {left, 0.85f, 0.3f, 0.08f}, {0.25f, 0.3f, 0.55f, 1.0f});
    kiln::GameObject& button = tab.Button->GetGameObject();
    button.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(FeatureRaceCardScreenTabController());
    tab.Animator = &button.AddComponent<QuarnAnimatedUI>();
    template_boxes::WhiteLabel(button, "Text", {0.0f, 0.0f, 0.8f, 1.0f});
    kiln::GameObject& badge = template_boxes::Panel(button, "Badge", {0.8f, 0.5f, 0.2f, 0.5f}, {0.85f, 0.15f, 0.15f, 1.0f});
    tab.Notifications = &template_boxes::LiteralWhiteLabel(badge, "Count", {0.0f, 0.0f, 1.0f, 1.0f});
    // The overlay is a child of the canvas, not of the button, so hiding it leaves the tab's
    // button in view. Both tabs use the same rectangle, which is why just one overlay may be on at
    // a time.
    kiln::GameObject& overlay = template_boxes::Panel(canvas, name + "Overlay", {0.05f, 0.2f, 0.9f, 0.62f}, {0.08f, 0.1f, 0.22f, 1.0f});
    tab.Overlay = &overlay;
    tab.Cards = &template_boxes::LiteralWhiteLabel(overlay, "Cards", {0.02f, 0.02f, 0.46f, 0.96f});
    // The list needs a box of its own because a refresh destroys all of its children. The loadout
    // text stays outside it, in the left half: 0.02 to 0.48 against 0.5 to 0.98.
    tab.List = &template_boxes::Box(overlay, "CardList", {0.5f, 0.02f, 0.48f, 0.96f});
    return tab;
}

void BuildFeatureRaceCardScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, {0.03f, 0.05f, 0.14f, 1.0f});
    // The references set from here on are the ones the copy constructor and RemapReferences carry
    // over to a copy.
    auto& screen = root.AddComponent<UICardScreenFeatureRace>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::CardsScreenFeatureRaces);
    screen.drivers = FeatureRaceCardScreenTab(canvas, "Drivers", 0.15f);
    screen.components = FeatureRaceCardScreenTab(canvas, "Components", 0.55f);
    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.9f, 0.14f, 0.07f}, kiln::Color::White());
    screen.m_raceButton = &template_boxes::ButtonPanel(canvas, "RaceButton", {0.6f, 0.04f, 0.35f, 0.1f}, {0.2f, 0.7f, 0.3f, 1.0f});
}

}  // namespace

void UseFeatureRaceCardScreen() {
    // The name here must match the one the builder gives the screen, as it is also the name the
    // template is registered under.
    ScreenTemplates::UseScreen(ScreenNames::CardsScreenFeatureRaces, BuildFeatureRaceCardScreen);
}

}  // namespace pitlune
