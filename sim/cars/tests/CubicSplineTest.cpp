/*
 * Checks a cubic curve through 3D points that is addressed by distance along the straight lines
 * between them. Each coordinate is a piecewise cubic over that distance, with one knot per point
 * on an open curve. Open curves have natural ends and carry on beyond them, while looping ones
 * close themselves and wrap. The interval search and the tridiagonal solver are also tested on
 * their own, with numbers small enough to check by hand.
 */
#include "sim/cars/CubicSpline.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HVector3;

// Four corners in the xz plane with sides of 10. The first corner is not repeated at the end: the
// looping spline adds the closing side itself.
std::vector<HVector3> Square() {
    return {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}};
}

TEST(CubicSplineTest, TwoPointsMakeAStraightSegment) {
    const std::vector<HVector3> points = {{0.0f, 0.0f, 0.0f}, {6.0f, 8.0f, 0.0f}};
    const CubicSpline spline(points, false);
    EXPECT_FALSE(spline.IsLooping());
    // The length is the square root of 6 x 6 + 8 x 8, which is 10, so each unit of distance moves
    // 0.6 in x and 0.8 in y.
    EXPECT_EQ(spline.Dist(), 10.0f);
    for (float d : {0.0f, 2.5f, 5.0f, 10.0f}) {
        const HVector3 p = spline.GetSplinePoint(d);
        EXPECT_NEAR(p.x, 0.6f * d, 1e-5f);
        EXPECT_NEAR(p.y, 0.8f * d, 1e-5f);
        EXPECT_EQ(p.z, 0.0f);
    }
    // Beyond the knots the end interval's cubic carries on.
    EXPECT_NEAR(spline.GetSplinePoint(15.0f).x, 9.0f, 1e-4f);
}

TEST(CubicSplineTest, PassesThroughItsPointsAndHasNaturalEnds) {
    const std::vector<HVector3> points = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 5.0f}, {20.0f, 0.0f, -5.0f},
                                          {30.0f, 0.0f, 0.0f}};
    const CubicSpline spline(points, false);
    const auto& z = spline.m_zSpline;
    // Knots belong to points and coefficients to the intervals between them, hence four of one and
    // three of the other.
    ASSERT_EQ(z.m_d.size(), 4u);
    ASSERT_EQ(z.m_a.size(), 3u);
    for (size_t i = 0; i < points.size(); ++i) {
        // The distances come from the spline because they are not multiples of 10: the first chord
        // is the square root of 10 x 10 + 5 x 5, about 11.18.
        const HVector3 p = spline.GetSplinePoint(z.m_d[i]);
        EXPECT_NEAR(p.x, points[i].x, 1e-4f);
        EXPECT_NEAR(p.z, points[i].z, 1e-4f);
    }
    // Natural ends: the second derivative of each coordinate vanishes at the first and last knot.
    const auto secondDerivative = [&](float d) {
        const float h = 0.01f;
        // A central difference, which reads the curve at h on either side of d.
        return (z.GetSplinePoint(d + h) - 2.0f * z.GetSplinePoint(d) + z.GetSplinePoint(d - h)) / (h * h);
    };
    // Sampled 0.02 inside the end, so that all three readings, from 0.01 to 0.03, stay within the
    // first interval. The second derivative is not quite zero there, which the tolerance allows
    // for.
    EXPECT_NEAR(secondDerivative(z.m_d.front() + 0.02f), 0.0f, 0.02f);
    EXPECT_NEAR(secondDerivative(z.m_d.back() - 0.02f), 0.0f, 0.02f);
}

TEST(CubicSplineTest, IntervalSearchWorksInBothDirections) {
    const std::vector<float> d = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    const std::vector<float> q = {0.0f, 1.0f, 4.0f, 9.0f, 16.0f};
    const CubicSpline::Spline2D spline(d, q);
    EXPECT_EQ(spline.FindIndex(3.5f), 3);
    EXPECT_EQ(spline.FindIndex(0.5f), 0);
    EXPECT_EQ(spline.FindIndex(2.0f), 1);  // a knot belongs to the interval below it
    // Five knots make intervals 0 to 3, and distances outside them use the nearest one.
    EXPECT_EQ(spline.FindIndex(100.0f), 3);
    EXPECT_EQ(spline.FindIndex(-5.0f), 0);
    // The order jumps back and forth, so a result must not depend on the lookup before it. Only
    // knots are checked, since the cubic need not equal x * x between them.
    for (float x : {3.0f, 1.0f, 4.0f, 0.0f, 2.0f}) EXPECT_NEAR(spline.GetSplinePoint(x), x * x, 1e-4f);
    // An index passed in by the caller is checked and not clamped, unlike the one found by the
    // search.
    EXPECT_THROW(spline.GetSplinePoint(1.0f, 4), base::IndexOutOfRangeException);
    EXPECT_THROW(spline.GetSplinePoint(1.0f, -1), base::IndexOutOfRangeException);
}

TEST(CubicSplineTest, LoopingSplineClosesAndWraps) {
    const CubicSpline loop(Square(), true);
    EXPECT_TRUE(loop.IsLooping());
    // Four sides of 10, the closing one included.
    EXPECT_FLOAT_EQ(loop.Dist(), 40.0f);
    EXPECT_FLOAT_EQ(loop.m_distMin, 10.0f);
    const std::vector<HVector3> square = Square();
    for (int i = 0; i < 4; ++i) {
        const HVector3 p = loop.GetSplinePoint(10.0f * static_cast<float>(i));
        EXPECT_NEAR(p.x, square[static_cast<size_t>(i)].x, 1e-3f);
        EXPECT_NEAR(p.z, square[static_cast<size_t>(i)].z, 1e-3f);
    }
    // A lap either way, or many laps, lands on the same point.
    for (float d : {3.0f, 17.5f}) {
        const HVector3 p = loop.GetSplinePoint(d);
        // The shifts are whole laps of 40, up to 2048 of them. At 81920 a float moves in steps of
        // about 0.008, so the tolerance has to be wider than for the corners.
        for (float shifted : {d + 40.0f, d - 40.0f, d + 400.0f, d + 81920.0f, d - 81920.0f}) {
            const HVector3 q = loop.GetSplinePoint(shifted);
            EXPECT_NEAR(q.x, p.x, 0.05f) << shifted;
            EXPECT_NEAR(q.z, p.z, 0.05f) << shifted;
        }
    }
    // Between the corners the curve bulges out of the square.
    EXPECT_LT(loop.GetSplinePoint(5.0f).z, 0.0f);
    EXPECT_GT(loop.GetSplinePoint(25.0f).z, 10.0f);
}

TEST(CubicSplineTest, TooFewPointsFail) {
    const std::vector<HVector3> one = {{1.0f, 2.0f, 3.0f}};
    EXPECT_THROW(CubicSpline(one, false), base::IndexOutOfRangeException);
    const std::vector<HVector3> two = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    // Two points are enough for an open curve, as the first test shows, but not for a loop.
    EXPECT_THROW(CubicSpline(two, true), base::IndexOutOfRangeException);
}

TEST(CubicSplineTest, InterpolateSpreadsPointsOverTheRange) {
    const std::vector<HVector3> points = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 12.0f}};
    const CubicSpline spline(points, false);
    // A count of zero or less gives an empty optional, not an empty list.
    EXPECT_FALSE(spline.Interpolate(0).has_value());
    EXPECT_FALSE(spline.Interpolate(-3, 0.0f, 1.0f).has_value());
    const auto single = spline.Interpolate(1);  // no spacing for one point: it is the start
    ASSERT_TRUE(single.has_value());
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ((*single)[0].z, 0.0f);
    const auto four = spline.Interpolate(4);
    ASSERT_EQ(four->size(), 4u);
    // Both ends are included, so four points over 12 are 12 / 3 = 4 apart: 0, 4, 8 and 12.
    EXPECT_NEAR((*four)[1].z, 4.0f, 1e-5f);
    EXPECT_NEAR((*four)[3].z, 12.0f, 1e-5f);
    // An end before the start is raised by whole units: 0.5 .. 0.25 reads as 0.5 .. 1.25.
    const auto wrapped = spline.Interpolate(2, 0.5f, 0.25f);
    // The range is in fractions of the length: 0.5 x 12 = 6, and the raised end 1.25 x 12 = 15
    // lies past the last point, where the curve carries on.
    EXPECT_NEAR((*wrapped)[0].z, 6.0f, 1e-5f);
    EXPECT_NEAR((*wrapped)[1].z, 15.0f, 1e-4f);
}

TEST(CubicSplineTest, FitSolvesATridiagonalSystem) {
    CubicSpline::SplineFit fit(3);
    fit.m_B = {2.0f, 2.0f, 2.0f};
    // m_A lies below the diagonal and m_C above it. The first row has nothing below and the last
    // nothing above, so those entries are 0.
    fit.m_A = {0.0f, 1.0f, 1.0f};
    fit.m_C = {1.0f, 1.0f, 0.0f};
    // [2 1 0; 1 2 1; 0 1 2] x = (4, 8, 8) has x = (1, 2, 3).
    const std::vector<float> x = fit.Fit(std::vector<float>{4.0f, 8.0f, 8.0f});
    ASSERT_EQ(x.size(), 3u);
    EXPECT_FLOAT_EQ(x[0], 1.0f);
    EXPECT_FLOAT_EQ(x[1], 2.0f);
    EXPECT_FLOAT_EQ(x[2], 3.0f);
    // The right-hand side must have one value per row, and a shorter one is refused.
    EXPECT_THROW(fit.Fit(std::vector<float>{1.0f}), base::ArgumentException);
}

}  // namespace
}  // namespace QZSimulation
