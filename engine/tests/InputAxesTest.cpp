#include "base/Exceptions.h"
#include "engine/Input.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(InputAxes, PointerAxesFollowTheMouseOrTheFirstTouchSinceLastFrame) {
    testing::TestWorld world;
    Input& input = world.GetEngine().GetInput();
    input.SetMousePosition({100, 100});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);  // nothing seen before
    world.RunFrame();
    input.SetMousePosition({130, 80});
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);
    world.RunFrame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);  // still since the frame ended

    // A touch coming down reads as no movement (not as a jump from the mouse); its moves then count.
    input.SetTouches({Touch{1, {500, 500}, {}, TouchPhase::Began}});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    world.RunFrame();
    input.SetTouches({Touch{1, {520, 490}, {20, -10}, TouchPhase::Moved}});
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
    input.SetAxisSensitivity("Mouse X", 1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 20.0f);
}

TEST(InputAxes, WheelReadsForOneFrameAndUnknownAxesFail) {
    testing::TestWorld world;
    Input& input = world.GetEngine().GetInput();
    input.SetMouseScrollDelta({0, 2});
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
    world.RunFrame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_THROW(input.GetAxis("Horizontal"), base::ArgumentException);
    EXPECT_THROW(input.SetAxisSensitivity("mouse x", 1.0f), base::ArgumentException);

    EXPECT_EQ(input.GetAcceleration(), (Vector3{}));
    input.SetAcceleration({0.0f, -1.0f, 0.0f});
    world.RunFrame();
    EXPECT_EQ(input.GetAcceleration(), (Vector3{0.0f, -1.0f, 0.0f}));  // a sensor reading stays until the next
}

}  // namespace
}  // namespace kiln
