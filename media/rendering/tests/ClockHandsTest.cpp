// Clock hand angles from the local time, and the second hand's whole-degree creep.

#include "media/rendering/ClockHands.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(ClockHandsTest, AnglesFromTheTimeAndTheSecondHandsCreep) {
    struct Row {
        int h, m, s;
        float hour, minute, second;
    };
    for (const Row& row : {Row{15, 42, 30, 111, 255, 180}, Row{0, 0, 0, 0, 0, 0}, Row{12, 59, 59, 29.5f, 359.9f, 354}}) {
        const ClockHands hands = ClockHands::At(row.h, row.m, row.s);
        EXPECT_FLOAT_EQ(hands.hourAngle, row.hour);
        EXPECT_NEAR(hands.minuteAngle, row.minute, 1e-3f);
        EXPECT_FLOAT_EQ(hands.secondAngle, row.second);
    }
    ClockHands hands = ClockHands::At(15, 42, 30);
    for (int frame = 0; frame < 49; ++frame) hands.Frame();
    EXPECT_FLOAT_EQ(hands.SecondHandRotation(), -180.0f);  // 0.98 degrees on: still 180
    hands.Frame();
    hands.Frame();
    EXPECT_FLOAT_EQ(hands.SecondHandRotation(), -181.0f);
}

}  // namespace
}  // namespace pitlune
