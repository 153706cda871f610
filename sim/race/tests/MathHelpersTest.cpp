/*
 * Pins the numeric results of the MathHelpers functions: plane conversion, line intersection,
 * packing floats into bytes and shorts, and wrapping of indices and angles. The tests share only
 * the two constants, so they can run in any order. EXPECT_EQ on floats asks for the exact value,
 * so an algebraically equal rewrite of a formula can fail here; EXPECT_NEAR marks results where a
 * small rounding difference is accepted.
 */
#include "sim/race/MathHelpers.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using QZSimulation::Helpers::MathHelpers;

// The float nearest to pi, slightly above the true value; kTwoPi is exactly twice it, so half of
// the range kTwoPi is kPi without rounding.
constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;

TEST(MathHelpersTest, PlaneConversionsAndCrossSign) {
    const HVector3 v3 = MathHelpers::Vector2dTo3d(HVector2(1.0f, 2.0f));
    EXPECT_EQ(v3, HVector3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(MathHelpers::Vector3dTo2d(HVector3(1.0f, 5.0f, 2.0f)), HVector2(1.0f, 2.0f));
    // a.y * b.x - a.x * b.y: the opposite of the usual sign.
    EXPECT_EQ(MathHelpers::Cross2d(HVector2(1.0f, 0.0f), HVector2(0.0f, 1.0f)), -1.0f);
    EXPECT_EQ(MathHelpers::Perp2d(HVector2(1.0f, 2.0f)), HVector2(2.0f, -1.0f));
}

TEST(MathHelpersTest, IntersectLinesAndRadius) {
    float tA = -1.0f, tB = -1.0f;
    EXPECT_TRUE(MathHelpers::IntersectLines(HVector3(0, 0, 0), HVector3(1, 0, 0), HVector3(0.5f, -1, 0),
                                            HVector3(0.5f, 1, 0), tA, tB));
    EXPECT_EQ(tA, 0.5f);
    EXPECT_EQ(tB, 0.5f);
    // The lines are parallel. tA and tB still hold 0.5 from the call above, so the zeros below
    // prove that a failed call writes its outputs too.
    EXPECT_FALSE(MathHelpers::IntersectLines(HVector3(0, 0, 0), HVector3(1, 0, 0), HVector3(0, 1, 0),
                                             HVector3(1, 1, 0), tA, tB));
    EXPECT_EQ(tA, 0.0f);
    EXPECT_EQ(tB, 0.0f);

    // Collinear or repeated points have no circle through them, and the radius is then 0.
    EXPECT_EQ(MathHelpers::RadiusOf3Points(HVector2(0, 0), HVector2(1, 1), HVector2(2, 2)), 0.0f);
    EXPECT_EQ(MathHelpers::RadiusOf3Points(HVector2(0, 0), HVector2(0, 0), HVector2(2, 2)), 0.0f);
    // In a right triangle the radius is half the hypotenuse: sqrt(2) / 2.
    EXPECT_NEAR(MathHelpers::RadiusOf3Points(HVector2(0, 0), HVector2(1, 0), HVector2(0, 1)), 0.70710677f, 1e-6f);
}

TEST(MathHelpersTest, QuantisationEndsAndMiddle) {
    struct Case {
        float value, range;
        uint8_t byte;
    };
    // The range is centred on zero, so values run from -range / 2 to range / 2. Zero lands on 0.5
    // * 255 = 127.5, and the fraction is dropped.
    for (const Case& c : {Case{kPi, kTwoPi, 255}, Case{-kPi, kTwoPi, 0}, Case{0.0f, kTwoPi, 127}}) {
        EXPECT_EQ(MathHelpers::RemapToByte(c.value, c.range), c.byte) << c.value;
    }
    EXPECT_NEAR(MathHelpers::RemapToFloat(uint8_t{255}, kTwoPi), kPi, 1e-6f);
    EXPECT_EQ(MathHelpers::RemapToUShort(1000.0f, 2000.0f), 65535);
    EXPECT_EQ(MathHelpers::RemapToUShort(0.0f, 2000.0f), 32767);
    EXPECT_NEAR(MathHelpers::RemapToFloat(uint16_t{0}, 2000.0f), -1000.0f, 1e-3f);
    // Every byte decodes and re-encodes to itself.
    for (int b = 0; b < 256; ++b) {
        const float decoded = MathHelpers::RemapToFloat(static_cast<uint8_t>(b), 100.0f);
        EXPECT_NEAR(MathHelpers::RemapToByte(decoded, 100.0f), b, 1) << b;
    }
    // Out-of-contract inputs keep a defined result.
    EXPECT_EQ(MathHelpers::RemapToByte(std::nanf(""), 1.0f), 0);
}

TEST(MathHelpersTest, NormalisedShortRoundsUp) {
    // 0.00001 * 65535 is about 0.66, so a tiny positive input still differs from zero.
    EXPECT_EQ(MathHelpers::NormalisedFloatToUShort(0.00001f), 1);
    EXPECT_EQ(MathHelpers::NormalisedFloatToUShort(0.0f), 0);
    EXPECT_EQ(MathHelpers::NormalisedFloatToUShort(-3.0f), 0);
    EXPECT_EQ(MathHelpers::NormalisedFloatToUShort(7.0f), 65535);
    EXPECT_EQ(MathHelpers::ToNormalisedFloat(65535), 1.0f);
}

TEST(MathHelpersTest, Wrap) {
    EXPECT_EQ(MathHelpers::Wrap(-1, 5), 4);
    EXPECT_EQ(MathHelpers::Wrap(-10, 5), 0);
    EXPECT_EQ(MathHelpers::Wrap(7, 5), 2);
    // The lowest int32_t divided by -1 overflows, so a bare % would be undefined behaviour here.
    EXPECT_EQ(MathHelpers::Wrap(std::numeric_limits<int32_t>::min(), -1), 0);
    EXPECT_THROW(MathHelpers::Wrap(3, 0), base::DivideByZeroException);
    EXPECT_EQ(MathHelpers::Wrap(-0.5f, 4.0f), 3.5f);
    EXPECT_EQ(MathHelpers::Wrap(9.0f, 4.0f), 1.0f);
    // A sum that rounds up to max gives 0.
    EXPECT_EQ(MathHelpers::Wrap(-1e-9f, 4.0f), 0.0f);
}

TEST(MathHelpersTest, WrapYawStepsByWholeTurns) {
    EXPECT_EQ(MathHelpers::WrapYaw(7.0f), 7.0f - kTwoPi);
    EXPECT_EQ(MathHelpers::WrapYaw(-4.0f), -4.0f + kTwoPi);
    EXPECT_EQ(MathHelpers::WrapYaw(kPi), kPi);
    EXPECT_EQ(MathHelpers::WrapYaw(-kPi), -kPi);
    EXPECT_TRUE(std::isnan(MathHelpers::WrapYaw(std::nanf(""))));

    // Several turns: the result of the step-by-step loop, float rounding and all.
    float expected = 1000.0f;
    while (expected > kPi) expected = expected - kTwoPi;
    // Comparing bits rejects a shortcut such as fmod, because each of the loop's 159 subtractions
    // may round.
    EXPECT_EQ(std::bit_cast<uint32_t>(MathHelpers::WrapYaw(1000.0f)), std::bit_cast<uint32_t>(expected));
}

TEST(MathHelpersTest, WrapYawEndsForHugeAndInfiniteAngles) {
    // Near 3.0e8 neighbouring floats are 32 apart, so subtracting one turn changes nothing and a
    // plain loop would never end.
    for (float yaw : {1e30f, -1e30f, 3.0e8f, std::numeric_limits<float>::max()}) {
        const float wrapped = MathHelpers::WrapYaw(yaw);
        EXPECT_LE(wrapped, kPi) << yaw;
        EXPECT_GE(wrapped, -kPi) << yaw;
    }
    EXPECT_TRUE(std::isnan(MathHelpers::WrapYaw(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(MathHelpers::WrapYaw(-std::numeric_limits<float>::infinity())));
}

TEST(MathHelpersTest, PercentageChange) {
    // A zero starting value gives 0 instead of dividing by it.
    EXPECT_EQ(MathHelpers::PercentageChange(0.0f, 5.0f), 0.0f);
    EXPECT_EQ(MathHelpers::PercentageChange(2.0f, 3.0f), 50.0f);
}

}  // namespace
