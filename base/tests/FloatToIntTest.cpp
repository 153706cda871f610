/*
 * Checks float to integer conversion at the inputs where a plain cast has undefined behaviour: NaN
 * becomes zero and values out of range stop at the target's nearest limit.
 */
#include "base/FloatToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FloatToInt, DefinedForEveryInput) {
    struct Case { float in; int32_t out; };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0}, {-0.0f, 0}, {1.9f, 1}, {-1.9f, -1},
        {std::nanf(""), 0}, {inf, INT32_MAX}, {-inf, INT32_MIN},
        {2147483648.0f, INT32_MAX}, {-2147483648.0f, INT32_MIN}, {-3e9f, INT32_MIN},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
    };
    for (const auto& c : cases) EXPECT_EQ(base::FloatToInt32(c.in), c.out) << c.in;
}

TEST(FloatToInt, RoundingTakesTheNearestWithHalvesToEvenAndTheSameGuards) {
    struct Case { float in; int32_t out; };
    const float inf = std::numeric_limits<float>::infinity();
    // Adding 0.5 and truncating would fail here: 2.5 would give 3 instead of 2, and 8388609 has no
    // fraction bits left, so the sum would round up to 8388610.
    const Case cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {1.49999988f, 1}, {2.50000024f, 3}, {-1.9f, -2}, {8388609.0f, 8388609},
        {std::nanf(""), 0}, {inf, INT32_MAX}, {-inf, INT32_MIN}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(base::RoundToInt32(c.in), c.out) << c.in;
}

TEST(FloatToInt, WideAndUnsignedTargets) {
    // The 64-bit limit is about 9.22e18, so 9.3e18 lies just outside it on either side.
    EXPECT_EQ(base::FloatToInt64(9.3e18), INT64_MAX);
    EXPECT_EQ(base::FloatToInt64(-9.3e18), INT64_MIN);
    EXPECT_EQ(base::FloatToInt64(-12345.75), -12345);
    EXPECT_EQ((base::FloatToInt<uint8_t>(300.0f)), 255);
    EXPECT_EQ((base::FloatToInt<uint8_t>(-0.5f)), 0);
    EXPECT_EQ((base::FloatToInt<uint8_t>(-7.0f)), 0);
    // This input is 2^32, exactly one more than the largest uint32_t.
    EXPECT_EQ((base::FloatToInt<uint32_t>(4294967296.0)), UINT32_MAX);
}

}  // namespace
