/*
 * Drives toggles and tabs by simulated mouse taps or direct calls and checks the state, events,
 * sounds and animator triggers that follow. ToggleScene supplies an event system, a canvas and a
 * recorder for sounds sent through the global router. Triggers pile up on an animator until
 * TakeTriggers reads and resets them, so a test must empty them before the step it wants to
 * observe. Sounds are never cleared, and later checks count on from earlier ones.
 */
#include "ui/widgets/QuarnToggle.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// Five states, then the same five with "On" appended for a toggle that is on. The controller and
// TakeTriggers share this list; a name missing here would be neither declared nor reported.
const char* const kTriggers[] = {"Normal", "Highlighted", "Pressed", "Selected", "Disabled",
                                 "NormalOn", "HighlightedOn", "PressedOn", "SelectedOn", "DisabledOn"};

// The controller has one state and no transitions, so nothing uses up a trigger before
// TakeTriggers looks at it.
std::shared_ptr<kiln::AnimatorController> TriggerController() {
    auto controller = std::make_shared<kiln::AnimatorController>("Toggle");
    for (const char* name : kTriggers) controller->AddParameter(name, kiln::AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base");
    controller->AddState(layer, "Idle", 1.0f, false);
    return controller;
}

// The triggers set since the last call (and resets them).
std::vector<std::string> TakeTriggers(kiln::Animator& animator) {
    // The result follows the order of kTriggers, not the order in which the triggers were set, so
    // tests search it and do not compare sequences.
    std::vector<std::string> set;
    for (const char* name : kTriggers) {
        if (animator.GetBool(name)) set.push_back(name);
        animator.ResetTrigger(name);
    }
    return set;
}

// Member order matters here: the canvas initialiser uses the engine, which comes from the world.
struct ToggleScene {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& canvas = [this]() -> kiln::GameObject& {
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& object = engine.CreateGameObject("Canvas");
        object.AddComponent<kiln::Canvas>();
        return object;
    }();
    std::vector<SoundClipNames> sounds;
    // Declared after the list of sounds, so it is destroyed first and the handler cannot write to
    // a list that is gone.
    RouterSubscription soundSubscription;

    ToggleScene() {
        soundSubscription = RouterSubscription(
            EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& parameter) {
                // The cast throws if the event carries any type other than SoundClipNames.
                sounds.push_back(std::any_cast<SoundClipNames>(parameter));
            }),
            {EventValue(QuarnAudioEventCode::PlayOneShotSound)});
    }

    // A toggle with an image at x..x+80 of the bottom row, built inactive so designer values
    // are in place before it wakes.
    QuarnToggle& Toggle(kiln::GameObject& parent, const std::string& name, float x, kiln::ToggleGroup* group, bool on) {
        kiln::GameObject& object = engine.CreateGameObject(name, &parent);
        object.SetActive(false);
        kiln::Image& image = object.AddComponent<kiln::Image>();
        image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {x, 0}, {80, 80}, {0, 0});
        object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(TriggerController());
        QuarnToggle& toggle = object.AddComponent<QuarnToggle>();
        toggle.m_toggleGroup = group;
        toggle.SetIsOnWithoutNotify(on);
        // The two sounds differ so that a test can tell an accepted click from a refused one.
        toggle.m_onClickSound.SetValue(SoundClipNames::Tab_Press);
        toggle.m_disabledSound.SetValue(SoundClipNames::ButtonPressBack);
        object.SetActive(true);
        return toggle;
    }

    // Presses and releases with a frame after each, so the press and the release are handled in
    // separate frames. Toggles are 80 wide, so {40, 40} is the middle of one at x = 0 and {140,
    // 40} of one at x = 100.
    void Tap(kiln::Vector2 at) {
        engine.GetInput().SetMousePosition(at);
        engine.GetInput().PressMouseButton(0);
        world.RunFrame();
        engine.GetInput().ReleaseMouseButton(0);
        world.RunFrame();
    }
};

TEST(QuarnToggleTest, AnOnToggleTriggersEndInOnAndSiblingsGoBackToNormal) {
    ToggleScene scene;
    kiln::GameObject& strip = scene.engine.CreateGameObject("Strip", &scene.canvas);
    // The strip fills the canvas, so the toggles' positions in it are also canvas positions, as
    // Tap expects.
    kiln::EnsureRectTransform(strip).Stretch();
    kiln::ToggleGroup& group = strip.AddComponent<kiln::ToggleGroup>();
    QuarnToggle& first = scene.Toggle(strip, "first", 0, &group, true);
    QuarnToggle& second = scene.Toggle(strip, "second", 100, &group, false);
    std::vector<std::string> toggled;
    auto a = first.OnToggled.Subscribe([&](bool on) { toggled.push_back(std::string("first") + (on ? "+" : "-")); });
    auto b = second.OnToggled.Subscribe([&](bool on) { toggled.push_back(std::string("second") + (on ? "+" : "-")); });
    scene.world.RunFrame();
    // The siblings are the other toggles of the group; a toggle does not list itself.
    ASSERT_EQ(first.Siblings(), (std::vector<QuarnToggle*>{&second}));
    kiln::Animator& firstAnimator = *first.GetGameObject().GetComponent<kiln::Animator>();
    kiln::Animator& secondAnimator = *second.GetGameObject().GetComponent<kiln::Animator>();
    // Discards whatever the first frame triggered, leaving only the effects of the tap.
    TakeTriggers(firstAnimator);
    TakeTriggers(secondAnimator);

    scene.Tap({140, 40});
    EXPECT_TRUE(second.GetIsOn());
    EXPECT_FALSE(first.GetIsOn());
    // The toggle that goes off reports before the one that goes on, so a listener never hears of
    // two that are on.
    EXPECT_EQ(toggled, (std::vector<std::string>{"first-", "second+"}));
    const auto secondTriggers = TakeTriggers(secondAnimator);
    // A tap passes through several states and sets several triggers, so this looks for one and
    // does not compare the whole list.
    EXPECT_NE(std::find(secondTriggers.begin(), secondTriggers.end(), "NormalOn"), secondTriggers.end());
    const auto firstTriggers = TakeTriggers(firstAnimator);
    EXPECT_NE(std::find(firstTriggers.begin(), firstTriggers.end(), "Normal"), firstTriggers.end());
    // Two toggles changed but only the clicked one plays a sound.
    EXPECT_EQ(scene.sounds, (std::vector<SoundClipNames>{SoundClipNames::Tab_Press}));

    // Clicking the toggle that is on, in a group that keeps one on: nothing, not even a sound,
    // although the toggle itself allows switching off.
    second.m_allowSwitchOff = true;
    toggled.clear();
    scene.Tap({140, 40});
    EXPECT_TRUE(second.GetIsOn());
    EXPECT_TRUE(toggled.empty());
    // Still the one sound from the first tap. The group's rule wins over the toggle's own
    // m_allowSwitchOff.
    EXPECT_EQ(scene.sounds.size(), 1u);
    // While on, every state's trigger ends in "On" (the press above showed "PressedOn").
    const auto onTriggers = TakeTriggers(secondAnimator);
    EXPECT_NE(std::find(onTriggers.begin(), onTriggers.end(), "PressedOn"), onTriggers.end());
    // Every name in kTriggers is longer than two characters, so the start of the substring cannot
    // fall below zero.
    for (const std::string& name : onTriggers) EXPECT_EQ(name.substr(name.size() - 2), "On") << name;

    // Toggles added to the group later are not siblings.
    QuarnToggle& late = scene.Toggle(strip, "late", 200, &group, false);
    scene.world.RunFrame();
    // The list is gathered once, when a toggle starts: the first still knows only the second,
    // while the late one finds both earlier toggles, three in the group less itself.
    EXPECT_EQ(first.Siblings().size(), 1u);
    EXPECT_EQ(late.Siblings().size(), 3u - 1u);
}

TEST(QuarnToggleTest, ANotInteractableToggleClickPlaysTheDisabledSound) {
    ToggleScene scene;
    QuarnToggle& toggle = scene.Toggle(scene.canvas, "alone", 0, nullptr, false);
    scene.world.RunFrame();
    // Without interaction the tap still reaches the toggle, but it changes nothing and plays the
    // disabled sound instead of the click sound.
    toggle.SetInteractable(false);
    scene.Tap({40, 40});
    EXPECT_FALSE(toggle.GetIsOn());
    EXPECT_EQ(scene.sounds, (std::vector<SoundClipNames>{SoundClipNames::ButtonPressBack}));
}

TEST(QuarnTabTest, TheTabShowsItsPanelBeforeItsOwnHandling) {
    ToggleScene scene;
    kiln::GameObject& object = scene.engine.CreateGameObject("tab", &scene.canvas);
    // Kept inactive until m_panel is set, because the tab applies its state to the panel as it
    // wakes.
    object.SetActive(false);
    kiln::GameObject& panel = scene.engine.CreateGameObject("panel", &scene.canvas);
    QuarnTab& tab = object.AddComponent<QuarnTab>();
    tab.m_panel = &panel;
    object.SetActive(true);
    EXPECT_FALSE(panel.IsActiveSelf());  // an off tab hides its panel at creation
    bool panelShownFirst = false;
    // Records whether the panel is already active at the moment the event arrives, so listeners
    // may rely on a visible panel.
    auto handle = tab.OnToggled.Subscribe([&](bool on) { panelShownFirst = on && panel.IsActiveSelf(); });
    tab.SetIsOn(true);
    EXPECT_TRUE(panelShownFirst);
    tab.Toggle(false);
    EXPECT_FALSE(panel.IsActiveSelf());
}

TEST(QuarnToggleAnimatorTest, MirrorsTheStateOnlyOnChanges) {
    ToggleScene scene;
    QuarnToggle& toggle = scene.Toggle(scene.canvas, "mirrored", 0, nullptr, false);
    auto controller = std::make_shared<kiln::AnimatorController>();
    controller->AddParameter("On", kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base"), "Idle");
    kiln::Animator& animator = *toggle.GetGameObject().GetComponent<kiln::Animator>();
    // Replaces the trigger controller from ToggleScene with one that has the Bool parameter "On",
    // which the mirroring component writes.
    animator.SetRuntimeAnimatorController(controller);
    toggle.GetGameObject().AddComponent<QuarnToggleAnimator>();
    scene.world.RunFrame();
    EXPECT_FALSE(animator.GetBool("On"));
    toggle.SetIsOn(true);
    scene.world.RunFrame();
    EXPECT_TRUE(animator.GetBool("On"));
    // A value written by hand survives the next frame, which it would not if the component wrote
    // on every frame.
    animator.SetBool("On", false);  // written only on a change of the toggle
    scene.world.RunFrame();
    EXPECT_FALSE(animator.GetBool("On"));
}

}  // namespace
}  // namespace pitlune
