// Queries on the shipped sample circuits, set up for racing as a race sets them up.

#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"
#include "sim/race/HDebug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace QZSimulation {
namespace {

using EType = AITrackPoint::EType;
using KilnEngineNetStandard::HQuaternion;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;

// Runs each query test once per sample circuit: the parameter is the circuit's identifier, and the
// list at the end of the tests supplies it. SetUp loads the layout afresh before each test, so
// nothing one test does to it reaches the next.
class SampleTrackQueryTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { layout = testing::LoadRaceLayout(GetParam()); }

    int L() const { return layout->NumMainLoopSpans; }
    int N() const { return layout->NumSpans(); }
    int FirstOfType(EType type) const {
        for (int i = 0; i < layout->NumPoints(); ++i) {
            if (layout->GetPointType(i) == type) return i;
        }
        return -1;
    }
    // The direction of travel on a span: its forward vector points the other way.
    HVector2 Travel(int span) const { return layout->GetSpan(span).Fwd2d * -1.0f; }
    // A position a few metres along the direction of travel from a span's centre.
    HVector2 Ahead(int span, float metres) const {
        // Spans hold the line across the track and 0.5 is its middle. Negative metres give a point
        // short of the span's line, which the lap-line checks use to stand 1 m before it.
        return layout->GetSpan(span).GetPosition2d(0.5f) + Travel(span) * metres;
    }

    // Filled by SetUp, so L(), N() and the other helpers work only from inside a test body.
    std::shared_ptr<TrackLayout> layout;
};

// Main-loop spans are numbered 0 to L() - 1 and pit-lane spans follow from L() to N() - 1. The pit
// lane branches off at S and rejoins the loop at E, so stepping through it means jumping between
// the two number ranges rather than adding 1.
TEST_P(SampleTrackQueryTest, NextAndPreviousSpans) {
    const int S = layout->pitLaneStartSpan;
    const int E = layout->pitLaneEndSpan;
    // S and E serve as anchors for index arithmetic such as S - 1, so the test stops here if
    // either is not a real position past the lap line.
    ASSERT_GT(S, 0);
    ASSERT_GT(E, 0);
    EXPECT_EQ(layout->GetNextSpan(L() - 1, false), 0);
    EXPECT_EQ(layout->GetNextSpan(5, true), 6);
    // Every span of the segment that ends at the pit start leads into the pit lane when pitting.
    for (int span = 0; span < L(); ++span) {
        // The choice hangs on the type of the point the span ends at, not on the span's number. On
        // the main loop a span not ending at PitStart goes to the next number, and the remainder
        // turns L() back into 0.
        const bool intoPit = layout->GetPointType(layout->GetSpanEndTrackPoint(span)) == EType::PitStart;
        EXPECT_EQ(layout->GetNextSpan(span, true), intoPit ? L() : (span + 1) % L()) << span;
    }
    EXPECT_EQ(layout->GetNextSpan(S - 1, true), L());
    EXPECT_EQ(layout->GetNextSpan(L(), true), L() + 1);
    EXPECT_EQ(layout->GetNextSpan(N() - 1, false), E);
    EXPECT_EQ(layout->GetPrevSpan(0, false), L() - 1);
    EXPECT_EQ(layout->GetPrevSpan(7, false), 6);
    // A negative span is taken as counted back from the lap line: -3 stands for L() - 3, and one
    // step back from there is L() - 4.
    EXPECT_EQ(layout->GetPrevSpanThroughMainLoop(-3), L() - 4);
    EXPECT_EQ(layout->GetPrevSpanThroughPit(E), N() - 1);
    // Stepping back from the first pit span gives S, although stepping forward enters the pit lane
    // from S - 1. The two steps are therefore not exact inverses at the pit entry.
    EXPECT_EQ(layout->GetPrevSpanThroughPit(L()), S);
    EXPECT_EQ(layout->GetPrevSpan(L() + 3, true), L() + 2);
    // N() is one past the last valid span, so it must be refused rather than wrapped; the same
    // goes for -1, unlike in GetPrevSpanThroughMainLoop.
    EXPECT_THROW(layout->GetNextSpan(N(), false), base::IndexOutOfRangeException);
    EXPECT_THROW(layout->GetNextSpan(-1, true), base::IndexOutOfRangeException);
    EXPECT_THROW(layout->GetSpan(N()), base::IndexOutOfRangeException);
}

// Counts forward along the route a car would take, switching between loop and pit lane where
// needed. The pit start S counts as the same place as L(), and the pit end E as the same place as
// N() - 1, so neither junction adds a step.
TEST_P(SampleTrackQueryTest, SpansBetween) {
    const int S = layout->pitLaneStartSpan;
    const int E = layout->pitLaneEndSpan;
    const int pit = L() + 10;
    struct Case {
        const char* name;
        int from, to, expected;
    };
    // With L() = 100, N() = 140, S = 90 and E = 10, pit is 110. Pit to E + 5 is 29 spans to 139
    // plus 5, which is 34. Going back from 110 to 102 means leaving the pit lane (29), driving
    // from E to S (80) and entering again (2), 111 in all. That last formula needs E to be below
    // S, as it is when the pit lane spans the lap line.
    const Case cases[] = {
        {"along the main loop", 5, 20, 15},
        {"across the lap line", L() - 3, 2, 5},
        {"into the pit lane", S - 20, pit, 20 + 10},
        {"into the pit lane after a lap", S + 2, pit, pit - (S + 2) + S},
        {"out of the pit lane", pit, E + 5, N() + (E + 5) - pit - E - 1},
        {"out of the pit lane, then a lap", pit, E - 2, (E - 2) - pit + N() + L() - E - 1},
        {"along the pit lane", L() + 2, pit, 8},
        {"back along the pit lane", pit, L() + 2, -8 + S + N() - E - L() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout->CountNumSpansBetween(c.from, c.to), c.expected);
    }
}

TEST_P(SampleTrackQueryTest, TrackDistanceFromPositions) {
    const float T = layout->TrackDistance;
    // Halfway between two spans' centres the distance is halfway between theirs.
    for (int span : {3, L() / 2, L() - 5}) {
        const HVector2 between =
            (layout->GetSpan(span).GetPosition2d(0.5f) + layout->GetSpan(span + 1).GetPosition2d(0.5f)) * 0.5f;
        const float expected = (layout->GetSpan(span).Distance + layout->GetSpan(span + 1).Distance) * 0.5f;
        EXPECT_NEAR(layout->GetTrackDistanceFromPosition(span, span + 1, between), expected, 0.05f) << span;
    }
    // With the same span given twice there is no gap to interpolate over, so the span's own
    // distance comes back exactly. The position, taken near span 20, has no influence.
    EXPECT_EQ(layout->GetTrackDistanceFromPosition(9, 9, Ahead(20, 3.0f)), layout->GetSpan(9).Distance);

    // Crossing the lap line on the main loop: just below the lap length, then just above 0.
    const float beforeLine = layout->GetTrackDistanceFromPosition(L() - 1, 0, Ahead(0, -1.0f));
    // The raw distances of the pair are near T and 0, so plain interpolation would give a value in
    // mid-lap. The result has to be worked out on an unbroken scale and wrapped afterwards.
    EXPECT_NEAR(beforeLine, T - 1.0f, 0.05f);
    const float pastLine = layout->GetTrackDistanceFromPosition(L() - 1, 0, Ahead(0, 0.5f));
    EXPECT_NEAR(pastLine, 0.5f, 0.05f);
    // The same position measured from the next pair gives the same 0.5 m, so the distance does not
    // jump when the caller moves on from pair (L() - 1, 0) to (0, 1).
    EXPECT_NEAR(layout->GetTrackDistanceFromPosition(0, 1, Ahead(0, 0.5f)), 0.5f, 0.05f);

    // The pit lane crosses the lap line too: its spans before the line end the lap.
    const int line = layout->pitLaneStartLineSpan;
    const float pitBefore = layout->GetTrackDistanceFromPosition(line - 1, line, Ahead(line, -1.0f));
    // The pit lane is checked against bounds instead of an exact figure: within 5 m of the lap's
    // end before the line, within the first 5 m after it. A distance left unwrapped past the line
    // would be above T and fail the later check.
    EXPECT_GT(pitBefore, T - 5.0f);
    EXPECT_LT(pitBefore, T);
    const float pitPast = layout->GetTrackDistanceFromPosition(line - 1, line, Ahead(line, 0.5f));
    EXPECT_GT(pitPast, 0.0f);
    EXPECT_LT(pitPast, 5.0f);
    const float pitAfter = layout->GetTrackDistanceFromPosition(line, line + 1, Ahead(line, 1.0f));
    EXPECT_GT(pitAfter, 0.0f);
    EXPECT_LT(pitAfter, layout->GetSpan(line + 1).Distance);
}

TEST_P(SampleTrackQueryTest, SpansAroundAPosition) {
    // The checks below reach up to k + 30 on the main loop, so k must stay well clear of the lap
    // line.
    const int k = 40;
    // Three spans past span k: three lines reached, the fourth still ahead.
    const HVector2 pos = (layout->GetSpan(k + 3).GetPosition2d(0.5f) + layout->GetSpan(k + 4).GetPosition2d(0.5f)) * 0.5f;
    // The ground position goes into x and y with z left at zero, whereas edge positions keep
    // height in y. The count is 4, one more than the three whole spans advanced from k.
    EXPECT_EQ(layout->CountSpansCrossed(k, HVector3(pos.x, pos.y, 0.0f), false), 4);
    EXPECT_EQ(layout->FindCloserSpan(k, layout->GetSpan(k + 3).GetPosition2d(0.3f), false), k + 3);
    // The search forward stops ten spans on, so a position 30 spans ahead yields k + 10 and not
    // the nearest span. A caller that has moved further than that has to search again, or use
    // GetRacingSpanFromPosition, which needs no starting span.
    EXPECT_EQ(layout->FindCloserSpan(k, layout->GetSpan(k + 30).GetPosition2d(0.3f), false), k + 10);
    EXPECT_EQ(layout->GetRacingSpanFromPosition(layout->GetSpan(17).GetPosition2d(0.5f)), 17);

    // The outputs start at -1, a value no right answer has, so a call that leaves one untouched
    // fails the checks.
    int span0 = -1;
    int span1 = -1;
    float progress = -1.0f;
    const HVector2 quarter = HVector2::Lerp(layout->GetSpan(k).GetPosition2d(0.5f), layout->GetSpan(k + 1).GetPosition2d(0.5f), 0.25f);
    // Of three consecutive spans the call picks the two that enclose the position and reports how
    // far it lies between them. A quarter of the way from k to k + 1 gives that pair and 0.25; the
    // later position moves the pair on by one.
    layout->PickClosestSpansFromWorldPos(quarter, k, k + 1, k + 2, span0, span1, progress);
    EXPECT_EQ(span0, k);
    EXPECT_EQ(span1, k + 1);
    EXPECT_NEAR(progress, 0.25f, 0.01f);
    const HVector2 later = HVector2::Lerp(layout->GetSpan(k + 1).GetPosition2d(0.5f), layout->GetSpan(k + 2).GetPosition2d(0.5f), 0.5f);
    layout->PickClosestSpansFromWorldPos(later, k, k + 1, k + 2, span0, span1, progress);
    EXPECT_EQ(span0, k + 1);
    EXPECT_EQ(span1, k + 2);
    EXPECT_NEAR(progress, 0.5f, 0.01f);

    const HVector2 forward = layout->GetTrackForward(k, k + 1);
    // GetTrackForward points along the direction of travel, opposite to a span's Fwd2d, hence the
    // comparison with Travel.
    EXPECT_GT(HVector2::Dot(forward, Travel(k)), 0.99f);
    EXPECT_NEAR(layout->GetLRCoordinateOnSpan(k, layout->GetSpan(k).GetPosition2d(0.3f)), 0.3f, 1e-4f);
    // This is the position across the track, not along it: the point is a quarter of the way to
    // the next span but lies midway between the edges, so the answer is 0.5.
    EXPECT_NEAR(layout->GetNormalisedPositionAlongLine(k, k + 1, 0.5f, quarter), 0.5f, 0.05f);
    EXPECT_EQ(layout->GetSquaredDistanceBetweenSpans(k, k), 0.0f);
}

TEST_P(SampleTrackQueryTest, Sectors) {
    const std::vector<int32_t> points = layout->GetSectorPoints();
    ASSERT_EQ(points.size(), 3u);
    // The first sector starts at the lap line, point 0, so no StartSector type is asked of it; the
    // other two starts are marked points.
    EXPECT_EQ(points[0], 0);
    EXPECT_EQ(layout->GetPointType(points[1]), EType::StartSector);
    EXPECT_EQ(layout->GetPointType(points[2]), EType::StartSector);
    struct Case {
        int sector, start, end;
    };
    // Each sector ends where the next one starts, and the last one ends at point 0 again. A sector
    // number outside 0 to 2 does not throw but writes -1 to both outputs, which start at 0 here to
    // show that they are written.
    const Case cases[] = {{0, 0, points[1]}, {1, points[1], points[2]}, {2, points[2], 0}, {3, -1, -1}, {-1, -1, -1}};
    for (const Case& c : cases) {
        int start = 0;
        int end = 0;
        layout->GetSectorPoints(c.sector, start, end);
        EXPECT_EQ(start, c.start) << c.sector;
        EXPECT_EQ(end, c.end) << c.sector;
    }
    const float T = layout->TrackDistance;
    const float s1 = layout->CumulativeAITrackPointDistances[static_cast<size_t>(points[1])];
    EXPECT_EQ(layout->GetSectorStartPointProgress(0), 0.0f);
    EXPECT_FLOAT_EQ(layout->GetSectorEndPointProgress(0), s1 / T);
    EXPECT_FLOAT_EQ(layout->GetSectorStartPointProgress(1), s1 / T);
    // The last sector's end point is point 0, whose distance from the lap line is 0. The end must
    // be reported as the full lap instead, or the sector would end before it starts.
    EXPECT_EQ(layout->GetSectorEndPointDistance(2), T);
    EXPECT_FLOAT_EQ(layout->GetSectorEndPointProgress(2), 1.0f);
    // Roughly three equal thirds of the lap.
    EXPECT_NEAR(s1 / T, 1.0f / 3.0f, 0.05f);
}

// Slots are laid out backwards from the Grid1 point, one spacing per ranking, and shifted sideways
// by ranking. The test works out each slot's distance itself and compares the returned position
// with the track there.
TEST_P(SampleTrackQueryTest, TwentyFourGridSlotsBehindTheFirstOnAlternatingSides) {
    const float g = layout->CumulativeAITrackPointDistances[static_cast<size_t>(layout->Grid1AITrackPointIndex)];
    EXPECT_EQ(layout->GetPointType(layout->Grid1AITrackPointIndex), EType::Grid1);
    HVector3 previous;
    for (int ranking = 1; ranking <= 24; ++ranking) {
        SCOPED_TRACE(ranking);
        HVector3 position;
        HQuaternion rotation;
        layout->GetGridPositionAndRotation(ranking, position, rotation);
        // Ranking 1 sits on the Grid1 point itself. With a spacing of 8 m, ranking 3 would be 16 m
        // behind it.
        const float d = g - layout->GridPositionSpacing * static_cast<float>(ranking - 1);
        const HVector3 centre = layout->GetPositionFromDistance(d);
        const AITrackPoint& point = *layout->GetPointFromDistance(d);
        // A quarter of the track's width off the centre line: odd slots left, even slots right.
        const float width = (point.PositionRight - point.PositionLeft).Length();
        // The projection on the right vector is signed: on a track 12 m wide an odd slot gives -3
        // and an even one 3.
        const float side = HVector3::Dot(position - centre, point.GetRightVector());
        EXPECT_NEAR(std::fabs(side), width * 0.25f, 0.01f);
        EXPECT_EQ(side < 0.0f, ranking % 2 == 1);
        // The car faces along the track.
        const HVector3 facing = rotation * HVector3(0.0f, 0.0f, 1.0f);
        // The rotation turns the car's own +z axis into the direction it faces. The point's
        // forward vector looks back down the track, so it is negated first.
        EXPECT_GT(HVector3::Dot(facing, point.GetFwdVector() * -1.0f), 0.99f);
        if (ranking > 1) {
            // Consecutive slots are about one spacing apart along the track and across it.
            const float gap = HVector3::Distance(position, previous);
            EXPECT_GT(gap, layout->GridPositionSpacing * 0.9f);
            // Neighbours are a quarter of the width off centre on opposite sides, half a width
            // apart. The straight-line gap is therefore below the sum of the spacing and half the
            // width.
            EXPECT_LT(gap, layout->GridPositionSpacing + width * 0.5f);
        }
        previous = position;
    }
}

TEST_P(SampleTrackQueryTest, GridSlotBeforeTheLapLineFails) {
    const float g = layout->CumulativeAITrackPointDistances[static_cast<size_t>(layout->Grid1AITrackPointIndex)];
    // Picks the first or second ranking whose distance falls below 0. With g = 100 and a spacing
    // of 8 this is 12 + 2 = 14, which would stand 13 * 8 = 104 m back, 4 m before the lap line.
    const int tooFar = static_cast<int>(g / layout->GridPositionSpacing) + 2;
    HVector3 position;
    HQuaternion rotation;
    // EXPECT_THROW checks the type alone; catching the exception by hand lets the test check that
    // the message names the slot.
    try {
        layout->GetGridPositionAndRotation(tooFar, position, rotation);
        FAIL() << "placed a car before the lap line";
    } catch (const base::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "Failed trying to place car in grid position " + std::to_string(tooFar));
    }
}

TEST_P(SampleTrackQueryTest, PitBaysAndStoppingPlaces) {
    int bay = -1;
    const AITrackPoint& point = layout->GetPitBayPoint(EType::PitPlayer1, bay);
    EXPECT_EQ(point.Type, EType::PitPlayer1);
    EXPECT_GE(bay, layout->PitStartPoint());
    EXPECT_FALSE(layout->IsPitBayAfterLapBoundary(EType::PitPlayer1));
    EXPECT_FALSE(layout->IsPitBayAfterLapBoundary(EType::PitSafety));
    // The query goes by point type and does not insist on a bay: PitLaneFast is not a bay type,
    // yet it gets an answer.
    EXPECT_TRUE(layout->IsPitBayAfterLapBoundary(EType::PitLaneFast));
    // Teams 0 and 1 map to the player bays and 2 to 11 to PitTeam1 to PitTeam10, so this needs
    // twelve distinct bays on each circuit.
    for (int team = 0; team < 12; ++team) {
        int index = -1;
        EXPECT_NO_THROW(layout->GetPitBayPoint(AITrackPoint::GetTeamPitType(false, team), index)) << team;
    }

    // The garages stand on the pit lane's left: the stop is 3 m beyond its left edge.
    ASSERT_TRUE(layout->PitGarageOnLeft);
    const HVector3 stop = layout->GetPitStopPosition(point);
    EXPECT_NEAR(HVector3::Distance(stop, point.PositionLeft), layout->PitGarageDistance, 1e-3f);
    const float width = (point.PositionRight - point.PositionLeft).Length();
    // Across the track 0 is the left edge and 1 the right one, so a stop beyond the left edge is
    // negative: 3 m out on a lane 12 m wide is -0.25. The check above on the garage side matters
    // because this sign depends on it.
    EXPECT_FLOAT_EQ(layout->GetPitStopLinePosition(point), -layout->PitGarageDistance / width);
    EXPECT_NEAR(HVector3::Distance(layout->GetPitStopEntryPosition(point), stop - point.GetFwdVector() * 5.0f), 0.0f,
                1e-4f);
    EXPECT_NEAR(HVector3::Distance(layout->GetPitStopExitPosition(point), stop + point.GetFwdVector() * 5.0f), 0.0f,
                1e-4f);
    int teamBay = -1;
    const AITrackPoint& aiBay = layout->GetPitBayPoint(EType::PitTeam4, teamBay);
    // For this AI bay the entry position is the stop itself, with none of the 5 m offset that the
    // player's bay has.
    EXPECT_EQ(layout->GetPitStopEntryPosition(aiBay), layout->GetPitStopPosition(aiBay));

    int index = -1;
    try {
        layout->GetPitBayPoint(EType::PitLane, index);
        FAIL() << "a pit-lane point was taken for a bay";
    } catch (const base::Exception& error) {
        EXPECT_STREQ(error.what(), "PitLane is not a valid pit bay type");
    }
}

TEST_P(SampleTrackQueryTest, DistanceAlongThePitPathGrowsToTheBay) {
    const auto& path = *layout->PlayerTeam1PitLaneSplineData;
    const int first = layout->FirstPitLaneAITrackPointIndex;
    // Starting below zero lets a first distance of 0 pass the strict growth check.
    float previous = -1.0f;
    // The query takes three consecutive points, so the loop ends while k + 2 is still in the pit
    // lane.
    for (int k = first; k + 2 <= layout->LastPitLaneAITrackPointIndex; ++k) {
        // Around the bay the path leads to a stop that lies outside the lane, so the points'
        // centres are no fair measure there. The stop's own position is checked after the loop
        // instead.
        if (k >= path.m_pitBaySplineStartPoint && k <= path.m_pitBaySplineEndPoint) continue;
        const float distance =
            layout->GetPitLaneSplineDistanceFromPosition(layout->GetPointPosition(k), path, k, k + 1, k + 2);
        // The path's distances are stored from its first pit-lane point, so point k is found at k
        // - first.
        EXPECT_NEAR(distance, path.m_cumulativeWaypointDistances[static_cast<size_t>(k - first)], 1e-3f) << k;
        EXPECT_GT(distance, previous);
        previous = distance;
    }
    int bay = -1;
    layout->GetPitBayPoint(EType::PitPlayer1, bay);
    const HVector3 stop = layout->GetPitStopPosition(layout->GetPoint(bay));
    const float atBay = layout->GetPitLaneSplineDistanceFromPosition(stop, path, bay, bay + 1, bay + 2);
    EXPECT_NEAR(atBay, path.m_cumulativeWaypointDistances[static_cast<size_t>(bay - first)], 0.05f);
    // Two of the three indices lie past the lane's last point. The query then answers with exactly
    // the path's full length.
    EXPECT_EQ(layout->GetPitLaneSplineDistanceFromPosition(layout->GetPointPosition(layout->LastPitLaneAITrackPointIndex),
                                                            path, layout->LastPitLaneAITrackPointIndex,
                                                            layout->LastPitLaneAITrackPointIndex + 1,
                                                            layout->LastPitLaneAITrackPointIndex + 2),
              path.m_totalLength);
}

TEST_P(SampleTrackQueryTest, PositionsFromLapDistances) {
    const float T = layout->TrackDistance;
    const int k = 25;
    const float d = layout->CumulativeAITrackPointDistances[static_cast<size_t>(k)];
    EXPECT_LT(HVector3::Distance(layout->GetPositionFromDistance(d), layout->GetPointPosition(k)), 1e-3f);
    // The optional second argument is the position across the track, 0 being the left edge;
    // without it the centre is used.
    EXPECT_LT(HVector3::Distance(layout->GetPositionFromDistance(d, 0.0f), layout->GetPoint(k).PositionLeft), 1e-3f);
    EXPECT_EQ(layout->GetPointFromDistance(d), &layout->GetPoint(k));
    // The track is a closed loop, so a full lap and distance 0 lead to the same point.
    EXPECT_EQ(layout->GetPointFromDistance(T), &layout->GetPoint(0));
    EXPECT_EQ(layout->GetPointFromDistance(0.0f), &layout->GetPoint(0));
    EXPECT_THROW(layout->GetPointFromDistance(-1.0f), base::ArgumentException);
    EXPECT_THROW(layout->GetPointFromDistance(T + 1.0f), base::ArgumentException);
    // Outside 0 to T the two lookups differ: GetPointFromDistance throws, while
    // GetPositionFromDistance returns the zero vector past the lap's end.
    EXPECT_EQ(layout->GetPositionFromDistance(T + 5.0f), HVector3::zeroVector);
    // Progress wraps where distance does not: -0.25 becomes 0.75 and 2.5 becomes 0.5.
    EXPECT_LT(HVector3::Distance(layout->GetPositionFromProgress(-0.25f), layout->GetPositionFromProgress(0.75f)), 1e-2f);
    EXPECT_LT(HVector3::Distance(layout->GetPositionFromProgress(2.5f), layout->GetPositionFromProgress(0.5f)), 1e-2f);

    HVector3 position;
    HQuaternion rotation;
    layout->GetWorldCoordinatesFromTrackCoordinates(d, 0.5f, position, rotation);
    EXPECT_LT(HVector3::Distance(position, layout->GetPointPosition(k)), 0.05f);
    layout->GetPositionAndRotation(30, 0.25f, position, rotation);
    EXPECT_EQ(position, layout->GetSpan(30).GetPosition(0.25f));
    try {
        layout->GetPositionAndRotation(N(), 0.5f, position, rotation);
        FAIL() << "placed a car on a span the layout does not have";
    } catch (const base::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(std::string(error.what()), "Invalid span " + std::to_string(N()) + " is not in range 0-" +
                                                 std::to_string(N()) + " (Parameter 'spanIndex')");
    }
}

TEST_P(SampleTrackQueryTest, PointQueriesCheckTheirIndices) {
    std::string logged;
    // The sink keeps a reference to the local string, so it must be removed before the test
    // returns.
    HDebug::SetSink([&](HDebugLevel, std::string_view message) { logged = std::string(message); });
    // The type query is lenient: a bad index is logged and answered with Normal, while GetPoint
    // and GetPointPosition throw for one.
    EXPECT_EQ(layout->GetPointType(layout->NumPoints()), EType::Normal);
    HDebug::SetSink({});
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix; the text after the line break may vary.
    EXPECT_EQ(logged.rfind("Invalid spanIndex: " + std::to_string(layout->NumPoints()) + "\n", 0), 0u) << logged;
    EXPECT_THROW(layout->GetPoint(-1), base::IndexOutOfRangeException);
    EXPECT_THROW(layout->GetPointPosition(layout->NumPoints()), base::IndexOutOfRangeException);
    EXPECT_THROW(layout->GetSpanStartTrackPoint(N()), base::IndexOutOfRangeException);
    EXPECT_THROW(layout->IsSpanInPitLaneSlow(-2), base::IndexOutOfRangeException);
    EXPECT_TRUE(layout->IsSpanInPitLane(L()));
    EXPECT_FALSE(layout->IsSpanInPitLane(L() - 1));
    EXPECT_TRUE(layout->IsSpanTheFirstBetweenTwoTrackPoints(0));
    EXPECT_GT(HVector3::Dot(layout->GetPointDir(0, false, true), layout->GetPoint(0).GetFwdVector() * -1.0f), 0.99f);
}

// Without this the parameterised tests would have no circuits to run on. A circuit added here goes
// through each of them, including the fixed indices and garage side they rely on.
INSTANTIATE_TEST_SUITE_P(SampleTracks, SampleTrackQueryTest, ::testing::Values(testing::k_ovalGuid, testing::k_roadGuid));

TEST(TrackLayoutQueryTest, ZeroWidthSpanHasNoLateralCoordinate) {
    TrackLayout layout;
    // Both edges are the same point, so the left-to-right vector has length 0 and no fraction
    // across it exists.
    layout.spans.emplace_back(SpanDirection::Straight, HVector3(1.0f, 0.0f, 1.0f), HVector3(1.0f, 0.0f, 1.0f), 0.5f, 0, 0,
                              0.0f);
    try {
        layout.GetLRCoordinateOnSpan(0, HVector2(0.0f, 0.0f));
        FAIL() << "divided by a zero span width";
    } catch (const base::DivideByZeroException& error) {
        EXPECT_STREQ(error.what(), "Magnitude of left to right span vector is 0");
    }
}

TEST(TrackLayoutQueryTest, LayoutWithoutGridOrPointsAnswersWithDefaults) {
    TrackLayout layout;
    // Both outputs start with values other than the defaults, so the checks prove that the call
    // overwrites them even when there is no grid.
    HVector3 position(1.0f, 2.0f, 3.0f);
    HQuaternion rotation(0.5f, 0.5f, 0.5f, 0.5f);
    layout.GetGridPositionAndRotation(1, position, rotation);
    EXPECT_EQ(position, HVector3::zeroVector);
    EXPECT_EQ(rotation.w, 1.0f);
    EXPECT_EQ(layout.GetPointDir(0, false, false), HVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(layout.GetSectorPoints(), std::vector<int32_t>{0});
    int start = 0;
    int end = 0;
    // Sector 1 is a legal sector number, but the list holds just the lap line's entry, so the
    // lookup throws instead of giving -1.
    EXPECT_THROW(layout.GetSectorPoints(1, start, end), base::IndexOutOfRangeException);
}

}  // namespace
}  // namespace QZSimulation
