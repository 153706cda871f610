/*
 * Computes the geometry of one track cross-section from its left and right edge points. The
 * constructor derives what the edges alone determine; Initialise then adds the length, direction
 * and wall values, which must not be read before it has run. Walls and kerb lines are planes whose
 * normals point into the track, with widths blended between the span's two track points. Lateral
 * positions are fractions, 0 at the left edge and 1 at the right.
 */
#include "sim/cars/Span.h"

#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/MathHelpers.h"

namespace QZSimulation {

using Helpers::MathHelpers;
using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;

Span::Span(SpanDirection direction, HVector3 left, HVector3 right, float line, int32_t trackPoint0,
           int32_t trackPoint1, float trackPointLerp)
    : Direction(direction),
      Left(left),
      Right(right),
      TrackPoint0(trackPoint0),
      TrackPoint1(trackPoint1),
      TrackPointLerp(trackPointLerp),
      Line(line) {
    // The flat edges must be set first, as the headings, normals and 2D width below are built from
    // them.
    Left2d = MathHelpers::Vector3dTo2d(Left);
    Right2d = MathHelpers::Vector3dTo2d(Right);
    LinePosition = Left + (Right - Left) * Line;
    LinePosition2d = MathHelpers::Vector3dTo2d(LinePosition);
    Fwd2d = MathHelpers::Perp2d(Right2d - Left2d).Normalized();
    const HVector2 travel = -Fwd2d;
    TravelHeading = HMathf::Atan2(travel.y, travel.x);
    RightToLeft2d = Right2d - Left2d;
    RightToLeft = Right - Left;
    LeftWallNormal = (Right2d - Left2d).Normalized();
    RightWallNormal = (Left2d - Right2d).Normalized();
    Width = (Right - Left).Length();
    // A span without width gets an inverse of 0, so multiplying by it gives no movement instead of
    // infinity.
    m_invWidth = Width > 0.0f ? 1.0f / Width : 0.0f;
    Width2D = (Right2d - Left2d).Length();
    // Rounds up to whole sections so that the car's full width is covered: on a 12 m span, 2.2 m
    // is 2.2 twelfths, which makes 3.
    SectionsToFitCar = Width > 0.0f ? HMathf::CeilToInt(k_carWidth / Width2D / k_sectionSize)
                                    : k_defaultNumSpanSectionsToFitCar;
}

void Span::Initialise(const TrackLayout& layout) {
    // The edges must lie apart in 2D, since their distance is the divisor here.
    SpanInvLength = 1.0f / (Right2d - Left2d).Length();
    SpanDir = (Right2d - Left2d) * SpanInvLength;
    WallLeft = GetWallLeft(layout);
    WallRight = GetWallRight(layout);
}

namespace {

// The run-off, kerb, asphalt and gravel widths beyond one edge of a track point.
struct SideWidths {
    // Side fills these by position, so the order here must match its two return lists.
    float runOff, kerb, asphalt, gravel;
};

SideWidths Side(const AITrackPoint& point, bool left) {
    if (left) return {point.RunOffWidthLeft, point.KerbWidthLeft, point.AsphaltWidthLeft, point.GravelWidthLeft};
    return {point.RunOffWidthRight, point.KerbWidthRight, point.AsphaltWidthRight, point.GravelWidthRight};
}

// A line parallel to an edge (normal pointing into the track), `beyond` metres outside it.
Plane2d LineBeyond(HVector2 n, HVector2 edge, float beyond) { return Plane2d(n, beyond - HVector2::Dot(edge, n)); }

}  // namespace

Plane2d Span::GetWallLeft(const TrackLayout& layout) const { return GetWall(layout, true); }

Plane2d Span::GetWallRight(const TrackLayout& layout) const { return GetWall(layout, false); }

Plane2d Span::GetWall(const TrackLayout& layout, bool left) const {
    // The normal points into the track, so subtracting it moves the wall outwards. For an edge at
    // the origin with normal (1, 0) and 4 m of run-off, the wall passes through (-4, 0) and the
    // plane offset is 4.
    const float w = HMathf::Lerp(Side(layout.GetPoint(TrackPoint0), left).runOff,
                                 Side(layout.GetPoint(TrackPoint1), left).runOff, TrackPointLerp);
    const HVector2 n = left ? LeftWallNormal : RightWallNormal;
    const HVector2 q = (left ? Left2d : Right2d) - n * w;
    return Plane2d(n, -HVector2::Dot(n, q));
}

HVector3 Span::GetPosition(float t) const { return Left + (Right - Left) * t; }

HVector2 Span::GetPosition2d(float t) const { return Left2d + RightToLeft2d * t; }

float Span::PointDistance(HVector2 pos) const { return HVector2::Dot(pos - Left2d, Fwd2d); }

HVector2 Span::WorldPositionFromSpanCoordinate(float distance, float line) const {
    // Distance runs along Fwd2d, against the direction of travel, so a positive value gives a
    // point the car reaches before this span.
    return Left2d + Fwd2d * distance + RightToLeft2d * line;
}

float Span::ClampLine(float t, float carHalfWidth) const {
    // Keeps the whole car between the edges: a half width of 1.1 m on an 11 m span limits the line
    // to 0.1 to 0.9. When the car is wider than the span those limits would cross, so the middle
    // is used.
    const float h = Width > 0.0f ? carHalfWidth / Width : 0.0f;
    if (h > 0.5f) return 0.5f;
    return HMathf::Clamp(t, h, 1.0f - h);
}

void Span::AdjustLine(HVector3 offset, float carHalfWidth) {
    // A span without width has no lateral direction: the offset cannot move the line.
    const float shift = Width > 0.0f ? HVector3::Dot((Right - Left).Normalized(), offset) * m_invWidth : 0.0f;
    // Only the part of the offset that runs across the track counts: 1.1 m to the right on an 11 m
    // span adds 0.1. LinePosition keeps its value from construction.
    Line = ClampLine(Line + shift, carHalfWidth);
}

void Span::GetKerbLeft(Plane2d& inner, Plane2d& outer, Plane2d& asphalt, Plane2d& gravel,
                       const TrackLayout& layout) const {
    GetKerb(layout, true, inner, outer, asphalt, gravel);
}

void Span::GetKerbRight(Plane2d& inner, Plane2d& outer, Plane2d& asphalt, Plane2d& gravel,
                        const TrackLayout& layout) const {
    GetKerb(layout, false, inner, outer, asphalt, gravel);
}

void Span::GetKerb(const TrackLayout& layout, bool left, Plane2d& inner, Plane2d& outer, Plane2d& asphalt,
                   Plane2d& gravel) const {
    const SideWidths a = Side(layout.GetPoint(TrackPoint0), left);
    const SideWidths b = Side(layout.GetPoint(TrackPoint1), left);
    // Widths are held at 0 or above, so a blended negative value cannot pull a line inside the
    // track edge. Widths of 1 and 2 with a blend of 0.25 give 1.25.
    const auto width = [&](float w0, float w1) { return HMathf::Max(0.0f, HMathf::Lerp(w0, w1, TrackPointLerp)); };
    const HVector2 n = left ? LeftWallNormal : RightWallNormal;
    const HVector2 edge = left ? Left2d : Right2d;
    inner = Plane2d(n, -HVector2::Dot(edge, n));
    // Kerb, asphalt and gravel are each measured from the track edge, not stacked on one another.
    outer = LineBeyond(n, edge, width(a.kerb, b.kerb));
    asphalt = LineBeyond(n, edge, width(a.asphalt, b.asphalt));
    gravel = LineBeyond(n, edge, width(a.gravel, b.gravel));
}

}  // namespace QZSimulation
