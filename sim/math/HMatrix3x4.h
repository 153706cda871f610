#pragma once
// The 3x4 float matrix: three HVector4 rows, the column form of an affine transform (the
// translation sits in the fourth column).
// Element Mij is component j of row i, both counted from 1. All arithmetic lives in the
// .cpp files, compiled under the library's strict float rules; static operations with a
// final `result` parameter call the form that returns the result, so `result` may alias an
// operand.

#include "base/Determinism.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"
#include "sim/math/MatrixLayout.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

struct HMatrix3;
struct HMatrix4x3;
struct HQuaternion;

struct HMatrix3x4 {
    HVector4 Row0;
    HVector4 Row1;
    HVector4 Row2;

    constexpr HMatrix3x4() = default;
    constexpr HMatrix3x4(HVector4 row0, HVector4 row1, HVector4 row2) : Row0(row0), Row1(row1), Row2(row2) {}
    // All elements, row after row.
    constexpr HMatrix3x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23)
        : Row0(m00, m01, m02, m03), Row1(m10, m11, m12, m13), Row2(m20, m21, m22, m23) {}

    static const HMatrix3x4 Zero;

    float M11() const { return Row0.X; }
    void M11(float value) { Row0.X = value; }
    float M12() const { return Row0.Y; }
    void M12(float value) { Row0.Y = value; }
    float M13() const { return Row0.Z; }
    void M13(float value) { Row0.Z = value; }
    float M14() const { return Row0.W; }
    void M14(float value) { Row0.W = value; }
    float M21() const { return Row1.X; }
    void M21(float value) { Row1.X = value; }
    float M22() const { return Row1.Y; }
    void M22(float value) { Row1.Y = value; }
    float M23() const { return Row1.Z; }
    void M23(float value) { Row1.Z = value; }
    float M24() const { return Row1.W; }
    void M24(float value) { Row1.W = value; }
    float M31() const { return Row2.X; }
    void M31(float value) { Row2.X = value; }
    float M32() const { return Row2.Y; }
    void M32(float value) { Row2.Y = value; }
    float M33() const { return Row2.Z; }
    void M33(float value) { Row2.Z = value; }
    float M34() const { return Row2.W; }
    void M34(float value) { Row2.W = value; }

    HVector3 Column0() const { return HVector3(Row0.X, Row1.X, Row2.X); }
    HVector3 Column1() const { return HVector3(Row0.Y, Row1.Y, Row2.Y); }
    HVector3 Column2() const { return HVector3(Row0.Z, Row1.Z, Row2.Z); }
    HVector3 Column3() const { return HVector3(Row0.W, Row1.W, Row2.W); }
    HVector3 Diagonal() const { return HVector3(Row0.X, Row1.Y, Row2.Z); }
    void Diagonal(HVector3 value) {
        Row0.X = value.x;
        Row1.Y = value.y;
        Row2.Z = value.z;
    }
    // The diagonal summed from M11 down.
    float Trace() const;

    // Element access [rowIndex, columnIndex]. A row index out of range throws
    // IndexOutOfRangeException "You tried to access this matrix at: (r, c)" (reading) or
    // "You tried to set this matrix at: (r, c)" (writing); a bad column index then fails with
    // the row vector's own message. A failed write changes nothing.
    float operator()(int32_t rowIndex, int32_t columnIndex) const { return Get(rowIndex, columnIndex); }
    detail::MatrixElementRef<HMatrix3x4> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix3x4>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix3x4 Add(const HMatrix3x4& left, const HMatrix3x4& right);
    static void Add(const HMatrix3x4& left, const HMatrix3x4& right, HMatrix3x4& result);
    static HMatrix3x4 Subtract(const HMatrix3x4& left, const HMatrix3x4& right);
    static void Subtract(const HMatrix3x4& left, const HMatrix3x4& right, HMatrix3x4& result);
    static HMatrix3x4 Mult(const HMatrix3x4& left, float right);
    static void Mult(const HMatrix3x4& left, float right, HMatrix3x4& result);
    static HMatrix3 Mult(const HMatrix3x4& left, const HMatrix4x3& right);
    static void Mult(const HMatrix3x4& left, const HMatrix4x3& right, HMatrix3& result);
    // Affine composition: both operands taken as 4x4 transforms with the missing
    // row (0, 0, 0, 1).
    static HMatrix3x4 Mult(const HMatrix3x4& left, const HMatrix3x4& right);
    static void Mult(const HMatrix3x4& left, const HMatrix3x4& right, HMatrix3x4& result);
    static HMatrix4x3 Transpose(const HMatrix3x4& mat);
    static void Transpose(const HMatrix3x4& mat, HMatrix4x3& result);

    // The affine inverse of the column form: each column of the 3x3 block divided by its
    // squared length (exact for rotation and scale blocks). No singular test.
    void Invert();
    static HMatrix3x4 Invert(const HMatrix3x4& mat);
    static void Invert(const HMatrix3x4& mat, HMatrix3x4& result);

    // Rotations, angles in radians; for a positive angle about z the row vector (1, 0, 0)
    // turns to (cos a, sin a, 0).
    static HMatrix3x4 CreateRotationX(float angle);
    static void CreateRotationX(float angle, HMatrix3x4& result);
    static HMatrix3x4 CreateRotationY(float angle);
    static void CreateRotationY(float angle, HMatrix3x4& result);
    static HMatrix3x4 CreateRotationZ(float angle);
    static void CreateRotationZ(float angle, HMatrix3x4& result);
    // CreateFromAxisAngle gives the transpose of the other types' rotation (column form);
    // CreateFromQuaternion gives the row-form rotation.
    static HMatrix3x4 CreateFromAxisAngle(HVector3 axis, float angle);
    static void CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix3x4& result);
    static HMatrix3x4 CreateFromQuaternion(const HQuaternion& q);
    static void CreateFromQuaternion(const HQuaternion& q, HMatrix3x4& result);
    // Rows (1, 0, 0, x), (0, 1, 0, y), (0, 0, 1, z).
    static HMatrix3x4 CreateTranslation(float x, float y, float z);
    static void CreateTranslation(float x, float y, float z, HMatrix3x4& result);
    static HMatrix3x4 CreateTranslation(HVector3 vector);
    static void CreateTranslation(const HVector3& vector, HMatrix3x4& result);
    static HMatrix3x4 CreateScale(float scale);
    static HMatrix3x4 CreateScale(HVector3 scale);
    static HMatrix3x4 CreateScale(float x, float y, float z);

    bool Equals(const HMatrix3x4& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix3x4 HMatrix3x4::Zero{HVector4::Zero, HVector4::Zero, HVector4::Zero};
static_assert(sizeof(HMatrix3x4) == sizeof(float) * 12);

namespace detail {
template <>
struct MatrixLayout<HMatrix3x4> {
    using Row = HVector4;
    static constexpr int32_t kRows = 3;
    static constexpr Row HMatrix3x4::*kRowFields[kRows] = {&HMatrix3x4::Row0, &HMatrix3x4::Row1, &HMatrix3x4::Row2};
};
}  // namespace detail

HMatrix3x4 operator+(const HMatrix3x4& left, const HMatrix3x4& right);
HMatrix3x4 operator-(const HMatrix3x4& left, const HMatrix3x4& right);
HMatrix3x4 operator*(const HMatrix3x4& left, float right);
HMatrix3 operator*(const HMatrix3x4& left, const HMatrix4x3& right);
HMatrix3x4 operator*(const HMatrix3x4& left, const HMatrix3x4& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix3x4& left, const HMatrix3x4& right);
bool operator!=(const HMatrix3x4& left, const HMatrix3x4& right);

}  // namespace KilnEngineNetStandard
