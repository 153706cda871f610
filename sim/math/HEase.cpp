/*
 * Maps a progress value t to its eased value with one switch over the curve kind, taking the
 * higher powers through HMathf::Pow.
 */
#include "sim/math/HEase.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"

namespace KilnEngineNetStandard {

namespace {

// 1 - (1 - t)^power, the shape of every "out" curve.
float OutPower(float t, float power) { return 1.0f - HMathf::Pow(1.0f - t, power); }

}  // namespace

float HEaseExtensions::Get(HEase type, float t) {
    switch (type) {
        case HEase::InCubic:
            return (t * t) * t;
        case HEase::OutCubic:
            return OutPower(t, 3.0f);
        case HEase::InOutCubic:
            // Both halves meet at 0.5: there the second form gives 1 * -0.5 + 1.
            if (t < 0.5f) return ((t * 4.0f) * t) * t;
            return HMathf::Pow(2.0f - (t + t), 3.0f) * -0.5f + 1.0f;
        case HEase::OutQuart:
            return OutPower(t, 4.0f);
        case HEase::OutQuint:
            return OutPower(t, 5.0f);
        case HEase::OutExpo:
            // Without this exit the end would be 1 - 2^-10, about 0.999.
            if (t == 1.0f) return 1.0f;
            return 1.0f - HMathf::Pow(2.0f, t * -10.0f);
    }
    return t;
}

}  // namespace KilnEngineNetStandard
