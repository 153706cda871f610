#pragma once
// Conversions between the simulation's ground plane and 3D space, small geometry, the
// quantisation of floats into bytes and 16-bit values (what a peer decodes from the race
// messages), wrapping of values and yaw angles. Single precision, one operation at a time.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

#include <cstdint>

namespace QZSimulation::Helpers {

class MathHelpers {
public:
    MathHelpers() = delete;

    using HVector2 = KilnEngineNetStandard::HVector2;
    using HVector3 = KilnEngineNetStandard::HVector3;

    // The 2D plane is the ground plane of 3D space: 2D y is 3D z.
    static HVector3 Vector2dTo3d(HVector2 v);
    static HVector2 Vector3dTo2d(HVector3 v);
    // a.y * b.x - a.x * b.y (this sign, kept as the race server computes it).
    static float Cross2d(HVector2 a, HVector2 b);
    static HVector2 Perp2d(HVector2 v);

    // Closest approach of two 3D lines; false with both parameters 0 for (near-)parallel lines.
    // The parameters are not clamped to the segments.
    static bool IntersectLines(HVector3 startA, HVector3 endA, HVector3 startB, HVector3 endB, float& tA,
                               float& tB);
    // Radius of the circle through three points; 0 for (near-)collinear points.
    static float RadiusOf3Points(HVector2 p0, HVector2 p1, HVector2 p2);

    static uint8_t RemapToByte(float value, float range);
    static float RemapToFloat(uint8_t value, float range);
    static uint16_t RemapToUShort(float value, float range);
    static float RemapToFloat(uint16_t value, float range);
    static uint16_t NormalisedFloatToUShort(float value);
    static float ToNormalisedFloat(uint16_t value);

    // Wrapping into [0, max) for max > 0.
    static int32_t Wrap(int32_t value, int32_t max);
    static float Wrap(float value, float max);
    // The angle brought into [-pi, +pi] by whole turns.
    static float WrapYaw(float yaw);

    static float PercentageChange(float original, float buffed);
};

}  // namespace QZSimulation::Helpers
