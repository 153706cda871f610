/*
 * Checks track points, spans and plane lines against geometry small enough to work out by hand,
 * without loading a circuit. Points carry the edges and the widths beside them; a span is built
 * from two edge positions and derives its plane values at once. Its walls and kerbs depend on the
 * two track points it lies between, so those must be in a layout before Initialise is called.
 * Walls and kerbs come back as Plane2d lines, whose signed distance is positive on the track's
 * side. Unless a test says otherwise, travel is along +z with the right edge at larger x.
 */
#include "sim/cars/AITrackPoint.h"
#include "sim/cars/Plane2d.h"
#include "sim/cars/Span.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using EType = AITrackPoint::EType;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using testing::PointAcrossX;

// A default point already has edges 5 m either side of the origin. SetPosition shifts both and
// keeps the width, so a centre at x = 10 gives 5 and 15, and 0.25 across is 5 + 0.25 * 10 = 7.5.
TEST(AITrackPointTest, PositionIsTheMidpointAndMovesBothEdges) {
    AITrackPoint point;
    EXPECT_EQ(point.Position(), HVector3(0.0f, 0.0f, 0.0f));
    point.SetPosition({10.0f, 1.0f, 20.0f});
    EXPECT_EQ(point.PositionLeft, HVector3(5.0f, 1.0f, 20.0f));
    EXPECT_EQ(point.PositionRight, HVector3(15.0f, 1.0f, 20.0f));
    EXPECT_EQ(point.GetPosition(0.25f), HVector3(7.5f, 1.0f, 20.0f));
}

TEST(AITrackPointTest, DirectionsFollowTheEdgesAndAZeroWidthStaysZero) {
    // Travel along +z: the right edge is at larger x, and the forward vector points back.
    AITrackPoint point = PointAcrossX(0.0f, 0.0f, 10.0f);
    point.RunOffWidthLeft = 2.0f;
    point.RunOffWidthRight = 3.0f;
    EXPECT_EQ(point.GetRightVector(), HVector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(point.GetFwdVector(), HVector3(0.0f, 0.0f, -1.0f));
    // Run-off widths are added outward from the edges: -5 - 2 = -7 on the left and 5 + 3 = 8 on
    // the right.
    EXPECT_EQ(point.RunOffPositionLeft(), HVector3(-7.0f, 0.0f, 0.0f));
    EXPECT_EQ(point.RunOffPositionRight(), HVector3(8.0f, 0.0f, 0.0f));

    // With both edges in one place there is no direction to normalise. The vectors are zero rather
    // than undefined, and the 2 m of run-off has nowhere to go, so its position stays on the edge.
    AITrackPoint collapsed = PointAcrossX(3.0f, 4.0f, 0.0f);
    collapsed.RunOffWidthLeft = 2.0f;
    EXPECT_EQ(collapsed.GetRightVector(), HVector3::zeroVector);
    EXPECT_EQ(collapsed.GetFwdVector(), HVector3::zeroVector);
    EXPECT_EQ(collapsed.RunOffPositionLeft(), HVector3(3.0f, 0.0f, 4.0f));
}

TEST(AITrackPointTest, KindRangesAndDuplicates) {
    struct Case {
        EType type;
        bool pitLane, slow, stop, bay;
        EType duplicate;
    };
    // PitStart and PitEnd are on the main loop and do not count as pit lane. Duplicating a point
    // gives up its special role: pit-lane kinds and PitStart turn into PitLane, while PitEnd,
    // Grid1 and StartSector turn into Normal, so a marker is not repeated.
    const Case cases[] = {
        {EType::Normal, false, false, false, false, EType::Normal},
        {EType::PitStart, false, false, false, false, EType::PitLane},
        {EType::PitEnd, false, false, false, false, EType::Normal},
        {EType::PitLane, true, true, false, false, EType::PitLane},
        {EType::PitLaneFast, true, false, false, false, EType::PitLane},
        {EType::PitPlayer1, true, true, true, true, EType::PitLane},
        {EType::PitTeam10, true, true, true, true, EType::PitLane},
        {EType::PitSafety, true, true, false, false, EType::PitLane},
        {EType::PitLaneStartLine, true, true, false, false, EType::PitLane},
        {EType::Grid1, false, false, false, false, EType::Normal},
        {EType::StartSector, false, false, false, false, EType::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pitlune::ToString(c.type));
        AITrackPoint point = PointAcrossX(0.0f, 0.0f, 8.0f, c.type);
        point.FirstSpan = 7;
        point.GravelWidthRight = 4.0f;
        EXPECT_EQ(point.IsPitLane(), c.pitLane);
        EXPECT_EQ(point.IsPitLaneSlow(), c.slow);
        EXPECT_EQ(point.IsPitStop(), c.stop);
        EXPECT_EQ(AITrackPointExtensions::IsPlayerOrAIPitBay(c.type), c.bay);
        const AITrackPoint copy = point.Duplicate();
        EXPECT_EQ(copy.Type, c.duplicate);
        // The copy belongs to no span yet, so the index is reset while edges and widths carry
        // over.
        EXPECT_EQ(copy.FirstSpan, -1);
        EXPECT_EQ(copy.PositionRight, point.PositionRight);
        EXPECT_EQ(copy.GravelWidthRight, 4.0f);
    }
}

TEST(AITrackPointTest, CopyInfoKeepsEdgesAndSpan) {
    AITrackPoint source = PointAcrossX(50.0f, 50.0f, 4.0f, EType::PitTeam3);
    source.KerbWidthLeft = 1.5f;
    source.FirstSpan = 12;
    AITrackPoint target = PointAcrossX(0.0f, 0.0f, 10.0f);
    target.FirstSpan = 3;
    target.CopyInfoFrom(source);
    EXPECT_EQ(target.Type, EType::PitTeam3);
    EXPECT_EQ(target.KerbWidthLeft, 1.5f);
    EXPECT_EQ(target.FirstSpan, 3);
    EXPECT_EQ(target.PositionLeft, HVector3(-5.0f, 0.0f, 0.0f));
}

// IsSpanWithinRangeOf looks both ways, while IsJustAfterSpan wants the point 0 to 2 spans ahead of
// the given one. With the point at 10, span 8 gives 2 and passes, 11 gives -1 and 7 gives 3, and
// both fail.
TEST(AITrackPointTest, SpanRangeTests) {
    AITrackPoint point;
    point.FirstSpan = 10;
    EXPECT_TRUE(point.IsSpanWithinRangeOf(8, 2));
    EXPECT_TRUE(point.IsSpanWithinRangeOf(12, 2));
    EXPECT_FALSE(point.IsSpanWithinRangeOf(13, 2));
    EXPECT_TRUE(point.IsJustAfterSpan(8, 2));
    EXPECT_TRUE(point.IsJustAfterSpan(10, 0));
    EXPECT_FALSE(point.IsJustAfterSpan(11, 2));
    EXPECT_FALSE(point.IsJustAfterSpan(7, 2));
}

TEST(AITrackPointTest, TeamBaysMapBothWays) {
    EXPECT_EQ(AITrackPoint::GetTeamPitType(false, 0), EType::PitPlayer1);
    EXPECT_EQ(AITrackPoint::GetTeamPitType(false, 1), EType::PitPlayer2);
    EXPECT_EQ(AITrackPoint::GetTeamPitType(false, 2), EType::PitTeam1);
    // Team numbers are clamped to 0 to 11, so 15 gets the last bay and -4 the first. The flag
    // overrides the team and gives the safety bay.
    EXPECT_EQ(AITrackPoint::GetTeamPitType(false, 15), EType::PitTeam10);
    EXPECT_EQ(AITrackPoint::GetTeamPitType(false, -4), EType::PitPlayer1);
    EXPECT_EQ(AITrackPoint::GetTeamPitType(true, 3), EType::PitSafety);
    // The round trip holds just for 0 to 11, since clamped numbers cannot be recovered. Safety
    // follows as 12, and kinds without a team throw.
    for (int team = 0; team < 12; ++team) {
        EXPECT_EQ(AITrackPoint::GetTeamFromPitType(AITrackPoint::GetTeamPitType(false, team)), team);
    }
    EXPECT_EQ(AITrackPoint::GetTeamFromPitType(EType::PitSafety), 12);
    EXPECT_THROW(AITrackPoint::GetTeamFromPitType(EType::PitLane), base::ArgumentOutOfRangeException);
    EXPECT_THROW(AITrackPoint::GetTeamFromPitType(EType::PitLaneStartLine), base::ArgumentOutOfRangeException);
}

TEST(SpanTest, ConstructionDerivesThePlaneValues) {
    // A 12 m wide span across the x axis at z = 5, for travel along +z, a third of the way in.
    const Span span(SpanDirection::Left, {-6.0f, 1.0f, 5.0f}, {6.0f, 1.0f, 5.0f}, 0.25f, 3, 4, 0.5f);
    EXPECT_EQ(span.Left2d, HVector2(-6.0f, 5.0f));
    EXPECT_EQ(span.Right2d, HVector2(6.0f, 5.0f));
    // The line starts from the left edge: -6 + 0.25 * 12 = -3.
    EXPECT_EQ(span.LinePosition, HVector3(-3.0f, 1.0f, 5.0f));
    EXPECT_EQ(span.LinePosition2d, HVector2(-3.0f, 5.0f));
    EXPECT_EQ(span.Fwd2d, HVector2(0.0f, -1.0f));
    // The vector runs from the left edge to the right one, 6 - (-6) = 12, whatever its name
    // suggests. The wall normals both point inward.
    EXPECT_EQ(span.RightToLeft2d, HVector2(12.0f, 0.0f));
    EXPECT_EQ(span.LeftWallNormal, HVector2(1.0f, 0.0f));
    EXPECT_EQ(span.RightWallNormal, HVector2(-1.0f, 0.0f));
    EXPECT_EQ(span.Width, 12.0f);
    EXPECT_EQ(span.Width2D, 12.0f);
    EXPECT_FLOAT_EQ(span.InvWidth(), 1.0f / 12.0f);
    EXPECT_EQ(span.SectionsToFitCar, 3);  // 2.2 m of 12 m is 2.2 twelfths
    EXPECT_EQ(span.Radius, 0.0f);
    EXPECT_EQ(span.Distance, 0.0f);
    // Short of the span's line the distance is positive, past it negative.
    EXPECT_FLOAT_EQ(span.PointDistance({0.0f, 2.0f}), 3.0f);
    EXPECT_FLOAT_EQ(span.PointDistance({0.0f, 7.0f}), -2.0f);
    EXPECT_EQ(span.PointDistance({1.0f, 5.0f}), 0.0f);
    // The first coordinate is metres back from the span's line and the second the fraction across:
    // z = 5 - 2 = 3, x = 0.
    EXPECT_EQ(span.WorldPositionFromSpanCoordinate(2.0f, 0.5f), HVector2(0.0f, 3.0f));
}

TEST(SpanTest, SectionsToFitACarByWidth) {
    struct Case {
        float width;
        int sections;
    };
    // The count is the car's 2.2 m in twelfths of the width, rounded up: 12 * 2.2 / 10 = 2.64
    // gives 3, and 30 m gives 0.88, so 1. Zero width cannot be divided by and falls back to 3.
    const Case cases[] = {{0.0f, 3}, {2.2f, 12}, {4.4f, 6}, {10.0f, 3}, {12.0f, 3}, {30.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const Span span(SpanDirection::Straight, {0.0f, 0.0f, 0.0f}, {c.width, 0.0f, 0.0f}, 0.5f, 0, 0, 0.0f);
        EXPECT_EQ(span.SectionsToFitCar, c.sections);
        if (c.width == 0.0f) {
            EXPECT_EQ(span.InvWidth(), 0.0f);
        }
    }
}

TEST(SpanTest, LineClampingKeepsTheCarOnTheSpan) {
    const Span narrow(SpanDirection::Straight, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.5f, 0, 0, 0.0f);
    EXPECT_EQ(narrow.ClampLine(0.2f, 0.6f), 0.5f);  // the car does not fit, so it is centred
    const Span wide(SpanDirection::Straight, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 0.5f, 0, 0, 0.0f);
    // The margin is in metres and the line a fraction, so 1 m on a 10 m span limits the line to
    // 0.1 to 0.9. At zero width no margin can be worked out, and the line is just held within 0 to
    // 1.
    EXPECT_FLOAT_EQ(wide.ClampLine(0.05f, 1.0f), 0.1f);
    EXPECT_FLOAT_EQ(wide.ClampLine(0.95f, 1.0f), 0.9f);
    EXPECT_FLOAT_EQ(wide.ClampLine(0.4f, 1.0f), 0.4f);
    const Span none(SpanDirection::Straight, {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 0.5f, 0, 0, 0.0f);
    EXPECT_EQ(none.ClampLine(1.7f, 1.0f), 1.0f);

    Span moving = wide;
    moving.AdjustLine({2.0f, 0.0f, 5.0f}, 1.0f);  // 2 m to the right of 5 m from the left
    // Only the part of the movement along the span counts, so the 5 m in z is ignored: (5 + 2) /
    // 10 = 0.7. The next move would reach 1.6 and is held at 0.9.
    EXPECT_FLOAT_EQ(moving.Line, 0.7f);
    moving.AdjustLine({9.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_FLOAT_EQ(moving.Line, 0.9f);
    Span collapsed = none;
    collapsed.AdjustLine({3.0f, 0.0f, 0.0f}, 1.0f);  // no width: the line cannot move, and stays a number
    EXPECT_EQ(collapsed.Line, 0.5f);
}

TEST(SpanTest, WallsAndKerbsLieBeyondTheEdges) {
    TrackLayout layout;
    AITrackPoint a = PointAcrossX(0.0f, 0.0f, 10.0f);
    AITrackPoint b = PointAcrossX(0.0f, 10.0f, 10.0f);
    a.RunOffWidthLeft = 2.0f;
    b.RunOffWidthLeft = 4.0f;
    a.RunOffWidthRight = 1.0f;
    b.RunOffWidthRight = 1.0f;
    a.KerbWidthRight = 0.5f;
    b.KerbWidthRight = 1.5f;
    a.GravelWidthLeft = -3.0f;  // a negative width counts as none
    b.GravelWidthLeft = -3.0f;
    layout.TrackPoints = {a, b};
    // The last argument places the span halfway between points 0 and 1, so widths set differently
    // on the two points are averaged.
    Span span(SpanDirection::Straight, {-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, 0.5f, 0, 1, 0.5f);
    span.Initialise(layout);
    EXPECT_EQ(span.SpanInvLength, 0.1f);
    EXPECT_EQ(span.SpanDir, HVector2(1.0f, 0.0f));
    // The left wall stands 3 m (halfway between 2 and 4) beyond the left edge at x = -5.
    EXPECT_FLOAT_EQ(span.WallLeft.PointDistance({-8.0f, 5.0f}), 0.0f);
    EXPECT_FLOAT_EQ(span.WallLeft.PointDistance({0.0f, 5.0f}), 8.0f);
    // The right wall is at 5 + 1 = 6, and a point 1 m beyond it gives -1.
    EXPECT_FLOAT_EQ(span.WallRight.PointDistance({6.0f, 5.0f}), 0.0f);
    EXPECT_FLOAT_EQ(span.WallRight.PointDistance({7.0f, 5.0f}), -1.0f);

    Plane2d inner, outer, asphalt, gravel;
    span.GetKerbRight(inner, outer, asphalt, gravel, layout);
    EXPECT_FLOAT_EQ(inner.PointDistance({5.0f, 5.0f}), 0.0f);
    EXPECT_FLOAT_EQ(outer.PointDistance({6.0f, 5.0f}), 0.0f);  // kerb 1 m: halfway between 0.5 and 1.5
    EXPECT_FLOAT_EQ(asphalt.PointDistance({5.0f, 5.0f}), 0.0f);
    span.GetKerbLeft(inner, outer, asphalt, gravel, layout);
    // The left edge is at x = -5, so a point at -4 is 1 m inside. The gravel line stays on that
    // edge because the width of -3 is taken as 0; used as it is, it would move the line onto the
    // track.
    EXPECT_FLOAT_EQ(inner.PointDistance({-4.0f, 5.0f}), 1.0f);
    EXPECT_FLOAT_EQ(gravel.PointDistance({-5.0f, 5.0f}), 0.0f);

    // End point 7 does not exist in a layout of two points. The constructor accepts the index, and
    // Initialise is where it is looked up and refused.
    Span stray(SpanDirection::Straight, {-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, 0.5f, 0, 7, 0.5f);
    EXPECT_THROW(stray.Initialise(layout), base::IndexOutOfRangeException);
}

TEST(Plane2dTest, LerpBlendsNormalsAndClampedDistances) {
    const Plane2d a(1.0f, 0.0f, 2.0f);
    const Plane2d b(1.0f, 0.0f, 6.0f);
    const Plane2d half = Plane2d::Lerp(a, b, 0.5f);
    EXPECT_EQ(half.Normal, HVector2(1.0f, 0.0f));  // parallel lines keep the normal
    EXPECT_EQ(half.Distance, 4.0f);
    // The blend factor is clamped, so 2 acts as 1 and gives the second plane's distance instead of
    // running on to 10.
    EXPECT_EQ(Plane2d::Lerp(a, b, 2.0f).Distance, 6.0f);
    const Plane2d turned = Plane2d::Lerp(a, Plane2d(0.0f, 1.0f, 0.0f), 0.5f);
    // Halfway between the two normals is (0.5, 0.5), about 0.71 long. It is scaled back to length
    // 1, since distances measured with a shorter normal would come out too small.
    EXPECT_FLOAT_EQ(turned.Normal.x, turned.Normal.y);
    EXPECT_FLOAT_EQ(turned.Normal.Length(), 1.0f);
    // The offset is added to the projection on the normal: 3 + 2 = 5, with y playing no part.
    EXPECT_FLOAT_EQ(a.PointDistance({3.0f, 100.0f}), 5.0f);
}

}  // namespace
}  // namespace QZSimulation
