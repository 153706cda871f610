#pragma once
// A natural cubic spline through 3D points, parameterised by the straight distance from
// point to point: the pit-lane paths to the bays and the authoring tool's centre lines.
// Evaluation remembers the interval it found last, so walking the curve in increasing
// distance costs a step or two per point; one spline must not be evaluated from two
// threads at once.

#include "base/Determinism.h"
#include "sim/math/HVector3.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace QZSimulation {

class CubicSpline {
public:
    using HVector3 = KilnEngineNetStandard::HVector3;

    // The tridiagonal system of one coordinate's slopes.
    class SplineFit {
    public:
        explicit SplineFit(int32_t n);
        // Solves for the right-hand side r (one entry per row).
        std::vector<float> Fit(std::span<const float> r) const;

        std::vector<float> m_A;  // sub-diagonal
        std::vector<float> m_B;  // main diagonal
        std::vector<float> m_C;  // super-diagonal
    };

    // One coordinate q(d) over the knots d.
    class Spline2D {
    public:
        Spline2D() = default;
        // At least two knots; fewer is an index error.
        Spline2D(std::span<const float> d, std::span<const float> q);

        float GetSplinePoint(float d) const;
        float GetSplinePoint(float d, int32_t j) const;
        int32_t FindIndex(float d) const;

        std::vector<float> m_a;
        std::vector<float> m_b;
        std::vector<float> m_d;
        std::vector<float> m_q;

    private:
        mutable int32_t m_index = 0;  // the interval found last
    };

    CubicSpline() = default;
    // At least two points; a looping spline closes back to the first point.
    CubicSpline(std::span<const HVector3> splinePoints, bool isLooping);

    HVector3 GetSplinePoint(float d) const;
    // N points spread over the whole curve (none for N < 1; the start point for N = 1).
    std::optional<std::vector<HVector3>> Interpolate(int32_t n) const;
    // N points from start to end, as shares of the curve's length.
    std::optional<std::vector<HVector3>> Interpolate(int32_t n, float start, float end) const;

    float Dist() const { return m_distMax; }
    bool IsLooping() const { return m_isLooping; }

    Spline2D m_xSpline;
    Spline2D m_ySpline;
    Spline2D m_zSpline;
    float m_distMin = 0.0f;
    float m_distMax = 0.0f;
    bool m_isLooping = false;
};

}  // namespace QZSimulation
