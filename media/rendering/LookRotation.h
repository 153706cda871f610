#pragma once
// The rotation that turns an object's forward (+z) along a direction, its up as near `up` as
// the direction allows; the rain and the lamp glows aim with it.

#include "engine/Math.h"

#include <cmath>

namespace pitlune {

// Identity for a zero direction; a direction along `up` keeps the world's +z as its up.
inline kiln::Quaternion LookRotation(kiln::Vector3 forward, kiln::Vector3 up = {0.0f, 1.0f, 0.0f}) {
    const float length = kiln::Magnitude(forward);
    if (!(length > 0.00001f)) return kiln::Quaternion::Identity();
    forward = forward * (1.0f / length);
    kiln::Vector3 right = kiln::Cross(up, forward);
    if (!(kiln::Magnitude(right) > 0.00001f)) right = kiln::Cross(kiln::Vector3{0.0f, 0.0f, 1.0f}, forward);
    right = right * (1.0f / kiln::Magnitude(right));
    up = kiln::Cross(forward, right);
    // The rotation matrix's columns are right, up and forward.
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
}

}  // namespace pitlune
