#pragma once
// One thin cross-section of the track, about 5 m from the next: the steps a car moves
// through. Everything a simulation step needs of a span (plane edges, forward direction,
// wall normals, widths, how many twelfths a car covers) is computed once, at construction
// or at set-up, so the per-step code only reads.

#include "base/Determinism.h"
#include "sim/cars/Plane2d.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

#include <cstdint>

namespace QZSimulation {

class TrackLayout;

enum class SpanDirection : int32_t { Straight = 0, Left = 1, Right = 2 };

class Span {
public:
    using HVector2 = KilnEngineNetStandard::HVector2;
    using HVector3 = KilnEngineNetStandard::HVector3;

    static constexpr int32_t k_defaultNumSpanSectionsToFitCar = 3;
    static constexpr float k_carWidth = 2.2f;
    static constexpr float k_sectionSize = 0.0833333358f;  // one twelfth of a span

    // Fixed at construction.
    SpanDirection Direction = SpanDirection::Straight;
    HVector3 Left;
    HVector3 Right;
    int32_t TrackPoint0 = 0;
    int32_t TrackPoint1 = 0;
    float TrackPointLerp = 0.0f;
    HVector2 Left2d;
    HVector2 Right2d;
    HVector3 LinePosition;
    HVector2 LinePosition2d;
    HVector2 Fwd2d;          // points against the direction of travel (see GetDistanceToSpan)
    float TravelHeading = 0.0f;  // the angle of -Fwd2d, the direction of travel, in radians
    HVector2 RightToLeft2d;  // from the left edge to the right edge
    HVector3 RightToLeft;
    HVector2 LeftWallNormal;
    HVector2 RightWallNormal;
    float Width = 0.0f;
    float Width2D = 0.0f;
    int32_t SectionsToFitCar = k_defaultNumSpanSectionsToFitCar;

    // Design data and bake results.
    float Line = 0.5f;
    float Radius = 0.0f;
    float Distance = 0.0f;

    // Set by Initialise (not stored).
    float SpanInvLength = 0.0f;
    HVector2 SpanDir;
    Plane2d WallLeft;
    Plane2d WallRight;

    Span() = default;
    Span(SpanDirection direction, HVector3 left, HVector3 right, float line, int32_t trackPoint0,
         int32_t trackPoint1, float trackPointLerp);

    float InvWidth() const { return m_invWidth; }

    // Computes the set-up values; the span's track points must be in the layout.
    void Initialise(const TrackLayout& layout);

    HVector3 GetPosition(float t) const;
    HVector2 GetPosition2d(float t) const;
    // Positive while a position is short of the span's line, zero or negative once past it.
    float PointDistance(HVector2 pos) const;
    HVector2 WorldPositionFromSpanCoordinate(float distance, float line) const;
    float ClampLine(float t, float carHalfWidth) const;
    void AdjustLine(HVector3 offset, float carHalfWidth);

    void GetKerbLeft(Plane2d& inner, Plane2d& outer, Plane2d& asphalt, Plane2d& gravel,
                     const TrackLayout& layout) const;
    void GetKerbRight(Plane2d& inner, Plane2d& outer, Plane2d& asphalt, Plane2d& gravel,
                      const TrackLayout& layout) const;

private:
    Plane2d GetWallLeft(const TrackLayout& layout) const;
    Plane2d GetWallRight(const TrackLayout& layout) const;
    Plane2d GetWall(const TrackLayout& layout, bool left) const;
    void GetKerb(const TrackLayout& layout, bool left, Plane2d& inner, Plane2d& outer, Plane2d& asphalt,
                 Plane2d& gravel) const;

    float m_invWidth = 0.0f;
};

}  // namespace QZSimulation
