#include "ui/core/GestureController.h"
#include "ui/core/tests/UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace pitlune {
namespace {

using uitest::RunUntilTime;

struct Press {
    double at;
    float delay;
    bool multitouch;
    bool accepted;
};

// Runs one world through its presses in time order.
void ExpectPresses(const std::vector<Press>& presses) {
    uitest::World world;
    for (const Press& press : presses) {
        RunUntilTime(world, press.at);
        EXPECT_EQ(GestureController::CanPressButton(press.delay, press.multitouch), press.accepted)
            << "at " << press.at;
    }
}

TEST(GestureControllerTest, PressSpacingEdges) {
    // No press in the first 0.25 s unless it allows multitouch; that one still pushes the next back.
    ExpectPresses({{0.1, 0, false, false}, {0.2, 0, true, true}, {0.4, 0, false, false}, {0.46, 0, false, true}});
    // Two presses 0.2 s apart: the second is refused; as multitouch it is taken, and the next
    // waits 0.25 s after it.
    ExpectPresses({{1.0, 0, false, true},
                   {1.2, 0, false, false},
                   {1.2, 0, true, true},
                   {1.44, 0, false, false},
                   {1.46, 0, false, true}});
    // A delay of 1.0 taken at 10.0 holds every press back until 11.25.
    ExpectPresses({{10.0, 1.0f, false, true}, {11.2, 0, false, false}, {11.26, 0, false, true}});
}

TEST(GestureControllerTest, LoadingGateAndGrace) {
    uitest::World world;
    RunUntilTime(world, 1.0);
    GestureController::SetWaitingForScreens(true);
    EXPECT_FALSE(GestureController::CanPressButton(0, false));
    EXPECT_FALSE(GestureController::CanPressButton(0, true));
    RunUntilTime(world, 2.0);
    GestureController::SetWaitingForScreens(false);
    RunUntilTime(world, 2.03);
    EXPECT_FALSE(GestureController::CanPressButton(0, true));
    RunUntilTime(world, 2.07);
    EXPECT_TRUE(GestureController::CanPressButton(0, false));
    // Clearing a flag that is already clear arms no new grace.
    RunUntilTime(world, 3.0);
    GestureController::SetWaitingForScreens(false);
    EXPECT_TRUE(GestureController::CanPressButton(0, false));

    GestureController::EnableInput(false);
    RunUntilTime(world, 4.0);
    EXPECT_FALSE(GestureController::CanPressButton(0, true));
    GestureController::EnableDrag(false);
    EXPECT_FALSE(GestureController::CanDrag());
}

TEST(GestureControllerTest, EachEngineStartsWithAFreshGate) {
    {
        uitest::World first;
        RunUntilTime(first, 0.5);
        GestureController::SetWaitingForScreens(true);
        GestureController::EnableInput(false);
    }
    uitest::World second;
    EXPECT_FALSE(GestureController::WaitingForScreens());
    EXPECT_TRUE(GestureController::InputEnabled());
    RunUntilTime(second, 0.3);
    EXPECT_TRUE(GestureController::CanPressButton(0, false));
}

}  // namespace
}  // namespace pitlune
