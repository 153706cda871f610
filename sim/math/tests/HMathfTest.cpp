/*
 * Holds HMathf to exact float results, with signed zeros, NaN, infinities and denormals among the
 * inputs. Tables of cases go through SameFloat, which also has to match NaN with NaN, while
 * EXPECT_EQ serves for integers, bit patterns and plain values. Two byte-filling functions stand
 * in for the random source so that the assembled integer can be predicted. The last test shows
 * that products and sums are rounded separately, in HMathf as well as in the vector types.
 */
#include "sim/math/HMathf.h"

#include "base/Exceptions.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace KilnEngineNetStandard {
namespace {

using mathtest::Bits;
using mathtest::FromBits;
using mathtest::SameFloat;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(HMathfConstants, HaveTheirFloatBits) {
    EXPECT_EQ(Bits(HMathf::PI), 0x40490FDBu);
    EXPECT_EQ(Bits(HMathf::Deg2Rad), 0x3C8EFA35u);
    EXPECT_EQ(Bits(HMathf::Rad2Deg), 0x42652EE1u);
    // Epsilon is the smallest denormal, not the gap between 1 and the next float. If denormals
    // were flushed to zero it would vanish, and the tiny differences tested for Approximately with
    // it.
    EXPECT_EQ(Bits(HMathf::Epsilon), 0x00000001u);
    EXPECT_EQ(Bits(HMathfInternal::FloatMinNormal), 0x00800000u);
    EXPECT_EQ(Bits(HMathfInternal::FloatMinDenormal), 0x00000001u);
    EXPECT_FALSE(HMathfInternal::IsFlushToZeroEnabled);
    EXPECT_EQ(HMathf::Infinity, kInf);
    EXPECT_EQ(HMathf::NegativeInfinity, -kInf);
}

TEST(HMathfRound, TiesGoToEven) {
    struct Case { float in; float out; };
    // Taking floor(x + 0.5) alone would give 3 for 2.5, so an odd result at a tie has to step back
    // to 2. From 2^23 on floats have no fraction, and adding 0.5 to 8388609 in float would itself
    // round up to 8388610, another reason to form the sum in double.
    const Case cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},    {2.5f, 2.0f},   {3.5f, 4.0f},    {-0.5f, -0.0f},
        {-1.5f, -2.0f}, {-2.5f, -2.0f},  {-3.5f, -4.0f}, {-0.4f, -0.0f},  {0.4f, 0.0f},
        {2.6f, 3.0f},   {-2.6f, -3.0f},  {0.0f, 0.0f},   {-0.0f, 0.0f},  // -0 takes the non-negative branch: floor(-0 + 0.5)
        // Decided in double: 0.49999997 + 0.5 would round up to 1 in float.
        {0.49999997f, 0.0f}, {8388609.0f, 8388609.0f}, {kInf, kInf}, {kNaN, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_TRUE(SameFloat(c.out, HMathf::Round(c.in)));
    }
}

TEST(HMathfRound, ToIntUsesTheSameRule) {
    struct Case { float in; int32_t out; };
    const Case cases[] = {
        {2.5f, 2}, {-3.5f, -4}, {3.5f, 4}, {-0.5f, 0}, {0.49999997f, 0}, {1.5f, 2}, {-2.6f, -3}, {1e9f, 1000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(HMathf::RoundToInt(c.in), c.out);
    }
    EXPECT_EQ(HMathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(HMathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(HMathf::CeilToInt(1.0000001f), 2);
    // Converting NaN to an integer is undefined in C++, so this 0 cannot be left to a plain cast.
    EXPECT_EQ(HMathf::RoundToInt(kNaN), 0);
}

TEST(HMathfRound, ToDecimalPlaces) {
    struct Case { float in; int32_t precision; float out; };
    // Ties are judged on the stored float, not on the decimal text: -2.345f is really about
    // -2.34500003, beyond the half, and becomes -2.35, whereas 1.25f * 10 is exactly 12.5 and goes
    // to the even 12.
    const Case cases[] = {
        {1.25f, 1, 1.2f},          // exactly half: to even
        {1.35f, 1, 1.4f},          // 1.35f lies just above the half
        {2.5f, 0, 2.0f},
        {-2.345f, 2, -2.35f},
        {3.14159274f, 4, 3.1416f},
        {1e17f, 3, 1e17f},         // beyond 1e16 the value is returned as it is
        {123.456f, 15, 123.456f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_TRUE(SameFloat(c.out, HMathf::Round(c.in, c.precision)));
    }
    // Precision runs from 0 to 15; both ends are in the table, and the first values outside throw.
    EXPECT_THROW(HMathf::Round(1.0f, 16), base::ArgumentOutOfRangeException);
    EXPECT_THROW(HMathf::Round(1.0f, -1), base::ArgumentOutOfRangeException);
}

TEST(HMathfApproximately, RelativeWithADenormalFloor) {
    struct Case { float a; float b; bool equal; };
    // Near zero a relative tolerance shrinks to nothing and a fixed floor of eight smallest
    // denormals takes over, compared strictly: seven steps from 0 count as equal, eight do not. At
    // 1000 the difference of about 0.00098 is accepted because the tolerance has grown with the
    // values.
    const Case cases[] = {
        {1.0f, 1.0000001f, true},  {1000.0f, 1000.001f, true}, {0.0f, 1e-40f, false},
        {0.0f, 1.4e-45f, true},    {1e-6f, 2e-6f, false},      {0.0f, 0.0f, true},
        {0.0f, FromBits(7), true}, {0.0f, FromBits(8), false}, {-1.0f, 1.0f, false},
        {kNaN, kNaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(HMathf::Approximately(c.a, c.b), c.equal);
        EXPECT_EQ(HMathf::Approximately(c.b, c.a), c.equal);
    }
    EXPECT_EQ(Bits(1e-6f), 0x358637BDu);
}

TEST(HMathfAngles, RepeatDeltaLerpAndMove) {
    struct Case { float t; float length; float out; };
    // The form t - floor(t / length) * length also wraps negative t upwards: -1 over 360 has floor
    // -1, giving -1 + 360 = 359. With a length of 0 the quotient is infinite, and infinity times 0
    // is the NaN expected below.
    const Case repeats[] = {{-1.0f, 360.0f, 359.0f}, {370.0f, 360.0f, 10.0f}, {720.0f, 360.0f, 0.0f},
                            {0.5f, 1.0f, 0.5f},      {-0.25f, 1.0f, 0.75f}};
    for (const Case& c : repeats) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(SameFloat(c.out, HMathf::Repeat(c.t, c.length)));
    }
    EXPECT_TRUE(std::isnan(HMathf::Repeat(5.0f, 0.0f)));

    struct Delta { float current; float target; float out; };
    // The difference is wrapped into one turn and reduced by 360 when above 180: 350 - 10 = 340
    // becomes -20. Exactly 180 is kept, so half a turn comes out as +180 in both directions.
    const Delta deltas[] = {{10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
                            {0.0f, 181.0f, -179.0f}, {180.0f, 0.0f, 180.0f}, {-720.0f, 45.0f, 45.0f}};
    for (const Delta& c : deltas) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        EXPECT_TRUE(SameFloat(c.out, HMathf::DeltaAngle(c.current, c.target)));
    }

    EXPECT_TRUE(SameFloat(360.0f, HMathf::LerpAngle(350.0f, 10.0f, 0.5f)));  // not wrapped to 0
    EXPECT_TRUE(SameFloat(0.0f, HMathf::LerpAngle(10.0f, 350.0f, 0.5f)));
    EXPECT_TRUE(SameFloat(370.0f, HMathf::LerpAngle(350.0f, 10.0f, 3.0f)));  // t clamped to 1
    EXPECT_TRUE(SameFloat(3.0f, HMathf::MoveTowards(0.0f, 10.0f, 3.0f)));
    EXPECT_TRUE(SameFloat(10.0f, HMathf::MoveTowards(9.0f, 10.0f, 3.0f)));
    EXPECT_TRUE(SameFloat(-3.0f, HMathf::MoveTowards(0.0f, -10.0f, 3.0f)));
    // The target is restated as current plus the short difference, 350 + 20 = 370, so the step
    // goes up to 355. When the step covers the whole difference the target is returned as given,
    // 10 and not 370.
    EXPECT_TRUE(SameFloat(355.0f, HMathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f)));
    EXPECT_TRUE(SameFloat(10.0f, HMathf::MoveTowardsAngle(350.0f, 10.0f, 25.0f)));
}

TEST(HMathfInterpolation, LerpSmoothStepPingPongGamma) {
    EXPECT_TRUE(SameFloat(10.0f, HMathf::Lerp(0.0f, 10.0f, 2.0f)));
    EXPECT_TRUE(SameFloat(0.0f, HMathf::Lerp(0.0f, 10.0f, -1.0f)));
    EXPECT_TRUE(std::isnan(HMathf::Lerp(0.0f, 10.0f, kNaN)));
    EXPECT_TRUE(SameFloat(20.0f, HMathf::LerpUnclamped(0.0f, 10.0f, 2.0f)));
    // Equal ends give 0, where dividing 95 by a width of 0 would give infinity. A reversed range
    // works as it is: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_TRUE(SameFloat(0.0f, HMathf::InverseLerp(5.0f, 5.0f, 100.0f)));
    EXPECT_TRUE(SameFloat(0.75f, HMathf::InverseLerp(10.0f, 0.0f, 2.5f)));
    EXPECT_TRUE(SameFloat(1.0f, HMathf::InverseLerp(0.0f, 10.0f, 15.0f)));
    EXPECT_TRUE(std::isnan(HMathf::InverseLerp(0.0f, 10.0f, kNaN)));

    struct Smooth { float from; float to; float t; float out; };
    // The weight is 3t^2 - 2t^3 with t clamped to 0 to 1: at 0.25 it is 0.1875 - 0.03125 =
    // 0.15625, which gives 1.5625 from 0 to 10 and 8.4375 from 10 to 0.
    const Smooth smooth[] = {{0.0f, 10.0f, 0.5f, 5.0f}, {0.0f, 10.0f, 0.25f, 1.5625f}, {0.0f, 10.0f, 2.0f, 10.0f},
                             {0.0f, 10.0f, -1.0f, 0.0f}, {10.0f, 0.0f, 0.25f, 8.4375f}};
    for (const Smooth& c : smooth) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(SameFloat(c.out, HMathf::SmoothStep(c.from, c.to, c.t)));
    }

    struct Bounce { float t; float length; float out; };
    // The wave repeats after twice the length: 5 over length 2 wraps to 1, and -1 wraps to 3,
    // which is 1 on the way back down.
    const Bounce bounces[] = {{3.0f, 2.0f, 1.0f}, {4.0f, 2.0f, 0.0f}, {5.0f, 2.0f, 1.0f}, {-1.0f, 2.0f, 1.0f}};
    for (const Bounce& c : bounces) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(SameFloat(c.out, HMathf::PingPong(c.t, c.length)));
    }

    // The curve works on the magnitude as a share of the second argument and puts the sign back:
    // (1 / 2)^2 * 2 = 0.5. Magnitudes above that argument, such as 3 over 2, pass unchanged.
    EXPECT_TRUE(SameFloat(-0.25f, HMathf::Gamma(-0.5f, 1.0f, 2.0f)));
    EXPECT_TRUE(SameFloat(3.0f, HMathf::Gamma(3.0f, 2.0f, 2.0f)));
    EXPECT_TRUE(SameFloat(-3.0f, HMathf::Gamma(-3.0f, 2.0f, 2.0f)));
    EXPECT_TRUE(SameFloat(0.5f, HMathf::Gamma(1.0f, 2.0f, 2.0f)));
}

TEST(HMathfBasics, SignClampMinMaxAbs) {
    EXPECT_EQ(HMathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(HMathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(HMathf::Sign(-2.0f), -1.0f);
    // NaN fails the test for non-negative and so lands on -1; no input here gives a sign of 0.
    EXPECT_EQ(HMathf::Sign(kNaN), -1.0f);

    // A reversed range is not an error: the minimum is tested first.
    EXPECT_EQ(HMathf::Clamp(3.0f, 5.0f, 1.0f), 5.0f);
    EXPECT_EQ(HMathf::Clamp(0.0f, 5.0f, 1.0f), 5.0f);
    EXPECT_EQ(HMathf::Clamp(7.0f, 5.0f, 1.0f), 1.0f);
    EXPECT_EQ(HMathf::Clamp(3, 5, 1), 5);
    EXPECT_EQ(HMathf::Clamp(12, 0, 10), 10);
    EXPECT_EQ(HMathf::Clamp(7, 0, 10), 7);
    EXPECT_TRUE(std::isnan(HMathf::Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(HMathf::Clamp01(kNaN)));

    // An empty span yields 0 rather than an error, so a caller cannot tell it from a real minimum
    // or maximum of 0.
    EXPECT_EQ(HMathf::Min(std::span<const float>{}), 0.0f);
    EXPECT_EQ(HMathf::Max(std::span<const int32_t>{}), 0);
    const std::vector<float> floats = {3.0f, -1.0f, 7.0f, -1.0f};
    const std::vector<int32_t> ints = {3, -1, 7, 2};
    EXPECT_EQ(HMathf::Min(floats), -1.0f);
    EXPECT_EQ(HMathf::Max(floats), 7.0f);
    EXPECT_EQ(HMathf::Min(ints), -1);
    EXPECT_EQ(HMathf::Max(ints), 7);
    // A NaN first element is never replaced (no later value compares smaller).
    const std::vector<float> nanFirst = {kNaN, 1.0f};
    EXPECT_TRUE(std::isnan(HMathf::Min(nanFirst)));
    EXPECT_TRUE(std::isnan(HMathf::Min(1.0f, kNaN)));  // b whenever a < b fails
    // The two-argument forms return the second operand when the comparison fails, so a NaN in
    // first place is dropped and one in second place is kept.
    EXPECT_EQ(HMathf::Max(kNaN, 1.0f), 1.0f);

    // The smallest int32_t has no positive counterpart; the result is the same negative number.
    EXPECT_EQ(HMathf::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(HMathf::Abs(-5), 5);
    EXPECT_TRUE(SameFloat(0.0f, HMathf::Abs(-0.0f)));
    EXPECT_EQ(Bits(HMathf::Abs(-kNaN)) >> 31, 0u);
}

TEST(HMathfTranscendental, GoesThroughDoublePrecision) {
    // The float is widened, computed in double and narrowed once; the float versions of these
    // functions could differ in the last bit.
    const float inputs[] = {0.5f, 1.0f, -2.25f, HMathf::PI, 100.0f};
    for (float f : inputs) {
        SCOPED_TRACE(f);
        const double d = static_cast<double>(f);
        EXPECT_TRUE(SameFloat(static_cast<float>(std::sin(d)), HMathf::Sin(f)));
        EXPECT_TRUE(SameFloat(static_cast<float>(std::cos(d)), HMathf::Cos(f)));
        EXPECT_TRUE(SameFloat(static_cast<float>(std::tan(d)), HMathf::Tan(f)));
        EXPECT_TRUE(SameFloat(static_cast<float>(std::atan(d)), HMathf::Atan(f)));
        EXPECT_TRUE(SameFloat(static_cast<float>(std::exp(d / 10.0)), HMathf::Exp(f / 10.0f)));
        EXPECT_TRUE(SameFloat(static_cast<float>(std::atan2(d, -1.0)), HMathf::Atan2(f, -1.0f)));
    }
    EXPECT_TRUE(SameFloat(static_cast<float>(std::asin(0.5)), HMathf::Asin(0.5f)));
    EXPECT_TRUE(SameFloat(static_cast<float>(std::acos(-0.5)), HMathf::Acos(-0.5f)));
    EXPECT_TRUE(SameFloat(2.0f, HMathf::Log10(100.0f)));
    EXPECT_TRUE(SameFloat(static_cast<float>(std::log(8.0)), HMathf::Log(8.0f)));
    EXPECT_TRUE(SameFloat(0.0f, HMathf::Log(1.0f)));
    EXPECT_TRUE(SameFloat(3.0f, HMathf::Sqrt(9.0f)));
    EXPECT_TRUE(std::isnan(HMathf::Sqrt(-1.0f)));
}

TEST(HMathfPowAndLog, SpecialCases) {
    struct Case { float x; float y; float out; };
    const Case pows[] = {
        {2.0f, 10.0f, 1024.0f}, {-2.0f, 3.0f, -8.0f}, {4.0f, 0.5f, 2.0f},
        {kNaN, 0.0f, kNaN},      // C99 gives 1
        {1.0f, kNaN, kNaN},      // C99 gives 1
        {-1.0f, kInf, kNaN},     // C99 gives 1
        {-1.0f, -kInf, kNaN},
        {-0.0f, 3.0f, 0.0f},     // a zero result is positive zero (C99: -0)
        {-1e-30f, 3.0f, -0.0f},  // the double result -1e-90 is not zero; it narrows to -0
        {0.0f, -1.0f, kInf},     {-8.0f, 1.0f / 3.0f, kNaN}, {2.0f, -kInf, 0.0f}, {0.5f, kInf, 0.0f},
    };
    for (const Case& c : pows) {
        SCOPED_TRACE(::testing::Message() << c.x << " ^ " << c.y);
        EXPECT_TRUE(SameFloat(c.out, HMathf::Pow(c.x, c.y)));
    }

    // Here x is the value and y the base. The quotient ln(x) / ln(y) explains the zeros: with x =
    // 1 an infinite base gives 0 / inf = 0 and a zero base gives 0 / -inf = -0. For x = 8 those
    // bases must give NaN, where the quotient alone would be a zero.
    const Case logs[] = {
        {8.0f, 2.0f, 3.0f},   {100.0f, 10.0f, 2.0f}, {kNaN, 2.0f, kNaN}, {8.0f, kNaN, kNaN},
        {8.0f, 1.0f, kNaN},   {1.0f, 1.0f, kNaN},    {8.0f, 0.0f, kNaN}, {8.0f, kInf, kNaN},
        {1.0f, kInf, 0.0f},   {1.0f, 0.0f, -0.0f},   {0.0f, 2.0f, -kInf}, {-1.0f, 2.0f, kNaN},
    };
    for (const Case& c : logs) {
        SCOPED_TRACE(::testing::Message() << "log " << c.x << " base " << c.y);
        EXPECT_TRUE(SameFloat(c.out, HMathf::Log(c.x, c.y)));
    }
    // A NaN value is returned as it is, payload included.
    const float payload = FromBits(0x7FC00123u);
    EXPECT_EQ(Bits(HMathf::Log(payload, 2.0f)), 0x7FC00123u);
}

TEST(HMathfLines, IntersectionOfLinesAndSegments) {
    // No case expects this point, so a write by a call that returns false is visible.
    const HVector2 untouched(-7.0f, -7.0f);
    struct Case { HVector2 p1, p2, p3, p4; bool segments; HVector2 point; };
    const Case cases[] = {
        // Crossing in the middle.
        {{0.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}, {2.0f, 0.0f}, true, {1.0f, 1.0f}},
        // Touching at end points: u = 1 and v = 0.
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 5.0f}, true, {1.0f, 0.0f}},
        // u = 0 and v = 1.
        {{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, -3.0f}, {0.0f, 0.0f}, true, {0.0f, 0.0f}},
        // The lines cross beyond the first segment (u > 1).
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, -1.0f}, {3.0f, 1.0f}, false, {3.0f, 0.0f}},
        // Within the first segment but beyond the second (v > 1).
        {{0.0f, 0.0f}, {4.0f, 0.0f}, {2.0f, 1.0f}, {2.0f, 3.0f}, false, {2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.ToString());
        HVector2 line = untouched;
        EXPECT_TRUE(HMathf::LineIntersection(c.p1, c.p2, c.p3, c.p4, line));
        EXPECT_EQ(line, c.point);
        HVector2 segment = untouched;
        // Segments accept both parameters from 0 to 1 with the ends included; the line version has
        // no such limit. When the segments miss each other, the point where their lines cross must
        // not leak into the output.
        EXPECT_EQ(HMathf::LineSegmentIntersection(c.p1, c.p2, c.p3, c.p4, segment), c.segments);
        EXPECT_EQ(segment, c.segments ? c.point : untouched);
    }
    // Parallel: false, and the caller's value stays.
    HVector2 result = untouched;
    // Both directions are (1, 1), so their cross product is 0 and there is no single crossing
    // point.
    EXPECT_FALSE(HMathf::LineIntersection({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 2.0f}, result));
    EXPECT_FALSE(HMathf::LineSegmentIntersection({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 2.0f}, result));
    EXPECT_EQ(result, untouched);
}

// Byte i holds i + 1, so the place of each byte in the assembled integer can be read off.
void CountingBytes(void* buffer, std::size_t length) {
    auto* out = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(i + 1);
}
void AllOnes(void* buffer, std::size_t length) { std::memset(buffer, 0xFF, length); }

TEST(HMathfRandomToLong, LittleEndianWithTopBitCleared) {
    // The first byte is the lowest, 0x01, and the last the highest, 0x08, whose top bit is already
    // clear. The second case shows the clearing: 64 one bits become the largest int64_t.
    EXPECT_EQ(HMathf::RandomToLong(CountingBytes), 0x0807060504030201LL);
    EXPECT_EQ(HMathf::RandomToLong(AllOnes), std::numeric_limits<int64_t>::max());
    EXPECT_GE(HMathf::RandomToLong(), 0);
    EXPECT_THROW(HMathf::RandomToLong(nullptr), base::ArgumentNullException);
}

// The library computes a * b + c as two rounded operations. These inputs make the fused form
// differ: (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds (a tie, to even) to 1 + 2^-11, which the
// addend cancels to 0, while a fused multiply-add keeps the 2^-24. A build that contracts the
// library's arithmetic into fused operations fails here.
TEST(HMathfFloatRules, NoFusedMultiplyAdd) {
    const float a = 1.0f + 0x1p-12f;
    const float c = -(1.0f + 0x1p-11f);
    // Confirms that fused arithmetic does leave 2^-24 for these inputs; without that the checks
    // below would pass in either kind of build.
    ASSERT_EQ(std::fmaf(a, a, c), 0x1p-24f);

    // LerpUnclamped(lo, hi, t) = (hi - lo) * t + lo, with hi - lo = a exactly.
    const float lo = c;
    const float hi = -0x1p-12f;
    ASSERT_EQ(hi - lo, a);
    EXPECT_TRUE(SameFloat(0.0f, HMathf::LerpUnclamped(lo, hi, a)));
    EXPECT_NE(HMathf::LerpUnclamped(lo, hi, a), std::fmaf(hi - lo, a, lo));

    EXPECT_TRUE(SameFloat(0.0f, HVector2::Dot(HVector2(a, 1.0f), HVector2(a, c))));
    EXPECT_TRUE(SameFloat(0.0f, HVector3::Dot(HVector3(a, 1.0f, 0.0f), HVector3(a, c, 0.0f))));
    // The weight a is slightly above 1, so this zero also shows that the vector Lerp does not
    // clamp: with the weight cut to 1 the result would be hi, -2^-12.
    EXPECT_TRUE(SameFloat(0.0f, HVector2::Lerp(HVector2(lo, lo), HVector2(hi, hi), a).x));
    EXPECT_TRUE(SameFloat(0.0f, HVector3::Lerp(HVector3(lo), HVector3(hi), a).z));
}

}  // namespace
}  // namespace KilnEngineNetStandard
