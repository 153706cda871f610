/*
 * Drives the screen manager through a test world and checks which screen is current, which source
 * each screen records, how root canvases are sorted and when the transition hooks run. The fixture
 * holds one world and one kit built on it. A test registers its screens and popups with the kit,
 * starts the manager, then navigates through the manager's static calls. A request finishes over
 * later frames, so the tests let loading run out before they look at the result. The last test
 * builds its own world and kit for each frame rate, so neither run sees the other's trace.
 */
#include "ui/core/tests/UITemplateKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using uitest::TemplateSpec;
using uitest::UITemplateKit;

class ScreenNavigationTest : public ::testing::Test {
protected:
    QuarnScreenBase* Screen(ScreenNames name) { return m_kit.Manager().GetScreen(name); }
    // The request by itself leaves loading still to be done, so the helper runs it out and then
    // adds two frames. Checks placed right after a call therefore see the settled screen.
    void GoTo(ScreenNames name) {
        QuarnScreenManager::GoToScreen(name);
        m_kit.RunUntilLoaded();
        m_world.RunFrames(2);
    }

    uitest::World m_world;
    // Declared after the world it is built from: members are made in this order and destroyed in
    // reverse, so the kit is gone before the world is.
    UITemplateKit m_kit{m_world};
};

// A scene-placed screen S opens before its first frame; S -> A -> B forward, then the back key
// twice: B goes back to A (A keeps S as its source object) and A goes back to S.
TEST_F(ScreenNavigationTest, ForwardFromAScenePlacedScreenAndBackWithTheBackKey) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    m_kit.AddScreen(ScreenNames::StoreScreen);
    QuarnScreenManager& manager = m_kit.StartManager();
    uitest::KitScreen& placed = m_kit.PlaceScreen("Placed");
    m_world.RunFrame();
    EXPECT_TRUE(placed.IsOpen());
    EXPECT_EQ(manager.CurrentScreen(), &placed);
    // ElementsAre compares the whole trace in order, so a hook that ran twice or came early fails
    // here as well as a missing one.
    EXPECT_THAT(m_kit.GetTrace().Names(), ElementsAre("Placed:Refresh", "Placed:WillIn", "Placed:HasIn"));

    GoTo(ScreenNames::HomeScreen);
    QuarnScreenBase* home = Screen(ScreenNames::HomeScreen);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(manager.CurrentScreen(), home);
    EXPECT_FALSE(placed.IsOpen());
    EXPECT_EQ(home->RecordedSource(), ScreenNames::None);
    // The recorded name is None, so only this object pointer tells the second back step which
    // screen to return to.
    EXPECT_EQ(home->SourceObj(), &placed);

    GoTo(ScreenNames::StoreScreen);
    QuarnScreenBase* store = Screen(ScreenNames::StoreScreen);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(manager.CurrentScreen(), store);
    EXPECT_EQ(store->RecordedSource(), ScreenNames::HomeScreen);
    EXPECT_EQ(manager.PreviousScreen(), home);

    m_kit.PressBack();
    EXPECT_EQ(manager.CurrentScreen(), home);
    EXPECT_TRUE(home->IsOpen());
    EXPECT_FALSE(store->IsOpen());
    // Going back leaves the source recorded on A alone.
    EXPECT_EQ(home->RecordedSource(), ScreenNames::None);
    EXPECT_EQ(home->SourceObj(), &placed);

    // The second press comes 0.3 s of unscaled time after the first, which keeps the two back
    // steps apart.
    uitest::RunUntilTime(m_world, m_world.GetEngine().GetTime().GetUnscaledTimeAsDouble() + 0.3, 1.0 / 30.0);
    m_kit.PressBack();
    EXPECT_EQ(manager.CurrentScreen(), &placed);
    EXPECT_TRUE(placed.IsOpen());
    EXPECT_FALSE(home->IsOpen());
}

TEST_F(ScreenNavigationTest, GoingToTheCurrentScreenDoesNothingAndNoneIsRefused) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    QuarnScreenManager& manager = m_kit.StartManager();
    GoTo(ScreenNames::HomeScreen);
    // A count is enough here: if the repeated request ran even one traced hook again, the list
    // would grow.
    const std::size_t traced = m_kit.GetTrace().entries.size();
    GoTo(ScreenNames::HomeScreen);
    EXPECT_EQ(m_kit.GetTrace().entries.size(), traced);
    QuarnScreenManager::GoToScreen(ScreenNames::None);
    // The refusal has to be the newest warning and match this text in full; the check below shows
    // that the current screen stays as it was.
    EXPECT_EQ(uitest::Messages(m_world, kiln::LogType::Warning).back(),
              "[QuarnScreenManager] - Ignoring goto screen request None!");
    EXPECT_EQ(manager.CurrentScreen(), Screen(ScreenNames::HomeScreen));
}

// Two screens whose root canvases all sort at 10 collide: the new one moves to 11, and the
// next collision moves the other one forward.
TEST_F(ScreenNavigationTest, CollisionAtOrderTen) {
    TemplateSpec at10;
    at10.sortingOrders = {10};
    m_kit.AddScreen(ScreenNames::HomeScreen, at10);
    m_kit.AddScreen(ScreenNames::StoreScreen, at10);
    m_kit.StartManager();
    GoTo(ScreenNames::HomeScreen);
    GoTo(ScreenNames::StoreScreen);
    QuarnScreenBase* home = Screen(ScreenNames::HomeScreen);
    QuarnScreenBase* store = Screen(ScreenNames::StoreScreen);
    EXPECT_EQ(store->GetLowestSortingOrder(), 11);
    EXPECT_EQ(home->GetLowestSortingOrder(), 10);
    // Both sides carry the flag, although only the store screen was moved from 10 to 11.
    EXPECT_TRUE(store->HasCollided() && home->HasCollided());
}

struct PopupCase {
    const char* what;
    std::vector<int> screenOrders;  // empty: nothing covers the screen centre
    std::vector<int> popupOrders;
    // One order for each root canvas of the popup, in the order in which RootCanvases lists them.
    std::vector<int> expected;
};

// The test framework makes a new fixture object for each case, so each one starts with a fresh
// world and manager.
class PopupSortingTest : public ScreenNavigationTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupSortingTest, PopupsSortOverWhatCoversTheCentre) {
    const PopupCase& c = GetParam();
    TemplateSpec screen;
    screen.sortingOrders = c.screenOrders;
    m_kit.AddScreen(ScreenNames::HomeScreen, screen);
    TemplateSpec popup;
    popup.sortingOrders = c.popupOrders;
    m_kit.AddPopup(PopupNames::YesNoPopup, popup);
    QuarnScreenManager& manager = m_kit.StartManager();
    // With no orders the screen is registered but never opened, which leaves the centre uncovered.
    if (!c.screenOrders.empty()) GoTo(ScreenNames::HomeScreen);
    QuarnScreenManager::OpenPopup(PopupNames::YesNoPopup, std::make_shared<QuarnPopupData>("Title", "Body"));
    EXPECT_TRUE(manager.IsPopupOpen(PopupNames::YesNoPopup));  // queued counts as open
    m_kit.RunUntilLoaded();
    QuarnScreenBase* opened = manager.GetPopup(PopupNames::YesNoPopup);
    ASSERT_NE(opened, nullptr);
    std::vector<int> orders;
    for (const auto& canvas : opened->RootCanvases()) orders.push_back(canvas->GetSortingOrder());
    EXPECT_EQ(orders, c.expected);
    EXPECT_TRUE(opened->IsPopup());
    EXPECT_EQ(opened->PopupName(), PopupNames::YesNoPopup);
}

// With no screen open, 5 and 7 become 100 and 102: the lowest canvas lands on 100 and the gap of 2
// is kept. Over canvases at 20 and 150, the popup's 0 becomes 151, one above the highest. An order
// of 300 is already above 150 and stays. Tests are named by index because the descriptions contain
// spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Orders, PopupSortingTest,
                         ::testing::Values(PopupCase{"nothing at the centre", {}, {5, 7}, {100, 102}},
                                           PopupCase{"over a screen at 150", {20, 150}, {0}, {151}},
                                           PopupCase{"own default 300", {150}, {300}, {300}}),
                         [](const auto& info) { return std::to_string(info.index); });

// The transition hooks of an animated screen run at the same points at 30 and at 60 frames a
// second: in when the half-second clip has finished and the element has settled twice 0.1 s
// apart, out likewise.
TEST(ScreenTransitionTrace, SameTraceAt30And60Fps) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        uitest::World world;
        UITemplateKit kit(world);
        TemplateSpec animated;
        animated.animated = true;
        kit.AddScreen(ScreenNames::HomeScreen, animated);
        kit.AddScreen(ScreenNames::StoreScreen, animated);
        QuarnScreenManager& manager = kit.StartManager();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        // Two seconds are 60 frames at 30 a second and 120 at 60. That outlasts one transition of
        // about 0.6 s, so the home screen is fully in before the next request.
        world.RunFrames(static_cast<int>(fps * 2), fps);
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        world.RunFrames(static_cast<int>(fps * 2), fps);
        const uitest::Trace& trace = kit.GetTrace();
        // The store screen refreshes and starts its way in before the home screen has finished its
        // way out, so the two transitions interleave in the trace.
        EXPECT_THAT(trace.Names(),
                    ElementsAre("HomeScreen:Refresh", "HomeScreen:WillIn", "HomeScreen:HasIn", "HomeScreen:WillOut",
                                "StoreScreen:Refresh", "StoreScreen:WillIn", "HomeScreen:HasOut",
                                "StoreScreen:HasIn"));
        const double frame = 1.0 / fps;
        const double inTook = trace.TimeOf("HomeScreen:HasIn") - trace.TimeOf("HomeScreen:WillIn");
        // The 0.5 s clip plus 0.1 s between the two settled readings gives the lower bound of 0.6
        // s, less a little for rounding. Three frames of slack put the upper bound at 0.7 s for 30
        // frames a second and 0.65 s for 60.
        EXPECT_GE(inTook, 0.6 - 1e-6);
        EXPECT_LE(inTook, 0.6 + 3 * frame);
        const double outTook = trace.TimeOf("HomeScreen:HasOut") - trace.TimeOf("HomeScreen:WillOut");
        EXPECT_GE(outTook, 0.6 - 1e-6);
        EXPECT_LE(outTook, 0.6 + 3 * frame);
        EXPECT_TRUE(manager.CurrentScreen()->AnimManager()->IsAsleep());
    }
}

}  // namespace
}  // namespace pitlune
