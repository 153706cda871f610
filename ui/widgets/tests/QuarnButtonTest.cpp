/*
 * Drives buttons through simulated pointer input and compares the ordered text trace that the
 * world gathers of sounds, haptics, bus events, screen calls and listener calls. The interactable
 * and the disabled side get different targets, so a trace line tells which side ran. Taps pass the
 * input gate of GestureController, so where a second tap has to be accepted the test first runs
 * the world for 0.3 s, longer than the gate's 0.25 s pause. Delays, list items, event
 * subscriptions, price labels and greying are checked on the same kind of world.
 */
#include "ui/widgets/QuarnButton.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "ui/core/GestureController.h"
#include "ui/core/HitZones.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/tests/WidgetServicesScope.h"
#include "ui/widgets/tests/QuarnButtonKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using widgettest::ButtonWorld;
using widgettest::Trace;

// The middle of the 100 by 100 target whose corner is at (100, 100), so a tap here lands on the
// button.
constexpr kiln::Vector2 kCentre{150, 150};

// A button at (100, 100)-(200, 200) with distinct targets, sounds and click events for its
// two actions, so each trace line shows which side ran.
QuarnButton& MakeButton(ButtonWorld& w, ButtonActionType action, kiln::GameObject* parent = nullptr) {
    kiln::GameObject& object = w.MakeTarget("button", {100, 100, 100, 100}, parent);
    QuarnButton& button = object.AddComponent<QuarnButton>();
    button.SetTransition(kiln::Selectable::Transition::None);
    // Both sides get the same action, so a difference in the trace comes from the side's target,
    // sound or event and not from the kind of action.
    button.m_actionType.SetValue(action);
    button.m_disabledActionType.SetValue(action);
    button.m_targetScreen.SetValue(ScreenNames::StoreScreen);
    button.m_disabledTargetScreen.SetValue(ScreenNames::CardsScreen);
    button.m_targetPopup.SetValue(PopupNames::YesNoPopup);
    button.m_disabledTargetPopup.SetValue(PopupNames::SettingsPopup);
    button.m_onClickSound.SetValue(SoundClipNames::DefaultButtonPress);
    button.m_disabledSound.SetValue(SoundClipNames::ButtonPressBack);
    button.m_hapticFeedback = HapticFeedbackType::ImpactLight;
    // The listeners hold a reference to the world, so the button must not be clicked after that
    // world is gone. Here the button lives in the world's own engine.
    button.m_customEvents.AddListener([&w] { w.trace.push_back("custom click"); });
    button.m_disabledCustomEvents.AddListener([&w] { w.trace.push_back("custom disabled"); });
    // Activation comes last, so anything the button reads on becoming active already has its final
    // value.
    object.SetActive(true);
    return button;
}

// One row of the tap table. The flag interactable picks the side that must run, and withScreen
// decides whether the button sits under a screen or has to fall back to the event bus.
struct TapCase {
    bool interactable;
    ButtonActionType action;
    bool withScreen;
    std::vector<std::string> routed;  // after the sound and the haptic request
};

TEST(QuarnButtonTest, ATapRoutesSoundHapticThenTheActionOfItsSide) {
    // Rows with a screen expect a call on it, while GoToScreen, OpenPopup and OnBackButton without
    // one expect a bus event instead. Close and Next have no such fallback: without a screen their
    // list is empty, and the tap still gives its sound and haptic.
    const std::vector<TapCase> cases = {
        {true, ButtonActionType::GoToScreen, true, {"screen GoToScreen StoreScreen"}},
        {true, ButtonActionType::GoToScreen, false, {"bus GoToScreen StoreScreen forward"}},
        {false, ButtonActionType::GoToScreen, false, {"bus GoToScreen CardsScreen forward"}},
        {true, ButtonActionType::OpenPopup, true, {"screen OpenPopup YesNoPopup"}},
        {false, ButtonActionType::OpenPopup, true, {"screen OpenPopup SettingsPopup"}},
        {false, ButtonActionType::OpenPopup, false, {"bus OpenPopup SettingsPopup"}},
        {true, ButtonActionType::OnBackButton, true, {"screen Back"}},
        {true, ButtonActionType::OnBackButton, false, {"bus RaycastAndBack"}},
        {true, ButtonActionType::Close, true, {"screen Close"}},
        {true, ButtonActionType::Close, false, {}},
        {true, ButtonActionType::Confirm, true, {"screen Confirm"}},
        {false, ButtonActionType::Cancel, true, {"screen Cancel"}},
        {true, ButtonActionType::Next, false, {}},
        {true, ButtonActionType::Custom, false, {"custom click"}},
        {false, ButtonActionType::Custom, true, {"custom disabled"}},
        {true, ButtonActionType::None, true, {}},
    };
    for (const TapCase& c : cases) {
        // A new world for each row, so no trace entry, screen or button carries over from the row
        // before.
        ButtonWorld w;
        kiln::GameObject* parent = nullptr;
        if (c.withScreen) parent = &w.MakeScreen().GetGameObject();
        QuarnButton& button = MakeButton(w, c.action, parent);
        // This repeats the values of the interactable side. The disabled targets must survive the
        // call: the row for a disabled OpenPopup under a screen still expects SettingsPopup, not
        // the YesNoPopup passed here.
        if (c.withScreen) button.SetAction(c.action, ScreenNames::StoreScreen, PopupNames::YesNoPopup, button.m_customEvents);
        button.SetInteractable(c.interactable);
        // The engine's click list is reached only by Custom.
        button.onClick.AddListener([&w] { w.trace.push_back("onClick listener"); });
        w.trace.clear();
        w.Tap(kCentre);
        std::vector<std::string> expected = {
            c.interactable ? "bus PlayOneShotSound DefaultButtonPress" : "bus PlayOneShotSound ButtonPressBack",
            "bus HapticFeedback ImpactLight"};
        expected.insert(expected.end(), c.routed.begin(), c.routed.end());
        // The custom event comes before the engine's click list, and the disabled side does not
        // reach that list. An interactable Custom tap thus gives four entries: sound, haptic,
        // "custom click", "onClick listener". A disabled one gives three, ending in "custom
        // disabled".
        if (c.action == ButtonActionType::Custom && c.interactable) expected.push_back("onClick listener");
        // The whole trace is matched in order, so an extra or repeated entry fails as well as a
        // missing one.
        EXPECT_THAT(w.trace, ElementsAreArray(expected))
            << ToString(c.action) << (c.interactable ? " interactable" : " not interactable")
            << (c.withScreen ? " with screen" : " without");
    }
}

// A custom controller with the two click triggers and nothing that consumes them, so a set
// trigger stays readable.
std::shared_ptr<kiln::AnimatorController> ClickController() {
    auto controller = std::make_shared<kiln::AnimatorController>("Button");
    controller->AddParameter(std::string(QuarnButton::k_clickTrigger), kiln::AnimatorControllerParameterType::Trigger);
    controller->AddParameter(std::string(QuarnButton::k_disabledClickTrigger),
                             kiln::AnimatorControllerParameterType::Trigger);
    // AddLayer's result tells AddState where the state goes. No transition is added, and a
    // transition is what would use up a trigger.
    controller->AddState(controller->AddLayer("Base"), "Idle", 0.0f);
    return controller;
}

// Runs the same steps for both sides: first a tap during a screen load, which must set neither
// trigger, then an accepted tap, which must set the trigger of its own side and leave the other
// alone.
TEST(QuarnButtonTest, TheClickAnimationNamesTheSideAndARefusedClickSetsNone) {
    for (const bool interactable : {true, false}) {
        ButtonWorld w;
        kiln::GameObject& object = w.MakeTarget("button", {100, 100, 100, 100});
        kiln::Animator& animator = object.AddComponent<kiln::Animator>();
        object.AddComponent<QuarnAnimatedUI>();
        QuarnButton& button = object.AddComponent<QuarnButton>();
        button.SetTransition(kiln::Selectable::Transition::None);
        // Custom makes the button take its controller from m_customController, so both fields are
        // set before the object is activated.
        button.m_animationType.SetValue(ButtonAnimationNames::Custom);
        button.m_customController = ClickController();
        object.SetActive(true);
        // The trigger checks depend on this. Without a bound controller there would be nothing for
        // a click to set, and the two EXPECT_FALSE lines would prove nothing about the refusal.
        ASSERT_TRUE(animator.HasBoundGraph());  // the custom controller was installed
        button.SetInteractable(interactable);
        // The flag is set on the controller and not on the world, so it stays on until it is
        // switched back below.
        GestureController::SetWaitingForScreens(true);
        w.Tap(kCentre);
        EXPECT_FALSE(animator.GetBool(QuarnButton::k_clickTrigger));
        EXPECT_FALSE(animator.GetBool(QuarnButton::k_disabledClickTrigger));
        GestureController::SetWaitingForScreens(false);
        w.RunFor(0.3);
        w.Tap(kCentre);
        EXPECT_EQ(animator.GetBool(QuarnButton::k_clickTrigger), interactable);
        EXPECT_EQ(animator.GetBool(QuarnButton::k_disabledClickTrigger), !interactable);
    }
}

// A refused click must be silent too: no sound and no haptic, not merely no action.
TEST(QuarnButtonTest, ARefusedClickLeavesNoTrace) {
    ButtonWorld w;
    QuarnButton& button = MakeButton(w, ButtonActionType::OpenPopup);
    w.trace.clear();
    GestureController::SetWaitingForScreens(true);
    w.Tap(kCentre);
    EXPECT_THAT(w.trace, ElementsAre());
    GestureController::SetWaitingForScreens(false);
    w.RunFor(0.3);
    w.Tap(kCentre);
    // Sound, haptic and the popup event on the bus. Had the next tap been accepted, the count
    // would rise to 6.
    EXPECT_EQ(w.trace.size(), 3u);
    // A second tap inside the gate's 0.25 s is refused whole.
    w.Tap(kCentre);
    EXPECT_EQ(w.trace.size(), 3u);
    EXPECT_FALSE(button.HasPendingAction());
}

// With a scale of 0.5, a delay measured in scaled time would take a full second of real time. The
// popup has to open about 0.5 s after the second click, which shows both that the delay ignores
// the scale and that the second click replaced the first one's wait.
TEST(QuarnButtonTest, ADelayCountsUnscaledTimeAndOnlyTheLatestClickActs) {
    ButtonWorld w;
    QuarnButton& button = MakeButton(w, ButtonActionType::OpenPopup);
    button.m_delayActionBy = 0.5f;
    button.m_allowMultitouch = true;  // the second click is not held back by the first
    w.Engine().GetTime().SetTimeScale(0.5f);
    w.trace.clear();
    w.Tap(kCentre);
    const double first = w.Now();
    EXPECT_TRUE(button.HasPendingAction());
    // Shorter than the 0.5 s delay, so the first click's action is still waiting when the second
    // click arrives.
    w.RunFor(0.3);
    w.Tap(kCentre);
    const double second = w.Now();
    std::vector<double> opened;
    for (int frame = 0; frame < 90; ++frame) {
        // Trace entries carry no time, so the trace is scanned after each frame and new popup
        // entries get that frame's time.
        const std::size_t before = w.trace.size();
        w.Frame();
        for (std::size_t i = before; i < w.trace.size(); ++i) {
            if (w.trace[i] == "bus OpenPopup YesNoPopup") opened.push_back(w.Now());
        }
    }
    ASSERT_EQ(opened.size(), 1u);
    // The first click's own deadline must pass without effect. With the clicks about 0.3 s apart,
    // the one opening falls about 0.8 s after the first.
    EXPECT_GT(opened[0], first + 0.5);
    // Half a second of real time after the second click, whatever the time scale.
    EXPECT_NEAR(opened[0] - second, 0.5, 0.05);
    EXPECT_FALSE(button.HasPendingAction());
    // The delay holds back the action alone. Both clicks played their sound, although one popup
    // opened.
    EXPECT_EQ(std::count(w.trace.begin(), w.trace.end(), "bus PlayOneShotSound DefaultButtonPress"), 2);
}

// At a scale of 0.05, under the 0.1 limit, the action must already be in the trace when Release
// returns, although m_delayActionBy asks for half a second.
TEST(QuarnButtonTest, BelowTimeScaleATenthTheDelayIsSkipped) {
    ButtonWorld w;
    QuarnButton& button = MakeButton(w, ButtonActionType::OpenPopup);
    button.m_delayActionBy = 0.5f;
    w.Engine().GetTime().SetTimeScale(0.05f);
    w.MoveTo(kCentre);
    w.Press();
    // Cleared between press and release, so what follows can come from the release alone.
    w.trace.clear();
    w.Release();  // the click
    EXPECT_THAT(w.trace, ElementsAre("bus PlayOneShotSound DefaultButtonPress", "bus HapticFeedback ImpactLight",
                                     "bus OpenPopup YesNoPopup"));
    EXPECT_FALSE(button.HasPendingAction());
}

// The side is chosen when the delayed action runs, not when the click happens. The sound and
// haptic belong to the click and are not repeated for the disabled side.
TEST(QuarnButtonTest, AButtonGreyedDuringItsDelayRunsItsDisabledAction) {
    ButtonWorld w;
    QuarnButton& button = MakeButton(w, ButtonActionType::OpenPopup);
    button.m_delayActionBy = 0.2f;
    w.Tap(kCentre);
    w.trace.clear();
    button.SetInteractable(false);
    // Longer than the 0.2 s delay, so the pending action has had time to run.
    w.RunFor(0.3);
    EXPECT_THAT(w.trace, ElementsAre("bus OpenPopup SettingsPopup"));
}

// A list item that records its toggles and reports its selection.
class Item : public kiln::Component, public IItemEventListener {
public:
    // Must be set before the first toggle, since both toggles write through it without a null
    // check.
    Trace* trace = nullptr;
    bool selected = false;
    void ToggleExpanded() override { trace->push_back("item expanded"); }
    void ToggleSelected() override {
        // Flipped before the entry is recorded, so IsSelected already gives the new state when the
        // screen is told afterwards.
        selected = !selected;
        trace->push_back("item selected");
    }
    // A fixed index that shows up again in the expected "screen Select 4" and "screen Deselect 4".
    int Index() const override { return 4; }
    bool IsSelected() const override { return selected; }
};

// The button sits under the item and the item under the screen. The first tap turns selected from
// false to true and must reach the screen as Select, the second turns it back and must arrive as
// Deselect.
TEST(QuarnButtonTest, ToggleSelectedTellsTheItemThenTheScreen) {
    ButtonWorld w;
    widgettest::RecordingScreen& screen = w.MakeScreen();
    kiln::GameObject& itemObject = w.Engine().CreateGameObject("item", &screen.GetGameObject());
    kiln::EnsureRectTransform(itemObject).Stretch();
    itemObject.AddComponent<Item>().trace = &w.trace;
    itemObject.AddComponent<ItemEventCollector>();
    QuarnButton& button = MakeButton(w, ButtonActionType::None, &itemObject);
    button.m_hapticFeedback = HapticFeedbackType::None;
    button.SetAction(ButtonActionType::ToggleSelected, ScreenNames::None, PopupNames::None, {});
    // Both must have been found among the button's parents, otherwise the item or screen entries
    // expected below could not appear.
    ASSERT_TRUE(button.HasItem());
    ASSERT_TRUE(button.HasScreen());
    w.trace.clear();
    w.Tap(kCentre);
    w.RunFor(0.3);
    w.Tap(kCentre);
    EXPECT_THAT(w.trace, ElementsAre("bus PlayOneShotSound DefaultButtonPress", "item selected", "screen Select 4",
                                     "bus PlayOneShotSound DefaultButtonPress", "item selected", "screen Deselect 4"));
}

// The router is global and can outlive the button, so a subscription left behind would go on
// calling a handler that refers to the local counter.
TEST(QuarnButtonTest, SubscriptionsEndWhenTheButtonIsDisabled) {
    ButtonWorld w;
    QuarnButton& button = MakeButton(w, ButtonActionType::None);
    int heard = 0;
    button.SubscribeToEvent(EventRouter::Handler0([&heard] { ++heard; }), EventValue(QuarnUIEventCode::FindUITag));
    button.SubscribeToEvent(EventRouter::HandlerString2([](const std::string&, const EventParameter&) {}), "");
    EXPECT_EQ(button.SubscriptionCount(), 1u);
    EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag);
    button.SetEnabled(false);
    EXPECT_EQ(button.SubscriptionCount(), 0u);
    EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag);
    // The first routed event raised the count to 1. The second came after the button was disabled
    // and must not be heard.
    EXPECT_EQ(heard, 1);
}

// A currency whose inline-sprite index the store would give.
enum class Coin { Soft, Hard };
// Soft gives 0 and Hard gives 1, the numbers expected in the sprite tags below. It stands beside
// Coin, so argument-dependent lookup can find it from a template that is handed a Coin.
int SpriteAtlasIconIndex(Coin coin) { return coin == Coin::Soft ? 0 : 1; }

// Shares no base class with store items: SetupPurchase has to accept it for its Price and
// IsPriceHardCurrency members alone.
struct Item2 {
    float price;
    bool hard;
    float Price() const { return price; }
    bool IsPriceHardCurrency() const { return hard; }
};

TEST(QuarnButtonTest, PricesOnTheLabel) {
    ButtonWorld w;
    widgettest::WidgetServicesScope services;
    // Texts other than GENERAL_OK come back as a placeholder followed by their own key, so the
    // label shows both the number put in and the key that was looked up: 5000 becomes "5,000
    // CC_PURCHASE_AMOUNT".
    services.Texts([](std::string_view key) { return key == "GENERAL_OK" ? std::string("Buy") : "{0} " + std::string(key); });
    QuarnButton& button = MakeButton(w, ButtonActionType::None);
    kiln::GameObject& labelObject = w.Engine().CreateGameObject("label", &button.GetGameObject());
    labelObject.AddComponent<QuarnText>();
    ButtonLabel& label = button.Label();
    ASSERT_TRUE(label.HasText());
    button.SetupPurchase(1234, true);
    EXPECT_EQ(label.GetText(), "<sprite=1>1,234");
    button.SetupPurchase(Item2{2.5f, false});  // halves to even
    EXPECT_EQ(label.GetText(), "<sprite=0>2");
    // A list price starts with four spaces and adds four more after each entry, so an empty list
    // still leaves four.
    button.SetupMultiCurrencyPrice(std::vector<std::pair<Coin, int>>{});
    EXPECT_EQ(label.GetText(), "    ");
    button.SetupCCPrice(5000);
    EXPECT_EQ(label.GetText(), "5,000 CC_PURCHASE_AMOUNT");
    // From here on the localised text stands before each price with one space after it. For the
    // empty list that makes "Buy" and five spaces: one as separator, four from the list.
    label.SetLocalisationKey(LocalisationKeys::GENERAL_OK);
    button.SetupMultiCurrencyPrice(std::vector<std::pair<Coin, int>>{});
    EXPECT_EQ(label.GetText(), "Buy     ");
    // Entries keep the order of the list, so Hard comes first here although its sprite index is
    // the higher one.
    button.SetupMultiCurrencyPrice(std::vector<std::pair<Coin, int>>{{Coin::Hard, 1500}, {Coin::Soft, 20}});
    EXPECT_EQ(label.GetText(), "Buy     <sprite=1>1,500    <sprite=0>20    ");
    button.SetupPurchase(250, false);
    EXPECT_EQ(label.GetText(), "Buy <sprite=0>250");
}

// The button and its catcher must switch in opposite directions, so exactly one of interactable
// button and active catcher holds in either state.
TEST(QuarnButtonTest, GreyedButtonsKeepAClickCatcher) {
    ButtonWorld w;
    QuarnButton& button = MakeButton(w, ButtonActionType::None);
    kiln::GameObject& catcher = w.Engine().CreateGameObject("catcher", &w.Canvas());
    ClickableDisabledButton& greyed = w.Canvas().AddComponent<ClickableDisabledButton>();
    greyed.m_realButton = &button;
    greyed.m_invisibleButton = &catcher;
    greyed.SetGreyedOutState(true);
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_TRUE(catcher.IsActiveSelf());
    greyed.SetGreyedOutState(false);
    EXPECT_TRUE(button.IsInteractable());
    EXPECT_FALSE(catcher.IsActiveSelf());
    QuarnButtonGroup group;
    group.m_buttons = {&button};
    // The button was interactable again just before this, so the change seen below comes from the
    // group.
    group.SetInteractable(false);
    EXPECT_FALSE(button.GetInteractable());
}

}  // namespace
}  // namespace pitlune
