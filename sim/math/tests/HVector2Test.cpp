/*
 * Fixes the behaviour of HVector2: normalising, arithmetic, selection, signed angles, equality and
 * hashing, indexing and text. Static, instance and out-parameter forms of an operation are
 * compared with one another, so a change to one has to be carried over to its siblings. SameVector
 * is used where zero signs matter, and plain EXPECT_EQ where numeric equality is enough.
 */
#include "sim/math/HVector2.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/math/HVector3.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace KilnEngineNetStandard {
namespace {

using mathtest::Bits;
using mathtest::SameFloat;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

::testing::AssertionResult SameVector(HVector2 expected, HVector2 actual) {
    // Stricter than operator==, because 0 and -0 count as different here. On failure both vectors
    // are printed.
    if (SameFloat(expected.x, actual.x) && SameFloat(expected.y, actual.y)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected.ToString() << ", got " << actual.ToString();
}

TEST(HVector2Normalize, ZeroVectorsAndTheFloatFactor) {
    for (HVector2 zero : {HVector2(0.0f, 0.0f), HVector2(-0.0f, 0.0f), HVector2(0.0f, -0.0f)}) {
        HVector2 v = zero;
        v.Normalize();
        EXPECT_TRUE(SameVector(zero, v));  // left as it is, zero signs included
        EXPECT_TRUE(SameVector(zero, zero.Normalized()));
    }
    // The static form has no zero test, unlike the instance forms above: the reciprocal of length
    // 0 is infinity, and 0 times infinity is NaN.
    const HVector2 nan = HVector2::Normalize(HVector2(0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y));

    const HVector2 v(3.0f, 4.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.LengthSquared(), 25.0f);
    // The expected components are products with the rounded reciprocal; 3 / 5 computed directly
    // might differ in the last bit.
    const float k = 1.0f / 5.0f;
    EXPECT_TRUE(SameVector(HVector2(3.0f * k, 4.0f * k), v.Normalized()));
    EXPECT_TRUE(SameVector(v.Normalized(), HVector2::Normalize(v)));
    HVector2 out;
    HVector2::Normalize(v, out);
    EXPECT_TRUE(SameVector(v.Normalized(), out));
    EXPECT_EQ(v, HVector2(3.0f, 4.0f));  // Normalized leaves the source alone

    HVector2 fast = v;
    fast.NormalizeFast();
    // NormalizeFast is only approximate, so the length may be off by up to 0.002. The static form
    // must still repeat the instance result exactly.
    EXPECT_NEAR(fast.Length(), 1.0f, 0.002f);
    EXPECT_TRUE(SameVector(fast, HVector2::NormalizeFast(v)));
}

TEST(HVector2Arithmetic, OperatorsAndStaticFormsAgree) {
    // These values are exact in binary, as are their sums and products, so exact comparison holds.
    const HVector2 a(1.5f, -2.0f);
    const HVector2 b(0.25f, 4.0f);
    EXPECT_EQ(a + b, HVector2(1.75f, 2.0f));
    EXPECT_EQ(a - b, HVector2(1.25f, -6.0f));
    EXPECT_EQ(-a, HVector2(-1.5f, 2.0f));
    EXPECT_EQ(a * 2.0f, HVector2(3.0f, -4.0f));
    EXPECT_EQ(2.0f * a, HVector2(3.0f, -4.0f));
    EXPECT_EQ(a * b, HVector2(0.375f, -8.0f));
    EXPECT_EQ(a / 2.0f, HVector2(0.75f, -1.0f));
    EXPECT_EQ(HVector2::Divide(a, b), HVector2(6.0f, -0.5f));
    // Division is a true division, not a multiplication by the reciprocal.
    EXPECT_EQ(HVector2::Divide(HVector2(1.0f, 1.0f), 3.0f).x, 1.0f / 3.0f);
    EXPECT_EQ(HVector2::Dot(a, b), 0.375f - 8.0f);
    // x1 * y2 - y1 * x2 = 6 + 0.5 = 6.5; swapping the operands flips the sign.
    EXPECT_EQ(HVector2::PerpDot(a, b), 1.5f * 4.0f - (-2.0f * 0.25f));
    // The blend is not clamped: 2 runs past the end point to twice the distance.
    EXPECT_EQ(HVector2::Lerp(HVector2(0.0f, 0.0f), HVector2(10.0f, 10.0f), 2.0f), HVector2(20.0f, 20.0f));
    // The weights apply to the edges leaving the first point: 0.25 * (4, 0) + 0.5 * (0, 8) = (1,
    // 4).
    EXPECT_EQ(HVector2::BaryCentric(HVector2(0.0f, 0.0f), HVector2(4.0f, 0.0f), HVector2(0.0f, 8.0f), 0.25f, 0.5f),
              HVector2(1.0f, 4.0f));
    EXPECT_EQ(HVector2::Distance(HVector2(1.0f, 1.0f), HVector2(4.0f, 5.0f)), 5.0f);
    EXPECT_EQ(HVector2::DistanceSquared(HVector2(1.0f, 1.0f), HVector2(4.0f, 5.0f)), 25.0f);
    // Perp2d turns a quarter turn clockwise when y points up, so +X goes to -Y.
    EXPECT_EQ(VectorExtensions::Perp2d(HVector2(1.0f, 0.0f)), HVector2(0.0f, -1.0f));

    // The result forms write through aliases of their operands correctly.
    HVector2 acc(1.0f, 2.0f);
    HVector2::Add(acc, acc, acc);
    EXPECT_EQ(acc, HVector2(2.0f, 4.0f));
    // Half way from (2, 4) to zero is (1, 2), written over the first operand.
    HVector2::Lerp(acc, HVector2(0.0f, 0.0f), 0.5f, acc);
    EXPECT_EQ(acc, HVector2(1.0f, 2.0f));
    float dot = 0.0f;
    HVector2::Dot(a, b, dot);
    EXPECT_EQ(dot, HVector2::Dot(a, b));
}

TEST(HVector2Selection, MagnitudeComponentAndClamp) {
    const HVector2 x(1.0f, 0.0f);
    const HVector2 y(0.0f, 1.0f);
    EXPECT_TRUE(SameVector(y, HVector2::MagnitudeMin(x, y)));  // tie gives right
    EXPECT_TRUE(SameVector(x, HVector2::MagnitudeMax(x, y)));  // tie gives left
    // Min and Max return one whole operand chosen by length, here 1 against 2. The component forms
    // below mix the operands and may give a vector that is neither.
    EXPECT_EQ(HVector2::Min(HVector2(1.0f, 0.0f), HVector2(0.0f, 2.0f)), HVector2(1.0f, 0.0f));
    EXPECT_EQ(HVector2::Max(HVector2(1.0f, 0.0f), HVector2(0.0f, 2.0f)), HVector2(0.0f, 2.0f));
    EXPECT_EQ(HVector2::ComponentMin(HVector2(1.0f, 0.0f), HVector2(0.0f, 2.0f)), HVector2(0.0f, 0.0f));
    EXPECT_EQ(HVector2::ComponentMax(HVector2(1.0f, 0.0f), HVector2(0.0f, 2.0f)), HVector2(1.0f, 2.0f));
    EXPECT_EQ(HVector2::Clamp(HVector2(-5.0f, 5.0f), HVector2(0.0f, 0.0f), HVector2(1.0f, 1.0f)),
              HVector2(0.0f, 1.0f));
    HVector2 out;
    HVector2::MagnitudeMin(x, y, out);
    EXPECT_TRUE(SameVector(y, out));
}

TEST(HVector2Angle, SignedAndNotWrapped) {
    const HVector2 up(0.0f, 1.0f);
    const HVector2 right(1.0f, 0.0f);
    // Positive means clockwise from the first vector to the second, with y up; swapping the
    // arguments changes the sign.
    EXPECT_EQ(HVector2::Angle(up, right), static_cast<float>(M_PI / 2.0));
    EXPECT_EQ(HVector2::Angle(right, up), -static_cast<float>(M_PI / 2.0));
    // The directions lie at about -179.94 and +179.94 degrees. Their plain difference is nearly
    // -360 degrees, though the vectors are only 0.11 degrees apart, so callers needing the
    // shortest turn must wrap it themselves.
    const float nearFullTurn = HVector2::Angle(HVector2(-1.0f, -0.001f), HVector2(-1.0f, 0.001f));
    EXPECT_NEAR(nearFullTurn, -2.0f * HMathf::PI, 0.01f);
}

TEST(HVector2Equality, ExactAndHashed) {
    EXPECT_TRUE(HVector2(0.0f, 0.0f) == HVector2(-0.0f, 0.0f));
    EXPECT_FALSE(HVector2(kNaN, 0.0f) == HVector2(kNaN, 0.0f));
    EXPECT_TRUE(HVector2(kNaN, 0.0f) != HVector2(kNaN, 0.0f));
    // 2.0000002 is the next float above 2, so equality has no tolerance at all.
    EXPECT_TRUE(HVector2(1.0f, 2.0f) != HVector2(1.0f, 2.0000002f));
    EXPECT_TRUE(HVector2(1.0f, 2.0f).Equals(HVector2(1.0f, 2.0f)));

    // The bits of 1.0f times 397, then XOR with the bits of 2.0f. The arithmetic is unsigned so
    // that overflow wraps modulo 2^32; in signed form it would be undefined.
    const uint32_t expected = (0x3F800000u * 397u) ^ 0x40000000u;
    EXPECT_EQ(static_cast<uint32_t>(HVector2(1.0f, 2.0f).GetHashCode()), expected);
    EXPECT_EQ(HVector2(0.0f, -0.0f).GetHashCode(), 0);
    EXPECT_EQ(HVector2(-0.0f, 0.0f).GetHashCode(), HVector2(0.0f, 0.0f).GetHashCode());
    const float otherNaN = -std::numeric_limits<float>::quiet_NaN();
    // NaNs with different bits hash as one value. With x = 0 the product is 0, so only the hash of
    // y remains.
    EXPECT_EQ(static_cast<uint32_t>(HVector2(0.0f, otherNaN).GetHashCode()), 0x7F800000u);
    EXPECT_EQ(HVector2(kNaN, 1.0f).GetHashCode(), HVector2(otherNaN, 1.0f).GetHashCode());
}

TEST(HVector2Access, IndexerAndConversions) {
    HVector2 v(1.0f, 2.0f);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    v[1] = 5.0f;
    v[0] += 2.0f;
    EXPECT_EQ(v, HVector2(3.0f, 5.0f));
    const HVector2& cv = v;
    EXPECT_EQ(cv[1], 5.0f);
    try {
        // The error text differs between reading and writing, and the indexer cannot tell which
        // will follow. The check therefore happens when its result is converted to float or
        // assigned to.
        float read = v[2];
        FAIL() << read;
    } catch (const base::IndexOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "You tried to access this vector at index: 2");
    }
    try {
        v[-1] = 1.0f;
        FAIL();
    } catch (const base::IndexOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "You tried to set this vector at index: -1");
    }
    // The const indexer is bounds-checked as well.
    EXPECT_THROW(static_cast<void>(cv[7]), base::IndexOutOfRangeException);

    // Both conversions are implicit: widening sets z to 0, and narrowing drops z without a word.
    const HVector3 widened = v;
    EXPECT_EQ(widened, HVector3(3.0f, 5.0f, 0.0f));
    const HVector2 narrowed = HVector3(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(narrowed, HVector2(7.0f, 8.0f));
    EXPECT_EQ(HVector2::zero(), HVector2::Zero);
    EXPECT_EQ(HVector2::UnitX + HVector2::UnitY, HVector2::One);
    EXPECT_EQ(HVector2(2.5f), HVector2(2.5f, 2.5f));
}

TEST(HVector2Text, ToStringAndAssertApproximately) {
    EXPECT_EQ(HVector2(1.0f, 2.0f).ToString(), "(1, 2)");
    EXPECT_EQ(HVector2(-0.25f, 1e20f).ToString(), "(-0.25, 1E+20)");
    EXPECT_EQ(HVector2(0.1f, kNaN).ToString(), "(0.1, NaN)");
    EXPECT_EQ(HVector2(1.0f, 2.5f).ToString("F2"), "(1.00, 2.50)");
    // N1 groups thousands and keeps one decimal, while F2 fixes two decimals without grouping.
    EXPECT_EQ(HVector2(1234.5f, -0.5f).ToString("N1"), "(1,234.5, -0.5)");
    EXPECT_THROW(HVector2(1.0f, 2.0f).ToString("Q"), base::FormatException);

    // The range is inclusive: a difference of exactly 0.5 passes, in either direction.
    EXPECT_NO_THROW(HVector2::AssertApproximately(HVector2(0.0f, 0.0f), HVector2(0.5f, 0.0f), 0.5f));
    EXPECT_NO_THROW(HVector2::AssertApproximately(HVector2(0.0f, 0.0f), HVector2(0.0f, -0.5f), 0.5f));
    try {
        HVector2::AssertApproximately(HVector2(0.0f, 0.0f), HVector2(0.6f, 0.0f), 0.5f);
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "(0, 0) not in range of (0.6, 0) (range: 0.5)");
    }
    EXPECT_THROW(HVector2::AssertApproximately(HVector2(0.0f, 0.0f), HVector2(0.0f, 0.51f), 0.5f), base::Exception);
}

}  // namespace
}  // namespace KilnEngineNetStandard
