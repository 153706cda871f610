#pragma once
// The mirror geometry both reflections share: the reflection matrix of a plane, a clip plane in
// a camera's space, and the projection whose near plane is that clip plane, so that nothing
// below the mirror is drawn into the reflection.

#include "engine/Math.h"

#include <array>

namespace pitlune {

using Plane = std::array<float, 4>;  // (a, b, c, d): a x + b y + c z + d = 0, (a, b, c) unit

struct MirrorGeometry {
    static kiln::Matrix4x4 ReflectionMatrix(const Plane& plane);
    // The plane through p + n x clipOffset with normal n, in the space of worldToCamera.
    static Plane CameraSpacePlane(const kiln::Matrix4x4& worldToCamera, kiln::Vector3 p, kiln::Vector3 n, float clipOffset,
                                  float side);
    // The projection with its near plane replaced by the camera-space plane clip.
    static kiln::Matrix4x4 ObliqueNearPlane(const kiln::Matrix4x4& projection, const Plane& clip);
    // A right-handed perspective projection looking down -z, depth -1 at near and 1 at far.
    static kiln::Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // The full inverse (identity for a singular matrix).
    static kiln::Matrix4x4 Inverse(const kiln::Matrix4x4& matrix);
    static std::array<float, 4> Apply(const kiln::Matrix4x4& matrix, const std::array<float, 4>& v);
};

}  // namespace pitlune
