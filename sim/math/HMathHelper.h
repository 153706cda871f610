#pragma once
// Numeric helpers beside HMathf: float constants, power-of-two rounding, factorials, the fast
// inverse square root behind every NormalizeFast, angle conversion, clamping and tolerant
// float comparisons.

#include "base/Determinism.h"

#include <cstdint>

namespace KilnEngineNetStandard {

class HMathHelper {
public:
    HMathHelper() = delete;

    static constexpr float Pi = 3.14159274f;
    static constexpr float PiOver2 = 1.57079637f;
    static constexpr float PiOver3 = 1.04719758f;
    static constexpr float PiOver4 = 0.785398185f;
    static constexpr float PiOver6 = 0.52359879f;
    static constexpr float TwoPi = 6.28318548f;
    static constexpr float ThreePiOver2 = 4.71238899f;
    static constexpr float E = 2.71828175f;
    static constexpr float Log10E = 0.434294492f;
    static constexpr float Log2E = 1.44269502f;

    // 2 to the ceiling of log2(n); n < 0 throws ArgumentOutOfRangeException ("n").
    static int64_t NextPowerOfTwo(int64_t n);
    static int32_t NextPowerOfTwo(int32_t n);
    static float NextPowerOfTwo(float n);
    static double NextPowerOfTwo(double n);

    static int64_t Factorial(int32_t n);
    static int64_t BinomialCoefficient(int32_t n, int32_t k);

    static float InverseSqrtFast(float x);

    static float DegreesToRadians(float degrees);
    static float RadiansToDegrees(float radians);
    static double DegreesToRadians(double degrees);
    static double RadiansToDegrees(double radians);

    static void Swap(double& a, double& b);
    static void Swap(float& a, float& b);

    static int32_t Clamp(int32_t n, int32_t min, int32_t max);
    // NaN in any operand gives NaN.
    static float Clamp(float n, float min, float max);
    static double Clamp(double n, double min, double max);

    static bool ApproximatelyEqual(float a, float b, int32_t maxDeltaBits);
    static bool ApproximatelyEqualEpsilon(double a, double b, double epsilon);
    static bool ApproximatelyEqualEpsilon(float a, float b, float epsilon);
    static bool ApproximatelyEquivalent(float a, float b, float tolerance);
    static bool ApproximatelyEquivalent(double a, double b, double tolerance);

private:
    static int32_t FloatToInt32Bits(float f);
};

}  // namespace KilnEngineNetStandard
