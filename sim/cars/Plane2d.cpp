/*
 * Measures signed distances to a line and blends two lines.
 */
#include "sim/cars/Plane2d.h"

#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;

float Plane2d::PointDistance(HVector2 pt) const { return HVector2::Dot(Normal, pt) + Distance; }

Plane2d Plane2d::Lerp(const Plane2d& a, const Plane2d& b, float t) {
    // Blending shortens the normal; PointDistance gives true distances only with unit length.
    const HVector2 normal = (a.Normal + (b.Normal - a.Normal) * t).Normalized();
    return Plane2d(normal, HMathf::Lerp(a.Distance, b.Distance, t));
}

}  // namespace QZSimulation
