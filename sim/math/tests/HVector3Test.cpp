/*
 * Fixes the behaviour of HVector3: normalising, products, selection, unsigned angles, equality and
 * hashing, named directions, indexing and text. Much of it mirrors HVector2, but two rules differ:
 * the instance forms of normalising have no zero test, and angles carry no sign. SameVector is
 * used where a NaN result is expected, since EXPECT_EQ would fail on it.
 */
#include "sim/math/HVector3.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KilnEngineNetStandard {
namespace {

using mathtest::SameFloat;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

::testing::AssertionResult SameVector(HVector3 expected, HVector3 actual) {
    // Unlike operator==, this accepts NaN against NaN, which the zero-length checks below depend
    // on.
    if (SameFloat(expected.x, actual.x) && SameFloat(expected.y, actual.y) && SameFloat(expected.z, actual.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected.ToString() << ", got " << actual.ToString();
}

TEST(HVector3Normalize, NoZeroTest) {
    HVector3 zero(0.0f, 0.0f, 0.0f);
    // Here the instance forms turn a zero vector into NaN, whereas HVector2 leaves it as it is.
    // Callers that may hold a zero vector have to test for it first.
    EXPECT_TRUE(SameVector(HVector3(kNaN), zero.Normalized()));
    zero.Normalize();
    EXPECT_TRUE(SameVector(HVector3(kNaN), zero));
    EXPECT_TRUE(SameVector(HVector3(kNaN), HVector3::Normalize(HVector3::Zero)));

    // 4 + 9 + 36 = 49, so the length is exactly 7 and can be compared without a tolerance.
    const HVector3 v(2.0f, 3.0f, 6.0f);
    EXPECT_EQ(v.Length(), 7.0f);
    EXPECT_EQ(v.LengthSquared(), 49.0f);
    EXPECT_EQ(HVector3::Magnitude(v), 7.0f);
    EXPECT_EQ(HVector3::SqrMagnitude(v), 49.0f);
    // Scaling goes through the rounded reciprocal, so the expected value is built by the same
    // multiplications.
    const float k = 1.0f / 7.0f;
    EXPECT_TRUE(SameVector(HVector3(2.0f * k, 3.0f * k, 6.0f * k), v.Normalized()));
    HVector3 out;
    HVector3::Normalize(v, out);
    EXPECT_TRUE(SameVector(v.Normalized(), out));
    HVector3 fast = v;
    fast.NormalizeFast();
    EXPECT_NEAR(fast.Length(), 1.0f, 0.002f);
    EXPECT_TRUE(SameVector(fast, HVector3::NormalizeFast(v)));
}

TEST(HVector3Arithmetic, ProductsAndInterpolation) {
    // X cross Y gives +Z, and swapping the operands negates the result, so argument order matters
    // wherever Cross builds an axis.
    EXPECT_EQ(HVector3::Cross(HVector3::UnitX, HVector3::UnitY), HVector3::UnitZ);
    EXPECT_EQ(HVector3::Cross(HVector3::UnitY, HVector3::UnitX), HVector3(0.0f, 0.0f, -1.0f));
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(HVector3::Cross(HVector3(1.0f, 2.0f, 3.0f), HVector3(4.0f, 5.0f, 6.0f)), HVector3(-3.0f, 6.0f, -3.0f));
    HVector3 crossed(1.0f, 2.0f, 3.0f);
    // Each output component needs two components of the operand being overwritten, so all three
    // must be computed before any is stored.
    HVector3::Cross(crossed, HVector3(4.0f, 5.0f, 6.0f), crossed);  // result aliases an operand
    EXPECT_EQ(crossed, HVector3(-3.0f, 6.0f, -3.0f));

    const HVector3 a(1.0f, -2.0f, 0.5f);
    const HVector3 b(4.0f, 0.25f, -2.0f);
    // The x and y products are added first, then z: 4 - 0.5 - 1 = 2.5.
    EXPECT_EQ(HVector3::Dot(a, b), (4.0f - 0.5f) + -1.0f);
    EXPECT_EQ(a + b, HVector3(5.0f, -1.75f, -1.5f));
    EXPECT_EQ(a - b, HVector3(-3.0f, -2.25f, 2.5f));
    EXPECT_EQ(-a, HVector3(-1.0f, 2.0f, -0.5f));
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(a * b, HVector3(4.0f, -0.5f, -1.0f));
    EXPECT_EQ(a / 2.0f, HVector3(0.5f, -1.0f, 0.25f));
    EXPECT_EQ(HVector3::Divide(a, b), HVector3(0.25f, -8.0f, -0.25f));
    EXPECT_EQ(HVector3::Lerp(HVector3::Zero, HVector3(10.0f), 2.0f), HVector3(20.0f));
    // 0.25 * (4, 0, 0) + 0.5 * (0, 8, 4) = (1, 4, 2), with the first point at the origin.
    EXPECT_EQ(HVector3::BaryCentric(HVector3::Zero, HVector3(4.0f, 0.0f, 0.0f), HVector3(0.0f, 8.0f, 4.0f), 0.25f, 0.5f),
              HVector3(1.0f, 4.0f, 2.0f));
    EXPECT_EQ(HVector3::Distance(HVector3(1.0f, 1.0f, 1.0f), HVector3(3.0f, 4.0f, 7.0f)), 7.0f);
    EXPECT_EQ(HVector3::DistanceSquared(HVector3(1.0f, 1.0f, 1.0f), HVector3(3.0f, 4.0f, 7.0f)), 49.0f);
}

TEST(HVector3Selection, MagnitudeComponentAndClamp) {
    const HVector3 x(1.0f, 0.0f, 0.0f);
    const HVector3 z(0.0f, 0.0f, 2.0f);
    // Min and Max compare lengths, 1 against 2, and return a whole operand; the component forms
    // below work axis by axis.
    EXPECT_EQ(HVector3::Min(x, z), x);
    EXPECT_EQ(HVector3::Max(x, z), z);
    EXPECT_EQ(HVector3::ComponentMin(x, z), HVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(HVector3::ComponentMax(x, z), HVector3(1.0f, 0.0f, 2.0f));
    const HVector3 y(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(SameVector(y, HVector3::MagnitudeMin(x, y)));  // tie gives right
    EXPECT_TRUE(SameVector(x, HVector3::MagnitudeMax(x, y)));  // tie gives left
    // Each axis is clamped on its own: -1 rises to 0, 0.5 stays and 9 drops to 1.
    EXPECT_EQ(HVector3::Clamp(HVector3(-1.0f, 0.5f, 9.0f), HVector3::Zero, HVector3::One), HVector3(0.0f, 0.5f, 1.0f));
}

TEST(HVector3Angle, UnsignedAndClamped) {
    // Opposite vectors give pi, the largest result, as the angle comes from an arc cosine and has
    // no direction of turn.
    EXPECT_EQ(HVector3::CalculateAngle(HVector3(1.0f, 0.0f, 0.0f), HVector3(-1.0f, 0.0f, 0.0f)),
              static_cast<float>(M_PI));
    EXPECT_EQ(HVector3::CalculateAngle(HVector3::UnitX, HVector3::UnitY), static_cast<float>(M_PI / 2.0));
    // Equal vectors whose quotient rounds above 1 still give 0, not NaN.
    const HVector3 odd = HVector3(0.1f, 0.7f, 0.3f).Normalized();
    for (HVector3 v : {HVector3::UnitZ, odd, HVector3(3.0f, 3.0f, 3.0f), HVector3(1e-3f, 7.0f, -2.0f)}) {
        SCOPED_TRACE(v.ToString());
        // Exactly 0 is expected: rounding may push the quotient of dot product and lengths past 1,
        // where the arc cosine is NaN unless the quotient is clamped.
        EXPECT_EQ(HVector3::CalculateAngle(v, v), 0.0f);
    }
    // A zero vector makes the quotient 0 / 0, and the clamp must let that NaN through instead of
    // turning it into a valid angle.
    EXPECT_TRUE(std::isnan(HVector3::CalculateAngle(HVector3::Zero, HVector3::UnitX)));
}

TEST(HVector3Equality, ExactAndHashed) {
    EXPECT_TRUE(HVector3(0.0f, -0.0f, 0.0f) == HVector3::Zero);
    EXPECT_FALSE(HVector3(1.0f, 2.0f, kNaN) == HVector3(1.0f, 2.0f, kNaN));
    EXPECT_TRUE(HVector3(1.0f, 2.0f, 3.0f) != HVector3(1.0f, 2.0f, 3.0000002f));
    // The hash is folded from left to right: x with y as for a two-component vector, then that
    // result times 397, XOR the bits of z.
    const uint32_t xy = (0x3F800000u * 397u) ^ 0x40000000u;
    const uint32_t expected = (xy * 397u) ^ 0x40400000u;
    EXPECT_EQ(static_cast<uint32_t>(HVector3(1.0f, 2.0f, 3.0f).GetHashCode()), expected);
    // Zeros of either sign hash to 0, in step with their being equal.
    EXPECT_EQ(HVector3(-0.0f, 0.0f, -0.0f).GetHashCode(), 0);
}

TEST(HVector3Access, NamedDirectionsIndexerAndText) {
    EXPECT_EQ(HVector3::up(), HVector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(HVector3::down(), HVector3(0.0f, -1.0f, 0.0f));
    // Forward is +Z, with +Y up and +X right; look rotations rely on the same axes.
    EXPECT_EQ(HVector3::forward(), HVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(HVector3::back(), HVector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(HVector3::left(), HVector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(HVector3::right(), HVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(HVector3::zero(), HVector3::Zero);
    EXPECT_EQ(HVector3::one(), HVector3::One);
    EXPECT_EQ(HVector3::positiveInfinity(), HVector3(kInf));
    EXPECT_EQ(HVector3::negativeInfinity(), HVector3(-kInf));
    EXPECT_EQ(HVector3::upVector, HVector3::UnitY);
    EXPECT_EQ(HVector3(HVector2(1.0f, 2.0f)), HVector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(HVector3::kEpsilon, 1e-5f);
    // Compared as raw bits, so a change in even the last place of the constant shows up.
    EXPECT_EQ(mathtest::Bits(HVector3::kEpsilonNormalSqrt), 0x26901D7Du);

    HVector3 v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[2] = 4.0f;
    // Compound assignment reads and writes through the indexer: 2 * 3 = 6.
    v[1] *= 3.0f;
    EXPECT_EQ(v, HVector3(1.0f, 6.0f, 4.0f));
    try {
        // The inner cast to float is what performs the read and raises the error; the outer one
        // merely discards the value.
        static_cast<void>(static_cast<float>(v[3]));
        FAIL();
    } catch (const base::IndexOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "You tried to access this vector at index: 3");
    }
    try {
        // Assigning raises the error with the "set" wording, and v keeps its old components, as
        // the text check below confirms.
        v[3] = 0.0f;
        FAIL();
    } catch (const base::IndexOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "You tried to set this vector at index: 3");
    }
    EXPECT_EQ(v.ToString(), "(1, 6, 4)");
    // The format applies to each component separately, so -1 is written as -1.0.
    EXPECT_EQ(HVector3(0.5f, -1.0f, 2.0f).ToString("F1"), "(0.5, -1.0, 2.0)");
}

}  // namespace
}  // namespace KilnEngineNetStandard
