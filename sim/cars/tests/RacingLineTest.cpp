/*
 * Pins down the numbers behind a car's path: how a layout turns its spans into racing spans, how
 * the 30-element racing line moves along and answers queries, and how a span's twelve sections
 * record the cars in them. Straight layouts with 10 m steps let positions, radii and times be
 * worked out by hand. Several tests fill racing spans field by field, so a single rule can be
 * tried without running a race.
 */
#include "sim/cars/RacingLine.h"
#include "sim/cars/RacingSpan.h"
#include "sim/cars/SpanBlockers.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HVector2;
using testing::PointAcrossX;

// A straight 10 m wide track along +z: points every 10 m, one span each (spacing 10).
TrackLayout StraightLayout(int points) {
    TrackLayout layout;
    for (int i = 0; i < points; ++i) {
        layout.spans.emplace_back(SpanDirection::Straight, KilnEngineNetStandard::HVector3(-5.0f, 0.0f, 10.0f * i),
                                  KilnEngineNetStandard::HVector3(5.0f, 0.0f, 10.0f * i), 0.5f, i, i, 0.0f);
        layout.TrackPoints.push_back(PointAcrossX(0.0f, 10.0f * static_cast<float>(i), 10.0f));
    }
    layout.NumMainLoopSpans = points;
    return layout;
}

pitlune::GameRules RulesWithVariance(bool enabled) {
    pitlune::GameRules rules;
    rules.GeneralSteeringSettings.EnableCornerSpeedVariance = enabled;
    // The two limits differ so that a result shows which of them was used.
    rules.GeneralSteeringSettings.MaxCornerPositiveSpeedVariance = 0.2f;
    rules.GeneralSteeringSettings.MaxCornerNegativeSpeedVariance = 0.5f;
    return rules;
}

TEST(RacingSpanTest, CornerSpeedVarianceAppliesToRightHandCornersOnly) {
    struct Case {
        const char* name;
        SpanDirection direction;
        float radius;
        float line;
        bool enabled;
        float expected;  // as a share of the reference speed
    };
    const Case cases[] = {
        {"left corner", SpanDirection::Left, 5.0f, 0.4f, true, 0.0f},
        {"straight", SpanDirection::Straight, 5.0f, 0.4f, true, 0.0f},
        {"variance off", SpanDirection::Right, 5.0f, 0.4f, false, 0.0f},
        {"too wide", SpanDirection::Right, 300.5f, 0.4f, true, 0.0f},
        {"tightest, inside the line", SpanDirection::Right, 5.0f, 0.4f, true, 0.1f * 0.2f},
        {"below the tightest", SpanDirection::Right, 2.0f, 0.4f, true, 0.1f * 0.2f},
        {"tightest, outside the line", SpanDirection::Right, 5.0f, 0.6f, true, -0.1f * 0.5f},
        {"widest counted", SpanDirection::Right, 300.0f, 0.4f, true, 0.0f},
        {"halfway", SpanDirection::Right, 152.5f, 0.3f, true, 0.2f * 0.5f * 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RacingSpan span;
        span.Direction = c.direction;
        span.Radius = c.radius;
        span.OriginalLine = 0.5f;
        span.Line = c.line;
        span.ReferenceSpeed = 40.0f;
        const pitlune::GameRules rules = RulesWithVariance(c.enabled);
        EXPECT_NEAR(span.GetSpeedAdjustment(rules), c.expected * 40.0f, 1e-5f);
        EXPECT_NEAR(span.GetMaxSpeed(rules), 40.0f + c.expected * 40.0f, 1e-5f);
    }
}

TEST(RacingSpanTest, ClampKeepsTheCarInsideOrCentresIt) {
    RacingSpan span;
    span.SectionsToFitCar = 7;  // 7/12 > 0.5: the car cannot be placed off-centre
    span.Line = 0.9f;
    span.Clamp(1.0f);
    EXPECT_EQ(span.Line, 0.5f);
    // The margin kept at either edge is SectionsToFitCar / 12 times the argument, here 3 / 12 x
    // 0.5 = 0.125. With an argument of 1 it is 0.25, which puts the upper bound at 0.75.
    span.SectionsToFitCar = 3;
    span.Line = 0.01f;
    span.Clamp(0.5f);
    EXPECT_FLOAT_EQ(span.Line, 0.125f);
    span.Line = 0.99f;
    span.Clamp(1.0f);
    EXPECT_FLOAT_EQ(span.Line, 0.75f);
}

TEST(RacingSpanTest, CachedPositionFollowsTheLineBeyondTheTolerance) {
    const TrackLayout layout = StraightLayout(3);
    RacingSpan span = layout.CreateRacingSpan(1);
    EXPECT_EQ(span.LastLine(), 0.0f);
    span.Line = 0.0005f;  // within 0.001 of the new span's remembered line: no position yet
    span.UpdateSpan2dPosition(layout);
    EXPECT_EQ(span.SpanPosition2d, HVector2(0.0f, 0.0f));
    span.Line = 0.5f;
    span.UpdateSpan2dPosition(layout);
    EXPECT_EQ(span.SpanPosition2d, HVector2(0.0f, 10.0f));
    span.Line = 0.5008f;  // a small move keeps the cached point
    span.UpdateSpan2dPosition(layout);
    EXPECT_EQ(span.SpanPosition2d, HVector2(0.0f, 10.0f));
    span.Line = 0.502f;  // the drift since the last computed point now exceeds the tolerance
    span.UpdateSpan2dPosition(layout);
    EXPECT_NEAR(span.SpanPosition2d.x, 0.02f, 1e-5f);
}

TEST(RacingSpanTest, LayoutMakesRacingSpansFromItsSpans) {
    TrackLayout layout = StraightLayout(4);
    layout.TrackPoints[2].Type = AITrackPoint::EType::PitLane;
    layout.spans[1] = Span(SpanDirection::Right, {-5.0f, 0.0f, 10.0f}, {5.0f, 0.0f, 10.0f}, 0.3f, 1, 2, 0.0f);
    layout.spans[1].Radius = 80.0f;
    const RacingSpan span = layout.CreateRacingSpan(1);
    EXPECT_EQ(span.Line, 0.3f);
    EXPECT_EQ(span.OriginalLine, 0.3f);
    // The racing span points at the layout's own span, not at a copy, so the layout has to outlive
    // it.
    EXPECT_EQ(span.TrackSpan, &layout.GetSpan(1));
    EXPECT_EQ(span.TrackSpanIndex, 1);
    EXPECT_EQ(span.Radius, 80.0f);
    EXPECT_EQ(span.Direction, SpanDirection::Right);
    EXPECT_EQ(span.SectionsToFitCar, 3);
    EXPECT_TRUE(span.IsPitLane);  // its end point is a pit-lane point
    EXPECT_FALSE(layout.CreateRacingSpan(0).IsPitLane);

    const RacingSpan custom = layout.CreateRacingSpanWithCustomLine(1, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(custom.Line, 0.25f);
    EXPECT_EQ(custom.OriginalLine, 0.3f);
    EXPECT_THROW(layout.CreateRacingSpan(4), base::IndexOutOfRangeException);

    // Radius through lines 0.5, 0.0 and 0.5 on spans 10 m apart: sagitta 5 m over a 20 m chord.
    RacingSpan a = layout.CreateRacingSpan(0);
    RacingSpan b = layout.CreateRacingSpan(1);
    RacingSpan c = layout.CreateRacingSpan(2);
    b.Line = 0.0f;
    // Half the chord is 10 m, so the radius is (10 x 10 + 5 x 5) / (2 x 5) = 12.5 m.
    EXPECT_NEAR(layout.GetSpanRadiusWithCustomLines(a, b, c), 12.5f, 1e-3f);
    b.Line = 0.5f;
    // A radius of 0 stands for no bend at all and must not be read as the tightest possible
    // corner.
    EXPECT_EQ(layout.GetSpanRadiusWithCustomLines(a, b, c), 0.0f);  // collinear
}

TEST(RacingLineTest, PassingASpanShiftsTheWindow) {
    RacingLine line;
    for (int i = 0; i < RacingLine::k_length; ++i) {
        RacingSpan span;
        span.TrackSpanIndex = static_cast<int16_t>(100 + i);
        line.Set(i, span);
    }
    EXPECT_EQ(line.Next().TrackSpanIndex, 100);
    EXPECT_EQ(line.NextNext().TrackSpanIndex, 101);
    EXPECT_EQ(line.Last().TrackSpanIndex, 129);
    // Moving on takes PassedSpan, ShuffleDown and then Set on the last element. Until that Set,
    // elements 28 and 29 both hold span 129.
    line.PassedSpan();
    line.ShuffleDown();
    RacingSpan newLast;
    newLast.TrackSpanIndex = 130;
    EXPECT_EQ(line.GetSpanIndex(29), 129);  // the last element keeps its value until replaced
    line.Set(29, newLast);
    EXPECT_EQ(line.GetPrevSpanIndex(), 100);
    EXPECT_EQ(line.GetSpanIndex(0), 101);
    EXPECT_EQ(line.GetSpanIndex(28), 129);
    EXPECT_EQ(line.GetSpanIndex(29), 130);
    line.SetLine(3, 0.7f);
    EXPECT_EQ(line.GetLine(3), 0.7f);
    EXPECT_THROW(line.Get(30), base::IndexOutOfRangeException);
    EXPECT_THROW(line.SetLine(-1, 0.5f), base::IndexOutOfRangeException);
}

TEST(RacingLineTest, WindowQueries) {
    RacingLine line;
    EXPECT_FALSE(line.DoesRacingLineIntersectPitLaneSpans());
    RacingSpan pit;
    pit.IsPitLane = true;
    line.Set(0, pit);
    EXPECT_FALSE(line.DoesRacingLineIntersectPitLaneSpans());  // element 0 is not looked at
    line.Set(29, pit);
    EXPECT_TRUE(line.DoesRacingLineIntersectPitLaneSpans());

    const pitlune::GameRules rules = RulesWithVariance(false);
    RacingLine speeds;
    for (int i = 0; i < RacingLine::k_length; ++i) {
        RacingSpan span;
        span.ReferenceSpeed = i == 29 ? 10.0f : 50.0f;
        speeds.Set(i, span);
    }
    EXPECT_FALSE(speeds.IsRacingLineSlowerThanSpeed(rules, 20.0f, 0));
    // A limit of 29 stops short of the slow element 29. A limit of 100 lies past the end of the
    // line, yet it is accepted and the search reaches the last element.
    EXPECT_FALSE(speeds.IsRacingLineSlowerThanSpeed(rules, 20.0f, 29));
    EXPECT_TRUE(speeds.IsRacingLineSlowerThanSpeed(rules, 20.0f, 100));
    EXPECT_EQ(speeds.GetMaxSpeed(rules, 29), 10.0f);
}

TEST(RacingLineTest, TravelTimesAccumulateAlongTheLine) {
    const TrackLayout layout = StraightLayout(40);
    RacingLine line;
    for (int i = 0; i < RacingLine::k_length; ++i) {
        RacingSpan span = layout.CreateRacingSpan(i + 1);
        line.Set(i, span);
    }
    line.UpdateRacingSpans(layout, 5.0f, HVector2(0.0f, 0.0f));
    // 10 m between points at 5 m/s: 4 s^2 per step.
    EXPECT_FLOAT_EQ(line.Get(0).TimeSqr, 4.0f);
    // The squares of the step times are added up, 30 x (10 / 5)^2 = 120. This is not the square of
    // the total time, which would be 60 x 60 = 3600.
    EXPECT_FLOAT_EQ(line.Get(29).TimeSqr, 120.0f);
    EXPECT_EQ(line.Get(10).SpanPosition2d, HVector2(0.0f, 110.0f));
    line.UpdateRacingSpans(layout, 0.0f, HVector2(0.0f, 0.0f));  // standing: the times stay
    EXPECT_FLOAT_EQ(line.Get(29).TimeSqr, 120.0f);
}

TEST(SpanBlockersTest, SectionsHoldCarIndices) {
    SpanBlockers blockers;
    EXPECT_TRUE(blockers.IsClear());
    // -1 means an empty section, which keeps car 0 apart from no car at all. Valid car indices run
    // up to 30.
    EXPECT_EQ(blockers.Get(0), -1);
    blockers.Set(0, 0);
    blockers.Set(11, 30);
    blockers.Set(5, 7);
    EXPECT_EQ(blockers.Get(0), 0);
    EXPECT_EQ(blockers.Get(11), 30);
    EXPECT_EQ(blockers.Get(5), 7);
    EXPECT_EQ(blockers.Get(4), -1);
    EXPECT_EQ(blockers.Get(6), -1);
    EXPECT_EQ(blockers.numBlockedSections(), 3);
    blockers.Set(5, -1);
    EXPECT_EQ(blockers.numBlockedSections(), 2);
    EXPECT_THROW(blockers.Set(12, 1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(blockers.Get(-1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(blockers.Set(3, 31), base::ArgumentOutOfRangeException);  // would spill into section 4
    EXPECT_EQ(blockers.Get(4), -1);

    SpanBlockers other;
    other.Set(6, 2);
    blockers.Merge(other);
    EXPECT_EQ(blockers.Get(6), 2);
    EXPECT_EQ(blockers.numBlockedSections(), 3);
    blockers.Clear();
    EXPECT_TRUE(blockers.IsClear());
    blockers.SetIsPitGarage(true);
    EXPECT_TRUE(blockers.IsPitGarage());
    blockers.SetIsPitGarage(false);
    EXPECT_TRUE(blockers.IsClear());
}

TEST(SpanBlockersTest, GapsNeverReachBelowTheirWidth) {
    SpanBlockers blockers;
    blockers.Set(3, 4);
    // A gap of width w at line l covers sections l - w + 1 to l. Here that would be 0 to 2, all
    // free, so the refusal comes from the line being smaller than the width and not from the car
    // in section 3.
    EXPECT_FALSE(blockers.IsGapClear(3, 2));  // line below the width
    EXPECT_TRUE(blockers.IsGapClear(0, 2));
    EXPECT_TRUE(blockers.IsGapClear(3, 11));  // sections 9 to 11
    EXPECT_FALSE(blockers.IsGapClear(3, 5));  // sections 3 to 5
    // A line equal to the width is allowed: sections 1 and 2 are free.
    EXPECT_TRUE(blockers.IsGapClear(2, 2));
}

}  // namespace
}  // namespace QZSimulation
