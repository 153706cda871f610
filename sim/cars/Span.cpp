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
    Left2d = MathHelpers::Vector3dTo2d(Left);
    Right2d = MathHelpers::Vector3dTo2d(Right);
    LinePosition = Left + (Right - Left) * Line;
    LinePosition2d = MathHelpers::Vector3dTo2d(LinePosition);
    Fwd2d = MathHelpers::Perp2d(Right2d - Left2d).Normalized();
    RightToLeft2d = Right2d - Left2d;
    RightToLeft = Right - Left;
    LeftWallNormal = (Right2d - Left2d).Normalized();
    RightWallNormal = (Left2d - Right2d).Normalized();
    Width = (Right - Left).Length();
    m_invWidth = Width > 0.0f ? 1.0f / Width : 0.0f;
    Width2D = (Right2d - Left2d).Length();
    SectionsToFitCar = Width > 0.0f ? HMathf::CeilToInt(k_carWidth / Width2D / k_sectionSize)
                                    : k_defaultNumSpanSectionsToFitCar;
}

void Span::Initialise(const TrackLayout& layout) {
    SpanInvLength = 1.0f / (Right2d - Left2d).Length();
    SpanDir = (Right2d - Left2d) * SpanInvLength;
    WallLeft = GetWallLeft(layout);
    WallRight = GetWallRight(layout);
}

Plane2d Span::GetWallLeft(const TrackLayout& layout) const {
    const float w = HMathf::Lerp(layout.GetPoint(TrackPoint0).RunOffWidthLeft,
                                 layout.GetPoint(TrackPoint1).RunOffWidthLeft, TrackPointLerp);
    const HVector2 n = LeftWallNormal;
    const HVector2 q = Left2d - n * w;
    return Plane2d(n, -HVector2::Dot(n, q));
}

Plane2d Span::GetWallRight(const TrackLayout& layout) const {
    const float w = HMathf::Lerp(layout.GetPoint(TrackPoint0).RunOffWidthRight,
                                 layout.GetPoint(TrackPoint1).RunOffWidthRight, TrackPointLerp);
    const HVector2 n = RightWallNormal;
    const HVector2 q = Right2d - n * w;
    return Plane2d(n, -HVector2::Dot(n, q));
}

HVector3 Span::GetPosition(float t) const { return Left + (Right - Left) * t; }

HVector2 Span::GetPosition2d(float t) const { return Left2d + RightToLeft2d * t; }

float Span::PointDistance(HVector2 pos) const { return HVector2::Dot(pos - Left2d, Fwd2d); }

HVector2 Span::WorldPositionFromSpanCoordinate(float distance, float line) const {
    return Left2d + Fwd2d * distance + RightToLeft2d * line;
}

float Span::ClampLine(float t, float carHalfWidth) const {
    const float h = Width > 0.0f ? carHalfWidth / Width : 0.0f;
    if (h > 0.5f) return 0.5f;
    return HMathf::Clamp(t, h, 1.0f - h);
}

void Span::AdjustLine(HVector3 offset, float carHalfWidth) {
    // A span without width has no lateral direction: the offset cannot move the line.
    const float shift = Width > 0.0f ? HVector3::Dot((Right - Left).Normalized(), offset) * m_invWidth : 0.0f;
    Line = ClampLine(Line + shift, carHalfWidth);
}

namespace {

float KerbWidth(float width0, float width1, float lerp) {
    return HMathf::Max(0.0f, HMathf::Lerp(width0, width1, lerp));
}

void KerbLines(HVector2 n, HVector2 edge, float kerb, float asphalt, float gravel, Plane2d& inner,
               Plane2d& outer, Plane2d& asphaltLine, Plane2d& gravelLine) {
    const float edgeDistance = HVector2::Dot(edge, n);
    inner = Plane2d(n, -edgeDistance);
    outer = Plane2d(n, kerb - edgeDistance);
    asphaltLine = Plane2d(n, asphalt - edgeDistance);
    gravelLine = Plane2d(n, gravel - edgeDistance);
}

}  // namespace

void Span::GetKerbLeft(Plane2d& inner, Plane2d& outer, Plane2d& asphalt, Plane2d& gravel,
                       const TrackLayout& layout) const {
    const AITrackPoint& p0 = layout.GetPoint(TrackPoint0);
    const AITrackPoint& p1 = layout.GetPoint(TrackPoint1);
    KerbLines(LeftWallNormal, Left2d, KerbWidth(p0.KerbWidthLeft, p1.KerbWidthLeft, TrackPointLerp),
              KerbWidth(p0.AsphaltWidthLeft, p1.AsphaltWidthLeft, TrackPointLerp),
              KerbWidth(p0.GravelWidthLeft, p1.GravelWidthLeft, TrackPointLerp), inner, outer, asphalt, gravel);
}

void Span::GetKerbRight(Plane2d& inner, Plane2d& outer, Plane2d& asphalt, Plane2d& gravel,
                        const TrackLayout& layout) const {
    const AITrackPoint& p0 = layout.GetPoint(TrackPoint0);
    const AITrackPoint& p1 = layout.GetPoint(TrackPoint1);
    KerbLines(RightWallNormal, Right2d, KerbWidth(p0.KerbWidthRight, p1.KerbWidthRight, TrackPointLerp),
              KerbWidth(p0.AsphaltWidthRight, p1.AsphaltWidthRight, TrackPointLerp),
              KerbWidth(p0.GravelWidthRight, p1.GravelWidthRight, TrackPointLerp), inner, outer, asphalt, gravel);
}

}  // namespace QZSimulation
