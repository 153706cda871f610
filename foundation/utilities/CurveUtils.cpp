/*
 * Evaluates easing curves as closed formulas, with ApplyCurve choosing one by its enum value, and
 * hyperbolic functions through exp and log. The functions keep no state. Nothing clamps t, so a
 * caller that leaves 0..1 gets the formula's extrapolation: CubicIn(2) is 8.
 */
#include "foundation/utilities/CurveUtils.h"

#include <cmath>
#include <numbers>

namespace pitlune::CurveUtils {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

float CubicIn(float t) { return t * t * t; }
float CubicOut(float t) {
    const float f = t - 1.0f;
    return f * f * f + 1.0f;
}
float CubicInOut(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    // Shifts the second half to -1..0, so the cube rises to end at 1: t = 0.75 gives f = -0.5 and
    // a result of 0.9375.
    const float f = 2.0f * t - 2.0f;
    return 0.5f * f * f * f + 1.0f;
}
float SineIn(float t) { return std::sin((t - 1.0f) * kPi / 2.0f) + 1.0f; }
float SineOut(float t) { return std::sin(t * kPi / 2.0f); }
float SineInOut(float t) { return 0.5f * (1.0f - std::cos(t * kPi)); }
// The power alone would give 2^-10, about 0.001, at t = 0; the exact test makes the curve start at
// 0. ExpoOut does the same for its end.
float ExpoIn(float t) { return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float ExpoOut(float t) { return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float ExpoInOut(float t) {
    if (t == 0.0f || t == 1.0f) return t;
    // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
    return 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * t);
}
// Four parabolas that meet at height 1. The first reaches 1 at t = 4/11, and the second dips to
// 0.7 at 6/11 and is back at 1 at 8/11. A changed coefficient would break these joints.
float BounceOut(float t) {
    if (t < 4.0f / 11.0f) return 121.0f / 16.0f * t * t;
    if (t < 8.0f / 11.0f) return 363.0f / 40.0f * t * t - 99.0f / 10.0f * t + 17.0f / 5.0f;
    if (t < 9.0f / 10.0f) return 4356.0f / 361.0f * t * t - 35442.0f / 1805.0f * t + 16061.0f / 1805.0f;
    return 54.0f / 5.0f * t * t - 513.0f / 25.0f * t + 268.0f / 25.0f;
}
// BounceOut turned round in time and height; BounceInOut squeezes one of each into the two halves.
float BounceIn(float t) { return 1.0f - BounceOut(1.0f - t); }
float BounceInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t));
    return 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
}
// The slope is zero at both ends; t = 0.25 gives 0.15625.
float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

float ApplyCurve(CurveType curveType, float t) {
    switch (curveType) {
        case CurveType::kCubicIn: return CubicIn(t);
        case CurveType::kCubicOut: return CubicOut(t);
        case CurveType::kCubicInOut: return CubicInOut(t);
        case CurveType::kSineIn: return SineIn(t);
        case CurveType::kSineOut: return SineOut(t);
        case CurveType::kSineInOut: return SineInOut(t);
        case CurveType::kExpoIn: return ExpoIn(t);
        case CurveType::kExpoOut: return ExpoOut(t);
        case CurveType::kExpoInOut: return ExpoInOut(t);
        case CurveType::kBounceIn: return BounceIn(t);
        case CurveType::kBounceOut: return BounceOut(t);
        case CurveType::kBounceInOut: return BounceInOut(t);
        case CurveType::kSmoothstep: return Smoothstep(t);
        case CurveType::kNone: break;
    }
    return t;
}

float Sinh(float t) { return (std::exp(t) - std::exp(-t)) / 2.0f; }
float Cosh(float t) { return (std::exp(t) + std::exp(-t)) / 2.0f; }
float Tanh(float t) { return (std::exp(t) - std::exp(-t)) / (std::exp(t) + std::exp(-t)); }
double Tanh(double t) { return (std::exp(t) - std::exp(-t)) / (std::exp(t) + std::exp(-t)); }
float Asinh(float t) { return std::log(std::sqrt(t * t + 1.0f) + t); }
// Needs t of at least 1; below that, the root or the logarithm has no real value.
float Acosh(float t) { return std::log(std::sqrt(t * t - 1.0f) + t); }
// Needs t strictly between -1 and 1, where the quotient is positive and finite.
float Atanh(float t) { return 0.5f * std::log((1.0f + t) / (1.0f - t)); }
double Atanh(double t) { return 0.5 * std::log((1.0 + t) / (1.0 - t)); }

}  // namespace pitlune::CurveUtils
