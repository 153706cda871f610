// The program's cards screen and components tab, and the tutorial steps' use of them.

#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/CardsScreenTabs.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "app/QZEventCode.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/collection/ui/LootCard.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/Tutorials.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "foundation/EventRouter.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"
#include "engine/ui/Selectable.h"

#include <deque>

namespace pitlune {
namespace {

// Indexed by part number: BuildComponentsTab names each list from here and stores it in m_lists
// under the same number, and ScrollToCarPart turns a CarpartType straight into that index. The
// order therefore has to follow the enum. The names also matter at run time, since the rear-wing
// highlight finds its list by name.
constexpr const char* kCardsTabListNames[UICardsScreenComponentsOverlay::k_partTypes] = {
    "GearboxItemList", "BrakesItemList", "EngineItemList", "SuspensionItemList", "FrontWingItemList", "RearWingItemList"};
// Used for each list and for the scrolled content as a whole, so the two agree: six lists of 320
// make a content height of 1920.
constexpr float kCardsTabListHeight = 320.0f;
constexpr float kCardsTabCardWidth = 220.0f;
constexpr const char* kCardsTabDrsSection = "HighlightDrsRearWingCard";

// The screen's tabs open through it, with their data.
UICardScreen::Services CardsTabScreenServices(const std::function<void(int32_t)>& openTab) {
    // Opening goes through the screen's own callback so that the tab data can be attached. Closing
    // needs no data and goes straight to the manager.
    UICardScreen::Services services;
    services.openOverlay = openTab;
    services.closeOverlay = [](int32_t name) { QuarnScreenManager::CloseOverlay(static_cast<OverlayNames>(name)); };
    return services;
}

kiln::GameObject& CardsTabBox(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

void CardsTabRoot(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
}

// The tab buttons in a row under the top bar; the tabs' overlays draw below them.
void BuildCardScreen(kiln::GameObject& root) {
    CardsTabRoot(root);
    kiln::GameObject& canvas = CardsTabBox(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    canvas.AddComponent<kiln::GraphicRaycaster>();
    auto& screen = root.AddComponent<UICardScreenView>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::CardsScreen);
    // The race weekend's limits, where the top bar stands when the screen is not restricted.
    kiln::GameObject& header = template_boxes::Panel(canvas, "RestrictionHeader", {0.0f, 0.92f, 1.0f, 0.08f}, CardsScreenLook::RestrictionHeader);
    // These raw pointers name objects of the template being built. A copy of the screen gets them
    // pointed at its own objects in RemapReferences, so a pointer added here needs a line there
    // too.
    screen.m_restrictionHeader = &header;
    screen.m_restrictionText = &template_boxes::LiteralWhiteLabel(header, "Text", {0.02f, 0.05f, 0.96f, 0.9f});
    // Hidden until ShowRestrictionHeader decides, at each opening, whether the screen is
    // restricted.
    header.SetActive(false);
    // Same order as UICardScreen::Tab and k_tabButtons, because one index picks the object name,
    // the caption and the entry in m_tabButtons.
    constexpr const char* captions[3] = {"CARDS_TAB_COMPONENTS", "CARDS_TAB_DRIVERS", "CARDS_TAB_BOOSTS"};
    for (std::size_t tab = 0; tab < screen.m_tabButtons.size(); ++tab) {
        // The left edges fall at 0.02, 0.35 and 0.68 of the width. Each button is 0.3 wide, so the
        // gaps are 0.03 and the last one ends at 0.98.
        kiln::Button& button = template_boxes::ButtonPanel(canvas, CardsScreenLook::k_tabButtons[tab],
                                                           {0.02f + 0.33f * static_cast<float>(tab), 0.85f, 0.3f, 0.06f}, CardsScreenLook::TabOff);
        template_boxes::Caption(button, captions[tab]);
        screen.m_tabButtons[tab] = &button;
    }
}

// A scroll view over the six card lists, stacked from the top in their sibling order.
void BuildComponentsTab(kiln::GameObject& root) {
    CardsTabRoot(root);
    kiln::GameObject& canvasObject = CardsTabBox(root, "Canvas");
    canvasObject.AddComponent<kiln::Canvas>();
    canvasObject.AddComponent<kiln::GraphicRaycaster>();
    kiln::GameObject& viewport = CardsTabBox(canvasObject, "Viewport");
    // The viewport covers heights 0.1 to 0.85. It stops exactly where the cards screen's tab
    // buttons begin (0.85), so the lists never scroll over them.
    kiln::EnsureRectTransform(viewport).SetLayout({0, 0.1f}, {1, 0.85f}, {0, 0}, {0, 0}, {0.5f, 1.0f});
    kiln::GameObject& content = CardsTabBox(viewport, "Content");
    kiln::RectTransform& contentRect = kiln::EnsureRectTransform(content);
    // Anchored to the top edge with its pivot there, so the content hangs down from the top of the
    // viewport and is as wide as it.
    contentRect.SetLayout({0, 1}, {1, 1}, {0, 0}, {0, kCardsTabListHeight * UICardsScreenComponentsOverlay::k_partTypes},
                          {0.5f, 1.0f});
    content.AddComponent<kiln::VerticalLayoutGroup>();
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(&contentRect);
    scroll.SetViewport(viewport.GetComponent<kiln::RectTransform>());
    scroll.SetHorizontal(false);
    auto& overlay = root.AddComponent<UICardsScreenComponentsOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    overlay.m_scroll = &scroll;
    overlay.m_raceEntry = BuildCardsTabRaceEntry(canvasObject);
    // Creating the lists in part order gives their first stacking order. m_lists is keyed by part
    // and not by sibling position, so it stays right after ScrollToCarPart reorders the siblings.
    for (int part = 0; part < UICardsScreenComponentsOverlay::k_partTypes; ++part) {
        kiln::GameObject& list = CardsTabBox(content, kCardsTabListNames[part]);
        auto& element = list.AddComponent<kiln::LayoutElement>();
        // Preferred and minimum height are equal, so a list without cards still asks for its full
        // 320 and the content height above stays true.
        element.SetPreferredHeight(kCardsTabListHeight);
        element.SetMinHeight(kCardsTabListHeight);
        list.AddComponent<kiln::HorizontalLayoutGroup>();
        overlay.m_lists[static_cast<std::size_t>(part)] = &list;
    }
}

template <class T>
T* CardsTabCurrentScreen() {
    QuarnScreenManager* screens = Game::ScreenManager();
    // The cast gives null when the current screen is of another type, so callers need a single
    // null check for "no manager", "no screen" and "another screen".
    return screens != nullptr ? dynamic_cast<T*>(screens->CurrentScreen()) : nullptr;
}

UICardsScreenComponentsOverlay* CardsTabInstance() {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr
               ? dynamic_cast<UICardsScreenComponentsOverlay*>(screens->GetOverlay(OverlayNames::CardsScreenComponentsOverlay))
               : nullptr;
}

// To the cards screen (unless the car customisation screen is open), then its components tab
// when that screen is the current one; true when it is.
bool CardsTabBringUp() {
    QuarnScreenManager* screens = Game::ScreenManager();
    // Without a manager nothing can be opened, and the tutorial step is told so by false.
    if (screens == nullptr) return false;
    // The manager ignores a go-to of the current screen.
    if (!screens->IsScreenOpen(ScreenNames::CarCustomisationScreen)) {
        // Default-made data rather than null: OnDataReceived then fills the tab data for this
        // opening, too.
        QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen, std::make_shared<UICardScreenData>());
    }
    // Read back after the request and not assumed: when the go-to was skipped for the car
    // customisation screen, or did not make the cards screen current, this is null and the step
    // gets false.
    UICardScreenView* screen = CardsTabCurrentScreen<UICardScreenView>();
    if (screen == nullptr) return false;
    // Only when the tab is not up yet, so repeated calls from tutorial steps leave an open tab as
    // it is.
    if (!screens->IsOverlayOpen(OverlayNames::CardsScreenComponentsOverlay)) screen->ShowVehicles();
    return true;
}

// The first object of that name below the root, nearest levels first.
kiln::GameObject* CardsTabFindBreadthFirst(kiln::GameObject& root, const std::string& name) {
    // The queue starts with the children, so the root itself is never a match, even if it bears
    // the name.
    std::deque<kiln::GameObject*> next(root.GetChildren().begin(), root.GetChildren().end());
    while (!next.empty()) {
        kiln::GameObject* object = next.front();
        next.pop_front();
        if (object->GetName() == name) return object;
        // Children go to the back, behind the rest of the current level. With children A and B,
        // where A holds an X and B is itself named X, B is found first although A comes before it.
        next.insert(next.end(), object->GetChildren().begin(), object->GetChildren().end());
    }
    return nullptr;
}

Tutorials::DrsCardSearch CardsTabHighlightDrsRearWing(const std::string& rootName, const std::string& targetTag) {
    using Tutorials::DrsCardSearch;
    // The first-run overlay is optional here: without it the search and the tagging still run, and
    // only the input blocker at the end is left out.
    FirstRunRow* row = ComposedFirstRun();
    FTUEUI* ftue = row != nullptr ? row->TryInitFtueUi() : nullptr;
    // The result is not needed, because the instance lookup that follows decides whether the
    // search can go on.
    CardsTabBringUp();
    UICardsScreenComponentsOverlay* tab = CardsTabInstance();
    if (tab == nullptr) return DrsCardSearch::NoOverlay;
    kiln::GameObject* list = CardsTabFindBreadthFirst(tab->GetGameObject(), rootName);
    if (list == nullptr) return DrsCardSearch::NoRoot;
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    kiln::GameObject* found = nullptr;
    // The views come from the cards as the last Refresh bound them, so the tab must have been
    // filled before a rear wing can be found.
    for (UILootCardObject* view : list->GetComponentsInChildren<UILootCardObject>(true)) {
        const auto component = std::dynamic_pointer_cast<ComponentCard>(view->View().ShownCard());
        // A card counts only with an unbuffed DRS value above zero and when the player owns it. A
        // value of 0 is passed over, and without a card manager no card matches. The first match
        // ends the search.
        if (component != nullptr && component->DrsUnbuffed() > 0 && cards != nullptr && cards->DoesOwnCard(component->GUID)) {
            found = &view->GetGameObject();
            break;
        }
    }
    if (found == nullptr) return DrsCardSearch::NoCard;
    // Looked up from the card's object downwards; MakeCardSlot puts the tag on that object itself.
    UITag* tag = found->GetComponentInChildren<UITag>(true);
    if (tag == nullptr) return DrsCardSearch::FoundWithoutTag;
    // Takes the place of the GUID that BindCardSlot wrote there. The blocker call below finds the
    // card by this same tag, so the tag has to be set first.
    tag->SetCustomTag(targetTag);
    if (ftue != nullptr) ftue->ShowInputBlockerOutsideFTUE(targetTag, true, EFTUEGestureType::TapDown, 0.0f, true, true);
    return DrsCardSearch::Found;
}

// The program's cards screen (the tabs' back and race actions reach it through the manager,
// so that a tab's data never outlives the screen it names).
UICardScreenView* CardsScreenInstance() {
    QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UICardScreenView*>(screens->GetScreen(ScreenNames::CardsScreen)) : nullptr;
}

// The tier's limits as the header reads them.
std::string RestrictionHeaderText(const UICardScreenData& data) {
    // The limitation type is a set of bits, so several limits can hold at once and each is tested
    // by itself.
    const auto limits = static_cast<uint32_t>(data.m_raceWeekendLimitationType);
    if (limits == 0) return QuarnText::Localise("ASSET_LIMITATION_NO_RESTRICTIONS");
    std::string text = QuarnText::Localise("ASSET_LIMITATION_TIER_RESTRICTIONS");
    // The series limit also needs the tier, which holds the number. With both bits set and a tier
    // present, the text is the restriction title, the series phrase and the legendary drivers
    // phrase, with a space between them.
    if ((limits & static_cast<uint32_t>(RaceWeekendLimitationType::Series)) != 0 && data.m_difficultyTier != nullptr)
        text += " " + QuarnText::Localise("CARDS_RACE_WEEKEND_MAX_SERIES", std::to_string(data.m_difficultyTier->MaxSeries));
    if ((limits & static_cast<uint32_t>(RaceWeekendLimitationType::NoLegendaryDrivers)) != 0)
        text += " " + QuarnText::Localise("ASSET_LIMITATION_NO_LEGENDARY_DRIVERS");
    return text;
}

}  // namespace

// The callback holds this view's address, so it must not be shared with another view.
UICardScreenView::UICardScreenView() : m_tabs(CardsTabScreenServices([this](int32_t name) { OpenTabOverlay(name); })) {}

// The copy builds its own m_tabs with its own address; copying the member would make the new
// screen's tabs open through the old one. m_tabData is left out on purpose of the list and so
// starts with null entries until data arrives.
UICardScreenView::UICardScreenView(const UICardScreenView& other)
    : QuarnScreenBaseOf<UICardScreenData>(other), m_tabButtons(other.m_tabButtons), m_restrictionHeader(other.m_restrictionHeader),
      m_restrictionText(other.m_restrictionText), m_tabs(CardsTabScreenServices([this](int32_t name) { OpenTabOverlay(name); })) {}

void UICardScreenView::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<UICardScreenData>::RemapReferences(remap);
    // Taken by reference to the pointer, so that the remap changes the array entry and not a local
    // copy of it.
    for (kiln::Button*& button : m_tabButtons) remap(button);
    remap(m_restrictionHeader);
    remap(m_restrictionText);
}

void UICardScreenView::OnDataReceived(const std::shared_ptr<UICardScreenData>& data) {
    // Every tab gets an object of its own with the same race weekend context. The data must not be
    // null, since its fields are read directly.
    for (std::shared_ptr<UICardScreenTabData>& tab : m_tabData) {
        auto made = std::make_shared<UICardScreenTabData>();
        made->m_cardRestrictionDelegate = data->m_cardRestrictionDelegate;
        made->m_raceWeekendData = data->m_raceWeekendData;
        made->m_raceWeekendPlayerData = data->m_raceWeekendPlayerData;
        made->m_difficultyTier = data->m_difficultyTier;
        made->m_raceWeekendLimitationType = data->m_raceWeekendLimitationType;
        made->m_unlockedLegendaryDriver = data->m_unlockedLegendaryDriver;
        made->m_hasEnteredEvent = data->m_hasEnteredEvent;
        made->m_onboardingFlowType = data->m_onboardingFlowType;
        // Captures nothing and looks the screen up when pressed; if there is no cards screen by
        // then, the press does nothing.
        made->m_onBackButtonPressedDelegate = [] {
            if (UICardScreenView* screen = CardsScreenInstance()) screen->OnBackButton();
        };
        made->m_onRaceButtonPressedDelegate = [] {
            if (UICardScreenView* screen = CardsScreenInstance()) screen->OnRaceButtonPressed();
        };
        tab = std::move(made);
    }
}

void UICardScreenView::OpenTabOverlay(int32_t overlayName) {
    const auto name = static_cast<OverlayNames>(overlayName);
    std::shared_ptr<UICardScreenTabData> data;
    for (std::size_t tab = 0; tab < m_tabData.size(); ++tab) {
        // A name that belongs to none of the tabs leaves the data null, as does a tab whose entry
        // was cleared for an opening without data.
        if (UICardScreen::k_overlayNames[tab] == overlayName) data = m_tabData[tab];
    }
    // In both null cases the overlay opens plainly, and the tab then shows the player's cards
    // without a race weekend.
    if (data == nullptr) {
        QuarnScreenManager::OpenOverlay(name);
        return;
    }
    // With data, the opening goes as a routed event, which carries the overlay's name first and
    // the payload second.
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenOverlay, EventParameter(EventParameterArray{EventParameter(name), ScreenPayload(std::move(data))}));
}

bool UICardScreenView::LoadoutHasRestrictedCarPart() const {
    // The limits come from the tier and the legendary rule from the event, so without either there
    // is nothing to check against and the answer is false.
    if (!HasData() || m_data->m_raceWeekendData == nullptr || m_data->m_difficultyTier == nullptr) return false;
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    const TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
    if (cards == nullptr || loadout == nullptr) return false;
    const LoadoutTierLimits limits = RaceWeekendTierLimits(*m_data->m_difficultyTier);
    // The query returns restricted cards of all kinds, and only car parts count here. A loadout
    // whose one forbidden card is a driver gives false, so the screen opens on the drivers and not
    // on the components.
    for (const std::shared_ptr<Card>& card : LoadoutManager::GetAllRestrictedCardsInLoadout(*loadout, *cards, &limits, m_data->m_raceWeekendData->AllowLegendaryDrivers))
        if (card != nullptr && card->CardType == Card::Type::CarPart) return true;
    return false;
}

// The entry-fee popup of the event again, over this screen, after the loadout report.
void UICardScreenView::OnRaceButtonPressed() {
    // The popup data is made from the event and the tier, so a press without either is ignored.
    if (!HasData() || m_data->m_raceWeekendData == nullptr || m_data->m_difficultyTier == nullptr) return;
    if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager())) weekends->FirePreRaceLoadoutEditedAnalytics();
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendEntryFeePopup,
                                  std::make_shared<RaceWeekendEntryFeePopupData>(m_data->m_raceWeekendData, m_data->m_raceWeekendPlayerData,
                                                                                 m_data->m_difficultyTier, m_data->m_raceWeekendLimitationType));
}

void UICardScreenView::ShowRestrictionHeader() {
    const bool restricted = Restricted();
    if (m_restrictionHeader != nullptr) m_restrictionHeader->SetActive(restricted);
    // Restricted() is true only when there is data, which is why m_data can be read here without
    // another test.
    if (restricted && m_restrictionText != nullptr) m_restrictionText->SetText(RestrictionHeaderText(*m_data));
}

void UICardScreenView::Awake() {
    QuarnScreenBaseOf<UICardScreenData>::Awake();
    for (std::size_t tab = 0; tab < m_tabButtons.size(); ++tab) {
        // The index is captured by value: the loop variable is gone by the time a button is
        // pressed.
        if (m_tabButtons[tab] != nullptr) m_tabButtons[tab]->onClick.AddListener([this, tab] { ShowTab(static_cast<UICardScreen::Tab>(tab)); });
    }
}

void UICardScreenView::OnWillTransitionIn() {
    QuarnScreenBaseOf<UICardScreenData>::OnWillTransitionIn();
    // Without this, an opening from the bottom bar would hand the tabs the race weekend limits of
    // an earlier opening.
    if (!HasData()) m_tabData.fill(nullptr);
    ShowRestrictionHeader();
    // The main screens' bars came with the opening: a restricted screen shows its header where
    // the top bar stands, and a screen with somewhere to return to has no bottom bar.
    const QuarnScreenManager* screens = Game::ScreenManager();
    // The bar is closed only when it is open, and a screen without restriction keeps it.
    if (Restricted() && screens != nullptr && screens->IsOverlayOpen(OverlayNames::TopBar)) QuarnScreenManager::CloseOverlay(OverlayNames::TopBar);
    if (HasData() && m_data->m_previousScreenName != ScreenNames::None && screens != nullptr && screens->IsOverlayOpen(OverlayNames::BottomBar))
        QuarnScreenManager::CloseOverlay(OverlayNames::BottomBar);
    if (Restricted()) {
        // The tab of the loadout's first broken limit.
        m_tabs.OpenInitialTab(LoadoutHasRestrictedCarPart(), false, false);
    } else {
        // A tab the tutorials brought up as the screen opened stays; else the last one, or the drivers.
        const std::optional<UICardScreen::Tab> tab = m_tabs.CurrentTab();
        // The remembered tab is not proof enough: OnWillTransitionOut closes the overlay through
        // the manager without telling m_tabs. A tab remembered from the last visit has its overlay
        // closed and is opened again, while one a tutorial has just opened is left alone.
        const bool shown = tab && screens != nullptr &&
                           screens->IsOverlayOpen(static_cast<OverlayNames>(UICardScreen::k_overlayNames[static_cast<std::size_t>(*tab)]));
        if (!shown) m_tabs.OpenInitialTab(std::nullopt, false, HasData() && m_data->m_onboardingFlowType != 0);
    }
    // Comes after the tab is chosen, because the button states are read from m_tabs.
    ShowTabButtons();
}

void UICardScreenView::ShowVehicles() { ShowTab(UICardScreen::Tab::Components); }

void UICardScreenView::ShowTab(UICardScreen::Tab tab) {
    switch (tab) {
        case UICardScreen::Tab::Components: m_tabs.ShowVehicles(); break;
        case UICardScreen::Tab::Drivers: m_tabs.ShowDrivers(); break;
        case UICardScreen::Tab::Boosts: m_tabs.ShowBoosts(); break;
    }
    // Runs after the switch for the same reason as on opening: the old tab's button becomes
    // tappable and the new one's does not.
    ShowTabButtons();
}

void UICardScreenView::ShowTabButtons() {
    for (std::size_t tab = 0; tab < m_tabButtons.size(); ++tab) {
        kiln::Button* button = m_tabButtons[tab];
        if (button == nullptr) continue;
        // The tab logic decides this; the view only shows the answer.
        const bool tappable = m_tabs.ButtonInteractable(static_cast<UICardScreen::Tab>(tab));
        // No boosts in a race weekend with limits.
        if (static_cast<UICardScreen::Tab>(tab) == UICardScreen::Tab::Boosts) button->GetGameObject().SetActive(!Restricted());
        button->SetInteractable(tappable);
        // The colours follow from the tappable state: a button that cannot be tapped takes TabOn,
        // and one that can takes TabOff.
        if (auto* image = button->GetGameObject().GetComponent<QuarnImage>()) image->SetColor(tappable ? CardsScreenLook::TabOff : CardsScreenLook::TabOn);
    }
}

void UICardScreenView::OnWillTransitionOut() {
    QuarnScreenBaseOf<UICardScreenData>::OnWillTransitionOut();
    if (const std::optional<UICardScreen::Tab> tab = m_tabs.CurrentTab()) {
        QuarnScreenManager::CloseOverlay(static_cast<OverlayNames>(UICardScreen::k_overlayNames[static_cast<std::size_t>(*tab)]));
    }
    // Once per opening: an opening without data (the bottom bar's) has no close action.
    if (HasData() && m_data->m_onClose) {
        // Moved out and cleared before the call. The action may itself change screens or data, and
        // it must neither run a second time nor be destroyed while running. The explicit null is
        // needed because a moved-from std::function may still hold something.
        const std::function<void()> onClose = std::move(m_data->m_onClose);
        m_data->m_onClose = nullptr;
        onClose();
    }
}

void UICardScreenView::OnBackButton() {
    const ScreenNames previous = HasData() ? m_data->m_previousScreenName : ScreenNames::None;
    // With nowhere to return to, or when the screen is not open, the framework's usual back
    // handling applies.
    if (!IsOpen() || previous == ScreenNames::None) {
        QuarnScreenBaseOf<UICardScreenData>::OnBackButton();
        return;
    }
    // Asked for before the go-to, so that the request is already in place when the race weekend
    // screen comes in.
    if (previous == ScreenNames::RaceWeekendScreen) UIGameRaceWeekendScreen::ClickRaceOnReturn();
    QuarnScreenManager::GoToScreen(previous);
}

void UICardsScreenComponentsOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<UICardScreenTabData>::RemapReferences(remap);
    // The lists, the scroll view and the race entry are what a copy takes over. The card slots
    // need no remap, since the copy constructor leaves them empty.
    for (auto& list : m_lists) remap(list);
    remap(m_scroll);
    m_raceEntry.Remap(remap);
}

void UICardsScreenComponentsOverlay::Awake() {
    QuarnScreenBaseOf<UICardScreenTabData>::Awake();
    // Bound in Awake so that each instance hands over its own data. The function reads the data
    // when asked, so a later opening with other data, or with none (null), is seen without binding
    // again.
    m_raceEntry.Bind([this]() -> const UICardScreenTabData* { return HasData() ? m_data.get() : nullptr; });
}

void UICardsScreenComponentsOverlay::OnWillTransitionIn() {
    QuarnScreenBaseOf<UICardScreenTabData>::OnWillTransitionIn();
    // Before the game is loaded the tab opens empty: no cards, no subscription and no tutorial
    // trigger.
    if (!Game::IsLoaded) return;
    // Must come before the trigger below, since the steps it starts may look for cards in these
    // lists.
    Refresh();
    // The handler holds this overlay's address, so the subscription is dropped both on leaving and
    // on destruction.
    m_changes = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                   std::vector<EventValue>{QZEventCode::LoadoutChanged, QZEventCode::CardsChanged});
    if (!HasData() || m_data->m_raceWeekendData == nullptr) RouteTutorialTrigger(Tutorials::TutorialTrigger::OnCardsScreenComponentsOverlayShow);
}

void UICardsScreenComponentsOverlay::OnWillTransitionOut() {
    // Ended first, so that a card or loadout event during the closing no longer rebuilds the
    // lists.
    m_changes = {};
    QuarnScreenBaseOf<UICardScreenTabData>::OnWillTransitionOut();
}

void UICardsScreenComponentsOverlay::OnDestroy() {
    // Repeated here for an overlay that is destroyed while still open and so never went through
    // the transition out.
    m_changes = {};
    QuarnScreenBaseOf<UICardScreenTabData>::OnDestroy();
}

std::function<uint32_t(const Card&)> UICardsScreenComponentsOverlay::RestrictionQuery() const {
    const UICardScreenTabData* tab = HasData() ? m_data.get() : nullptr;
    // An empty function stands for "no restriction", which spares callers a query that would allow
    // everything.
    if (tab == nullptr || !tab->RestrictionsActive()) return {};
    // Holds a plain pointer to the tab data, so the function may be used only as long as this
    // overlay keeps that data. Refresh uses it at once and does not store it.
    return [tab](const Card& card) { return tab->RestrictionOf(card); };
}

UICardsScreenComponentsOverlay::CardSlot UICardsScreenComponentsOverlay::MakeCardSlot(kiln::GameObject& list, std::size_t part, std::size_t index) {
    CardSlot slot;
    // A provisional name such as "Card0"; the first binding replaces it with the card's GUID.
    kiln::GameObject& object = list.GetEngine().CreateGameObject("Card" + std::to_string(index), &list);
    slot.object = &object;
    // Stretched over the full height of the list with a fixed width of 220, which the layout
    // element below also reports to the list's horizontal group.
    kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 1}, {0, 0}, {kCardsTabCardWidth, 0}, {0.5f, 0.5f});
    object.AddComponent<kiln::LayoutElement>().SetPreferredWidth(kCardsTabCardWidth);
    slot.image = &object.AddComponent<QuarnImage>();
    slot.image->SetColor(CardsScreenLook::CardEntry);
    slot.tag = &object.AddComponent<UITag>();
    // Marks the tag as a custom one, so the text given to SetCustomTag is what identifies the
    // card.
    slot.tag->m_tagName = UITagNamesClass(UITagNames::Custom);
    // A tap opens the card stats popup for the part the slot shows at that moment, at the
    // player's level.
    object.AddComponent<kiln::Button>().onClick.AddListener([this, part, index] { OnCardTapped(part, index); });
    slot.restricted = &template_boxes::LiteralWhiteLabel(object, "Restricted", {0.05f, 0.88f, 0.9f, 0.11f});
    slot.restricted->GetGameObject().SetActive(false);
    slot.name = &template_boxes::LiteralWhiteLabel(object, "Name", {0.05f, 0.55f, 0.9f, 0.3f});
    slot.level = &template_boxes::LiteralWhiteLabel(object, "Level", {0.05f, 0.2f, 0.9f, 0.25f});
    slot.view = &object.AddComponent<UILootCardObject>();
    // The card's progress to its next level ("<b>{owned}</b>/{needed}", or the maxed text) on a
    // rich-text label.
    slot.view->View().m_progressLabel = &template_boxes::RichWhiteLabel(object, "Progress", {0.05f, 0.02f, 0.9f, 0.16f});
    LootCardContentServices content;
    // Asks the manager at each call and keeps no pointer to it. A missing manager or an empty GUID
    // gives null.
    content.getCard = [](const std::string& guid, int32_t level) -> std::shared_ptr<Card> {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        return cards != nullptr && !guid.empty() ? cards->GetCard(guid, level) : nullptr;
    };
    content.doesOwnCard = [](const std::string& guid) {
        const auto* manager = dynamic_cast<const CardManager*>(Game::CardManager());
        return manager != nullptr && manager->DoesOwnCard(guid);
    };
    slot.view->View().m_content = std::move(content);
    return slot;
}

void UICardsScreenComponentsOverlay::OnCardTapped(std::size_t part, std::size_t index) const {
    // The button knows only its position, because a slot is kept while the card in it changes. The
    // position is therefore checked against the lists shown at the moment of the tap.
    if (part >= m_shown.lists.size() || index >= m_shown.lists[part].size()) return;
    const ComponentsTabCard& shown = m_shown.lists[part][index];
    if (shown.card == nullptr) return;
    const UICardScreenTabData* tab = HasData() ? m_data.get() : nullptr;
    // Only the GUID is taken from the shown entry; the popup works from the manager as it is now.
    if (const auto* now = dynamic_cast<const CardManager*>(Game::CardManager()))
        OpenPlayerCardStats(*now, shown.card->GUID, tab != nullptr && tab->RestrictionsActive());
}

void UICardsScreenComponentsOverlay::Refresh() {
    const UICardScreenTabData* tab = HasData() ? m_data.get() : nullptr;
    m_raceEntry.Refresh(tab);
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    if (cards != nullptr) {
        BuildComponentsTabLists(*cards, RestrictionQuery(), m_shown);
    } else {
        // Without a card manager the lists are emptied, and the loop below then removes every card
        // left from an earlier refresh.
        for (auto& list : m_shown.lists) list.clear();
    }
    for (std::size_t part = 0; part < m_slots.size(); ++part) {
        kiln::GameObject* list = m_lists[part].Get();
        std::vector<CardSlot>& slots = m_slots[part];
        const std::vector<ComponentsTabCard>& shown = m_shown.lists[part];
        if (list == nullptr) continue;
        // Trimmed from the end, so the remaining slots keep the positions their tap handlers
        // captured. With 5 slots and 3 cards, slots 4 and 3 go; with 2 slots and 4 cards, slots 2
        // and 3 are added.
        while (slots.size() > shown.size()) {
            // Destroyed at once and not at a later time, so that a search of the list right after
            // a refresh does not come upon dropped cards.
            GetEngine().DestroyImmediate(slots.back().object);
            slots.pop_back();
        }
        while (slots.size() < shown.size()) slots.push_back(MakeCardSlot(*list, part, slots.size()));
        // Both sizes are equal by now, so one index serves the slot and the entry.
        for (std::size_t index = 0; index < shown.size(); ++index) BindCardSlot(slots[index], shown[index]);
    }
}

void UICardsScreenComponentsOverlay::BindCardSlot(CardSlot& slot, const ComponentsTabCard& entry) {
    // The entry's card must not be null.
    const std::string& guid = entry.card->GUID;
    // An unchanged card skips the whole setup, and with it the tag: a tutorial's tag on the card
    // survives such a refresh. A new slot has no bound card, so its first binding always goes
    // through in full.
    if (slot.boundCard == entry.card.get() && slot.boundAmount == entry.amount && slot.boundLevel == entry.level &&
        slot.boundRestriction == entry.restriction) {
        // The level text is not among the compared values, so it is brought up to date separately.
        if (slot.level->GetText() != entry.levelText) slot.level->SetText(entry.levelText);
        return;
    }
    // Found by its card's GUID (the tests, the crawl's paths, the tutorials' tag).
    if (slot.object->GetName() != guid) slot.object->SetName(guid);
    // Puts the GUID back when the slot's card or its values have changed, also over a tag set by a
    // tutorial step.
    if (slot.tag->CustomTag() != guid) slot.tag->SetCustomTag(guid);
    const bool restricted = entry.restriction != 0;
    slot.image->SetColor(restricted ? CardsScreenLook::RestrictedEntry : CardsScreenLook::CardEntry);
    // Written only when it will be seen. A card that loses its restriction keeps the old text on a
    // label that is switched off below.
    if (restricted) slot.restricted->SetText(QuarnText::Localise(CardsTabRestrictionKey(entry.restriction)));
    if (slot.restricted->GetGameObject().IsActiveSelf() != restricted) slot.restricted->GetGameObject().SetActive(restricted);
    slot.name->SetText(entry.card->Name);
    slot.level->SetText(entry.levelText);
    slot.view->View().SetItem(entry.card, entry.amount, entry.level, false);
    slot.view->View().SetAssetRestricted(entry.restriction);
    // Remembered for the comparison at the top only; the bound card is never read through this
    // pointer.
    slot.boundCard = entry.card.get();
    slot.boundAmount = entry.amount;
    slot.boundLevel = entry.level;
    slot.boundRestriction = entry.restriction;
}

void UICardsScreenComponentsOverlay::ScrollToCarPart(ComponentCard::CarpartType part) {
    if (part == ComponentCard::CarpartType::Max || part == ComponentCard::CarpartType::None) return;
    const auto index = static_cast<int32_t>(part);
    kiln::GameObject* list = index >= 0 && index < k_partTypes ? m_lists[static_cast<std::size_t>(index)].Get() : nullptr;
    // Tested separately from the null list, because only a number outside 0 to 5 is an error worth
    // logging. A list that is merely gone is skipped quietly.
    if (index < 0 || index >= k_partTypes) {
        QZLogUtil::LogException(k_logSection, base::ArgumentOutOfRangeException("The car part is out of range.", "carPart"));
        return;
    }
    // The reordering lasts and adds up over calls. Asking for index 2 gives EngineItemList,
    // GearboxItemList, BrakesItemList and so on; asking for index 1 next puts BrakesItemList in
    // front of EngineItemList.
    if (list != nullptr) list->SetAsFirstSibling();
    kiln::ScrollRect* scroll = m_scroll.Get();
    kiln::RectTransform* content = scroll != nullptr ? scroll->GetContent() : nullptr;
    if (content == nullptr) return;
    const float viewportHeight = scroll->GetViewRect().GetRect().height;
    content->SetAnchoredPosition({content->GetAnchoredPosition().x, viewportHeight / 1.5f});
}

void UseCardsScreenTemplates() {
    // The names registered here are the ones CardsScreenInstance and CardsTabInstance ask the
    // manager for. Their casts succeed because each builder puts the matching view on its root.
    ScreenTemplates::UseScreen(ScreenNames::CardsScreen, BuildCardScreen);
    ScreenTemplates::UseOverlay(OverlayNames::CardsScreenComponentsOverlay, BuildComponentsTab, true);
    UseCardsScreenListTabs();
}

void AddCardsScreenTutorialServices(Tutorials::TutorialServices& services) {
    services.bringUpComponentsTab = CardsTabBringUp;
    services.scrollComponentsToCarPart = [](int32_t type) {
        UICardsScreenComponentsOverlay* tab = CardsTabInstance();
        if (tab == nullptr) return false;
        tab->ScrollToCarPart(static_cast<ComponentCard::CarpartType>(type));
        // True means that the tab was there, not that it moved: a number outside the part range is
        // logged by ScrollToCarPart and still answers true.
        return true;
    };
    services.highlightDrsRearWingCard = CardsTabHighlightDrsRearWing;
    // Reads the collection directly, so it gives an answer even when the tab has never been
    // opened.
    services.ownedComponentCards = [] {
        std::vector<Tutorials::OwnedComponentCard> owned;
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        // An empty result can thus mean either no owned components or no card manager.
        if (cards == nullptr) return owned;
        for (const auto& card : cards->GetOwnedComponents()) {
            if (card == nullptr) continue;
            // A rear wing of season 3 with an unbuffed DRS of 12 becomes {3, true, 12.0f}. Other
            // parts are listed as well, with false in the middle, so the caller does the
            // filtering.
            owned.push_back({card->Season, card->ComponentType() == ComponentCard::CarpartType::RearWing,
                             static_cast<float>(card->DrsUnbuffed())});
        }
        return owned;
    };
}

}  // namespace pitlune
