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
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/LootCard.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/Tutorials.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/TemplateBoxes.h"
#include "engine/ui/Selectable.h"

#include <deque>

namespace pitlune {
namespace {

constexpr const char* kCardsTabListNames[UICardsScreenComponentsOverlay::k_partTypes] = {
    "GearboxItemList", "BrakesItemList", "EngineItemList", "SuspensionItemList", "FrontWingItemList", "RearWingItemList"};
constexpr float kCardsTabListHeight = 320.0f;
constexpr float kCardsTabCardWidth = 220.0f;
constexpr const char* kCardsTabDrsSection = "HighlightDrsRearWingCard";

UICardScreen::Services CardsTabScreenServices() {
    UICardScreen::Services services;
    services.openOverlay = [](int32_t name) { QuarnScreenManager::OpenOverlay(static_cast<OverlayNames>(name)); };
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
    constexpr const char* captions[3] = {"CARDS_TAB_COMPONENTS", "CARDS_TAB_DRIVERS", "CARDS_TAB_BOOSTS"};
    for (std::size_t tab = 0; tab < screen.m_tabButtons.size(); ++tab) {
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
    kiln::EnsureRectTransform(viewport).SetLayout({0, 0.1f}, {1, 0.85f}, {0, 0}, {0, 0}, {0.5f, 1.0f});
    kiln::GameObject& content = CardsTabBox(viewport, "Content");
    kiln::RectTransform& contentRect = kiln::EnsureRectTransform(content);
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
    for (int part = 0; part < UICardsScreenComponentsOverlay::k_partTypes; ++part) {
        kiln::GameObject& list = CardsTabBox(content, kCardsTabListNames[part]);
        auto& element = list.AddComponent<kiln::LayoutElement>();
        element.SetPreferredHeight(kCardsTabListHeight);
        element.SetMinHeight(kCardsTabListHeight);
        list.AddComponent<kiln::HorizontalLayoutGroup>();
        overlay.m_lists[static_cast<std::size_t>(part)] = &list;
    }
}

// One card of a list: the loot card, a picture to be tapped, and the tag the blocker cuts out.
void AddCardsTabCard(kiln::GameObject& list, const std::shared_ptr<ComponentCard>& card, const CardManager& cards) {
    kiln::GameObject& object = list.GetEngine().CreateGameObject(card->GUID, &list);
    kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 1}, {0, 0}, {kCardsTabCardWidth, 0}, {0.5f, 0.5f});
    object.AddComponent<kiln::LayoutElement>().SetPreferredWidth(kCardsTabCardWidth);
    object.AddComponent<QuarnImage>().SetColor(CardsScreenLook::CardEntry);
    auto& tag = object.AddComponent<UITag>();
    tag.m_tagName = UITagNamesClass(UITagNames::Custom);
    tag.SetCustomTag(card->GUID);
    // A tap opens the card stats popup for the part at the player's level.
    object.AddComponent<kiln::Button>().onClick.AddListener([guid = card->GUID] {
        if (const auto* now = dynamic_cast<const CardManager*>(Game::CardManager())) OpenPlayerCardStats(*now, guid);
    });
    template_boxes::LiteralWhiteLabel(object, "Name", {0.05f, 0.55f, 0.9f, 0.3f}).SetText(card->Name);
    template_boxes::LiteralWhiteLabel(object, "Level", {0.05f, 0.2f, 0.9f, 0.25f})
        .SetText(QuarnText::Localise("HOF_CARD_LEVEL", std::to_string(cards.GetCardRecordLevel(card->GUID))));
    auto& view = object.AddComponent<UILootCardObject>();
    LootCardContentServices content;
    content.doesOwnCard = [](const std::string& guid) {
        const auto* manager = dynamic_cast<const CardManager*>(Game::CardManager());
        return manager != nullptr && manager->DoesOwnCard(guid);
    };
    view.View().m_content = std::move(content);
    view.View().SetItem(card, cards.GetCardRecordAmount(card->GUID), cards.GetCardRecordLevel(card->GUID), false);
}

template <class T>
T* CardsTabCurrentScreen() {
    QuarnScreenManager* screens = Game::ScreenManager();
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
    if (screens == nullptr) return false;
    // The manager ignores a go-to of the current screen.
    if (!screens->IsScreenOpen(ScreenNames::CarCustomisationScreen)) {
        QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen, std::make_shared<UICardScreenData>());
    }
    UICardScreenView* screen = CardsTabCurrentScreen<UICardScreenView>();
    if (screen == nullptr) return false;
    if (!screens->IsOverlayOpen(OverlayNames::CardsScreenComponentsOverlay)) screen->ShowVehicles();
    return true;
}

// The first object of that name below the root, nearest levels first.
kiln::GameObject* CardsTabFindBreadthFirst(kiln::GameObject& root, const std::string& name) {
    std::deque<kiln::GameObject*> next(root.GetChildren().begin(), root.GetChildren().end());
    while (!next.empty()) {
        kiln::GameObject* object = next.front();
        next.pop_front();
        if (object->GetName() == name) return object;
        next.insert(next.end(), object->GetChildren().begin(), object->GetChildren().end());
    }
    return nullptr;
}

Tutorials::DrsCardSearch CardsTabHighlightDrsRearWing(const std::string& rootName, const std::string& targetTag) {
    using Tutorials::DrsCardSearch;
    FirstRunRow* row = ComposedFirstRun();
    FTUEUI* ftue = row != nullptr ? row->TryInitFtueUi() : nullptr;
    CardsTabBringUp();
    UICardsScreenComponentsOverlay* tab = CardsTabInstance();
    if (tab == nullptr) return DrsCardSearch::NoOverlay;
    kiln::GameObject* list = CardsTabFindBreadthFirst(tab->GetGameObject(), rootName);
    if (list == nullptr) return DrsCardSearch::NoRoot;
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    kiln::GameObject* found = nullptr;
    for (UILootCardObject* view : list->GetComponentsInChildren<UILootCardObject>(true)) {
        const auto component = std::dynamic_pointer_cast<ComponentCard>(view->View().ShownCard());
        if (component != nullptr && component->DrsUnbuffed() > 0 && cards != nullptr && cards->DoesOwnCard(component->GUID)) {
            found = &view->GetGameObject();
            break;
        }
    }
    if (found == nullptr) return DrsCardSearch::NoCard;
    UITag* tag = found->GetComponentInChildren<UITag>(true);
    if (tag == nullptr) return DrsCardSearch::FoundWithoutTag;
    tag->SetCustomTag(targetTag);
    if (ftue != nullptr) ftue->ShowInputBlockerOutsideFTUE(targetTag, true, EFTUEGestureType::TapDown, 0.0f, true, true);
    return DrsCardSearch::Found;
}

}  // namespace

UICardScreenView::UICardScreenView() : m_tabs(CardsTabScreenServices()) {}

UICardScreenView::UICardScreenView(const UICardScreenView& other)
    : QuarnScreenBaseOf<UICardScreenData>(other), m_tabButtons(other.m_tabButtons), m_tabs(CardsTabScreenServices()) {}

void UICardScreenView::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<UICardScreenData>::RemapReferences(remap);
    for (kiln::Button*& button : m_tabButtons) remap(button);
}

void UICardScreenView::Awake() {
    QuarnScreenBaseOf<UICardScreenData>::Awake();
    for (std::size_t tab = 0; tab < m_tabButtons.size(); ++tab) {
        if (m_tabButtons[tab] != nullptr) m_tabButtons[tab]->onClick.AddListener([this, tab] { ShowTab(static_cast<UICardScreen::Tab>(tab)); });
    }
}

void UICardScreenView::OnWillTransitionIn() {
    QuarnScreenBaseOf<UICardScreenData>::OnWillTransitionIn();
    // A tab the tutorials brought up as the screen opened stays; else the last one, or the drivers.
    const std::optional<UICardScreen::Tab> tab = m_tabs.CurrentTab();
    const QuarnScreenManager* screens = Game::ScreenManager();
    const bool shown = tab && screens != nullptr &&
                       screens->IsOverlayOpen(static_cast<OverlayNames>(UICardScreen::k_overlayNames[static_cast<std::size_t>(*tab)]));
    if (!shown) m_tabs.OpenInitialTab(std::nullopt, false, false);
    ShowTabButtons();
}

void UICardScreenView::ShowVehicles() { ShowTab(UICardScreen::Tab::Components); }

void UICardScreenView::ShowTab(UICardScreen::Tab tab) {
    switch (tab) {
        case UICardScreen::Tab::Components: m_tabs.ShowVehicles(); break;
        case UICardScreen::Tab::Drivers: m_tabs.ShowDrivers(); break;
        case UICardScreen::Tab::Boosts: m_tabs.ShowBoosts(); break;
    }
    ShowTabButtons();
}

void UICardScreenView::ShowTabButtons() {
    for (std::size_t tab = 0; tab < m_tabButtons.size(); ++tab) {
        kiln::Button* button = m_tabButtons[tab];
        if (button == nullptr) continue;
        const bool tappable = m_tabs.ButtonInteractable(static_cast<UICardScreen::Tab>(tab));
        button->SetInteractable(tappable);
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
        const std::function<void()> onClose = std::move(m_data->m_onClose);
        m_data->m_onClose = nullptr;
        onClose();
    }
}

void UICardScreenView::OnBackButton() {
    const ScreenNames previous = HasData() ? m_data->m_previousScreenName : ScreenNames::None;
    if (!IsOpen() || previous == ScreenNames::None) {
        QuarnScreenBaseOf<UICardScreenData>::OnBackButton();
        return;
    }
    if (previous == ScreenNames::RaceWeekendScreen) UIGameRaceWeekendScreen::ClickRaceOnReturn();
    QuarnScreenManager::GoToScreen(previous);
}

void UICardsScreenComponentsOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    for (auto& list : m_lists) remap(list);
    remap(m_scroll);
}

void UICardsScreenComponentsOverlay::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    if (!Game::IsLoaded) return;
    Refresh();
    RouteTutorialTrigger(Tutorials::TutorialTrigger::OnCardsScreenComponentsOverlayShow);
}

void UICardsScreenComponentsOverlay::Refresh() {
    for (auto& list : m_lists) {
        if (kiln::GameObject* object = list.Get()) {
            const std::vector<kiln::GameObject*> old = object->GetChildren();
            for (kiln::GameObject* card : old) GetEngine().DestroyImmediate(card);
        }
    }
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    if (cards == nullptr) return;
    for (const std::shared_ptr<ComponentCard>& card : cards->GetOwnedComponents()) {
        const auto part = static_cast<int32_t>(card->ComponentType());
        if (part < 0 || part >= k_partTypes) continue;
        if (kiln::GameObject* list = m_lists[static_cast<std::size_t>(part)].Get()) AddCardsTabCard(*list, card, *cards);
    }
}

void UICardsScreenComponentsOverlay::ScrollToCarPart(ComponentCard::CarpartType part) {
    if (part == ComponentCard::CarpartType::Max || part == ComponentCard::CarpartType::None) return;
    const auto index = static_cast<int32_t>(part);
    kiln::GameObject* list = index >= 0 && index < k_partTypes ? m_lists[static_cast<std::size_t>(index)].Get() : nullptr;
    if (index < 0 || index >= k_partTypes) {
        QZLogUtil::LogException(k_logSection, base::ArgumentOutOfRangeException("The car part is out of range.", "carPart"));
        return;
    }
    if (list != nullptr) list->SetAsFirstSibling();
    kiln::ScrollRect* scroll = m_scroll.Get();
    kiln::RectTransform* content = scroll != nullptr ? scroll->GetContent() : nullptr;
    if (content == nullptr) return;
    const float viewportHeight = scroll->GetViewRect().GetRect().height;
    content->SetAnchoredPosition({content->GetAnchoredPosition().x, viewportHeight / 1.5f});
}

void UseCardsScreenTemplates() {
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
        return true;
    };
    services.highlightDrsRearWingCard = CardsTabHighlightDrsRearWing;
    services.ownedComponentCards = [] {
        std::vector<Tutorials::OwnedComponentCard> owned;
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        if (cards == nullptr) return owned;
        for (const auto& card : cards->GetOwnedComponents()) {
            if (card == nullptr) continue;
            owned.push_back({card->Season, card->ComponentType() == ComponentCard::CarpartType::RearWing,
                             static_cast<float>(card->DrsUnbuffed())});
        }
        return owned;
    };
}

}  // namespace pitlune
