#pragma once
// A car's pose on the track plane: the centre and heading of its 5.5 m by 2.2 m box and the
// box's four world corners. The corners follow the position setter only, so after a turn
// they keep the previous heading until the car next moves, as the race server has them.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"

#include <array>
#include <cstdint>

namespace QZSimulation {

class CarTransform2D {
public:
    using HVector2 = KilnEngineNetStandard::HVector2;

    static constexpr float k_carLength = 5.5f;
    static constexpr float k_carWidth = 2.2f;
    static constexpr float k_carHalfLength = 2.75f;
    static constexpr float k_carHalfWidth = 1.1f;
    static constexpr float k_carLengthSquared = 30.25f;
    static constexpr float k_carWidthSquared = 4.84f;

    // (right, forward) sign of each corner.
    static constexpr std::array<HVector2, 4> cornerSigns{HVector2(1.0f, 1.0f), HVector2(1.0f, -1.0f),
                                                         HVector2(-1.0f, 1.0f), HVector2(-1.0f, -1.0f)};

    HVector2 Position() const { return m_position; }
    // Stores the centre and recomputes the corners with the current heading.
    void SetPosition(HVector2 position);
    float Yaw() const { return m_yaw; }
    // Stores the heading; the corners are left as they are.
    void SetYaw(float yaw);

    // (sin yaw, cos yaw), recomputed only after the heading changed.
    HVector2 Forward() const;
    HVector2 Right() const;
    // An index outside 0..3 is an index error.
    HVector2 GetWorldCorner(int32_t index) const;

    HVector2 WorldPosToLocal(HVector2 worldPos) const;
    HVector2 LocalPosToWorld(HVector2 localPos) const;
    HVector2 LocalVectorToWorld(HVector2 localVec) const;

    // Scratch space: another car's corners in this car's frame, written by the car test.
    std::array<HVector2, 4> m_localCorners{};

private:
    void recalculateWorldCornerPositions();

    std::array<HVector2, 4> m_worldCorners{};
    HVector2 m_position;
    mutable HVector2 m_cachedForward;
    float m_yaw = 0.0f;
    // Set from the start so that a new pose's forward vector is that of heading 0.
    mutable bool m_yawChanged = true;
};

}  // namespace QZSimulation
