/*
 * Builds a smooth curve through 3D points and returns positions by distance along the straight
 * lines between them. The CubicSpline constructor turns the points into running distances and fits
 * x, y and z separately over the same knots. Each fit solves a tridiagonal system for the slopes
 * at the knots, then keeps two coefficients per interval. A lookup first wraps the distance on a
 * loop, then lets each coordinate find its interval and evaluate its cubic there.
 */
#include "sim/cars/CubicSpline.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector3;

namespace {

constexpr float k_wholeLapsBeforeReduction = 1024.0f;

float At(std::span<const float> values, size_t index) {
    if (index >= values.size()) throw base::IndexOutOfRangeException();
    return values[index];
}

}  // namespace

CubicSpline::SplineFit::SplineFit(int32_t n)
    : m_A(static_cast<size_t>(n), 0.0f), m_B(static_cast<size_t>(n), 0.0f), m_C(static_cast<size_t>(n), 0.0f) {}

// Eliminates the sub-diagonal from the top row down, then substitutes back from the last row up.
// The matrix is not changed by this. No pivot is tested for zero; the rows built by Spline2D keep
// the diagonal larger than its neighbours together as long as the knots increase.
std::vector<float> CubicSpline::SplineFit::Fit(std::span<const float> r) const {
    const size_t n = m_B.size();
    if (r.size() != n) throw base::ArgumentException("The right-hand side does not match the system.", "r");
    std::vector<float> k(n, 0.0f);
    if (n == 0) return k;
    std::vector<float> cPrime(n, 0.0f);
    std::vector<float> rPrime(n, 0.0f);
    cPrime[0] = m_C[0] / m_B[0];
    rPrime[0] = r[0] / m_B[0];
    for (size_t i = 1; i < n; ++i) {
        cPrime[i] = m_C[i] / (m_B[i] - cPrime[i - 1] * m_A[i]);
        rPrime[i] = (r[i] - rPrime[i - 1] * m_A[i]) / (m_B[i] - m_A[i] * cPrime[i - 1]);
    }
    k[n - 1] = rPrime[n - 1];
    // The test runs before the decrement, so the unsigned index starts at n - 2 and stops after 0;
    // n = 1 skips the loop.
    for (size_t i = n - 1; i-- > 0;) {
        k[i] = rPrime[i] - cPrime[i] * k[i + 1];
    }
    return k;
}

CubicSpline::Spline2D::Spline2D(std::span<const float> d, std::span<const float> q)
    : m_d(d.begin(), d.end()), m_q(q.begin(), q.end()) {
    if (q.size() != d.size()) throw base::ArgumentException("Knots and values differ in number.", "q");
    const int32_t n = static_cast<int32_t>(d.size());
    // The rows read the second knot, so fewer than two knots fail with IndexOutOfRange, as
// on the race server.
    const float h0 = At(d, 1) - At(d, 0);
    SplineFit fit(n);
    std::vector<float> r(static_cast<size_t>(n), 0.0f);
    // The first and last rows set the second derivative to zero at the curve's ends. Neighbouring
    // knots must differ, as their spacing is a divisor throughout.
    fit.m_C[0] = 1.0f / h0;
    fit.m_B[0] = 2.0f / h0;
    r[0] = 3.0f * (q[1] - q[0]) / (h0 * h0);
    for (int32_t i = 1; i < n - 1; ++i) {
        const size_t u = static_cast<size_t>(i);
        const float hPrev = d[u] - d[u - 1];
        const float hNext = d[u + 1] - d[u];
        fit.m_A[u] = 1.0f / hPrev;
        fit.m_C[u] = 1.0f / hNext;
        fit.m_B[u] = 2.0f * (1.0f / hPrev + 1.0f / hNext);
        r[u] = 3.0f * ((q[u] - q[u - 1]) / (hPrev * hPrev) + (q[u + 1] - q[u]) / (hNext * hNext));
    }
    const size_t last = static_cast<size_t>(n - 1);
    const float hLast = d[last] - d[last - 1];
    fit.m_A[last] = 1.0f / hLast;
    fit.m_B[last] = 2.0f / hLast;
    r[last] = 3.0f * (q[last] - q[last - 1]) / (hLast * hLast);

    const std::vector<float> k = fit.Fit(r);
    m_a.resize(last);
    m_b.resize(last);
    for (size_t i = 0; i < last; ++i) {
        const float h = d[i + 1] - d[i];
        const float dq = q[i + 1] - q[i];
        m_a[i] = k[i] * h - dq;
        m_b[i] = dq - k[i + 1] * h;
    }
}

// Searches from the previous interval in whichever direction d lies and stores the result for the
// next call. A distance before the first or after the last knot gets the nearest end interval, and
// an empty spline gets 0, which GetSplinePoint then rejects.
int32_t CubicSpline::Spline2D::FindIndex(float d) const {
    const int32_t lastInterval = static_cast<int32_t>(m_d.size()) - 2;
    int32_t index = m_index;
    if (index > lastInterval) index = lastInterval > 0 ? lastInterval : 0;
    if (index < 0) index = 0;
    if (index < lastInterval && d > m_d[static_cast<size_t>(index) + 1]) {
        while (index < lastInterval && d > m_d[static_cast<size_t>(index) + 1]) ++index;
    } else {
        while (index > 0 && m_d[static_cast<size_t>(index)] > d) --index;
    }
    m_index = index;
    return index;
}

float CubicSpline::Spline2D::GetSplinePoint(float d) const { return GetSplinePoint(d, FindIndex(d)); }

float CubicSpline::Spline2D::GetSplinePoint(float d, int32_t j) const {
    if (j < 0 || static_cast<size_t>(j) + 1 >= m_d.size() || static_cast<size_t>(j) >= m_a.size() ||
        static_cast<size_t>(j) >= m_b.size() || m_q.size() != m_d.size()) {
        throw base::IndexOutOfRangeException();
    }
    const size_t u = static_cast<size_t>(j);
    const float t = (d - m_d[u]) / (m_d[u + 1] - m_d[u]);
    const float s = 1.0f - t;
    // The chord plus a bend that vanishes at t = 0 and t = 1, so the curve passes through the
    // knots. Outside the interval t is not clamped and the cubic runs on.
    return s * m_q[u] + t * m_q[u + 1] + t * s * (s * m_a[u] + t * m_b[u]);
}

CubicSpline::CubicSpline(std::span<const HVector3> splinePoints, bool isLooping) : m_isLooping(isLooping) {
    // A loop repeats its first three points after the last one.
    if (isLooping && splinePoints.size() < 3) throw base::IndexOutOfRangeException();
    std::vector<HVector3> points(splinePoints.begin(), splinePoints.end());
    if (isLooping) points.insert(points.end(), splinePoints.begin(), splinePoints.begin() + 3);
    const size_t n = points.size();
    std::vector<float> d(n, 0.0f);
    std::vector<float> xs(n, 0.0f);
    std::vector<float> ys(n, 0.0f);
    std::vector<float> zs(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) d[i] = d[i - 1] + HVector3::Distance(points[i], points[i - 1]);
        xs[i] = points[i].x;
        ys[i] = points[i].y;
        zs[i] = points[i].z;
    }
    m_xSpline = Spline2D(d, xs);
    m_ySpline = Spline2D(d, ys);
    m_zSpline = Spline2D(d, zs);
    if (isLooping) {
        // For the four corners of a unit square the seven knots are 0 to 6, m_distMin is 1 and
        // m_distMax is 4, the lap length. Lookups then stay within 1 to 5, with 0.5 read at 4.5,
        // away from both ends of the fit where curvature is forced to zero.
        m_distMin = d[1];
        m_distMax = d[n - 3];
    } else {
        m_distMin = 0.0f;
        m_distMax = d[n - 1];
    }
}

HVector3 CubicSpline::GetSplinePoint(float d) const {
    // A zero lap length would keep the loops below from ever ending.
    if (m_isLooping && m_distMax > 0.0f) {
        // Far outside the loop a single subtraction no longer changes d: take whole laps off first.
        if (HMathf::Abs(d) > m_distMax * k_wholeLapsBeforeReduction) {
            // Floor also serves negative distances: with a lap of 4, -10002 is -2500.5 laps, so
            // -2501 laps come off and 2 is left.
            d -= HMathf::Floor(d / m_distMax) * m_distMax;
        }
        while (d > m_distMax) d -= m_distMax;
        while (d < 0.0f) d += m_distMax;
        if (d < m_distMin) d += m_distMax;
    }
    return HVector3(m_xSpline.GetSplinePoint(d), m_ySpline.GetSplinePoint(d), m_zSpline.GetSplinePoint(d));
}

std::optional<std::vector<HVector3>> CubicSpline::Interpolate(int32_t n) const { return Interpolate(n, 0.0f, 1.0f); }

// An end below the start is raised by whole laps: 0.9 to 0.1 becomes 0.9 to 1.1, and n = 3 samples
// 0.9, 1.0 and 1.1. Both ends are included, so a full loop returns the same point first and last.
std::optional<std::vector<HVector3>> CubicSpline::Interpolate(int32_t n, float start, float end) const {
    while (end < start) end += 1.0f;
    if (n < 1) return std::nullopt;
    std::vector<HVector3> points;
    points.reserve(static_cast<size_t>(n));
    if (n == 1) {
        // One point has no spacing (0 / 0): it is the start of the range.
        points.push_back(GetSplinePoint(start * m_distMax));
        return points;
    }
    const float last = static_cast<float>(n - 1);
    for (int32_t i = 0; i < n; ++i) {
        const float share = static_cast<float>(i) / last;
        points.push_back(GetSplinePoint((share * (end - start) + start) * m_distMax));
    }
    return points;
}

}  // namespace QZSimulation
