/*
 * Checks HMathHelper at its boundaries: rounding of constants, domain limits, NaN arguments and
 * overflow. Exact results are compared by value or by bit pattern, and the tests allow an error of
 * their own only for the fast inverse square root on general inputs. Casts and literal suffixes
 * choose between the float, double and integer overloads, so changing a literal can move a check
 * to another function.
 */
#include "sim/math/HMathHelper.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KilnEngineNetStandard {
namespace {

using mathtest::Bits;
using mathtest::FromBits;
using mathtest::SameFloat;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(HMathHelperConstants, AreTheNearestFloats) {
    // The expected values are formed in double and narrowed once; a constant derived from the
    // already rounded float Pi could miss the nearest float.
    EXPECT_EQ(HMathHelper::Pi, static_cast<float>(M_PI));
    EXPECT_EQ(HMathHelper::PiOver2, static_cast<float>(M_PI / 2.0));
    EXPECT_EQ(HMathHelper::PiOver3, static_cast<float>(M_PI / 3.0));
    EXPECT_EQ(HMathHelper::PiOver4, static_cast<float>(M_PI / 4.0));
    EXPECT_EQ(HMathHelper::PiOver6, static_cast<float>(M_PI / 6.0));
    EXPECT_EQ(HMathHelper::TwoPi, static_cast<float>(2.0 * M_PI));
    EXPECT_EQ(HMathHelper::ThreePiOver2, static_cast<float>(1.5 * M_PI));
    EXPECT_EQ(HMathHelper::E, static_cast<float>(M_E));
    EXPECT_EQ(HMathHelper::Log10E, static_cast<float>(M_LOG10E));
    EXPECT_EQ(HMathHelper::Log2E, static_cast<float>(M_LOG2E));
}

TEST(HMathHelperPowers, NextPowerOfTwoAndFactorials) {
    struct Case { int32_t n; int32_t out; };
    // Zero stays 0 instead of becoming 1, and an exact power is its own result: 1024 stays while
    // 1025 goes to 2048.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 4}, {1000, 1024}, {1025, 2048}, {1024, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(HMathHelper::NextPowerOfTwo(c.n), c.out);
        EXPECT_EQ(HMathHelper::NextPowerOfTwo(static_cast<int64_t>(c.n)), c.out);
        EXPECT_EQ(HMathHelper::NextPowerOfTwo(static_cast<float>(c.n)), static_cast<float>(c.out));
        EXPECT_EQ(HMathHelper::NextPowerOfTwo(static_cast<double>(c.n)), static_cast<double>(c.out));
    }
    // ln(2^29) / ln(2) lands just above 29 with correctly rounded logarithms.
    EXPECT_EQ(HMathHelper::NextPowerOfTwo(int64_t{1} << 29), int64_t{1} << 30);
    try {
        HMathHelper::NextPowerOfTwo(-1);
        FAIL() << "no error";
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "n");
        EXPECT_NE(std::string(e.what()).find("Must be positive."), std::string::npos);
    }
    EXPECT_THROW(HMathHelper::NextPowerOfTwo(-0.5f), base::ArgumentOutOfRangeException);

    // 20! is the largest factorial an int64_t can hold. An argument of -3 yields 1 instead of an
    // error.
    EXPECT_EQ(HMathHelper::Factorial(20), 2432902008176640000LL);
    EXPECT_EQ(HMathHelper::Factorial(1), 1);
    EXPECT_EQ(HMathHelper::Factorial(-3), 1);
    EXPECT_EQ(HMathHelper::BinomialCoefficient(5, 2), 10);
    EXPECT_EQ(HMathHelper::BinomialCoefficient(20, 10), 184756);
}

TEST(HMathHelperInverseSqrt, FastApproximationBitForBit) {
    // The approximation is about 0.17 percent low at 1. Four times the input only moves the
    // exponent, so the result at 4 is half as large with the same relative error.
    EXPECT_TRUE(SameFloat(0.998308122f, HMathHelper::InverseSqrtFast(1.0f)));
    EXPECT_TRUE(SameFloat(0.499154061f, HMathHelper::InverseSqrtFast(4.0f)));
    // A negative argument wraps the integer step around (no overflow fault) and gives a
    // meaningless but fixed value.
    EXPECT_EQ(Bits(HMathHelper::InverseSqrtFast(-1e-10f)), 0x88170D45u);
    for (float x : {0.01f, 2.0f, 3.0f, 12345.0f}) {
        SCOPED_TRACE(x);
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_LT(std::fabs(HMathHelper::InverseSqrtFast(x) - exact) / exact, 0.0018f);
    }
}

TEST(HMathHelperAngles, ConversionFactors) {
    // HMathf::Rad2Deg is 0x42652EE1, so using that constant as the factor would fail here.
    EXPECT_EQ(Bits(HMathHelper::RadiansToDegrees(1.0f)), 0x42652EE0u);  // one ulp below Rad2Deg
    EXPECT_EQ(HMathHelper::RadiansToDegrees(HMathf::PI), 180.0f);
    EXPECT_EQ(HMathHelper::DegreesToRadians(1.0f), HMathf::Deg2Rad);
    EXPECT_EQ(HMathHelper::DegreesToRadians(180.0), M_PI);
    EXPECT_EQ(HMathHelper::RadiansToDegrees(M_PI), 180.0);
}

TEST(HMathHelperClamp, NaNPropagatesThroughMinAndMax) {
    EXPECT_TRUE(std::isnan(HMathHelper::Clamp(kNaN, 0.0f, 1.0f)));
    // With plain comparisons a NaN bound would be ignored and 0.5 returned; here NaN has to win as
    // the value, the minimum or the maximum.
    EXPECT_TRUE(std::isnan(HMathHelper::Clamp(0.5f, kNaN, 1.0f)));
    EXPECT_TRUE(std::isnan(HMathHelper::Clamp(0.5, 0.0, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(HMathHelper::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(HMathHelper::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(HMathHelper::Clamp(1.5, -1.0, 1.0), 1.0);
    EXPECT_EQ(HMathHelper::Clamp(7, 0, 5), 5);
    EXPECT_EQ(HMathHelper::Clamp(3, 5, 1), 5);  // max(min(3, 1), 5)
}

TEST(HMathHelperComparisons, UlpsRelativeAndAbsolute) {
    const float one = 1.0f;
    const float next = FromBits(Bits(one) + 1);
    const float twoUp = FromBits(Bits(one) + 2);
    EXPECT_TRUE(HMathHelper::ApproximatelyEqual(0.0f, -0.0f, 0));
    // The last argument is an exponent: up to 2^n float steps are allowed, so 0 accepts one step
    // and 1 accepts two. The smallest positive and negative denormals are two steps apart. At 31
    // the shifted bound turns negative, which even equal values cannot meet.
    EXPECT_TRUE(HMathHelper::ApproximatelyEqual(one, next, 0));
    EXPECT_FALSE(HMathHelper::ApproximatelyEqual(one, twoUp, 0));
    EXPECT_TRUE(HMathHelper::ApproximatelyEqual(one, twoUp, 1));
    EXPECT_TRUE(HMathHelper::ApproximatelyEqual(FromBits(1), -FromBits(1), 1));  // across zero
    EXPECT_FALSE(HMathHelper::ApproximatelyEqual(one, one, 31));                 // negative bound
    EXPECT_TRUE(HMathHelper::ApproximatelyEqual(one, twoUp, 33));                // 33 acts as 1

    // Measured relative to the sum of both magnitudes, 1e-45 against 0 would differ by 1, which is
    // not below the epsilon of 1. It passes only through an absolute test near zero, for which
    // 1e-30 is too large.
    EXPECT_TRUE(HMathHelper::ApproximatelyEqualEpsilon(0.0f, 1e-45f, 1.0f));
    EXPECT_FALSE(HMathHelper::ApproximatelyEqualEpsilon(0.0f, 1e-30f, 1.0f));
    // The difference is divided by |a| + |b|: 0.001 / 200.001 is about 5e-6 and passes, 1 / 201
    // does not.
    EXPECT_TRUE(HMathHelper::ApproximatelyEqualEpsilon(100.0f, 100.001f, 1e-5f));
    EXPECT_FALSE(HMathHelper::ApproximatelyEqualEpsilon(100.0f, 101.0f, 1e-5f));
    EXPECT_FALSE(HMathHelper::ApproximatelyEqualEpsilon(kNaN, kNaN, 1.0f));
    EXPECT_TRUE(HMathHelper::ApproximatelyEqualEpsilon(1.0, 1.0 + 1e-12, 1e-9));
    const float big = std::numeric_limits<float>::max();
    // |a| + |b| overflows and is capped at the maximum: 0.5 * max / max is not below 0.4.
    EXPECT_FALSE(HMathHelper::ApproximatelyEqualEpsilon(big, big * 0.5f, 0.4f));
    // Without the cap the sum would be infinite, the ratio 0, and the 0.4 case above would pass.
    EXPECT_TRUE(HMathHelper::ApproximatelyEqualEpsilon(big, big * 0.5f, 0.6f));

    // This bound is absolute and inclusive: a difference of exactly 0.5 passes at 0.5, and 0
    // passes at 0.
    EXPECT_TRUE(HMathHelper::ApproximatelyEquivalent(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(HMathHelper::ApproximatelyEquivalent(1.0f, 1.5f, 0.49f));
    EXPECT_TRUE(HMathHelper::ApproximatelyEquivalent(2.0, 2.0, 0.0));
}

TEST(HMathHelperSwap, ExchangesValues) {
    float a = 1.0f;
    float b = 2.0f;
    HMathHelper::Swap(a, b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 1.0f);
    double c = 1.0;
    double d = 2.0;
    HMathHelper::Swap(c, d);
    EXPECT_EQ(c, 2.0);
}

}  // namespace
}  // namespace KilnEngineNetStandard
