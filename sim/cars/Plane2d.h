#pragma once
// A signed line in the track plane: dot(Normal, p) + Distance is the distance of p from the
// line, positive on the side the normal points to. Walls, kerbs and car outlines use it.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"

namespace QZSimulation {

struct Plane2d {
    using HVector2 = KilnEngineNetStandard::HVector2;

    HVector2 Normal;
    float Distance = 0.0f;

    Plane2d() = default;
    Plane2d(float nx, float ny, float dist) : Normal(nx, ny), Distance(dist) {}
    Plane2d(HVector2 normal, float dist) : Normal(normal), Distance(dist) {}

    float PointDistance(HVector2 pt) const;

    // The normals blend unclamped (then renormalised), the distances with a clamped blend.
    static Plane2d Lerp(const Plane2d& a, const Plane2d& b, float t);

    bool operator==(const Plane2d&) const = default;
};

}  // namespace QZSimulation
