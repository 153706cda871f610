/*
 * Rounds to powers of two, computes factorials and binomials, converts angles, and clamps and
 * compares numbers. The float and double overloads of the clamps and tolerant comparisons forward
 * to shared templates, so both widths follow one rule. No state is kept between calls. Factorials
 * multiply as unsigned values so that overflow wraps instead of being undefined.
 */
#include "sim/math/HMathHelper.h"

#include "base/CMath.h"
#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/FloatToInt.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace KilnEngineNetStandard {

namespace {

// 2 to the ceiling of log2(n), the logarithm taken as ln(n) / ln(2) like a logarithm to a
// base, so an exact power of two can land on the next one.
double PowerOfTwoAtLeast(double n) {
    // Zero and NaN pass this test. For n = 5 the logarithm is about 2.32, its ceiling 3 and the
    // result 8; for 0.3 the result is 0.5.
    if (n < 0.0) throw base::ArgumentOutOfRangeException("n", "Must be positive.");
    const double l = base::cmath::Log(n) / base::cmath::Log(2.0);
    return base::cmath::Pow(2.0, base::cmath::Ceil(l));
}

// max(min(n, hi), lo) with minimum and maximum that let NaN in either operand win, as the
// race server clamps.
template <typename T>
T ClampPropagatingNaN(T n, T lo, T hi) {
    // std::min alone would keep or drop a NaN depending on the operand order, hence the explicit
    // test.
    auto minimum = [](T a, T b) { return std::isnan(a) || std::isnan(b) ? std::numeric_limits<T>::quiet_NaN() : std::min(a, b); };
    auto maximum = [](T a, T b) { return std::isnan(a) || std::isnan(b) ? std::numeric_limits<T>::quiet_NaN() : std::max(a, b); };
    // The lower bound is applied last, so lo wins when the bounds cross: n = 5, lo = 10, hi = 3
    // gives 3, then 10.
    return maximum(minimum(n, hi), lo);
}

// Relative comparison: the difference is measured against the sum of the magnitudes. 100 and 101
// give 1 / 201, about 0.005, which passes an epsilon of 0.01.
template <typename T>
bool EqualEpsilon(T a, T b, T epsilon) {
    // Equal infinities must leave here, since their difference is NaN.
    if (a == b) return true;
    const T diff = std::fabs(a - b);
    const T minNormal = std::numeric_limits<T>::min();
    // A relative error means little next to zero, so the bound becomes a fraction of the smallest
    // normal value.
    if (a == T(0) || b == T(0) || diff < minNormal) return diff < epsilon * minNormal;
    const T sum = std::fabs(a) + std::fabs(b);
    // Two huge values can sum to infinity, which would turn the quotient into 0 and make them pass
    // as equal.
    const T bounded = std::min(sum, std::numeric_limits<T>::max());
    return diff / bounded < epsilon;
}

template <typename T>
bool Equivalent(T a, T b, T tolerance) {
    // Needed for equal infinities, whose difference is NaN and fails the test below.
    if (a == b) return true;
    return std::fabs(a - b) <= tolerance;
}

}  // namespace

int64_t HMathHelper::NextPowerOfTwo(int64_t n) {
    return base::FloatToInt64(PowerOfTwoAtLeast(static_cast<double>(n)));
}
int32_t HMathHelper::NextPowerOfTwo(int32_t n) {
    return base::FloatToInt32(PowerOfTwoAtLeast(static_cast<double>(n)));
}
float HMathHelper::NextPowerOfTwo(float n) {
    return static_cast<float>(PowerOfTwoAtLeast(static_cast<double>(n)));
}
double HMathHelper::NextPowerOfTwo(double n) { return PowerOfTwoAtLeast(n); }

int64_t HMathHelper::Factorial(int32_t n) {
    // Wraps around in 64 bits above 20 (unchecked), as the race server computes it.
    uint64_t result = 1;
    // For n of 1, 0 or less the loop does not run and the result is 1.
    for (int32_t i = n; i > 1; --i) result *= static_cast<uint64_t>(i);
    return static_cast<int64_t>(result);
}

// n! / (k! * (n - k)!), so 5 over 2 is 120 / 12 = 10. The factorials fit in 64 bits for 0 <= k <=
// n <= 20; above that the division works on wrapped values.
int64_t HMathHelper::BinomialCoefficient(int32_t n, int32_t k) {
    const uint64_t denominator = static_cast<uint64_t>(Factorial(k)) * static_cast<uint64_t>(Factorial(n - k));
    const int64_t divisor = static_cast<int64_t>(denominator);
    // Wrapping can produce a zero divisor: 66! holds 64 factors of two, so its low 64 bits are all
    // zero.
    if (divisor == 0) throw base::DivideByZeroException();
    const int64_t numerator = Factorial(n);
    // The lowest 64-bit value divided by -1 does not fit and is undefined in C++, so the negation
    // is done unsigned.
    if (divisor == -1) return static_cast<int64_t>(0u - static_cast<uint64_t>(numerator));
    return numerator / divisor;
}

float HMathHelper::InverseSqrtFast(float x) {
    // Unchecked 32-bit arithmetic: for a negative x the difference wraps around.
    const uint32_t half = static_cast<uint32_t>(std::bit_cast<int32_t>(x) >> 1);
    // Shifting the bits right roughly halves the exponent, and the subtraction negates it, which
    // gives a first guess at 1 / sqrt(x).
    const float y = std::bit_cast<float>(0x5F375A86u - half);
    // One Newton step, y * (1.5 - 0.5 * x * y * y), written one operation at a time.
    const float a = x * -0.5f;
    const float b = a * y;
    const float c = b * y;
    const float d = c + 1.5f;
    return d * y;
}

float HMathHelper::DegreesToRadians(float degrees) { return degrees * 0.0174532924f; }
float HMathHelper::RadiansToDegrees(float radians) { return radians * 57.2957764f; }
double HMathHelper::DegreesToRadians(double degrees) { return degrees * 0.017453292519943295; }
double HMathHelper::RadiansToDegrees(double radians) { return radians * 57.29577951308232; }

void HMathHelper::Swap(double& a, double& b) { std::swap(a, b); }
void HMathHelper::Swap(float& a, float& b) { std::swap(a, b); }

int32_t HMathHelper::Clamp(int32_t n, int32_t min, int32_t max) { return std::max(std::min(n, max), min); }
float HMathHelper::Clamp(float n, float min, float max) { return ClampPropagatingNaN(n, min, max); }
double HMathHelper::Clamp(double n, double min, double max) { return ClampPropagatingNaN(n, min, max); }

int32_t HMathHelper::FloatToInt32Bits(float f) { return std::bit_cast<int32_t>(f); }

bool HMathHelper::ApproximatelyEqual(float a, float b, int32_t maxDeltaBits) {
    int64_t aInt = FloatToInt32Bits(a);
    // Negative floats are remapped so that neighbouring floats are neighbouring integers across
    // zero: -0 becomes 0 and the smallest negative subnormal becomes -1. 64 bits keep the
    // difference from overflowing.
    if (aInt < 0) aInt = -2147483648LL - aInt;
    int64_t bInt = FloatToInt32Bits(b);
    if (bInt < 0) bInt = -2147483648LL - bInt;
    const int64_t diff = aInt > bInt ? aInt - bInt : bInt - aInt;
    // The tolerance is a power of two, so 4 allows 16 float steps. Only the low five bits of the
    // count are used.
    const int32_t shift = maxDeltaBits & 31;
    const int32_t bound = static_cast<int32_t>(1u << shift);
    return diff <= bound;
}

bool HMathHelper::ApproximatelyEqualEpsilon(double a, double b, double epsilon) { return EqualEpsilon(a, b, epsilon); }
bool HMathHelper::ApproximatelyEqualEpsilon(float a, float b, float epsilon) { return EqualEpsilon(a, b, epsilon); }
bool HMathHelper::ApproximatelyEquivalent(float a, float b, float tolerance) { return Equivalent(a, b, tolerance); }
bool HMathHelper::ApproximatelyEquivalent(double a, double b, double tolerance) { return Equivalent(a, b, tolerance); }

}  // namespace KilnEngineNetStandard
