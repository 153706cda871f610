/*
 * Presses rapid-action controls with a simulated pointer, fingers and keys, and checks what
 * reaches the listening screen and the bus. Tests build a QuarnRapidActionButtonRig, which
 * configures the control while it is inactive, wakes it, runs one frame and empties the trace.
 * They then feed input, run frames and read the results: w.trace gives the order across all
 * receivers, while the screen's starts, actions and pressures allow counting and timing.
 * Cooldowns, look freezes and sampling depend on elapsed time, so the amount of time run between
 * two checks is part of what is being tested.
 */
#include "ui/widgets/QuarnRapidActionButton.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/tests/QuarnButtonKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using widgettest::ButtonWorld;
using widgettest::RecordingScreen;

// The middle of the 100 x 100 target that the rig places at (100, 100).
constexpr kiln::Vector2 kCentre{150, 150};

// The screen and control pointers refer to objects living in w and do not own them, so they are
// valid only as long as the rig is.
struct QuarnRapidActionButtonRig {
    ButtonWorld w;
    RecordingScreen* screen = nullptr;
    QuarnRapidActionButton* control = nullptr;

    // A control at (100, 100)-(200, 200) on a listening screen, configured before it wakes.
    template <typename Configure>
    explicit QuarnRapidActionButtonRig(RapidActionType action, Configure&& configure) {
        screen = &w.MakeScreen();
        kiln::GameObject& object = w.MakeTarget("rapid", {100, 100, 100, 100}, &screen->GetGameObject());
        control = &object.AddComponent<QuarnRapidActionButton>();
        control->m_actionType.SetValue(action);
        control->m_parentScreen = screen->GetComponent<ScreenEventCollector>();
        // The callback must come before SetActive, so that waking sees the final settings and the
        // components it added.
        configure(*control);
        object.SetActive(true);
        // One frame lets the control settle, and clearing afterwards keeps setup messages out of
        // the exact trace comparisons. It also means the control has already been shown for a
        // frame when a test starts.
        w.Frame();
        w.trace.clear();
    }
    explicit QuarnRapidActionButtonRig(RapidActionType action) : QuarnRapidActionButtonRig(action, [](QuarnRapidActionButton&) {}) {}

    double Game() { return w.Engine().GetTime().GetTimeAsDouble(); }
};

TEST(QuarnRapidActionButtonTest, APrimaryHoldActsAtThePressAndAfterEachInterval) {
    QuarnRapidActionButtonRig rig(RapidActionType::Primary);
    rig.w.MoveTo(kCentre);
    rig.w.Press();
    const double pressed = rig.Game();
    // With an interval of 0.5 s, a hold of 1.2 s covers the press plus two repeats, near 0.5 s and
    // 1.0 s. The next one would be due around 1.5 s.
    rig.w.RunFor(1.2);
    rig.w.Release();
    EXPECT_THAT(rig.w.trace, ElementsAre("screen Start Primary", "screen Action Primary", "screen Action Primary",
                                         "screen Action Primary", "screen End Primary"));
    // An assertion rather than an expectation, because indexing a shorter vector below would be
    // undefined behaviour.
    ASSERT_EQ(rig.screen->actions.size(), 3u);
    EXPECT_DOUBLE_EQ(rig.screen->actions[0], pressed);
    // Each interval counts from the frame of the previous repeat: within a frame or two of the grid.
    EXPECT_NEAR(rig.screen->actions[1] - pressed, 0.5, 1.5 / 60.0);
    // The tolerance grows from 1.5 to 3 frames because the second repeat inherits the delay of the
    // first.
    EXPECT_NEAR(rig.screen->actions[2] - pressed, 1.0, 3.0 / 60.0);
    // A repeat waits for the first frame after the interval has passed, so a gap runs slightly
    // over 0.5 s and never under it.
    EXPECT_GT(rig.screen->actions[2] - rig.screen->actions[1], 0.5);
}

TEST(QuarnRapidActionButtonTest, ASecondTapDuringTheCooldownWaitsForTheInterval) {
    QuarnRapidActionButtonRig rig(RapidActionType::Primary, [](QuarnRapidActionButton& c) { c.m_advanced.m_allowMultitouch = true; });
    rig.w.Tap(kCentre);
    rig.w.RunFor(0.2);
    // The pointer is still over the control after the tap, so no move is needed. At about 0.2 s
    // the cooldown of 0.5 s is still running and the action count must stay at one.
    rig.w.Press();
    EXPECT_EQ(rig.screen->actions.size(), 1u);
    // 0.2 + 0.4 = 0.6 s since the first action, which is past the interval, so the held second
    // press now gets its action.
    rig.w.RunFor(0.4);
    EXPECT_EQ(rig.screen->actions.size(), 2u);
    EXPECT_EQ(rig.screen->starts.size(), 2u);
}

TEST(QuarnRapidActionButtonTest, AGasPedalActsOnceAtThePressAndReportsTheEnd) {
    QuarnRapidActionButtonRig rig(RapidActionType::Gas);
    rig.w.MoveTo(kCentre);
    rig.w.Press();
    // Three times the 0.5 s interval of a Primary hold, so a repeating pedal would show extra
    // actions in the trace.
    rig.w.RunFor(1.5);
    rig.w.Release();
    EXPECT_THAT(rig.w.trace, ElementsAre("screen Start Gas", "screen Action Gas", "screen End Gas"));
}

TEST(QuarnRapidActionButtonTest, AtTimeScaleZeroTheCooldownAndTheGaugeStand) {
    kiln::Image* gauge = nullptr;
    QuarnRapidActionButtonRig rig(RapidActionType::Primary, [&gauge](QuarnRapidActionButton& c) {
        // The gauge is created inside the callback because it has to be a child of the control and
        // be assigned before the control wakes. The outer pointer is captured by reference so the
        // test can read the gauge later.
        kiln::GameObject& g = c.GetEngine().CreateGameObject("gauge", &c.GetGameObject());
        gauge = &g.AddComponent<kiln::Image>();
        gauge->SetType(kiln::Image::Type::Filled);
        // Takes the gauge out of pointer hit testing, so that it cannot come between the pointer
        // and the control.
        gauge->SetRaycastTarget(false);
        c.SetCooldownGauge(gauge);
        c.m_useCooldownGauge = true;
    });
    rig.w.MoveTo(kCentre);
    rig.w.Press();
    rig.w.RunFor(0.2);
    EXPECT_TRUE(gauge->IsEnabled());
    const float fill = gauge->GetFillAmount();
    // The gauge shows the part of the cooldown that remains: after 0.2 s of 0.5 s that is 0.3 /
    // 0.5 = 0.6. The tolerance of 0.05 equals 0.025 s, or one and a half frames.
    EXPECT_NEAR(fill, 0.6f, 0.05f);
    rig.w.Engine().GetTime().SetTimeScale(0.0f);
    // Frames still run here for three full intervals with the control held, so a cooldown that
    // ignored the time scale would have produced more actions.
    rig.w.RunFor(1.5);
    EXPECT_EQ(rig.screen->actions.size(), 1u);
    EXPECT_FLOAT_EQ(gauge->GetFillAmount(), fill);
    EXPECT_TRUE(rig.control->IsCoolingDown());
    rig.w.Engine().GetTime().SetTimeScale(1.0f);
    // The 0.2 s spent before the stop still counts: with 0.4 s more the total is 0.6 s, enough for
    // a single repeat.
    rig.w.RunFor(0.4);
    EXPECT_EQ(rig.screen->actions.size(), 2u);  // the clock runs again: the held control repeats
}

TEST(QuarnRapidActionButtonTest, WithoutMultitouchTheTriggersDownEntriesNeverRun) {
    // Declared before the rig, so it is destroyed after it. The listeners keep a reference to this
    // vector.
    std::vector<std::string> entries;
    QuarnRapidActionButtonRig rig(RapidActionType::Gas, [&entries](QuarnRapidActionButton& c) {
        c.m_advanced.m_allowMultitouch = false;
        c.For(kiln::EventTriggerType::PointerDown).AddListener([&entries](kiln::BaseEventData&) { entries.push_back("down"); });
        c.For(kiln::EventTriggerType::PointerUp).AddListener([&entries](kiln::BaseEventData&) { entries.push_back("up"); });
    });
    rig.w.Tap(kCentre);
    // The down listener stays silent although the screen records one start: the control handles
    // the press itself without running the trigger's down entries.
    EXPECT_THAT(entries, ElementsAre("up"));
    EXPECT_EQ(rig.screen->starts.size(), 1u);
}

TEST(QuarnRapidActionButtonTest, ANonInteractableControlOnlyPlaysItsDisabledSound) {
    QuarnRapidActionButtonRig rig(RapidActionType::Gas, [](QuarnRapidActionButton& c) {
        c.m_interactable = false;
        c.m_disabledSound.SetValue(SoundClipNames::ButtonPressBack);
        // The up and down sounds are set as well, so the single-entry trace proves that they are
        // held back and not merely absent.
        c.m_buttonUpSound.SetValue(SoundClipNames::Tab_Press);
        c.m_buttonDownSound.SetValue(SoundClipNames::DefaultButtonPress);
    });
    rig.w.Tap(kCentre);
    EXPECT_THAT(rig.w.trace, ElementsAre("bus PlayOneShotSound ButtonPressBack"));
    EXPECT_EQ(rig.control->CurrentState(), QuarnRapidActionButton::RapidActionButtonState::Disabled);
}

TEST(QuarnRapidActionButtonTest, SlidingOntoAHeldControlPressesItOnlyWhenInteractable) {
    for (const bool interactable : {true, false}) {
        QuarnRapidActionButtonRig rig(RapidActionType::Gas, [interactable](QuarnRapidActionButton& c) { c.m_interactable = interactable; });
        rig.w.MoveTo({600, 600});
        // The press lands far outside the control, whose edge is at 200, so anything that follows
        // comes from sliding in.
        rig.w.Press();
        rig.w.MoveTo(kCentre);
        EXPECT_EQ(rig.control->IsPressed(), interactable);
        EXPECT_EQ(rig.screen->starts.size(), interactable ? 1u : 0u);
        rig.w.Release();
    }
}

TEST(QuarnRapidActionButtonTest, AFingerLandingOnTheControlStartsItOnce) {
    QuarnRapidActionButtonRig rig(RapidActionType::Gas);
    kiln::Input& input = rig.w.Engine().GetInput();
    input.SetTouches({kiln::Touch{1, kCentre, {}, kiln::TouchPhase::Began}});
    rig.w.Frame();
    // The same id marks this as the same finger. Staying down over several frames must not count
    // as another landing.
    input.SetTouches({kiln::Touch{1, kCentre, {}, kiln::TouchPhase::Stationary}});
    rig.w.RunFor(0.2);
    input.SetTouches({kiln::Touch{1, kCentre, {}, kiln::TouchPhase::Ended}});
    rig.w.Frame();
    input.SetTouches({});
    // Runs on after the finger has gone, so that a late second start would still be counted.
    rig.w.RunFor(0.1);
    ASSERT_FALSE(rig.w.trace.empty());
    EXPECT_EQ(rig.w.trace.front(), "screen Start Gas");
    EXPECT_EQ(rig.screen->starts.size(), 1u);
    EXPECT_EQ(rig.screen->actions.size(), 1u);
}

// Trigger parameters of the control's looks, nothing consuming them.
std::shared_ptr<kiln::AnimatorController> LookController() {
    auto controller = std::make_shared<kiln::AnimatorController>("Rapid");
    for (const std::string_view name : {QuarnRapidActionButton::k_normalTrigger, QuarnRapidActionButton::k_pressedTrigger,
                                        QuarnRapidActionButton::k_disabledTrigger, QuarnRapidActionButton::k_clickTrigger}) {
        controller->AddParameter(std::string(name), kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddParameter(std::string(QuarnRapidActionButton::k_pressureParameter),
                             kiln::AnimatorControllerParameterType::Float);
    // The only state has no transitions, so a trigger set by the control stays set and a test can
    // read it back afterwards.
    controller->AddState(controller->AddLayer("Base"), "Idle", 0.0f);
    return controller;
}

TEST(QuarnRapidActionButtonTest, PressedSoonAfterItIsShownTheLookJumpsToItsEnd) {
    // The two durations lie on either side of the 0.25 s limit used below: at 0.1 s the look is
    // hurried, at 0.5 s it plays at normal speed.
    for (const double shownFor : {0.1, 0.5}) {
        kiln::Animator* animator = nullptr;
        QuarnRapidActionButtonRig rig(RapidActionType::Gas, [&animator](QuarnRapidActionButton& c) {
            animator = &c.GetGameObject().AddComponent<kiln::Animator>();
            animator->SetRuntimeAnimatorController(LookController());
            c.GetGameObject().AddComponent<QuarnAnimatedUI>();
            c.m_keyMappings = {kiln::KeyCode::Space};
        });
        // One frame is subtracted because the rig already ran one after activating the control.
        rig.w.RunFor(shownFor - 1.0 / 60.0);
        rig.w.Engine().GetInput().PressKey(kiln::KeyCode::Space);
        rig.w.Frame();
        EXPECT_EQ(rig.control->CurrentState(), QuarnRapidActionButton::RapidActionButtonState::Pressed);
        EXPECT_EQ(animator->GetSpeed() > 1.0f, shownFor < 0.25) << shownFor;
        // Reading a trigger as a bool works here because LookController has nothing that would
        // reset it.
        EXPECT_TRUE(animator->GetBool(QuarnRapidActionButton::k_pressedTrigger));
    }
}

TEST(QuarnRapidActionButtonTest, PressureIsSampledAtItsIntervalWhileHeld) {
    kiln::Animator* animator = nullptr;
    QuarnRapidActionButtonRig rig(RapidActionType::Gas, [&animator](QuarnRapidActionButton& c) {
        animator = &c.GetGameObject().AddComponent<kiln::Animator>();
        animator->SetRuntimeAnimatorController(LookController());
        c.GetGameObject().AddComponent<QuarnAnimatedUI>();
        c.m_isPressureSensitive = true;
        c.m_sampleTime = 0.1f;
        // A range of 0.5 to 1.5 puts the pressure of 1.0 reported for a pointer press exactly
        // halfway: (1.0 - 0.5) / (1.5 - 0.5) = 0.5, the value expected in the animator.
        c.m_minPressure = 0.5f;
        c.m_maxPressure = 1.5f;
    });
    rig.w.MoveTo(kCentre);
    rig.w.Press();
    rig.w.RunFor(0.5);
    rig.w.Release();
    // Once per 0.1 s over half a second of 60 frames a second, not every frame.
    EXPECT_GE(rig.screen->pressures.size(), 5u);
    // Half a second holds five sampling intervals, and the bounds leave room for frame rounding.
    // Sampling every frame would give about 30.
    EXPECT_LE(rig.screen->pressures.size(), 7u);
    EXPECT_EQ(rig.screen->pressures.front(), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat(QuarnRapidActionButton::k_pressureParameter), 0.5f);
}

TEST(QuarnRapidActionButtonTest, PressureIsTheNearestTouchsWhereTheDeviceSensesIt) {
    // The control's position is its pivot, the lower left corner (100, 100).
    struct Case {
        const char* name;
        bool supported;
        std::vector<kiln::Touch> touches;
        float expected;
    };
    // The maximum is set to 4 while the cases expect the raw pressure back, so 1.8 must arrive as
    // 1.8 and not as 1.8 / 4 = 0.45.
    const auto touch = [](int id, kiln::Vector2 at, float pressure) {
        kiln::Touch t{id, at, {}, kiln::TouchPhase::Stationary};
        t.pressure = pressure;
        t.maximumPossiblePressure = 4.0f;
        return t;
    };
    // Distances are measured from (100, 100). In the first case (110, 105) is about 11 units away
    // and (190, 190) about 127, so the second finger wins. In the next both are exactly 20 away
    // and the earlier entry wins. Without pressure sensing the touch's 1.8 is ignored and 1.0 is
    // reported.
    const Case cases[] = {
        {"nearest of two", true, {touch(1, {190, 190}, 0.4f), touch(2, {110, 105}, 1.8f)}, 1.8f},
        {"first of two equally near", true, {touch(1, {120, 100}, 0.7f), touch(2, {100, 120}, 1.3f)}, 0.7f},
        {"one finger", true, {touch(1, kCentre, 0.25f)}, 0.25f},
        {"no pressure sensing", false, {touch(1, {110, 105}, 1.8f)}, 1.0f},
    };
    for (const Case& c : cases) {
        kiln::Animator* animator = nullptr;
        QuarnRapidActionButtonRig rig(RapidActionType::Gas, [&animator](QuarnRapidActionButton& b) {
            animator = &b.GetGameObject().AddComponent<kiln::Animator>();
            animator->SetRuntimeAnimatorController(LookController());
            b.GetGameObject().AddComponent<QuarnAnimatedUI>();
            b.m_isPressureSensitive = true;
            b.m_minPressure = 0.0f;
            // With a range of 0 to 2 the animator receives half the pressure, for example 0.9 for
            // 1.8.
            b.m_maxPressure = 2.0f;
        });
        kiln::Input& input = rig.w.Engine().GetInput();
        input.SetTouchPressureSupported(c.supported);
        // The fingers first appear for one frame as Began, which is what presses the control, and
        // are then held as Stationary.
        std::vector<kiln::Touch> began = c.touches;
        for (kiln::Touch& t : began) t.phase = kiln::TouchPhase::Began;
        input.SetTouches(began);
        rig.w.Frame();
        input.SetTouches(c.touches);
        rig.w.RunFor(0.1);
        ASSERT_TRUE(rig.control->IsPressed()) << c.name;
        // Stops the test before back() is called on an empty vector, which would be undefined.
        ASSERT_FALSE(rig.screen->pressures.empty()) << c.name;
        EXPECT_FLOAT_EQ(rig.screen->pressures.back(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(animator->GetFloat(QuarnRapidActionButton::k_pressureParameter), c.expected / 2.0f) << c.name;
        input.SetTouches({});
        rig.w.Frame();
    }
}

TEST(QuarnRapidActionButtonTest, NavigationPressesRouteTheBareNameAndFreezeTheLook) {
    QuarnRapidActionButtonRig rig(RapidActionType::GoToScreen, [](QuarnRapidActionButton& c) {
        c.m_targetScreen.SetValue(ScreenNames::SpinnerScreen);
        c.m_buttonDownSound.SetValue(SoundClipNames::DefaultButtonPress);
    });
    rig.w.MoveTo(kCentre);
    rig.w.Press();
    // The sound comes before the navigation, and the message carries only the screen's name. Both
    // are in the trace straight after the press.
    EXPECT_THAT(rig.w.trace, ElementsAre("bus PlayOneShotSound DefaultButtonPress", "bus GoToScreen SpinnerScreen"));
    EXPECT_TRUE(rig.screen->starts.empty());
    // The look is frozen for 0.25 s after the press, then follows the held control.
    rig.w.RunFor(0.2);
    EXPECT_EQ(rig.control->CurrentState(), QuarnRapidActionButton::RapidActionButtonState::Normal);
    // 0.2 + 0.1 = 0.3 s, past the freeze of 0.25 s, so the look catches up with the press.
    rig.w.RunFor(0.1);
    EXPECT_EQ(rig.control->CurrentState(), QuarnRapidActionButton::RapidActionButtonState::Pressed);
    rig.w.Release();
    // The release still reports an End to the screen, although this kind of press sent it no
    // Start.
    EXPECT_EQ(rig.w.trace.back(), "screen End GoToScreen");
}

TEST(QuarnRapidActionButtonTest, AMappedKeyPressesOnlyWhenNothingCoversTheControl) {
    QuarnRapidActionButtonRig rig(RapidActionType::Gas,
            [](QuarnRapidActionButton& c) { c.m_keyMappings = {kiln::KeyCode::Space}; });
    // A popup's canvas over the control.
    kiln::GameObject& popup = rig.w.Engine().CreateGameObject("popup");
    popup.AddComponent<kiln::Canvas>().SetSortingOrder(10);
    kiln::GameObject& cover = rig.w.Engine().CreateGameObject("cover", &popup);
    // Covers (0, 0) to (400, 400), and with it the control at 100 to 200. The popup's sorting
    // order of 10 places it in front.
    cover.AddComponent<kiln::Image>().GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0});
    rig.w.Frame();
    rig.w.Engine().GetInput().PressKey(kiln::KeyCode::Space);
    rig.w.RunFor(0.1);
    EXPECT_TRUE(rig.screen->starts.empty());
    // Uncovered while the key is still held: the next frame presses.
    popup.SetActive(false);
    rig.w.Frame();
    rig.w.Frame();
    // Exactly one start and one action: the key has been down since before the popup closed, and
    // holding it over these frames does not press again.
    EXPECT_THAT(rig.w.trace, ElementsAre("screen Start Gas", "screen Action Gas"));
    rig.w.Engine().GetInput().ReleaseKey(kiln::KeyCode::Space);
    rig.w.Frame();
    EXPECT_THAT(rig.w.trace, ElementsAre("screen Start Gas", "screen Action Gas", "screen End Gas"));
}

}  // namespace
}  // namespace pitlune
