#pragma once
// The 3x2 float matrix: three HVector2 rows.
// Element Mij is component j of row i, both counted from 1. All arithmetic lives in the
// .cpp files, compiled under the library's strict float rules; static operations with a
// final `result` parameter call the form that returns the result, so `result` may alias an
// operand.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/math/MatrixLayout.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

struct HMatrix2;
struct HMatrix2x3;
struct HMatrix2x4;
struct HMatrix3;
struct HMatrix3x4;

struct HMatrix3x2 {
    HVector2 Row0;
    HVector2 Row1;
    HVector2 Row2;

    constexpr HMatrix3x2() = default;
    constexpr HMatrix3x2(HVector2 row0, HVector2 row1, HVector2 row2) : Row0(row0), Row1(row1), Row2(row2) {}
    // All elements, row after row.
    constexpr HMatrix3x2(float m00, float m01, float m10, float m11, float m20, float m21)
        : Row0(m00, m01), Row1(m10, m11), Row2(m20, m21) {}

    static const HMatrix3x2 Zero;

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

    HVector3 Column0() const { return HVector3(Row0.x, Row1.x, Row2.x); }
    void Column0(HVector3 value) {
        Row0.x = value.x;
        Row1.x = value.y;
        Row2.x = value.z;
    }
    HVector3 Column1() const { return HVector3(Row0.y, Row1.y, Row2.y); }
    void Column1(HVector3 value) {
        Row0.y = value.x;
        Row1.y = value.y;
        Row2.y = value.z;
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
    detail::MatrixElementRef<HMatrix3x2> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix3x2>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix3x2 Add(const HMatrix3x2& left, const HMatrix3x2& right);
    static void Add(const HMatrix3x2& left, const HMatrix3x2& right, HMatrix3x2& result);
    static HMatrix3x2 Subtract(const HMatrix3x2& left, const HMatrix3x2& right);
    static void Subtract(const HMatrix3x2& left, const HMatrix3x2& right, HMatrix3x2& result);
    static HMatrix3x2 Mult(const HMatrix3x2& left, float right);
    static void Mult(const HMatrix3x2& left, float right, HMatrix3x2& result);
    static HMatrix3x2 Mult(const HMatrix3x2& left, const HMatrix2& right);
    static void Mult(const HMatrix3x2& left, const HMatrix2& right, HMatrix3x2& result);
    static HMatrix3 Mult(const HMatrix3x2& left, const HMatrix2x3& right);
    static void Mult(const HMatrix3x2& left, const HMatrix2x3& right, HMatrix3& result);
    static HMatrix3x4 Mult(const HMatrix3x2& left, const HMatrix2x4& right);
    static void Mult(const HMatrix3x2& left, const HMatrix2x4& right, HMatrix3x4& result);
    static HMatrix2x3 Transpose(const HMatrix3x2& mat);
    static void Transpose(const HMatrix3x2& mat, HMatrix2x3& result);

    // Planar rotation, angle in radians: M11 = cos, M12 = sin, M21 = -sin, M22 = cos.
    static HMatrix3x2 CreateRotation(float angle);
    static void CreateRotation(float angle, HMatrix3x2& result);
    static HMatrix3x2 CreateScale(float scale);
    static void CreateScale(float scale, HMatrix3x2& result);
    static HMatrix3x2 CreateScale(HVector2 scale);
    static void CreateScale(const HVector2& scale, HMatrix3x2& result);
    static HMatrix3x2 CreateScale(float x, float y);
    static void CreateScale(float x, float y, HMatrix3x2& result);

    bool Equals(const HMatrix3x2& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix3x2 HMatrix3x2::Zero{HVector2::Zero, HVector2::Zero, HVector2::Zero};
static_assert(sizeof(HMatrix3x2) == sizeof(float) * 6);

namespace detail {
template <>
struct MatrixLayout<HMatrix3x2> {
    using Row = HVector2;
    static constexpr int32_t kRows = 3;
    static constexpr Row HMatrix3x2::*kRowFields[kRows] = {&HMatrix3x2::Row0, &HMatrix3x2::Row1, &HMatrix3x2::Row2};
};
}  // namespace detail

HMatrix3x2 operator+(const HMatrix3x2& left, const HMatrix3x2& right);
HMatrix3x2 operator-(const HMatrix3x2& left, const HMatrix3x2& right);
HMatrix3x2 operator*(const HMatrix3x2& left, float right);
HMatrix3x2 operator*(float left, const HMatrix3x2& right);
HMatrix3x2 operator*(const HMatrix3x2& left, const HMatrix2& right);
HMatrix3 operator*(const HMatrix3x2& left, const HMatrix2x3& right);
HMatrix3x4 operator*(const HMatrix3x2& left, const HMatrix2x4& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix3x2& left, const HMatrix3x2& right);
bool operator!=(const HMatrix3x2& left, const HMatrix3x2& right);

}  // namespace KilnEngineNetStandard
