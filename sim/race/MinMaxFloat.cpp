/*
 * Reads values out of a range by linear interpolation, with a clamped and an unclamped lookup for
 * both range types.
 */
#include "sim/race/MinMaxFloat.h"

#include "sim/math/HMathf.h"

namespace pitlune {

using KilnEngineNetStandard::HMathf;

float MinMaxFloat::Get(float t) const { return HMathf::Lerp(Min, Max, t); }
float MinMaxFloat::GetUnclamped(float t) const { return HMathf::LerpUnclamped(Min, Max, t); }

// Each bound is clamped on its own, so a min above max stays reversed.
MinMax01::MinMax01(float min, float max) : Min(HMathf::Clamp01(min)), Max(HMathf::Clamp01(max)) {}

float MinMax01::Get(float value) const { return HMathf::Lerp(Min, Max, value); }
float MinMax01::GetUnclamped(float value) const { return HMathf::LerpUnclamped(Min, Max, value); }

}  // namespace pitlune
