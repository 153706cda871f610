#pragma once
// Component-wise closeness for the quaternion, vector and matrix tests whose expected values
// come from real-number identities rather than from the float arithmetic itself.

#include "sim/math/HQuaternion.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"
#include "sim/math/MatrixLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>

namespace KilnEngineNetStandard {

// Readable failure output for the types of these tests.
inline void PrintTo(const HQuaternion& q, std::ostream* os) { *os << q.ToString(); }
inline void PrintTo(const HVector4& v, std::ostream* os) { *os << v.ToString(); }

}  // namespace KilnEngineNetStandard

namespace KilnEngineNetStandard::mathtest {

inline ::testing::AssertionResult NearComponents(const float* expected, const float* actual, int count, float tolerance) {
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance)) {
            std::ostringstream text;
            text << "component " << i << ": expected " << expected[i] << ", got " << actual[i];
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(HQuaternion expected, HQuaternion actual, float tolerance = 1e-6f) {
    const float e[4] = {expected.Xyz.x, expected.Xyz.y, expected.Xyz.z, expected.w};
    const float a[4] = {actual.Xyz.x, actual.Xyz.y, actual.Xyz.z, actual.w};
    return NearComponents(e, a, 4, tolerance) << " (got " << actual.ToString() << ")";
}

inline ::testing::AssertionResult Near(HVector3 expected, HVector3 actual, float tolerance = 1e-6f) {
    const float e[3] = {expected.x, expected.y, expected.z};
    const float a[3] = {actual.x, actual.y, actual.z};
    return NearComponents(e, a, 3, tolerance) << " (got " << actual.ToString() << ")";
}

inline ::testing::AssertionResult Near(HVector4 expected, HVector4 actual, float tolerance = 1e-6f) {
    const float e[4] = {expected.X, expected.Y, expected.Z, expected.W};
    const float a[4] = {actual.X, actual.Y, actual.Z, actual.W};
    return NearComponents(e, a, 4, tolerance) << " (got " << actual.ToString() << ")";
}

// Any matrix of the family, element by element through its indexer.
template <class Matrix>
::testing::AssertionResult NearMatrix(const Matrix& expected, const Matrix& actual, float tolerance = 1e-6f) {
    using Row = typename detail::MatrixLayout<Matrix>::Row;
    for (int i = 0; i < detail::MatrixLayout<Matrix>::kRows; ++i) {
        for (int j = 0; j < detail::VectorLayout<Row>::kSize; ++j) {
            if (!(std::fabs(expected(i, j) - actual(i, j)) <= tolerance)) {
                return ::testing::AssertionFailure() << "element [" << i << ", " << j << "]: expected " << expected(i, j)
                                                     << ", got " << actual(i, j) << "\n"
                                                     << actual.ToString();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The vector rotated by q, as the quaternion sandwich q * (v, 0) * inverse(q).
inline HVector3 Rotate(const HQuaternion& q, HVector3 v) { return HVector4::Transform(HVector4(v, 0.0f), q).Xyz(); }

}  // namespace KilnEngineNetStandard::mathtest
