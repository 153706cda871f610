/*
 * Builds 3x3 rotation and scaling blocks and turns three matrix rows back into a unit quaternion.
 * The single-axis blocks are laid out for row vectors. Each function depends on its arguments
 * alone and keeps no state; the extraction expects unit-length rows, or rowNormalise set so that
 * it scales them itself.
 */
#include "sim/math/MatrixTransforms.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"

#include <cmath>

namespace KilnEngineNetStandard::detail {

HMatrix3 RotationBlockX(float angle) {
    const float c = HMathf::Cos(angle);
    const float s = HMathf::Sin(angle);
    return HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
}

HMatrix3 RotationBlockY(float angle) {
    const float c = HMathf::Cos(angle);
    const float s = HMathf::Sin(angle);
    return HMatrix3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
}

HMatrix3 RotationBlockZ(float angle) {
    const float c = HMathf::Cos(angle);
    const float s = HMathf::Sin(angle);
    return HMatrix3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// For axis (0, 0, 1) the rows are (c, -s, 0), (s, c, 0), (0, 0, 1), which is what RotationBlockZ
// builds for -phi.
HMatrix3 AxisAngleBlock(HVector3 axis, float phi) {
    // The formula needs a unit axis: with (0, 0, 2) the last element would be 4t + c instead of 1.
    // Only the local copy changes.
    axis.Normalize();
    const float x = axis.x, y = axis.y, z = axis.z;
    const float c = HMathf::Cos(phi);
    const float s = HMathf::Sin(phi);
    const float t = 1.0f - c;
    const float tx = t * x;
    const float ty = t * y;
    return HMatrix3(x * tx + c, tx * y - z * s, y * s + tx * z,  //
                    tx * y + z * s, y * ty + c, ty * z - x * s,  //
                    tx * z - y * s, x * s + ty * z, z * (t * z) + c);
}

HMatrix3 ScaleBlock(float x, float y, float z) { return HMatrix3(x, 0.0f, 0.0f, 0.0f, y, 0.0f, 0.0f, 0.0f, z); }

namespace {

double Widen(float value) { return static_cast<double>(value); }
float Narrow(double value) { return static_cast<float>(value); }

}  // namespace

HQuaternion RotationOfRows(HVector3 r0, HVector3 r1, HVector3 r2, bool rowNormalise) {
    if (rowNormalise) {
        r0 = r0.Normalized();
        r1 = r1.Normalized();
        r2 = r2.Normalized();
    }
    HQuaternion q;
    const float s = (r0.x + r1.y) + r2.z;
    // For a pure rotation this is w squared: the identity has trace 3, so t = 1 and w = 1.
    const double t = (Widen(s) + 1.0) * 0.25;
    // Every comparison is strict, so a NaN trace falls through to the last branch.
    if (t > 0.0) {
        const double root = std::sqrt(t);
        q.w = Narrow(root);
        const double k = 1.0 / (root * 4.0);
        q.Xyz =
            HVector3(Narrow(k * Widen(r1.z - r2.y)), Narrow(k * Widen(r2.x - r0.z)), Narrow(k * Widen(r0.y - r1.x)));
    } else if (r0.x > r1.y && r0.x > r2.z) {
        // The largest diagonal element selects the branch, which keeps the divisor sq away from
        // zero. A half turn about X has diagonal (1, -1, -1), so t = 0, sq = 2 * sqrt(4) = 4 and x
        // = 1.
        const double sq = 2.0 * std::sqrt(((Widen(r0.x) + 1.0) - Widen(r1.y)) - Widen(r2.z));
        const double k = 1.0 / sq;
        q.Xyz = HVector3(Narrow(sq * 0.25), Narrow(k * Widen(r1.x + r0.y)), Narrow(k * Widen(r2.x + r0.z)));
        q.w = Narrow(k * Widen(r2.y - r1.z));
    } else if (r1.y > r2.z) {
        const double sq = 2.0 * std::sqrt(((Widen(r1.y) + 1.0) - Widen(r0.x)) - Widen(r2.z));
        const double k = 1.0 / sq;
        q.Xyz = HVector3(Narrow(k * Widen(r1.x + r0.y)), Narrow(sq * 0.25), Narrow(k * Widen(r2.y + r1.z)));
        q.w = Narrow(k * Widen(r2.x - r0.z));
    } else {
        const double sq = 2.0 * std::sqrt(((Widen(r2.z) + 1.0) - Widen(r0.x)) - Widen(r1.y));
        const double k = 1.0 / sq;
        q.Xyz = HVector3(Narrow(k * Widen(r2.x + r0.z)), Narrow(k * Widen(r2.y + r1.z)), Narrow(sq * 0.25));
        q.w = Narrow(k * Widen(r1.x - r0.y));
    }
    q.Normalize();
    return q;
}

}  // namespace KilnEngineNetStandard::detail
