/*
 * Computes the simulation's scalar maths: elementary functions, rounding, clamping, interpolation,
 * angles and line intersection. Interpolation leans on Clamp01, and the angle functions on Repeat,
 * which brings a difference into one turn before the shorter way round is chosen. The line
 * functions first build shared direction and determinant terms, then solve for the position along
 * each line. Intermediate values are named step by step because regrouping them would change the
 * rounding. No function keeps state between calls.
 */
#include "sim/math/HMathf.h"

#include "base/CMath.h"
#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "sim/math/HVector2.h"

#include <bit>
#include <cmath>
#include <limits>

namespace KilnEngineNetStandard {

namespace {

double Widen(float f) { return static_cast<double>(f); }
float Narrow(double d) { return static_cast<float>(d); }

// Round to nearest, ties to even, on the widened value; kept in double so that RoundToInt
// converts the unrounded whole number.
double RoundHalfEven(double value) {
    // Modf gives the fraction the sign of the value, so the two signs need separate tie tests.
    double whole = 0.0;
    double fraction = base::cmath::Modf(value, &whole);
    if (value >= 0.0) {
        // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Adding 0.5 and flooring
        // would give 3 for 2.5.
        if (fraction == 0.5) return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
        return base::cmath::Floor(value + 0.5);
    }
    // Mirror of the case above: -2.5 gives -2 and -3.5 gives -4. NaN also arrives here, since it
    // fails value >= 0, and stays NaN.
    if (fraction == -0.5) return std::fmod(whole, 2.0) == 0.0 ? whole : whole - 1.0;
    return base::cmath::Ceil(value - 0.5);
}

}  // namespace

float HMathf::Sin(float f) { return Narrow(base::cmath::Sin(Widen(f))); }
float HMathf::Cos(float f) { return Narrow(base::cmath::Cos(Widen(f))); }
float HMathf::Tan(float f) { return Narrow(base::cmath::Tan(Widen(f))); }
float HMathf::Asin(float f) { return Narrow(base::cmath::Asin(Widen(f))); }
float HMathf::Acos(float f) { return Narrow(base::cmath::Acos(Widen(f))); }
float HMathf::Atan(float f) { return Narrow(base::cmath::Atan(Widen(f))); }
float HMathf::Atan2(float y, float x) { return Narrow(base::cmath::Atan2(Widen(y), Widen(x))); }
float HMathf::Exp(float power) { return Narrow(base::cmath::Exp(Widen(power))); }
float HMathf::Log(float f) { return Narrow(base::cmath::Log(Widen(f))); }
float HMathf::Log10(float f) { return Narrow(base::cmath::Log10(Widen(f))); }

float HMathf::Log(float f, float p) {
    const double value = Widen(f);
    const double logBase = Widen(p);
    // A NaN operand is handed back as it came, the value before the base.
    if (std::isnan(value)) return f;
    if (std::isnan(logBase)) return p;
    // The logarithm of base 1 is 0, so the quotient below would divide by zero.
    if (logBase == 1.0) return std::numeric_limits<float>::quiet_NaN();
    // For these bases the divisor is infinite and a finite positive value would yield zero; NaN is
    // returned instead, except for value 1.
    if (value != 1.0 && (logBase == 0.0 || logBase == std::numeric_limits<double>::infinity())) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return Narrow(base::cmath::Log(value) / base::cmath::Log(logBase));
}

float HMathf::Pow(float f, float p) {
    const double x = Widen(f);
    const double y = Widen(p);
    // The race server's power function differs from C99 here: NaN always propagates (C99 gives
    // 1 for pow(1, NaN) and pow(NaN, 0)), and -1 to an infinite power is NaN (C99 gives 1).
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
    if (x == -1.0 && std::isinf(y)) return std::numeric_limits<float>::quiet_NaN();
    const double result = base::cmath::Pow(x, y);
    // Negative zero also equals 0.0, so a power such as (-0)^3 comes back as positive zero.
    return Narrow(result == 0.0 ? 0.0 : result);
}

float HMathf::Sqrt(float f) { return std::sqrt(f); }

// Clearing the sign bit also turns -0 into +0, which a comparison with zero would miss.
float HMathf::Abs(float f) { return std::bit_cast<float>(std::bit_cast<uint32_t>(f) & 0x7FFFFFFFu); }
int32_t HMathf::Abs(int32_t value) {
    // Unsigned negation keeps the lowest int defined: it wraps and returns itself, still negative.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

// A NaN operand fails the comparison and b is returned, so the order matters: (NaN, 1) gives 1 and
// (1, NaN) gives NaN. Max behaves alike.
float HMathf::Min(float a, float b) { return a < b ? a : b; }
float HMathf::Max(float a, float b) { return a > b ? a : b; }
int32_t HMathf::Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t HMathf::Max(int32_t a, int32_t b) { return a > b ? a : b; }

namespace {

// Shared scan behind the span overloads. The first of equal values is kept, a NaN in front stays
// to the end, and a later NaN is skipped.
template <typename T, typename Better>
T Pick(std::span<const T> values, Better better) {
    // An empty span gives zero rather than an error.
    if (values.empty()) return T{};
    T picked = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (better(values[i], picked)) picked = values[i];
    }
    return picked;
}

}  // namespace

float HMathf::Min(std::span<const float> values) {
    return Pick(values, [](float v, float m) { return v < m; });
}
int32_t HMathf::Min(std::span<const int32_t> values) {
    return Pick(values, [](int32_t v, int32_t m) { return v < m; });
}
float HMathf::Max(std::span<const float> values) {
    return Pick(values, [](float v, float m) { return v > m; });
}
int32_t HMathf::Max(std::span<const int32_t> values) {
    return Pick(values, [](int32_t v, int32_t m) { return v > m; });
}

float HMathf::Ceil(float f) { return std::ceil(f); }
float HMathf::Floor(float f) { return std::floor(f); }
float HMathf::Round(float f) { return Narrow(RoundHalfEven(Widen(f))); }

float HMathf::Round(float f, int32_t precision) {
    if (precision < 0 || precision > 15) {
        throw base::ArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    }
    const double value = Widen(f);
    // Doubles this large have no fractional part, so there is nothing to round.
    if (std::fabs(value) >= 1e16) return f;
    double power = 1.0;
    for (int32_t i = 0; i < precision; ++i) power *= 10.0;
    // Scales, rounds and scales back: 1.25 to one digit becomes 12.5, the tie goes to 12, and the
    // result is 1.2.
    return Narrow(RoundHalfEven(value * power) / power);
}

int32_t HMathf::CeilToInt(float f) { return base::FloatToInt32(std::ceil(f)); }
int32_t HMathf::FloorToInt(float f) { return base::FloatToInt32(std::floor(f)); }
int32_t HMathf::RoundToInt(float f) { return base::FloatToInt32(RoundHalfEven(Widen(f))); }

// Zero of either sign counts as positive, so 0 is never returned; NaN gives -1.
float HMathf::Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// A NaN value fails both tests and passes through, and a NaN bound is ignored, unlike in
// HMathHelper::Clamp.
float HMathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
int32_t HMathf::Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
float HMathf::Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

float HMathf::Lerp(float a, float b, float t) {
    const float c = Clamp01(t);
    const float d = b - a;
    const float p = d * c;
    // At t = 1 this is (b - a) + a, which rounding can leave slightly off b.
    return p + a;
}

// Values of t outside 0..1 extrapolate: 0 to 10 at 1.5 gives 15.
float HMathf::LerpUnclamped(float a, float b, float t) {
    const float d = b - a;
    const float p = d * t;
    return p + a;
}

float HMathf::LerpAngle(float a, float b, float t) {
    // Takes the shorter way round: from 350 to 10 the difference -340 repeats to 20, so halfway is
    // 360. The result is not wrapped back into one turn.
    float r = Repeat(b - a, 360.0f);
    const float c = Clamp01(t);
    if (r > 180.0f) r = r - 360.0f;
    const float p = r * c;
    return p + a;
}

float HMathf::MoveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    // Returning the target itself prevents overshoot. A negative maxDelta never passes this test
    // and moves current away from the target.
    if (Abs(d) <= maxDelta) return target;
    return d >= 0.0f ? maxDelta + current : -maxDelta + current;
}

float HMathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    // Within one step the target is returned as given, so 359 towards 1 with a step of 5 gives 1.
    if (-maxDelta < d && d < maxDelta) return target;
    // The goal is the target's equivalent nearest to current: 350 towards 20 aims at 380, and a
    // step of 10 gives 360.
    return MoveTowards(current, current + d, maxDelta);
}

// The weight is 3c^2 - 2c^3, which is 0.15625 at c = 0.25, and it is flat at both ends.
float HMathf::SmoothStep(float from, float to, float t) {
    const float c = Clamp01(t);
    const float c3 = c * 3.0f;
    const float first = c * c3;
    const float c2 = c + c;
    const float cc2 = c * c2;
    const float second = c * cc2;
    const float u = first - second;
    const float towards = u * to;
    const float away = (1.0f - u) * from;
    return towards + away;
}

// The curve is applied to the magnitude and the sign put back: -5 with absmax 10 and gamma 2 gives
// 0.25 * 10, so -2.5.
float HMathf::Gamma(float value, float absmax, float gamma) {
    const bool negative = value < 0.0f;
    const float a = Abs(value);
    // Beyond absmax the value is returned unchanged.
    if (a > absmax) return negative ? -a : a;
    const float q = Pow(a / absmax, gamma);
    const float r = q * absmax;
    return negative ? -r : r;
}

bool HMathf::Approximately(float a, float b) {
    const float d = Abs(b - a);
    const float absA = Abs(a);
    const float absB = Abs(b);
    const float m = absA > absB ? absA : absB;
    const float r = m * 1e-6f;
    const float e = Epsilon * 8.0f;
    // The tolerance is a millionth of the larger magnitude, with a floor of eight Epsilon. The
    // floor is what lets two zeros pass the strict comparison.
    return d < (r > e ? r : e);
}

float HMathf::Repeat(float t, float length) {
    // Floor, not truncation, makes negative input wrap upwards: -30 over 360 gives quotient -1 and
    // result 330. A zero length ends in NaN.
    const float q = Floor(t / length);
    const float p = q * length;
    const float v = t - p;
    // Rounding can push the difference just outside the range; after these tests length itself is
    // still a possible result.
    if (v < 0.0f) return 0.0f;
    if (v > length) return length;
    return v;
}

float HMathf::PingPong(float t, float length) {
    // One cycle is twice the length: with length 3, t = 4 stays 4 and folds back to 3 - 1 = 2.
    const float r = Repeat(t, length + length);
    return length - Abs(r - length);
}

float HMathf::InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float HMathf::DeltaAngle(float current, float target) {
    const float r = Repeat(target - current, 360.0f);
    // The result is above -180 and at most 180: from 10 to 350 the repeat is 340, giving -20,
    // while exactly 180 stays positive.
    return r > 180.0f ? r - 360.0f : r;
}

namespace {

// Direction vectors of the two lines and the cross product of these directions.
struct LineTerms {
    float dx1, dy1, dx2, dy2, den;
};

LineTerms Terms(const HVector2& p1, const HVector2& p2, const HVector2& p3, const HVector2& p4) {
    LineTerms t{};
    t.dx1 = p2.x - p1.x;
    t.dy1 = p2.y - p1.y;
    t.dx2 = p4.x - p3.x;
    t.dy2 = p4.y - p3.y;
    const float a = t.dx1 * t.dy2;
    const float b = t.dy1 * t.dx2;
    // Zero when the directions are parallel, or when the two points of either line coincide.
    // Callers must test it before dividing.
    t.den = a - b;
    return t;
}

// Position along the first line, 0 at p1 and 1 at p2. For (0,0)-(4,0) and (2,-1)-(2,1), den is 8
// and u is 4 / 8 = 0.5, which is the point (2,0).
float ParameterOnFirst(const LineTerms& t, const HVector2& p1, const HVector2& p3) {
    const float a = (p3.x - p1.x) * t.dy2;
    const float b = (p3.y - p1.y) * t.dx2;
    return (a - b) / t.den;
}

HVector2 PointOnFirst(const LineTerms& t, const HVector2& p1, float u) {
    const float ox = t.dx1 * u;
    const float oy = t.dy1 * u;
    return HVector2(p1.x + ox, p1.y + oy);
}

}  // namespace

bool HMathf::LineIntersection(const HVector2& p1, const HVector2& p2, const HVector2& p3,
                              const HVector2& p4, HVector2& result) {
    const LineTerms t = Terms(p1, p2, p3, p4);
    // The test is exact, so nearly parallel lines still give a point, possibly very far away.
    if (t.den == 0.0f) return false;
    const float u = ParameterOnFirst(t, p1, p3);
    result = PointOnFirst(t, p1, u);
    return true;
}

bool HMathf::LineSegmentIntersection(const HVector2& p1, const HVector2& p2, const HVector2& p3,
                                     const HVector2& p4, HVector2& result) {
    const LineTerms t = Terms(p1, p2, p3, p4);
    if (t.den == 0.0f) return false;
    const float u = ParameterOnFirst(t, p1, p3);
    if (u < 0.0f || u > 1.0f) return false;
    const float a = t.dy1 * (p3.x - p1.x);
    const float b = t.dx1 * (p3.y - p1.y);
    // Position along the second segment over the same denominator; both positions must lie in 0..1
    // for the segments to meet.
    const float v = (a - b) / t.den;
    if (v < 0.0f || v > 1.0f) return false;
    result = PointOnFirst(t, p1, u);
    return true;
}

int64_t HMathf::RandomToLong(RandomByteFill r) {
    if (r == nullptr) throw base::ArgumentNullException("r");
    unsigned char bytes[8] = {};
    r(bytes, sizeof bytes);
    uint64_t value = 0;
    // Assembled from the last byte down, so bytes[0] ends lowest whatever the machine's byte
    // order.
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return static_cast<int64_t>(value & 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace KilnEngineNetStandard
