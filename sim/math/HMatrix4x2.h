#pragma once
// The 4x2 float matrix: four HVector2 rows.
// Element Mij is component j of row i, both counted from 1. All arithmetic lives in the
// .cpp files, compiled under the library's strict float rules; static operations with a
// final `result` parameter call the form that returns the result, so `result` may alias an
// operand.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector4.h"
#include "sim/math/MatrixLayout.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

struct HMatrix2;
struct HMatrix2x3;
struct HMatrix2x4;
struct HMatrix4x3;
struct HMatrix4x4;

struct HMatrix4x2 {
    HVector2 Row0;
    HVector2 Row1;
    HVector2 Row2;
    HVector2 Row3;

    constexpr HMatrix4x2() = default;
    constexpr HMatrix4x2(HVector2 row0, HVector2 row1, HVector2 row2, HVector2 row3)
        : Row0(row0), Row1(row1), Row2(row2), Row3(row3) {}
    // All elements, row after row.
    constexpr HMatrix4x2(float m00, float m01, float m10, float m11, float m20, float m21, float m30, float m31)
        : Row0(m00, m01), Row1(m10, m11), Row2(m20, m21), Row3(m30, m31) {}

    static const HMatrix4x2 Zero;

    float M11() const { return Row0.x; }
    void M11(float value) { Row0.x = value; }
    float M12() const { return Row0.y; }
    void M12(float value) { Row0.y = value; }
    float M21() const { return Row1.x; }
    void M21(float value) { Row1.x = value; }
    float M22() const { return Row1.y; }
    void M22(float value) { Row1.y = value; }
    float M31() const { return Row2.x; }
    void M31(float value) { Row2.x = value; }
    float M32() const { return Row2.y; }
    void M32(float value) { Row2.y = value; }
    float M41() const { return Row3.x; }
    void M41(float value) { Row3.x = value; }
    float M42() const { return Row3.y; }
    void M42(float value) { Row3.y = value; }

    HVector4 Column0() const { return HVector4(Row0.x, Row1.x, Row2.x, Row3.x); }
    void Column0(HVector4 value) {
        Row0.x = value.X;
        Row1.x = value.Y;
        Row2.x = value.Z;
        Row3.x = value.W;
    }
    HVector4 Column1() const { return HVector4(Row0.y, Row1.y, Row2.y, Row3.y); }
    void Column1(HVector4 value) {
        Row0.y = value.X;
        Row1.y = value.Y;
        Row2.y = value.Z;
        Row3.y = value.W;
    }
    HVector2 Diagonal() const { return HVector2(Row0.x, Row1.y); }
    void Diagonal(HVector2 value) {
        Row0.x = value.x;
        Row1.y = value.y;
    }
    // The diagonal summed from M11 down.
    float Trace() const;

    // Element access [rowIndex, columnIndex]. A row index out of range throws
    // IndexOutOfRangeException "You tried to access this matrix at: (r, c)" (reading) or
    // "You tried to set this matrix at: (r, c)" (writing); a bad column index then fails with
    // the row vector's own message. A failed write changes nothing.
    float operator()(int32_t rowIndex, int32_t columnIndex) const { return Get(rowIndex, columnIndex); }
    detail::MatrixElementRef<HMatrix4x2> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix4x2>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix4x2 Add(const HMatrix4x2& left, const HMatrix4x2& right);
    static void Add(const HMatrix4x2& left, const HMatrix4x2& right, HMatrix4x2& result);
    static HMatrix4x2 Subtract(const HMatrix4x2& left, const HMatrix4x2& right);
    static void Subtract(const HMatrix4x2& left, const HMatrix4x2& right, HMatrix4x2& result);
    static HMatrix4x2 Mult(const HMatrix4x2& left, float right);
    static void Mult(const HMatrix4x2& left, float right, HMatrix4x2& result);
    static HMatrix4x2 Mult(const HMatrix4x2& left, const HMatrix2& right);
    static void Mult(const HMatrix4x2& left, const HMatrix2& right, HMatrix4x2& result);
    static HMatrix4x3 Mult(const HMatrix4x2& left, const HMatrix2x3& right);
    static void Mult(const HMatrix4x2& left, const HMatrix2x3& right, HMatrix4x3& result);
    static HMatrix4x4 Mult(const HMatrix4x2& left, const HMatrix2x4& right);
    static void Mult(const HMatrix4x2& left, const HMatrix2x4& right, HMatrix4x4& result);
    static HMatrix2x4 Transpose(const HMatrix4x2& mat);
    static void Transpose(const HMatrix4x2& mat, HMatrix2x4& result);

    // Planar rotation, angle in radians: M11 = cos, M12 = sin, M21 = -sin, M22 = cos.
    static HMatrix4x2 CreateRotation(float angle);
    static void CreateRotation(float angle, HMatrix4x2& result);
    static HMatrix4x2 CreateScale(float scale);
    static void CreateScale(float scale, HMatrix4x2& result);
    static HMatrix4x2 CreateScale(HVector2 scale);
    static void CreateScale(const HVector2& scale, HMatrix4x2& result);
    static HMatrix4x2 CreateScale(float x, float y);
    static void CreateScale(float x, float y, HMatrix4x2& result);

    bool Equals(const HMatrix4x2& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix4x2 HMatrix4x2::Zero{HVector2::Zero, HVector2::Zero, HVector2::Zero, HVector2::Zero};
static_assert(sizeof(HMatrix4x2) == sizeof(float) * 8);

namespace detail {
template <>
struct MatrixLayout<HMatrix4x2> {
    using Row = HVector2;
    static constexpr int32_t kRows = 4;
    static constexpr Row HMatrix4x2::*kRowFields[kRows] = {&HMatrix4x2::Row0, &HMatrix4x2::Row1, &HMatrix4x2::Row2,
                                                           &HMatrix4x2::Row3};
};
}  // namespace detail

HMatrix4x2 operator+(const HMatrix4x2& left, const HMatrix4x2& right);
HMatrix4x2 operator-(const HMatrix4x2& left, const HMatrix4x2& right);
HMatrix4x2 operator*(const HMatrix4x2& left, float right);
HMatrix4x2 operator*(float left, const HMatrix4x2& right);
HMatrix4x2 operator*(const HMatrix4x2& left, const HMatrix2& right);
HMatrix4x3 operator*(const HMatrix4x2& left, const HMatrix2x3& right);
HMatrix4x4 operator*(const HMatrix4x2& left, const HMatrix2x4& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix4x2& left, const HMatrix4x2& right);
bool operator!=(const HMatrix4x2& left, const HMatrix4x2& right);

}  // namespace KilnEngineNetStandard
