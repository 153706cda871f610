#pragma once
// The 4x4 float matrix: four HVector4 rows. Vectors are row vectors multiplied on the left
// (v' = v x M), so a transform holds its translation in Row3 and its projection in the fourth
// column.
// Element Mij is component j of row i, both counted from 1. All arithmetic lives in the
// .cpp files, compiled under the library's strict float rules; static operations with a
// final `result` parameter call the form that returns the result, so `result` may alias an
// operand.

#include "base/Determinism.h"
#include "sim/math/HVector4.h"
#include "sim/math/MatrixLayout.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

struct HQuaternion;

struct HMatrix4x4 {
    HVector4 Row0;
    HVector4 Row1;
    HVector4 Row2;
    HVector4 Row3;

    constexpr HMatrix4x4() = default;
    constexpr HMatrix4x4(HVector4 row0, HVector4 row1, HVector4 row2, HVector4 row3)
        : Row0(row0), Row1(row1), Row2(row2), Row3(row3) {}
    // All elements, row after row.
    constexpr HMatrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : Row0(m00, m01, m02, m03), Row1(m10, m11, m12, m13), Row2(m20, m21, m22, m23), Row3(m30, m31, m32, m33) {}
    // topLeft's rows with a fourth component 0, then (0, 0, 0, 1).
    explicit HMatrix4x4(const HMatrix3& topLeft);

    static const HMatrix4x4 identity;
    static const HMatrix4x4 zero;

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
    float M41() const { return Row3.X; }
    void M41(float value) { Row3.X = value; }
    float M42() const { return Row3.Y; }
    void M42(float value) { Row3.Y = value; }
    float M43() const { return Row3.Z; }
    void M43(float value) { Row3.Z = value; }
    float M44() const { return Row3.W; }
    void M44(float value) { Row3.W = value; }

    HVector4 Column0() const { return HVector4(Row0.X, Row1.X, Row2.X, Row3.X); }
    void Column0(HVector4 value) {
        Row0.X = value.X;
        Row1.X = value.Y;
        Row2.X = value.Z;
        Row3.X = value.W;
    }
    HVector4 Column1() const { return HVector4(Row0.Y, Row1.Y, Row2.Y, Row3.Y); }
    void Column1(HVector4 value) {
        Row0.Y = value.X;
        Row1.Y = value.Y;
        Row2.Y = value.Z;
        Row3.Y = value.W;
    }
    HVector4 Column2() const { return HVector4(Row0.Z, Row1.Z, Row2.Z, Row3.Z); }
    void Column2(HVector4 value) {
        Row0.Z = value.X;
        Row1.Z = value.Y;
        Row2.Z = value.Z;
        Row3.Z = value.W;
    }
    HVector4 Column3() const { return HVector4(Row0.W, Row1.W, Row2.W, Row3.W); }
    void Column3(HVector4 value) {
        Row0.W = value.X;
        Row1.W = value.Y;
        Row2.W = value.Z;
        Row3.W = value.W;
    }
    HVector4 Diagonal() const { return HVector4(Row0.X, Row1.Y, Row2.Z, Row3.W); }
    void Diagonal(HVector4 value) {
        Row0.X = value.X;
        Row1.Y = value.Y;
        Row2.Z = value.Z;
        Row3.W = value.W;
    }
    // The diagonal summed from M11 down.
    float Trace() const;

    // Element access [rowIndex, columnIndex]. A row index out of range throws
    // IndexOutOfRangeException "You tried to access this matrix at: (r, c)" (reading) or
    // "You tried to set this matrix at: (r, c)" (writing); a bad column index then fails with
    // the row vector's own message. A failed write changes nothing.
    float operator()(int32_t rowIndex, int32_t columnIndex) const { return Get(rowIndex, columnIndex); }
    detail::MatrixElementRef<HMatrix4x4> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix4x4>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix4x4 Add(const HMatrix4x4& left, const HMatrix4x4& right);
    static void Add(const HMatrix4x4& left, const HMatrix4x4& right, HMatrix4x4& result);
    static HMatrix4x4 Subtract(const HMatrix4x4& left, const HMatrix4x4& right);
    static void Subtract(const HMatrix4x4& left, const HMatrix4x4& right, HMatrix4x4& result);
    static HMatrix4x4 Mult(const HMatrix4x4& left, float right);
    static void Mult(const HMatrix4x4& left, float right, HMatrix4x4& result);
    static HMatrix4x4 Mult(const HMatrix4x4& left, const HMatrix4x4& right);
    static void Mult(const HMatrix4x4& left, const HMatrix4x4& right, HMatrix4x4& result);
    static HMatrix4x4 Transpose(const HMatrix4x4& mat);
    static void Transpose(const HMatrix4x4& mat, HMatrix4x4& result);
    // In place.
    void Transpose();

    float Determinant() const;
    // Throws InvalidOperationException "Matrix is singular and cannot be inverted." for a
    // singular matrix. The matrix is then left as it was; the form with a `result` parameter
    // has already copied mat into result.
    void Invert();
    static HMatrix4x4 Invert(const HMatrix4x4& mat);
    static void Invert(const HMatrix4x4& mat, HMatrix4x4& result);
    // The inverse when the determinant is not exactly 0, else an unchanged copy.
    HMatrix4x4 Inverted() const;
    // Every element divided by the determinant.
    void Normalize();
    HMatrix4x4 Normalized() const;
    // Copies with the scale or the rotation taken out of the upper-left 3x3 block.
    HMatrix4x4 ClearScale() const;
    HMatrix4x4 ClearRotation() const;
    // The lengths of the first three rows' first three components.
    HVector3 ExtractScale() const;
    // The rotation of the upper-left 3x3 block, its rows normalised first by default.
    HQuaternion ExtractRotation(bool row_normalise = true) const;
    // Copies with M41..M43, or the whole fourth column (M44 included), set to 0.
    HMatrix4x4 ClearTranslation() const;
    HMatrix4x4 ClearProjection() const;
    // (M41, M42, M43).
    HVector3 ExtractTranslation() const;
    // The fourth column (M14, M24, M34, M44).
    HVector4 ExtractProjection() const;

    // Rotations, angles in radians; for a positive angle about z the row vector (1, 0, 0)
    // turns to (cos a, sin a, 0).
    static HMatrix4x4 CreateRotationX(float angle);
    static void CreateRotationX(float angle, HMatrix4x4& result);
    static HMatrix4x4 CreateRotationY(float angle);
    static void CreateRotationY(float angle, HMatrix4x4& result);
    static HMatrix4x4 CreateRotationZ(float angle);
    static void CreateRotationZ(float angle, HMatrix4x4& result);
    // Axis and angle in radians; the quaternion form goes through its axis and angle.
    static HMatrix4x4 CreateFromAxisAngle(HVector3 axis, float angle);
    static void CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix4x4& result);
    static HMatrix4x4 CreateFromQuaternion(const HQuaternion& q);
    static void CreateFromQuaternion(const HQuaternion& q, HMatrix4x4& result);
    // The identity with M41, M42, M43 = x, y, z.
    static HMatrix4x4 CreateTranslation(float x, float y, float z);
    static void CreateTranslation(float x, float y, float z, HMatrix4x4& result);
    static HMatrix4x4 CreateTranslation(HVector3 vector);
    static void CreateTranslation(const HVector3& vector, HMatrix4x4& result);
    static HMatrix4x4 CreateScale(float scale);
    static void CreateScale(float scale, HMatrix4x4& result);
    static HMatrix4x4 CreateScale(HVector3 scale);
    static void CreateScale(const HVector3& scale, HMatrix4x4& result);
    static HMatrix4x4 CreateScale(float x, float y, float z);
    static void CreateScale(float x, float y, float z, HMatrix4x4& result);

    static HMatrix4x4 CreateOrthographic(float width, float height, float zNear, float zFar);
    static void CreateOrthographic(float width, float height, float zNear, float zFar, HMatrix4x4& result);
    // No argument is tested.
    static HMatrix4x4 CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                                  float zFar);
    static void CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            HMatrix4x4& result);
    // Throws ArgumentOutOfRangeException naming "fovy" (fovy <= 0 or above pi), "aspect",
    // "zNear" or "zFar" (<= 0), then the off-centre form's own checks apply.
    static HMatrix4x4 CreatePerspectiveFieldOfView(float fovy, float aspect, float zNear, float zFar);
    static void CreatePerspectiveFieldOfView(float fovy, float aspect, float zNear, float zFar, HMatrix4x4& result);
    // Throws ArgumentOutOfRangeException naming "zNear" (zNear <= 0), "zFar" (zFar <= 0) or
    // "zNear" (zNear >= zFar).
    static HMatrix4x4 CreatePerspectiveOffCenter(float left, float right, float bottom, float top, float zNear,
                                                 float zFar);
    static void CreatePerspectiveOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                           HMatrix4x4& result);
    // The view from eye towards target; no check for up parallel to the view direction.
    static HMatrix4x4 LookAt(HVector3 eye, HVector3 target, HVector3 up);
    static HMatrix4x4 LookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                             float upY, float upZ);

    bool Equals(const HMatrix4x4& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix4x4 HMatrix4x4::identity{HVector4::UnitX, HVector4::UnitY, HVector4::UnitZ, HVector4::UnitW};
inline constexpr HMatrix4x4 HMatrix4x4::zero{HVector4::Zero, HVector4::Zero, HVector4::Zero, HVector4::Zero};
static_assert(sizeof(HMatrix4x4) == sizeof(float) * 16);

namespace detail {
template <>
struct MatrixLayout<HMatrix4x4> {
    using Row = HVector4;
    static constexpr int32_t kRows = 4;
    static constexpr Row HMatrix4x4::*kRowFields[kRows] = {&HMatrix4x4::Row0, &HMatrix4x4::Row1, &HMatrix4x4::Row2,
                                                           &HMatrix4x4::Row3};
};
}  // namespace detail

HMatrix4x4 operator+(const HMatrix4x4& left, const HMatrix4x4& right);
HMatrix4x4 operator-(const HMatrix4x4& left, const HMatrix4x4& right);
HMatrix4x4 operator*(const HMatrix4x4& left, float right);
HMatrix4x4 operator*(const HMatrix4x4& left, const HMatrix4x4& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix4x4& left, const HMatrix4x4& right);
bool operator!=(const HMatrix4x4& left, const HMatrix4x4& right);

}  // namespace KilnEngineNetStandard
