#pragma once
// The 3x3 float matrix: three HVector3 rows. Vectors are row vectors multiplied on the left
// (v' = v x M); the quaternion is built from it and the vectors transform by it.
// Element Mij is component j of row i, both counted from 1. All arithmetic lives in the
// .cpp files, compiled under the library's strict float rules; static operations with a
// final `result` parameter call the form that returns the result, so `result` may alias an
// operand.

#include "base/Determinism.h"
#include "sim/math/HVector3.h"
#include "sim/math/MatrixLayout.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

struct HQuaternion;

struct HMatrix3 {
    HVector3 Row0;
    HVector3 Row1;
    HVector3 Row2;

    constexpr HMatrix3() = default;
    constexpr HMatrix3(HVector3 row0, HVector3 row1, HVector3 row2) : Row0(row0), Row1(row1), Row2(row2) {}
    // All elements, row after row.
    constexpr HMatrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                       float m22)
        : Row0(m00, m01, m02), Row1(m10, m11, m12), Row2(m20, m21, m22) {}
    // The upper-left 3x3 block of matrix.
    explicit HMatrix3(const HMatrix4x4& matrix);

    static const HMatrix3 Identity;
    static const HMatrix3 Zero;

    float M11() const { return Row0.x; }
    void M11(float value) { Row0.x = value; }
    float M12() const { return Row0.y; }
    void M12(float value) { Row0.y = value; }
    float M13() const { return Row0.z; }
    void M13(float value) { Row0.z = value; }
    float M21() const { return Row1.x; }
    void M21(float value) { Row1.x = value; }
    float M22() const { return Row1.y; }
    void M22(float value) { Row1.y = value; }
    float M23() const { return Row1.z; }
    void M23(float value) { Row1.z = value; }
    float M31() const { return Row2.x; }
    void M31(float value) { Row2.x = value; }
    float M32() const { return Row2.y; }
    void M32(float value) { Row2.y = value; }
    float M33() const { return Row2.z; }
    void M33(float value) { Row2.z = value; }

    HVector3 Column0() const { return HVector3(Row0.x, Row1.x, Row2.x); }
    HVector3 Column1() const { return HVector3(Row0.y, Row1.y, Row2.y); }
    HVector3 Column2() const { return HVector3(Row0.z, Row1.z, Row2.z); }
    HVector3 Diagonal() const { return HVector3(Row0.x, Row1.y, Row2.z); }
    void Diagonal(HVector3 value) {
        Row0.x = value.x;
        Row1.y = value.y;
        Row2.z = value.z;
    }
    // The diagonal summed from M11 down.
    float Trace() const;

    // Element access [rowIndex, columnIndex]. A row index out of range throws
    // IndexOutOfRangeException "You tried to access this matrix at: (r, c)" (reading) or
    // "You tried to set this matrix at: (r, c)" (writing); a bad column index then fails with
    // the row vector's own message. A failed write changes nothing.
    float operator()(int32_t rowIndex, int32_t columnIndex) const { return Get(rowIndex, columnIndex); }
    detail::MatrixElementRef<HMatrix3> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix3>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix3 Add(const HMatrix3& left, const HMatrix3& right);
    static void Add(const HMatrix3& left, const HMatrix3& right, HMatrix3& result);
    static HMatrix3 Mult(const HMatrix3& left, const HMatrix3& right);
    static void Mult(const HMatrix3& left, const HMatrix3& right, HMatrix3& result);
    static HMatrix3 Transpose(const HMatrix3& mat);
    static void Transpose(const HMatrix3& mat, HMatrix3& result);
    // In place.
    void Transpose();

    float Determinant() const;
    // Throws InvalidOperationException "Matrix is singular and cannot be inverted." for a
    // singular matrix; the matrix (or result) is then left as it was.
    void Invert();
    static HMatrix3 Invert(const HMatrix3& mat);
    static void Invert(const HMatrix3& mat, HMatrix3& result);
    // The inverse when the determinant is not exactly 0, else an unchanged copy.
    HMatrix3 Inverted() const;
    // Every element divided by the determinant.
    void Normalize();
    HMatrix3 Normalized() const;
    // Copies with the scale or the rotation taken out of the upper-left 3x3 block.
    HMatrix3 ClearScale() const;
    HMatrix3 ClearRotation() const;
    // The lengths of the first three rows' first three components.
    HVector3 ExtractScale() const;
    // The rotation of the upper-left 3x3 block, its rows normalised first by default.
    HQuaternion ExtractRotation(bool row_normalise = true) const;

    // Rotations, angles in radians; for a positive angle about z the row vector (1, 0, 0)
    // turns to (cos a, sin a, 0).
    static HMatrix3 CreateRotationX(float angle);
    static void CreateRotationX(float angle, HMatrix3& result);
    static HMatrix3 CreateRotationY(float angle);
    static void CreateRotationY(float angle, HMatrix3& result);
    static HMatrix3 CreateRotationZ(float angle);
    static void CreateRotationZ(float angle, HMatrix3& result);
    // Axis and angle in radians; the quaternion form goes through its axis and angle.
    static HMatrix3 CreateFromAxisAngle(HVector3 axis, float angle);
    static void CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix3& result);
    static HMatrix3 CreateFromQuaternion(const HQuaternion& q);
    static void CreateFromQuaternion(const HQuaternion& q, HMatrix3& result);
    static HMatrix3 CreateScale(float scale);
    static void CreateScale(float scale, HMatrix3& result);
    static HMatrix3 CreateScale(HVector3 scale);
    static void CreateScale(const HVector3& scale, HMatrix3& result);
    static HMatrix3 CreateScale(float x, float y, float z);
    static void CreateScale(float x, float y, float z, HMatrix3& result);

    bool Equals(const HMatrix3& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix3 HMatrix3::Identity{HVector3::UnitX, HVector3::UnitY, HVector3::UnitZ};
inline constexpr HMatrix3 HMatrix3::Zero{HVector3::Zero, HVector3::Zero, HVector3::Zero};
static_assert(sizeof(HMatrix3) == sizeof(float) * 9);

namespace detail {
template <>
struct MatrixLayout<HMatrix3> {
    using Row = HVector3;
    static constexpr int32_t kRows = 3;
    static constexpr Row HMatrix3::*kRowFields[kRows] = {&HMatrix3::Row0, &HMatrix3::Row1, &HMatrix3::Row2};
};
}  // namespace detail

HMatrix3 operator*(const HMatrix3& left, const HMatrix3& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix3& left, const HMatrix3& right);
bool operator!=(const HMatrix3& left, const HMatrix3& right);

}  // namespace KilnEngineNetStandard
