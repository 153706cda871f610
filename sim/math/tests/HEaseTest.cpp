/*
 * Pins the easing curves with exact float comparisons rather than tolerances. The first test walks
 * a table of inputs whose results are exact binary fractions; the second rebuilds the formulas
 * through HMathf::Pow, so a curve that takes another arithmetic route can show up in the last bit.
 */
#include "sim/math/HEase.h"

#include "sim/math/HMathf.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

namespace KilnEngineNetStandard {
namespace {

using mathtest::SameFloat;

TEST(HEaseExtensions, EveryKind) {
    struct Case { HEase kind; float t; float out; };
    // Kinds outside the enum, here 6 and -1, give t back unchanged and unclamped.
    const Case cases[] = {
        {HEase::InCubic, 0.5f, 0.125f},     {HEase::InCubic, 2.0f, 8.0f},  // not clamped
        {HEase::InCubic, -1.0f, -1.0f},
        {HEase::OutCubic, 0.0f, 0.0f},      {HEase::OutCubic, 0.5f, 0.875f}, {HEase::OutCubic, 1.0f, 1.0f},
        {HEase::InOutCubic, 0.25f, 0.0625f},  // first branch: ((t * 4) * t) * t
        {HEase::InOutCubic, 0.5f, 0.5f},      // t = 0.5 takes the second branch
        {HEase::InOutCubic, 0.75f, 0.9375f},  {HEase::InOutCubic, 1.0f, 1.0f},
        {HEase::OutQuart, 0.5f, 0.9375f},   {HEase::OutQuart, 2.0f, 0.0f},
        {HEase::OutQuint, 0.5f, 0.96875f},  {HEase::OutQuint, 1.0f, 1.0f},
        {HEase::OutExpo, 0.0f, 0.0f},       {HEase::OutExpo, 1.0f, 1.0f},  // exactly 1, not 1 - 2^-10
        {HEase::OutExpo, 0.5f, 0.96875f},
        {static_cast<HEase>(6), 0.3f, 0.3f}, {static_cast<HEase>(-1), 1.7f, 1.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " t " << c.t);
        EXPECT_TRUE(SameFloat(c.out, HEaseExtensions::Get(c.kind, c.t)));
    }
}

TEST(HEaseExtensions, CurvesUseThePowerFunction) {
    // At 0.37 the power is not exact, so writing the cube as plain multiplications could round
    // differently.
    const float t = 0.37f;
    const float one = 1.0f;
    EXPECT_TRUE(SameFloat(one - HMathf::Pow(one - t, 3.0f), HEaseExtensions::Get(HEase::OutCubic, t)));
    EXPECT_TRUE(SameFloat(one - HMathf::Pow(2.0f, t * -10.0f), HEaseExtensions::Get(HEase::OutExpo, t)));
    // 0.81 is past 0.5 and takes the second branch, which at 0.75 gives (2 - 1.5)^3 * -0.5 + 1 =
    // 0.9375.
    const float u = 0.81f;
    EXPECT_TRUE(SameFloat(HMathf::Pow(2.0f - (u + u), 3.0f) * -0.5f + 1.0f,
                          HEaseExtensions::Get(HEase::InOutCubic, u)));
    EXPECT_EQ(sizeof(HEase), 4u);
}

}  // namespace
}  // namespace KilnEngineNetStandard
