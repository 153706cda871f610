#include "features/home/screen/HomeScreenTemplate.h"

#include "features/home/screen/HomePitPassButton.h"
#include "features/home/screen/HomePopupButtons.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <memory>
#include <string>

namespace pitlune {

namespace {

// A child laid out by anchors (fractions of the parent: left, bottom, right, top).
kiln::GameObject& Box(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).SetLayout({anchors.x, anchors.y}, {anchors.x + anchors.width, anchors.y + anchors.height},
                                               {0, 0}, {0, 0}, {0.5f, 0.5f});
    return child;
}

kiln::GameObject& Panel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    kiln::GameObject& child = Box(parent, name, anchors);
    child.AddComponent<QuarnImage>().SetColor(colour);
    return child;
}

// Labels let taps through to the button below them.
QuarnText& Label(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnText& text = Box(parent, name, anchors).AddComponent<QuarnText>();
    text.SetColor(kiln::Color::White());
    text.SetRaycastTarget(false);
    return text;
}

kiln::Button& Tappable(kiln::GameObject& object) { return object.AddComponent<kiln::Button>(); }

// A button panel: its image takes the tap.
kiln::Button& ButtonPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour) {
    return Tappable(Panel(parent, name, anchors, colour));
}

QuarnAnimatedUI& Animated(kiln::GameObject& object) {
    object.AddComponent<kiln::Animator>();
    return object.AddComponent<QuarnAnimatedUI>();
}

void BuildTopBar(kiln::GameObject& canvas, UIHomeScreen& screen) {
    kiln::GameObject& bar = Panel(canvas, "TopBar", {0.0f, 0.92f, 1.0f, 0.08f}, HomeScreenColours::TopBar);
    screen.m_softCurrencyText = &Label(bar, "SoftCurrency", {0.45f, 0.1f, 0.25f, 0.8f});
    screen.m_premiumCurrencyText = &Label(bar, "PremiumCurrency", {0.72f, 0.1f, 0.25f, 0.8f});
    AddHomePopupButtons(bar);
}

void BuildCrateArea(kiln::GameObject& canvas, UIHomeScreen& screen) {
    kiln::GameObject& crates = Box(canvas, "Crates", {0.0f, 0.1f, 1.0f, 0.3f});
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = slot == 0 ? "CrateSlot" : "CrateSlot" + std::to_string(slot + 1);
        const auto index = static_cast<std::size_t>(slot);
        kiln::Button& button = ButtonPanel(crates, name, {0.04f + 0.24f * static_cast<float>(slot), 0.05f, 0.2f, 0.45f},
                                           HomeScreenColours::CrateSlot);
        screen.m_crateSlotButtons[index] = &button;
        screen.m_crateSlotLabels[index] = &Label(button.GetGameObject(), "Look", {0.05f, 0.05f, 0.9f, 0.3f});
    }
    screen.m_crateFtueTag = &Box(crates, "CrateFtueTag", {0.0f, 0.0f, 0.1f, 0.1f});

    kiln::GameObject& special = Box(canvas, "SpecialCrateButtons", {0.0f, 0.42f, 1.0f, 0.14f});
    screen.m_specialCrateButtonsParent = &special;
    kiln::GameObject& freeCrate = Panel(special, "FreeCrateButton", {0.04f, 0.1f, 0.2f, 0.8f}, HomeScreenColours::CrateSlot);
    screen.m_freeCrateAnimator = &Animated(freeCrate);
    screen.m_freeCrateButton = &Tappable(freeCrate);
    kiln::GameObject& raceCrate = Panel(special, "RaceCrateButton", {0.28f, 0.1f, 0.68f, 0.8f}, HomeScreenColours::Background);
    screen.m_raceCrateAnimator = &Animated(raceCrate);
    screen.m_raceCrateButton = &Tappable(raceCrate);
    kiln::GameObject& bar = Panel(raceCrate, "RaceCrateProgress", {0.0f, 0.55f, 1.0f, 0.35f}, HomeScreenColours::CrateBarBack);
    bar.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    kiln::GameObject& fill = Panel(bar, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, HomeScreenColours::CrateBarFill);
    fill.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    auto& slider = bar.AddComponent<kiln::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(fill.GetComponent<kiln::RectTransform>());
    slider.SetMaxValue(HomeScreenModel::k_barMaximum);
    slider.SetValueWithoutNotify(0.0f);
    screen.m_raceCrateProgress = &slider;
    screen.m_raceCrateProgressLabel = &Label(raceCrate, "RaceCrateProgressLabel", {0.0f, 0.0f, 1.0f, 0.5f});

    kiln::GameObject& wte = Panel(canvas, "WTEButton", {0.8f, 0.6f, 0.16f, 0.08f}, HomeScreenColours::CrateSlot);
    screen.m_wtePopupButton = &wte;
    screen.m_wteButtonAnimator = &Animated(wte);
    screen.m_wteButton = &Tappable(wte);
    wte.SetActive(false);
}

// The entries to other features, each hidden until the screen's entrance decides.
void BuildEntries(kiln::GameObject& canvas, UIHomeScreen& screen) {
    const auto entry = [&canvas](const std::string& name, kiln::Rect anchors, kiln::Color colour, kiln::Button*& button) {
        kiln::Button& made = ButtonPanel(canvas, name, anchors, colour);
        button = &made;
        made.GetGameObject().SetActive(false);
        return &made.GetGameObject();
    };
    screen.m_pitPassButtonRoot = entry("PitPassButton", {0.56f, 0.74f, 0.4f, 0.1f}, HomeScreenColours::PitPass, screen.m_pitPassButton);
    BuildPitPassButtonWidgets(*screen.m_pitPassButtonRoot);
    screen.m_ccStoreButtonRoot = entry("CCStoreButton", {0.56f, 0.86f, 0.2f, 0.05f}, HomeScreenColours::Entry, screen.m_ccStoreButton);
    kiln::GameObject* spinners = entry("SpinnersPanel", {0.78f, 0.86f, 0.18f, 0.05f}, HomeScreenColours::Entry, screen.m_spinnersButton);
    screen.m_spinnersPanel = spinners;
    kiln::GameObject& left = Box(canvas, "LeftSideContainer", {0.04f, 0.58f, 0.22f, 0.08f});
    const auto event = [&left](const std::string& name, kiln::Button*& button) {
        kiln::Button& made = ButtonPanel(left, name, {0.0f, 0.0f, 1.0f, 1.0f}, HomeScreenColours::EventButton);
        button = &made;
        made.GetGameObject().SetActive(false);
        return &made.GetGameObject();
    };
    screen.m_sprintRacesButtonRoot = event("SprintRacesButton", screen.m_sprintRacesButton);
    screen.m_clubTournamentButtonRoot = event("ClubTournamentButton", screen.m_clubTournamentButton);
}

void BuildOfferPanel(kiln::GameObject& canvas, UIHomeScreen& screen) {
    kiln::GameObject& panel = Panel(canvas, "OfferPanel", {0.04f, 0.7f, 0.4f, 0.16f}, HomeScreenColours::OfferPanel);
    screen.m_offerPanel = &panel;
    screen.m_offerPanelAnimator = &Animated(panel);
    screen.m_offerTitle = &Label(panel, "OfferTitle", {0.05f, 0.6f, 0.9f, 0.35f});
}

void BuildBottomBar(kiln::GameObject& canvas, UIHomeScreen& screen) {
    kiln::GameObject& bar = Panel(canvas, "BottomBar", {0.0f, 0.0f, 1.0f, 0.08f}, HomeScreenColours::BottomBar);
    const char* tabs[] = {"HomeTab", "CardsTab", "StoreTab", "ClubsTab", "ObjectivesTab"};
    for (int i = 0; i < 5; ++i) {
        screen.m_tabButtons.push_back(
            &ButtonPanel(bar, tabs[i], {0.01f + 0.2f * static_cast<float>(i), 0.15f, 0.18f, 0.7f}, HomeScreenColours::Tab));
    }
    // The clubs tab's padlock: its animator's "UnlockPadlock" plays the unlock.
    kiln::GameObject& padlock = Box(screen.m_tabButtons[3]->GetGameObject(), "Padlock", {0.3f, 0.3f, 0.4f, 0.4f});
    auto controller = std::make_shared<kiln::AnimatorController>("ClubsTabPadlock");
    controller->AddParameter("UnlockPadlock", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Locked", 1.0f, true);
    padlock.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    screen.m_clubsTabAnimator = &padlock.AddComponent<QuarnAnimatedUI>();
}

}  // namespace

std::vector<BottomBarItem> HomeBottomBarItems() {
    return {
        {BottomBarTab::Home, {ScreenNames::HomeScreen}, false},
        {BottomBarTab::Cards, {ScreenNames::CardsScreen}, false},
        {BottomBarTab::Store, {ScreenNames::StoreScreen}, false},
        {BottomBarTab::Clubs, {ScreenNames::ClubScreen, ScreenNames::ClubJoinCreateScreen}, false},
        {BottomBarTab::Objectives, {ScreenNames::ObjectivesScreen}, false},
    };
}

void BuildHomeScreenTemplate(kiln::GameObject& root, std::function<HomeScreenShellServices()> makeServices) {
    kiln::Engine& engine = root.GetEngine();
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvasObject).Stretch();
    canvasObject.AddComponent<kiln::Canvas>();
    Panel(canvasObject, "Background", {0.0f, 0.0f, 1.0f, 1.0f}, HomeScreenColours::Background);

    auto& screen = root.AddComponent<UIHomeScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::HomeScreen);
    screen.m_makeServices = std::move(makeServices);
    screen.m_bottomBarItems = HomeBottomBarItems();
    BuildTopBar(canvasObject, screen);
    BuildCrateArea(canvasObject, screen);
    BuildOfferPanel(canvasObject, screen);
    screen.m_raceButton = &ButtonPanel(canvasObject, "RaceButton", {0.3f, 0.58f, 0.4f, 0.08f}, HomeScreenColours::RaceButton);
    BuildEntries(canvasObject, screen);
    screen.m_versionText = &Label(canvasObject, "Version", {0.0f, 0.9f, 0.2f, 0.02f});
    BuildBottomBar(canvasObject, screen);
}

}  // namespace pitlune
