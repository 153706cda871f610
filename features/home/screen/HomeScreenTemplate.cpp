/*
 * Builds the home screen's object tree in code and hands the screen component pointers to the
 * parts it drives. BuildHomeScreenTemplate sets up the root and the canvas and adds
 * `UIHomeScreen`; the area builders then fill that component's fields as they make the widgets, so
 * the component has to exist before they run. Nothing here decides what the player sees: optional
 * parts start inactive and the screen switches them from its model. A copy of the screen takes
 * these pointers through its copy constructor and RemapReferences, so a new widget field filled
 * here belongs in both.
 */
#include "features/home/screen/HomeScreenTemplate.h"

#include "features/home/screen/HomePitPassButton.h"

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
#include "ui/widgets/TemplateBoxes.h"

#include <memory>
#include <string>

namespace pitlune {

namespace {

// A button over a panel, idle in the panel's colour.
kiln::Button& Tappable(kiln::GameObject& object) {
    // The panel's image must already be on the object, as the button takes its tint from it.
    // Without an image the button keeps its default colours.
    kiln::Button& button = object.AddComponent<kiln::Button>();
    if (const auto* image = object.GetComponent<QuarnImage>()) template_boxes::TintFromColour(button, image->GetColor());
    return button;
}

// Returns the component that the screen's Animate writes triggers and values to; the Animator goes
// on first, as on the screen root.
QuarnAnimatedUI& Animated(kiln::GameObject& object) {
    object.AddComponent<kiln::Animator>();
    return object.AddComponent<QuarnAnimatedUI>();
}

// Makes the crate slots, the free and race crate buttons and the watch-to-earn button. The last
// three are panels that get an animator before they become buttons, because the model writes to
// their animators.
void BuildCrateArea(kiln::GameObject& canvas, UIHomeScreen& screen) {
    kiln::GameObject& crates = template_boxes::Box(canvas, "Crates", {0.0f, 0.1f, 1.0f, 0.3f});
    // The count has to fit the screen's two slot arrays, which are indexed here with no check.
    for (int slot = 0; slot < 4; ++slot) {
        // The first slot has no number in its name, so the names run CrateSlot, CrateSlot2,
        // CrateSlot3, CrateSlot4.
        const std::string name = slot == 0 ? "CrateSlot" : "CrateSlot" + std::to_string(slot + 1);
        const auto index = static_cast<std::size_t>(slot);
        // The left edges fall at 0.04, 0.28, 0.52 and 0.76; with a width of 0.2 the last slot ends
        // at 0.96, which leaves the same margin of 0.04 on both sides.
        kiln::Button& button = template_boxes::TintedButtonPanel(crates, name, {0.04f + 0.24f * static_cast<float>(slot), 0.05f, 0.2f, 0.45f},
                                           HomeScreenColours::CrateSlot);
        screen.m_crateSlotButtons[index] = &button;
        screen.m_crateSlotLabels[index] = &template_boxes::WhiteLabel(button.GetGameObject(), "Look", {0.05f, 0.05f, 0.9f, 0.3f});
    }
    screen.m_crateFtueTag = &template_boxes::Box(crates, "CrateFtueTag", {0.0f, 0.0f, 0.1f, 0.1f});

    // One parent for both special crate buttons, so that the entrance shows or hides them with a
    // single SetActive.
    kiln::GameObject& special = template_boxes::Box(canvas, "SpecialCrateButtons", {0.0f, 0.42f, 1.0f, 0.14f});
    screen.m_specialCrateButtonsParent = &special;
    kiln::GameObject& freeCrate = template_boxes::Panel(special, "FreeCrateButton", {0.04f, 0.1f, 0.2f, 0.8f}, HomeScreenColours::CrateSlot);
    screen.m_freeCrateAnimator = &Animated(freeCrate);
    screen.m_freeCrateButton = &Tappable(freeCrate);
    template_boxes::Caption(*screen.m_freeCrateButton, "HOME_FREE_CRATE");
    kiln::GameObject& raceCrate = template_boxes::Panel(special, "RaceCrateButton", {0.28f, 0.1f, 0.68f, 0.8f}, HomeScreenColours::Background);
    screen.m_raceCrateAnimator = &Animated(raceCrate);
    screen.m_raceCrateButton = &Tappable(raceCrate);
    kiln::GameObject& bar = template_boxes::Panel(raceCrate, "RaceCrateProgress", {0.0f, 0.55f, 1.0f, 0.35f}, HomeScreenColours::CrateBarBack);
    // The bar and its fill lie over the race crate button. They take no raycasts, so a tap on them
    // still reaches the button.
    bar.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    kiln::GameObject& fill = template_boxes::Panel(bar, "Fill", {0.0f, 0.0f, 1.0f, 1.0f}, HomeScreenColours::CrateBarFill);
    fill.GetComponent<QuarnImage>()->SetRaycastTarget(false);
    auto& slider = bar.AddComponent<kiln::Slider>();
    // The slider is a display: the player must not drag it, as its value comes from the model.
    slider.SetInteractable(false);
    slider.SetFillRect(fill.GetComponent<kiln::RectTransform>());
    // The bar runs to 100, the scale of the race points, so 40 points fill two fifths of it.
    // PushLooks sets the same maximum again.
    slider.SetMaxValue(HomeScreenModel::k_barMaximum);
    slider.SetValueWithoutNotify(0.0f);
    screen.m_raceCrateProgress = &slider;
    screen.m_raceCrateProgressLabel = &template_boxes::WhiteLabel(raceCrate, "RaceCrateProgressLabel", {0.0f, 0.0f, 1.0f, 0.5f});

    kiln::GameObject& wte = template_boxes::Panel(canvas, "WTEButton", {0.8f, 0.6f, 0.16f, 0.08f}, HomeScreenColours::CrateSlot);
    screen.m_wtePopupButton = &wte;
    screen.m_wteButtonAnimator = &Animated(wte);
    screen.m_wteButton = &Tappable(wte);
    template_boxes::Caption(*screen.m_wteButton, "HOME_WATCH_TO_EARN");
    kiln::GameObject& count = template_boxes::Panel(wte, "CountRoot", {0.65f, 0.65f, 0.35f, 0.35f}, HomeScreenColours::RaceButton);
    screen.m_countRoot = &count;
    screen.m_adLeftCount = &template_boxes::WhiteLabel(count, "AdLeftCount", {0.0f, 0.0f, 1.0f, 1.0f});
    // Both start hidden. UpdateAdsCount shows the count while ads remain, and PushLooks shows the
    // button when the model says so.
    count.SetActive(false);
    wte.SetActive(false);
}

// The entries to other features, each hidden until the screen's entrance decides.
void BuildEntries(kiln::GameObject& canvas, UIHomeScreen& screen) {
    // Fills two fields of the screen at once: the button through the reference to its pointer, and
    // the root through the return value. A null caption leaves the button without text, for an
    // entry that brings its own widgets.
    const auto entry = [&canvas](const std::string& name, kiln::Rect anchors, kiln::Color colour, kiln::Button*& button,
                                 const char* caption) {
        kiln::Button& made = template_boxes::TintedButtonPanel(canvas, name, anchors, colour);
        if (caption != nullptr) template_boxes::Caption(made, caption);
        button = &made;
        made.GetGameObject().SetActive(false);
        return &made.GetGameObject();
    };
    screen.m_pitPassButtonRoot = entry("PitPassButton", {0.56f, 0.74f, 0.4f, 0.1f}, HomeScreenColours::PitPass, screen.m_pitPassButton, nullptr);
    // The screen keeps no pointers to these widgets; Awake finds them again under this root with
    // FindPitPassButtonWidgets.
    BuildPitPassButtonWidgets(*screen.m_pitPassButtonRoot);
    screen.m_ccStoreButtonRoot = entry("CCStoreButton", {0.56f, 0.86f, 0.2f, 0.05f}, HomeScreenColours::Entry, screen.m_ccStoreButton, "HOME_CC_STORE");
    kiln::GameObject* spinners = entry("SpinnersPanel", {0.78f, 0.86f, 0.18f, 0.05f}, HomeScreenColours::Entry, screen.m_spinnersButton, "HOME_SPINNERS");
    screen.m_spinnersPanel = spinners;
    kiln::GameObject& left = template_boxes::Box(canvas, "LeftSideContainer", {0.04f, 0.58f, 0.22f, 0.08f});
    // Both event buttons fill the whole container and so cover the same place. That works because
    // the model names a single left-side button and PushLooks turns the other one off.
    const auto event = [&left](const std::string& name, kiln::Button*& button, const char* caption) {
        kiln::Button& made = template_boxes::TintedButtonPanel(left, name, {0.0f, 0.0f, 1.0f, 1.0f}, HomeScreenColours::EventButton);
        template_boxes::Caption(made, caption);
        button = &made;
        made.GetGameObject().SetActive(false);
        return &made.GetGameObject();
    };
    screen.m_sprintRacesButtonRoot = event("SprintRacesButton", screen.m_sprintRacesButton, "HOME_SPRINT_RACES");
    screen.m_clubTournamentButtonRoot = event("ClubTournamentButton", screen.m_clubTournamentButton, "HOME_CLUB_TOURNAMENT");
}

// The panel's one animator serves both the OfferPanel and the OfferIcon writes of the model.
void BuildOfferPanel(kiln::GameObject& canvas, UIHomeScreen& screen) {
    kiln::GameObject& panel = template_boxes::Panel(canvas, "OfferPanel", {0.04f, 0.7f, 0.4f, 0.16f}, HomeScreenColours::OfferPanel);
    screen.m_offerPanel = &panel;
    screen.m_offerPanelAnimator = &Animated(panel);
    screen.m_offerTitle = &template_boxes::WhiteLabel(panel, "OfferTitle", {0.05f, 0.6f, 0.9f, 0.35f});
}

}  // namespace

// The factory is only stored here and is called when an instance first needs its model, so
// building the template creates no services.
void BuildHomeScreenTemplate(kiln::GameObject& root, std::function<HomeScreenShellServices()> makeServices) {
    kiln::Engine& engine = root.GetEngine();
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvasObject).Stretch();
    canvasObject.AddComponent<kiln::Canvas>();
    template_boxes::Panel(canvasObject, "Background", {0.0f, 0.0f, 1.0f, 1.0f}, HomeScreenColours::Background);

    auto& screen = root.AddComponent<UIHomeScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::HomeScreen);
    // The first screen has nothing to go back to (the boot screen it came from is not one): the
    // phone's back only quits the game (UIHomeScreen::OnBackButton).
    screen.SetBackAction(BackActionType::None);
    screen.m_makeServices = std::move(makeServices);
    BuildCrateArea(canvasObject, screen);
    BuildOfferPanel(canvasObject, screen);
    // This is a plain button; GiveRaceButtonItsClickSound can swap it for a `QuarnButton` and keep
    // its colours.
    screen.m_raceButton = &template_boxes::TintedButtonPanel(canvasObject, "RaceButton", {0.3f, 0.58f, 0.4f, 0.08f}, HomeScreenColours::RaceButton);
    template_boxes::Caption(*screen.m_raceButton, "HOME_RACE");
    BuildEntries(canvasObject, screen);
    // The screen hides this text whenever its content is refreshed.
    screen.m_versionText = &template_boxes::WhiteLabel(canvasObject, "Version", {0.0f, 0.9f, 0.2f, 0.02f});
}

}  // namespace pitlune
