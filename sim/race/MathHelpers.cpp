#include "sim/race/MathHelpers.h"

#include "base/FloatToInt.h"
#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

#include <cmath>

namespace QZSimulation::Helpers {

using KilnEngineNetStandard::HMathf;

namespace {

constexpr float kPi = 3.14159274f;     // 0x40490FDB
constexpr float kTwoPi = 6.28318548f;  // 0x40C90FDB

// Beyond this magnitude the turn-by-turn loop of WrapYaw would take more than about 160 000
// steps, and from 2^27 on a step no longer changes the value at all (an infinite yaw never
// does). No car turns that far; such a yaw is first reduced by the exact float remainder.
constexpr float kLargeYaw = 1048576.0f;  // 2^20

// ((range / 2 + value) / range) * steps, truncated toward zero; the caller keeps the low bits.
uint32_t Quantise(float value, float range, float steps) {
    const float h = range * 0.5f;
    float x = h + value;
    x = x / range;
    x = x * steps;
    return static_cast<uint32_t>(base::FloatToInt32(x));
}

float Dequantise(uint32_t value, float range, float steps) {
    const float scaled = (static_cast<float>(value) / steps) * range;
    return scaled + range * -0.5f;
}

}  // namespace

MathHelpers::HVector3 MathHelpers::Vector2dTo3d(HVector2 v) { return HVector3(v.x, 0.0f, v.y); }

MathHelpers::HVector2 MathHelpers::Vector3dTo2d(HVector3 v) { return HVector2(v.x, v.z); }

float MathHelpers::Cross2d(HVector2 a, HVector2 b) {
    const float first = a.y * b.x;
    const float second = a.x * b.y;
    return first - second;
}

MathHelpers::HVector2 MathHelpers::Perp2d(HVector2 v) { return HVector2(v.y, -v.x); }

bool MathHelpers::IntersectLines(HVector3 startA, HVector3 endA, HVector3 startB, HVector3 endB, float& tA,
                                 float& tB) {
    const HVector3 u = endA - startA;
    const HVector3 v = endB - startB;
    const HVector3 w = startA - startB;
    const float a = HVector3::Dot(u, u);
    const float b = HVector3::Dot(u, v);
    const float c = HVector3::Dot(v, v);
    const float d = HVector3::Dot(u, w);
    const float e = HVector3::Dot(v, w);
    const float ac = a * c;
    const float bb = b * b;
    const float den = ac - bb;
    if (den <= 0.00001f) {
        tA = 0.0f;
        tB = 0.0f;
        return false;
    }
    const float be = b * e;
    const float cd = c * d;
    tA = (be - cd) / den;
    const float ae = a * e;
    const float bd = b * d;
    tB = (ae - bd) / den;
    return true;
}

float MathHelpers::RadiusOf3Points(HVector2 p0, HVector2 p1, HVector2 p2) {
    const float a = (p2 - p1).Length();
    const float b = (p0 - p2).Length();
    const float c = (p1 - p0).Length();
    const float s = ((a + b) + c) * 0.5f;
    const float inner = s * (s - a);
    const float middle = (s - b) * inner;
    const float q = (s - c) * middle;
    if (q < 0.001f) return 0.0f;
    const float abc = (a * b) * c;
    return abc / (HMathf::Sqrt(q) * 4.0f);
}

uint8_t MathHelpers::RemapToByte(float value, float range) {
    return static_cast<uint8_t>(Quantise(value, range, 255.0f));
}

float MathHelpers::RemapToFloat(uint8_t value, float range) { return Dequantise(value, range, 255.0f); }

uint16_t MathHelpers::RemapToUShort(float value, float range) {
    return static_cast<uint16_t>(Quantise(value, range, 65535.0f));
}

float MathHelpers::RemapToFloat(uint16_t value, float range) { return Dequantise(value, range, 65535.0f); }

uint16_t MathHelpers::NormalisedFloatToUShort(float value) {
    return static_cast<uint16_t>(HMathf::CeilToInt(HMathf::Clamp01(value) * 65535.0f));
}

float MathHelpers::ToNormalisedFloat(uint16_t value) {
    return HMathf::Clamp01(static_cast<float>(value) / 65535.0f);
}

int32_t MathHelpers::Wrap(int32_t value, int32_t max) {
    // Callers pass positive counts; a zero max fails as the race server's integer division does.
    if (max == 0) throw base::DivideByZeroException();
    // In 64 bits, so that INT32_MIN rem -1 and the sum cannot overflow.
    const int64_t m = max;
    return static_cast<int32_t>(((value % m) + m) % m);
}

// The float remainder is exact, so the library and a build-time evaluation agree.
float MathHelpers::Wrap(float value, float max) {
    const float inner = std::fmod(value, max) + max;
    return std::fmod(inner, max);
}

float MathHelpers::WrapYaw(float yaw) {
    if (yaw > kLargeYaw || yaw < -kLargeYaw) yaw = std::fmod(yaw, kTwoPi);
    while (yaw > kPi || yaw < -kPi) {
        yaw = yaw + (yaw > kPi ? -kTwoPi : kTwoPi);
    }
    return yaw;
}

float MathHelpers::PercentageChange(float original, float buffed) {
    if (original == 0.0f) return 0.0f;
    return (buffed / original - 1.0f) * 100.0f;
}

}  // namespace QZSimulation::Helpers
