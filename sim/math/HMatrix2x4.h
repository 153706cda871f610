#pragma once
// The 2x4 float matrix: two HVector4 rows.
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
struct HMatrix4x2;
struct HMatrix4x3;
struct HMatrix4x4;

struct HMatrix2x4 {
    HVector4 Row0;
    HVector4 Row1;

    constexpr HMatrix2x4() = default;
    constexpr HMatrix2x4(HVector4 row0, HVector4 row1) : Row0(row0), Row1(row1) {}
    // All elements, row after row.
    constexpr HMatrix2x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13)
        : Row0(m00, m01, m02, m03), Row1(m10, m11, m12, m13) {}

    static const HMatrix2x4 Zero;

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

    HVector2 Column0() const { return HVector2(Row0.X, Row1.X); }
    void Column0(HVector2 value) {
        Row0.X = value.x;
        Row1.X = value.y;
    }
    HVector2 Column1() const { return HVector2(Row0.Y, Row1.Y); }
    void Column1(HVector2 value) {
        Row0.Y = value.x;
        Row1.Y = value.y;
    }
    HVector2 Column2() const { return HVector2(Row0.Z, Row1.Z); }
    void Column2(HVector2 value) {
        Row0.Z = value.x;
        Row1.Z = value.y;
    }
    HVector2 Column3() const { return HVector2(Row0.W, Row1.W); }
    void Column3(HVector2 value) {
        Row0.W = value.x;
        Row1.W = value.y;
    }
    HVector2 Diagonal() const { return HVector2(Row0.X, Row1.Y); }
    void Diagonal(HVector2 value) {
        Row0.X = value.x;
        Row1.Y = value.y;
    }
    // The diagonal summed from M11 down.
    float Trace() const;

    // Element access [rowIndex, columnIndex]. A row index out of range throws
    // IndexOutOfRangeException "You tried to access this matrix at: (r, c)" (reading) or
    // "You tried to set this matrix at: (r, c)" (writing); a bad column index then fails with
    // the row vector's own message. A failed write changes nothing.
    float operator()(int32_t rowIndex, int32_t columnIndex) const { return Get(rowIndex, columnIndex); }
    detail::MatrixElementRef<HMatrix2x4> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix2x4>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix2x4 Add(const HMatrix2x4& left, const HMatrix2x4& right);
    static void Add(const HMatrix2x4& left, const HMatrix2x4& right, HMatrix2x4& result);
    static HMatrix2x4 Subtract(const HMatrix2x4& left, const HMatrix2x4& right);
    static void Subtract(const HMatrix2x4& left, const HMatrix2x4& right, HMatrix2x4& result);
    static HMatrix2x4 Mult(const HMatrix2x4& left, float right);
    static void Mult(const HMatrix2x4& left, float right, HMatrix2x4& result);
    static HMatrix2 Mult(const HMatrix2x4& left, const HMatrix4x2& right);
    static void Mult(const HMatrix2x4& left, const HMatrix4x2& right, HMatrix2& result);
    static HMatrix2x3 Mult(const HMatrix2x4& left, const HMatrix4x3& right);
    static void Mult(const HMatrix2x4& left, const HMatrix4x3& right, HMatrix2x3& result);
    static HMatrix2x4 Mult(const HMatrix2x4& left, const HMatrix4x4& right);
    static void Mult(const HMatrix2x4& left, const HMatrix4x4& right, HMatrix2x4& result);
    static HMatrix4x2 Transpose(const HMatrix2x4& mat);
    static void Transpose(const HMatrix2x4& mat, HMatrix4x2& result);

    // Planar rotation, angle in radians: M11 = cos, M12 = sin, M21 = -sin, M22 = cos.
    static HMatrix2x4 CreateRotation(float angle);
    static void CreateRotation(float angle, HMatrix2x4& result);
    static HMatrix2x4 CreateScale(float scale);
    static void CreateScale(float scale, HMatrix2x4& result);
    static HMatrix2x4 CreateScale(HVector2 scale);
    static void CreateScale(const HVector2& scale, HMatrix2x4& result);
    static HMatrix2x4 CreateScale(float x, float y);
    static void CreateScale(float x, float y, HMatrix2x4& result);

    bool Equals(const HMatrix2x4& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix2x4 HMatrix2x4::Zero{HVector4::Zero, HVector4::Zero};
static_assert(sizeof(HMatrix2x4) == sizeof(float) * 8);

namespace detail {
template <>
struct MatrixLayout<HMatrix2x4> {
    using Row = HVector4;
    static constexpr int32_t kRows = 2;
    static constexpr Row HMatrix2x4::*kRowFields[kRows] = {&HMatrix2x4::Row0, &HMatrix2x4::Row1};
};
}  // namespace detail

HMatrix2x4 operator+(const HMatrix2x4& left, const HMatrix2x4& right);
HMatrix2x4 operator-(const HMatrix2x4& left, const HMatrix2x4& right);
HMatrix2x4 operator*(const HMatrix2x4& left, float right);
HMatrix2x4 operator*(float left, const HMatrix2x4& right);
HMatrix2 operator*(const HMatrix2x4& left, const HMatrix4x2& right);
HMatrix2x3 operator*(const HMatrix2x4& left, const HMatrix4x3& right);
HMatrix2x4 operator*(const HMatrix2x4& left, const HMatrix4x4& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix2x4& left, const HMatrix2x4& right);
bool operator!=(const HMatrix2x4& left, const HMatrix2x4& right);

}  // namespace KilnEngineNetStandard
