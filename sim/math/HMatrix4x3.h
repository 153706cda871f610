#pragma once
// The 4x3 float matrix: four HVector3 rows, the row form of an affine transform (the
// translation sits in Row3).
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

struct HMatrix3x4;
struct HMatrix4x4;
struct HQuaternion;

struct HMatrix4x3 {
    HVector3 Row0;
    HVector3 Row1;
    HVector3 Row2;
    HVector3 Row3;

    constexpr HMatrix4x3() = default;
    constexpr HMatrix4x3(HVector3 row0, HVector3 row1, HVector3 row2, HVector3 row3)
        : Row0(row0), Row1(row1), Row2(row2), Row3(row3) {}
    // All elements, row after row.
    constexpr HMatrix4x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                         float m22, float m30, float m31, float m32)
        : Row0(m00, m01, m02), Row1(m10, m11, m12), Row2(m20, m21, m22), Row3(m30, m31, m32) {}

    static const HMatrix4x3 Zero;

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
    float M41() const { return Row3.x; }
    void M41(float value) { Row3.x = value; }
    float M42() const { return Row3.y; }
    void M42(float value) { Row3.y = value; }
    float M43() const { return Row3.z; }
    void M43(float value) { Row3.z = value; }

    HVector4 Column0() const { return HVector4(Row0.x, Row1.x, Row2.x, Row3.x); }
    HVector4 Column1() const { return HVector4(Row0.y, Row1.y, Row2.y, Row3.y); }
    HVector4 Column2() const { return HVector4(Row0.z, Row1.z, Row2.z, Row3.z); }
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
    detail::MatrixElementRef<HMatrix4x3> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix4x3>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix4x3 Add(const HMatrix4x3& left, const HMatrix4x3& right);
    static void Add(const HMatrix4x3& left, const HMatrix4x3& right, HMatrix4x3& result);
    static HMatrix4x3 Subtract(const HMatrix4x3& left, const HMatrix4x3& right);
    static void Subtract(const HMatrix4x3& left, const HMatrix4x3& right, HMatrix4x3& result);
    static HMatrix4x3 Mult(const HMatrix4x3& left, float right);
    static void Mult(const HMatrix4x3& left, float right, HMatrix4x3& result);
    static HMatrix4x4 Mult(const HMatrix4x3& left, const HMatrix3x4& right);
    static void Mult(const HMatrix4x3& left, const HMatrix3x4& right, HMatrix4x4& result);
    // Affine composition: both operands taken as 4x4 transforms with the missing
    // column (0, 0, 0, 1).
    static HMatrix4x3 Mult(const HMatrix4x3& left, const HMatrix4x3& right);
    static void Mult(const HMatrix4x3& left, const HMatrix4x3& right, HMatrix4x3& result);
    static HMatrix3x4 Transpose(const HMatrix4x3& mat);
    static void Transpose(const HMatrix4x3& mat, HMatrix3x4& result);

    // The affine inverse of the row form: each column of the 3x3 block divided by its squared
    // length (exact for rotation and scale blocks). No singular test.
    void Invert();
    static HMatrix4x3 Invert(const HMatrix4x3& mat);
    static void Invert(const HMatrix4x3& mat, HMatrix4x3& result);

    // Rotations, angles in radians; for a positive angle about z the row vector (1, 0, 0)
    // turns to (cos a, sin a, 0).
    static HMatrix4x3 CreateRotationX(float angle);
    static void CreateRotationX(float angle, HMatrix4x3& result);
    static HMatrix4x3 CreateRotationY(float angle);
    static void CreateRotationY(float angle, HMatrix4x3& result);
    static HMatrix4x3 CreateRotationZ(float angle);
    static void CreateRotationZ(float angle, HMatrix4x3& result);
    // CreateFromAxisAngle gives the row-form rotation; CreateFromQuaternion gives its
    // transpose.
    static HMatrix4x3 CreateFromAxisAngle(HVector3 axis, float angle);
    static void CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix4x3& result);
    static HMatrix4x3 CreateFromQuaternion(const HQuaternion& q);
    static void CreateFromQuaternion(const HQuaternion& q, HMatrix4x3& result);
    // The identity block with Row3 = (x, y, z).
    static HMatrix4x3 CreateTranslation(float x, float y, float z);
    static void CreateTranslation(float x, float y, float z, HMatrix4x3& result);
    static HMatrix4x3 CreateTranslation(HVector3 vector);
    static void CreateTranslation(const HVector3& vector, HMatrix4x3& result);
    static HMatrix4x3 CreateScale(float scale);
    static HMatrix4x3 CreateScale(HVector3 scale);
    static HMatrix4x3 CreateScale(float x, float y, float z);

    bool Equals(const HMatrix4x3& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix4x3 HMatrix4x3::Zero{HVector3::Zero, HVector3::Zero, HVector3::Zero, HVector3::Zero};
static_assert(sizeof(HMatrix4x3) == sizeof(float) * 12);

namespace detail {
template <>
struct MatrixLayout<HMatrix4x3> {
    using Row = HVector3;
    static constexpr int32_t kRows = 4;
    static constexpr Row HMatrix4x3::*kRowFields[kRows] = {&HMatrix4x3::Row0, &HMatrix4x3::Row1, &HMatrix4x3::Row2,
                                                           &HMatrix4x3::Row3};
};
}  // namespace detail

HMatrix4x3 operator+(const HMatrix4x3& left, const HMatrix4x3& right);
HMatrix4x3 operator-(const HMatrix4x3& left, const HMatrix4x3& right);
HMatrix4x3 operator*(const HMatrix4x3& left, float right);
HMatrix4x4 operator*(const HMatrix4x3& left, const HMatrix3x4& right);
HMatrix4x3 operator*(const HMatrix4x3& left, const HMatrix4x3& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix4x3& left, const HMatrix4x3& right);
bool operator!=(const HMatrix4x3& left, const HMatrix4x3& right);

}  // namespace KilnEngineNetStandard
