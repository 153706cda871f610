#pragma once
// The race simulation's scalar float maths. Every operation is single precision, one
// operation at a time in a fixed order; trigonometric, exponential and logarithmic functions
// widen to double, call the C library and round back once. The race server computes the same
// bits, so the order of operations here is part of the contract.

#include "base/Determinism.h"
#include "base/Platform.h"
#include "sim/math/HMathfInternal.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace KilnEngineNetStandard {

struct HVector2;

class HMathf {
public:
    HMathf() = delete;

    static constexpr float PI = 3.14159274f;                                     // 0x40490FDB
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = 0.0174532924f;                              // 0x3C8EFA35
    static constexpr float Rad2Deg = 57.2957802f;                                // 0x42652EE1
    // The smallest positive float the arithmetic keeps: subnormals take part, so the denormal.
    static constexpr float Epsilon = HMathfInternal::kIsFlushToZeroEnabled
                                         ? HMathfInternal::kFloatMinNormal
                                         : HMathfInternal::kFloatMinDenormal;

    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Exp(float power);
    static float Log(float f);
    static float Log10(float f);
    static float Log(float f, float p);
    static float Pow(float f, float p);
    static float Sqrt(float f);

    static float Abs(float f);
    static int32_t Abs(int32_t value);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static int32_t Min(int32_t a, int32_t b);
    static int32_t Max(int32_t a, int32_t b);
    static float Min(std::span<const float> values);
    static int32_t Min(std::span<const int32_t> values);
    static float Max(std::span<const float> values);
    static int32_t Max(std::span<const int32_t> values);

    static float Ceil(float f);
    static float Floor(float f);
    static float Round(float f);
    // Throws ArgumentOutOfRangeException when precision is outside 0..15.
    static float Round(float f, int32_t precision);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    static float Sign(float f);

    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    static float Gamma(float value, float absmax, float gamma);
    static bool Approximately(float a, float b);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float InverseLerp(float a, float b, float value);
    static float DeltaAngle(float current, float target);

    // Intersection of the infinite lines p1-p2 and p3-p4; false (result untouched) when parallel.
    static bool LineIntersection(const HVector2& p1, const HVector2& p2, const HVector2& p3,
                                 const HVector2& p4, HVector2& result);
    // Intersection of the segments p1-p2 and p3-p4, end points included; false leaves result.
    static bool LineSegmentIntersection(const HVector2& p1, const HVector2& p2, const HVector2& p3,
                                        const HVector2& p4, HVector2& result);

    // A byte source: fills length bytes at buffer.
    using RandomByteFill = void (*)(void* buffer, std::size_t length);
    // Eight bytes from r read as a little-endian unsigned 64-bit value with the top bit
    // cleared: a non-negative 64-bit integer. r defaults to the operating system's source.
    static int64_t RandomToLong(RandomByteFill r = base::FillRandomBytes);
};

}  // namespace KilnEngineNetStandard
