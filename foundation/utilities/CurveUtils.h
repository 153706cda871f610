#pragma once
// Easing curves over a normalised time t in 0..1 (single precision), and hyperbolic functions
// from their exponential definitions.

#include <cstdint>

namespace pitlune::CurveUtils {

enum class CurveType : int32_t {
    kNone = 0,
    kCubicIn = 1,
    kCubicOut = 2,
    kCubicInOut = 3,
    kSineIn = 4,
    kSineOut = 5,
    kSineInOut = 6,
    kExpoIn = 7,
    kExpoOut = 8,
    kExpoInOut = 9,
    kBounceIn = 10,
    kBounceOut = 11,
    kBounceInOut = 12,
    kSmoothstep = 13,
};

// t unchanged for kNone and unknown values.
float ApplyCurve(CurveType curveType, float t);

float CubicIn(float t);
float CubicOut(float t);
float CubicInOut(float t);
float SineIn(float t);
float SineOut(float t);
float SineInOut(float t);
float ExpoIn(float t);
float ExpoOut(float t);
float ExpoInOut(float t);
float BounceIn(float t);
float BounceOut(float t);
float BounceInOut(float t);
float Smoothstep(float t);

float Sinh(float t);
float Cosh(float t);
float Tanh(float t);
double Tanh(double t);
float Asinh(float t);
float Acosh(float t);
float Atanh(float t);
double Atanh(double t);

}  // namespace pitlune::CurveUtils
