/*
 * Holds a car's centre and heading and converts points between world and car coordinates through
 * two perpendicular axes, Forward and Right. A new heading only marks the cached forward vector as
 * stale, and the next call that needs an axis recomputes it. Calling SetYaw before SetPosition
 * gives corners that match the new pose.
 */
#include "sim/cars/CarTransform2D.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;

void CarTransform2D::SetPosition(HVector2 position) {
    m_position = position;
    recalculateWorldCornerPositions();
}

void CarTransform2D::SetYaw(float yaw) {
    m_yaw = yaw;
    m_yawChanged = true;
}

HVector2 CarTransform2D::Forward() const {
    if (m_yawChanged) {
        m_cachedForward = HVector2(HMathf::Sin(m_yaw), HMathf::Cos(m_yaw));
        m_yawChanged = false;
    }
    return m_cachedForward;
}

// Forward turned a quarter clockwise: heading 0 gives forward (0, 1) and right (1, 0).
HVector2 CarTransform2D::Right() const {
    const HVector2 forward = Forward();
    return HVector2(forward.y, -forward.x);
}

// Indices follow cornerSigns: 0 front right, 1 rear right, 2 front left, 3 rear left.
HVector2 CarTransform2D::GetWorldCorner(int32_t index) const {
    if (index < 0 || index >= 4) throw base::IndexOutOfRangeException();
    return m_worldCorners[static_cast<std::size_t>(index)];
}

// Projects the offset on both unit axes, which undoes LocalPosToWorld. At heading 0 and centre
// (10, 5), world (12, 9) becomes (2, 4).
HVector2 CarTransform2D::WorldPosToLocal(HVector2 worldPos) const {
    const HVector2 d = worldPos - m_position;
    const float x = HVector2::Dot(d, Right());
    const float y = HVector2::Dot(d, Forward());
    return HVector2(x, y);
}

HVector2 CarTransform2D::LocalPosToWorld(HVector2 localPos) const {
    const HVector2 alongRight = Right() * localPos.x;
    const HVector2 alongForward = Forward() * localPos.y;
    return m_position + alongRight + alongForward;
}

// The centre is left out: a direction turns with the car but does not shift with it.
HVector2 CarTransform2D::LocalVectorToWorld(HVector2 localVec) const {
    const HVector2 alongRight = Right() * localVec.x;
    const HVector2 alongForward = Forward() * localVec.y;
    return alongRight + alongForward;
}

void CarTransform2D::recalculateWorldCornerPositions() {
    const HVector2 right = Right();
    const HVector2 forward = Forward();
    for (std::size_t i = 0; i < 4; ++i) {
        const HVector2 side = right * (cornerSigns[i].x * k_carHalfWidth);
        const HVector2 length = forward * (cornerSigns[i].y * k_carHalfLength);
        m_worldCorners[i] = m_position + (side + length);
    }
}

}  // namespace QZSimulation
