/*
 * Checks the two steps that turn a designer's points into a track: Import merges ring and pit-lane
 * points into TrackPoints and fills in missing point types, then Bake cuts the segments between
 * points into spans with distances, turn directions and pit paths. The main loop comes first in
 * both lists and the pit lane follows, so pit points start at k_ringPoints and pit spans at
 * NumMainLoopSpans. Some tests fill TrackPoints by hand, so that Bake meets layouts Import would
 * have completed. Freezing comes last, since Bake refuses to run after it.
 */
#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"
#include "sim/race/HDebug.h"
#include "sim/race/testing/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using EType = AITrackPoint::EType;
using KilnEngineNetStandard::HVector3;
using testing::CircleLoop;
using testing::InnerPitLane;
using testing::PointAcrossX;

// 36 divides by two and by three, so half a lap falls on point 18 and the sector starts on points
// 11 and 23.
constexpr int k_ringPoints = 36;
constexpr float k_ringRadius = 60.0f;  // points about 10.5 m apart: two spans each

using LogCapture = testing::DebugLogCapture;

// Gives the lowest matching index, or -1 if the type is absent. Ring points are looked at before
// pit points because they come first in the list.
int FirstOfType(const TrackLayout& layout, EType type) {
    for (int i = 0; i < layout.NumPoints(); ++i) {
        if (layout.TrackPoints[static_cast<size_t>(i)].Type == type) return i;
    }
    return -1;
}

TEST(TrackLayoutImportTest, FirstImportFillsInWhatTheDesignLeftOut) {
    LogCapture log;
    TrackLayout layout;
    const std::vector<AITrackPoint> ring = CircleLoop(k_ringPoints, k_ringRadius, 12.0f);
    // The lane starts 16 points before ring point 0 and ends 3 after it, so it runs beside ring
    // points 20 to 35 and 0 to 3: 20 points in all.
    const std::vector<AITrackPoint> pit = InnerPitLane(k_ringPoints, k_ringRadius, 16, 3, 15.0f);
    // The result counts the points that matched one from the previous import, and a new layout has
    // none.
    EXPECT_EQ(layout.Import(ring, pit), 0);
    ASSERT_EQ(layout.NumPoints(), k_ringPoints + 20);
    // The pit-lane point nearest the first point is where the lap line crosses the pit lane.
    const int startLine = FirstOfType(layout, EType::PitLaneStartLine);
    // Pit point 16 lies beside ring point 0, which puts the start line at 36 + 16 = 52.
    EXPECT_EQ(startLine, k_ringPoints + 16);
    EXPECT_TRUE(log.Contains("No Pit Lane Start Line found, setting one automatically..."));
    // Pit start two points before the ring point nearest the first pit point; pit end two after
    // the one nearest the last.
    EXPECT_EQ(FirstOfType(layout, EType::PitStart), k_ringPoints - 16 - 2);
    // The last pit point lies beside ring point 3, so the pit end is point 5. The first lies
    // beside point 20, so the pit start is point 18.
    EXPECT_EQ(FirstOfType(layout, EType::PitEnd), 3 + 2);
    EXPECT_TRUE(log.Contains("No Pit Start found, setting one automatically..."));
    EXPECT_TRUE(log.Contains("No Pit End found, setting one automatically..."));
    // The bays count back from the start line, one point each.
    EXPECT_EQ(layout.TrackPoints[static_cast<size_t>(startLine - 1)].Type, EType::PitSafety);
    EXPECT_EQ(layout.TrackPoints[static_cast<size_t>(startLine - 2)].Type, EType::PitPlayer1);
    EXPECT_EQ(layout.TrackPoints[static_cast<size_t>(startLine - 3)].Type, EType::PitPlayer2);
    EXPECT_EQ(layout.TrackPoints[static_cast<size_t>(startLine - 4)].Type, EType::PitTeam1);
    // The furthest bay is 52 - 13 = 39, still inside the lane, which begins at 36. Counting back
    // this way takes 13 pit points ahead of the start line.
    EXPECT_EQ(layout.TrackPoints[static_cast<size_t>(startLine - 13)].Type, EType::PitTeam10);
    // Two sector starts, at the first Normal point from a third and two thirds of the lap.
    EXPECT_EQ(layout.TrackPoints[k_ringPoints / 3 - 1].Type, EType::StartSector);
    EXPECT_EQ(layout.TrackPoints[2 * (k_ringPoints / 3) - 1].Type, EType::StartSector);
}

TEST(TrackLayoutImportTest, ReimportKeepsKindsOfMatchingPointsAndDoesNotMoveBays) {
    TrackLayout layout;
    std::vector<AITrackPoint> ring = CircleLoop(k_ringPoints, k_ringRadius, 12.0f);
    const std::vector<AITrackPoint> pit = InnerPitLane(k_ringPoints, k_ringRadius, 16, 3, 15.0f);
    // The moved ring below does not set this width, so finding 2.5 after the second import shows
    // that it was carried over from the matching point.
    ring[4].KerbWidthLeft = 2.5f;
    layout.Import(ring, pit);
    // A copy is needed because the second import overwrites TrackPoints.
    const std::vector<AITrackPoint> first = layout.TrackPoints;

    // The designer moves every point by 1 m: all still match their previous selves.
    std::vector<AITrackPoint> movedRing = CircleLoop(k_ringPoints, k_ringRadius + 1.0f, 12.0f);
    std::vector<AITrackPoint> movedPit = InnerPitLane(k_ringPoints, k_ringRadius + 1.0f, 16, 3, 15.0f);
    EXPECT_EQ(layout.Import(movedRing, movedPit), k_ringPoints + 20);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(layout.TrackPoints[i].Type, first[i].Type) << i;
    EXPECT_EQ(layout.TrackPoints[4].KerbWidthLeft, 2.5f);
    // Unlike type and kerb width, the position must come from the newly imported point.
    EXPECT_NE(layout.TrackPoints[4].PositionLeft, first[4].PositionLeft);
}

TEST(TrackLayoutImportTest, ChosenIndexOutsideTheListFails) {
    TrackLayout layout;
    // The ring point nearest the first pit point is point 1: "two before it" is outside the list.
    const std::vector<AITrackPoint> ring = CircleLoop(k_ringPoints, k_ringRadius, 12.0f);
    // With -1 the lane begins one point after ring point 0, so the pit start would be 1 - 2 = -1.
    std::vector<AITrackPoint> pit = InnerPitLane(k_ringPoints, k_ringRadius, -1, 16, 15.0f);
    EXPECT_THROW(layout.Import(ring, pit), base::ArgumentOutOfRangeException);
    // The failed import must not leave a partly filled layout behind.
    EXPECT_EQ(layout.NumPoints(), 0);
}

TEST(TrackLayoutBakeTest, SegmentsSplitIntoSpansBySpacing) {
    struct Case {
        float length;
        int spans;
        std::vector<float> fractions;
    };
    // The spans come out 3, 6 and 5 m long, and each starts at its number divided by the span
    // count, so 15 m gives 0, 1/3 and 2/3.
    const Case cases[] = {{3.0f, 1, {0.0f}}, {12.0f, 2, {0.0f, 0.5f}}, {15.0f, 3, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // A short closed strip: out along +z and straight back.
        TrackLayout layout;
        // Two points make two segments, 0 to 1 and 1 back to 0, hence twice the spans of one
        // segment.
        layout.TrackPoints = {PointAcrossX(0.0f, 0.0f, 10.0f), PointAcrossX(0.0f, c.length, 10.0f)};
        layout.Bake();
        ASSERT_EQ(layout.NumMainLoopSpans, 2 * c.spans);
        for (int k = 0; k < c.spans; ++k) {
            EXPECT_FLOAT_EQ(layout.GetSpan(k).TrackPointLerp, c.fractions[static_cast<size_t>(k)]);
            EXPECT_EQ(layout.GetSpan(k).TrackPoint0, 0);
            EXPECT_EQ(layout.GetSpan(k).TrackPoint1, 1);
        }
        // The spans of segment 0 come first, so point 1 starts right after them.
        EXPECT_EQ(layout.GetPointFirstSpan(1), c.spans);
        // The lap closes from the last span's centre back to span 0's.
        EXPECT_NEAR(layout.TrackDistance, 2.0f * c.length, 1e-4f);
        EXPECT_FLOAT_EQ(layout.InvTrackDistance, 1.0f / layout.TrackDistance);
        // Without pit points the span index stays -1 and no path is built, so callers must check
        // both before use.
        EXPECT_EQ(layout.pitLaneStartSpan, -1);
        EXPECT_FALSE(layout.PlayerTeam1PitLaneSplineData);
    }
}

TEST(TrackLayoutBakeTest, TurnDirectionsComeFromThePointsRightVectors) {
    TrackLayout layout;
    layout.Import(CircleLoop(k_ringPoints, k_ringRadius, 12.0f),
                  InnerPitLane(k_ringPoints, k_ringRadius, 16, 3, 15.0f));
    layout.Bake();
    // Counter-clockwise with the right edge outside: every ring segment turns left.
    for (int i = 0; i < layout.NumMainLoopSpans; ++i) EXPECT_EQ(layout.GetSpan(i).Direction, SpanDirection::Left) << i;

    TrackLayout straight;
    // Both points have their edges along x, so the right vector does not turn between them.
    straight.TrackPoints = {PointAcrossX(0.0f, 0.0f, 10.0f), PointAcrossX(0.0f, 20.0f, 10.0f)};
    straight.Bake();
    EXPECT_EQ(straight.GetSpan(0).Direction, SpanDirection::Straight);
}

TEST(TrackLayoutBakeTest, PitLaneCrossesTheLapLine) {
    TrackLayout layout;
    layout.Import(CircleLoop(k_ringPoints, k_ringRadius, 12.0f),
                  InnerPitLane(k_ringPoints, k_ringRadius, 16, 3, 15.0f));
    layout.Bake();
    const int pitStart = layout.PitStartPoint();
    const int pitEnd = layout.PitEndPoint();
    EXPECT_EQ(layout.GetSpan(layout.pitLaneStartSpan).TrackPoint0, pitStart);
    // Two segments leave the pit start, one along the ring and one into the lane. The lane's is
    // the later, and so it is the first span after the main loop.
    EXPECT_EQ(layout.GetPointFirstSpan(pitStart), layout.NumMainLoopSpans);  // the later of its two segments
    EXPECT_EQ(layout.GetSpan(layout.pitLaneEndSpan).TrackPoint0, pitEnd);
    EXPECT_EQ(layout.GetSpan(layout.pitLaneStartLineSpan).TrackPoint0, FirstOfType(layout, EType::PitLaneStartLine));
    EXPECT_EQ(layout.GetPitLaneSafetyCarSpan(), layout.GetPointFirstSpan(FirstOfType(layout, EType::PitSafety)));
    EXPECT_EQ(layout.GetSpan(layout.NumSpans() - 1).TrackPoint1, pitEnd);

    // Lane distances follow the lap: they go from the pit start's value up to the lap length, drop
    // to 0 at the start line and then rise to the pit end's value.
    const float ds = layout.GetSpan(layout.pitLaneStartSpan).Distance;
    const float de = layout.GetSpan(layout.pitLaneEndSpan).Distance;
    for (int h = layout.NumMainLoopSpans; h < layout.NumSpans(); ++h) {
        const float d = layout.GetSpan(h).Distance;
        if (h < layout.pitLaneStartLineSpan) {
            EXPECT_GE(d, ds) << h;
            EXPECT_LE(d, layout.TrackDistance) << h;
        } else {
            EXPECT_GE(d, 0.0f) << h;
            EXPECT_LE(d, de) << h;
        }
    }
    EXPECT_EQ(layout.GetSpan(layout.pitLaneStartLineSpan).Distance, 0.0f);

    // Cumulative point distances: one entry per main-loop point, then the lap length.
    ASSERT_EQ(layout.CumulativeAITrackPointDistances.size(), static_cast<size_t>(k_ringPoints + 1));
    EXPECT_EQ(layout.CumulativeAITrackPointDistances.front(), 0.0f);
    EXPECT_EQ(layout.CumulativeAITrackPointDistances.back(), layout.TrackDistance);
    // Point 18 of 36 is half way round; the tolerance allows for distances that do not split
    // exactly in two.
    EXPECT_NEAR(layout.CumulativeAITrackPointDistances[18], layout.TrackDistance * 0.5f, 0.5f);
}

TEST(TrackLayoutBakeTest, WithoutAStartLineThePitLaneIsSplitInTheMiddle) {
    TrackLayout layout;
    // Without Import nothing picks a start line, so Bake has to cope with its absence. The lane
    // runs beside ring points 31 to 35 and 0 to 3, and the pit start and end sit one point beyond
    // it on either side.
    layout.TrackPoints = CircleLoop(k_ringPoints, k_ringRadius, 12.0f);
    layout.TrackPoints[30].Type = EType::PitStart;
    layout.TrackPoints[4].Type = EType::PitEnd;
    std::vector<AITrackPoint> pit = InnerPitLane(k_ringPoints, k_ringRadius, 5, 3, 15.0f);
    layout.TrackPoints.insert(layout.TrackPoints.end(), pit.begin(), pit.end());
    layout.Bake();
    // The pit spans run from NumMainLoopSpans up to NumSpans(), so half the sum of the two is
    // their middle.
    EXPECT_EQ(layout.pitLaneStartLineSpan, (layout.NumMainLoopSpans + layout.NumSpans()) / 2);
    // Without a safety-car point its span is the one that joins the last pit point to the pit end.
    EXPECT_EQ(layout.GetPitLaneSafetyCarSpan(), layout.GetPointFirstSpan(layout.NumPoints() - 1));
}

TEST(TrackLayoutBakeTest, PitPathsBlendOutToTheBays) {
    TrackLayout layout;
    layout.Import(CircleLoop(k_ringPoints, k_ringRadius, 12.0f),
                  InnerPitLane(k_ringPoints, k_ringRadius, 16, 4, 15.0f));
    // Ends the slow part one point early, which is why the last slow index below is NumPoints() -
    // 2. It must be set before Bake, which works out these indices.
    layout.TrackPoints.back().Type = EType::PitLaneFast;
    layout.Bake();
    const int first = layout.FirstPitLaneAITrackPointIndex;
    const int last = layout.LastPitLaneAITrackPointIndex;
    EXPECT_EQ(first, k_ringPoints);
    EXPECT_EQ(last, layout.NumPoints() - 2);
    ASSERT_TRUE(layout.PlayerTeam1PitLaneSplineData);
    ASSERT_TRUE(layout.PlayerTeam2PitLaneSplineData);
    const auto& path = *layout.PlayerTeam1PitLaneSplineData;
    int bay = -1;
    layout.GetPitBayPoint(EType::PitPlayer1, bay);
    // A path leaves the lane over two points and rejoins it over two, so five points are blended
    // around the bay.
    EXPECT_EQ(path.m_pitBaySplineStartPoint, bay - 2);
    EXPECT_EQ(path.m_pitBaySplineEndPoint, bay + 2);
    ASSERT_EQ(path.m_pitBaySplinePoints.size(), 5u);
    // The last two weights are written as subtractions because the positions are compared exactly,
    // and 1.0f - 0.8f is not the same float as 0.2f.
    const float weights[] = {0.2f, 0.8f, 1.0f, 1.0f - 0.2f, 1.0f - 0.8f};
    for (int i = 0; i < 5; ++i) {
        const AITrackPoint& point = layout.GetPoint(bay - 2 + i);
        const HVector3 expected = layout.GetPitStopBlendedPosition(point, weights[i]);
        EXPECT_EQ(path.m_pitBaySplinePoints[static_cast<size_t>(i)], expected) << i;
    }
    // One path point per point of the slow part; the distances add up.
    ASSERT_EQ(path.m_cumulativeWaypointDistances.size(), static_cast<size_t>(last - first + 1));
    EXPECT_EQ(path.m_cumulativeWaypointDistances.front(), 0.0f);
    EXPECT_EQ(path.m_totalLength, path.m_cumulativeWaypointDistances.back());
    // The path is open, so its length is the last cumulative distance, with no closing piece back
    // to the start.
    EXPECT_FALSE(path.m_spline.IsLooping());
    EXPECT_NEAR(path.m_spline.Dist(), path.m_totalLength, 1e-3f);
    // The stopping place is the garage distance beyond the garage-side edge (right by default).
    const AITrackPoint& bayPoint = layout.GetPoint(bay);
    EXPECT_NEAR(HVector3::Distance(layout.GetPitStopPosition(bayPoint), bayPoint.PositionRight), 3.0f, 1e-4f);
}

TEST(TrackLayoutBakeTest, ABayRightAfterTheFirstPitPointGetsOneBlendBeforeIt) {
    TrackLayout layout;
    layout.TrackPoints = CircleLoop(k_ringPoints, k_ringRadius, 12.0f);
    layout.TrackPoints[30].Type = EType::PitStart;
    layout.TrackPoints[4].Type = EType::PitEnd;
    std::vector<AITrackPoint> pit = InnerPitLane(k_ringPoints, k_ringRadius, 5, 3, 15.0f);
    // The bay is pit point 1, with a single slow point before it. The other bay is pit point 7,
    // and point 8 is fast, so no slow point follows it.
    pit[1].Type = EType::PitPlayer1;
    pit[7].Type = EType::PitPlayer2;
    pit[8].Type = EType::PitLaneFast;
    layout.TrackPoints.insert(layout.TrackPoints.end(), pit.begin(), pit.end());
    layout.Bake();
    const auto& path = *layout.PlayerTeam1PitLaneSplineData;
    const int bay = k_ringPoints + 1;
    ASSERT_EQ(path.m_pitBaySplinePoints.size(), 4u);
    // The one point before the bay gets the outer weight 0.2, and the step of 0.8 is left out.
    EXPECT_EQ(path.m_pitBaySplinePoints[0], layout.GetPitStopBlendedPosition(layout.GetPoint(bay - 1), 0.2f));
    EXPECT_EQ(path.m_pitBaySplinePoints[1], layout.GetPitStopBlendedPosition(layout.GetPoint(bay), 1.0f));
    // The second player's bay is the last slow point: nothing blends after it.
    const auto& second = *layout.PlayerTeam2PitLaneSplineData;
    EXPECT_EQ(second.m_pitBaySplineEndPoint, k_ringPoints + 7);
    // Two points before the bay plus the bay itself.
    EXPECT_EQ(second.m_pitBaySplinePoints.size(), 3u);
}

TEST(TrackLayoutBakeTest, FrozenLayoutsRefuseToBeRebuilt) {
    TrackLayout layout;
    layout.TrackPoints = CircleLoop(k_ringPoints, k_ringRadius, 12.0f);
    layout.Bake();
    // Taken before freezing, because that empties the spans vector while NumSpans() must still
    // give the same count.
    const int spans = layout.NumSpans();
    layout.SetupSpans();
    layout.SetupFastSpans();
    layout.SetupFastSpans();  // a second freeze changes nothing
    EXPECT_TRUE(layout.IsFrozen());
    EXPECT_EQ(layout.NumSpans(), spans);
    EXPECT_TRUE(layout.spans.empty());
    try {
        layout.Bake();
        FAIL() << "a frozen layout was rebuilt";
    } catch (const base::Exception& error) {
        EXPECT_STREQ(error.what(), "Altering (rebuilding) spans in sim race? useFastSpans was true.");
    }
    // The refusal must come before anything is cleared, so the span count is unchanged.
    EXPECT_EQ(layout.NumSpans(), spans);
    EXPECT_THROW(layout.SetSpanLineAndRadius(0, 0.4f, 10.0f), base::InvalidOperationException);
}

TEST(TrackLayoutBakeTest, NoSpansFailsAfterResettingTheIndices) {
    TrackLayout layout;
    // Stale values on purpose: Bake must put both back to -1 even though it then fails.
    layout.Grid1AITrackPointIndex = 5;
    layout.FirstPitLaneAITrackPointIndex = 3;
    try {
        layout.Bake();
        FAIL() << "an empty layout baked";
    } catch (const base::Exception& error) {
        EXPECT_STREQ(error.what(), "Baking failed because no spans have been defined for this track");
    }
    EXPECT_EQ(layout.Grid1AITrackPointIndex, -1);
    EXPECT_EQ(layout.FirstPitLaneAITrackPointIndex, -1);
}

TEST(TrackLayoutBakeTest, FixRunoffDataMovesWallsOutsideEveryArea) {
    TrackLayout layout;
    AITrackPoint point;
    // The left wall at 1 lies inside the kerb at 2, the gravel at 3 and the asphalt at 5, so it
    // moves out to the widest of them, 5.
    point.RunOffWidthLeft = 1.0f;
    point.KerbWidthLeft = 2.0f;
    point.AsphaltWidthLeft = 5.0f;
    point.GravelWidthLeft = 3.0f;
    point.RunOffWidthRight = 9.0f;
    point.GravelWidthRight = 4.0f;
    layout.TrackPoints = {point};
    layout.FixRunoffData();
    EXPECT_EQ(layout.TrackPoints[0].RunOffWidthLeft, 5.0f);
    // The right wall is already beyond the gravel at 4 and keeps its 9: walls are moved outwards,
    // not pulled in.
    EXPECT_EQ(layout.TrackPoints[0].RunOffWidthRight, 9.0f);
}

}  // namespace
}  // namespace QZSimulation
