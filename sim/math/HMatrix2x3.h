#pragma once
// The 2x3 float matrix: two HVector3 rows.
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
struct HMatrix2x4;
struct HMatrix3;
struct HMatrix3x2;
struct HMatrix3x4;

struct HMatrix2x3 {
    HVector3 Row0;
    HVector3 Row1;

    constexpr HMatrix2x3() = default;
    constexpr HMatrix2x3(HVector3 row0, HVector3 row1) : Row0(row0), Row1(row1) {}
    // All elements, row after row.
    constexpr HMatrix2x3(float m00, float m01, float m02, float m10, float m11, float m12)
        : Row0(m00, m01, m02), Row1(m10, m11, m12) {}

    static const HMatrix2x3 Zero;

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

    HVector2 Column0() const { return HVector2(Row0.x, Row1.x); }
    void Column0(HVector2 value) {
        Row0.x = value.x;
        Row1.x = value.y;
    }
    HVector2 Column1() const { return HVector2(Row0.y, Row1.y); }
    void Column1(HVector2 value) {
        Row0.y = value.x;
        Row1.y = value.y;
    }
    HVector2 Column2() const { return HVector2(Row0.z, Row1.z); }
    void Column2(HVector2 value) {
        Row0.z = value.x;
        Row1.z = value.y;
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
    detail::MatrixElementRef<HMatrix2x3> operator()(int32_t rowIndex, int32_t columnIndex) {
        return detail::MatrixElementRef<HMatrix2x3>(*this, rowIndex, columnIndex);
    }
    float Get(int32_t rowIndex, int32_t columnIndex) const;
    void Set(int32_t rowIndex, int32_t columnIndex, float value);

    static HMatrix2x3 Add(const HMatrix2x3& left, const HMatrix2x3& right);
    static void Add(const HMatrix2x3& left, const HMatrix2x3& right, HMatrix2x3& result);
    static HMatrix2x3 Subtract(const HMatrix2x3& left, const HMatrix2x3& right);
    static void Subtract(const HMatrix2x3& left, const HMatrix2x3& right, HMatrix2x3& result);
    static HMatrix2x3 Mult(const HMatrix2x3& left, float right);
    static void Mult(const HMatrix2x3& left, float right, HMatrix2x3& result);
    static HMatrix2 Mult(const HMatrix2x3& left, const HMatrix3x2& right);
    static void Mult(const HMatrix2x3& left, const HMatrix3x2& right, HMatrix2& result);
    static HMatrix2x3 Mult(const HMatrix2x3& left, const HMatrix3& right);
    static void Mult(const HMatrix2x3& left, const HMatrix3& right, HMatrix2x3& result);
    static HMatrix2x4 Mult(const HMatrix2x3& left, const HMatrix3x4& right);
    static void Mult(const HMatrix2x3& left, const HMatrix3x4& right, HMatrix2x4& result);
    static HMatrix3x2 Transpose(const HMatrix2x3& mat);
    static void Transpose(const HMatrix2x3& mat, HMatrix3x2& result);

    // Planar rotation, angle in radians: M11 = cos, M12 = sin, M21 = -sin, M22 = cos.
    static HMatrix2x3 CreateRotation(float angle);
    static void CreateRotation(float angle, HMatrix2x3& result);
    static HMatrix2x3 CreateScale(float scale);
    static void CreateScale(float scale, HMatrix2x3& result);
    static HMatrix2x3 CreateScale(HVector2 scale);
    static void CreateScale(const HVector2& scale, HMatrix2x3& result);
    static HMatrix2x3 CreateScale(float x, float y);
    static void CreateScale(float x, float y, HMatrix2x3& result);

    bool Equals(const HMatrix2x3& other) const;
    // hash(Row0), then (h * 397) ^ hash(next row) for each further row.
    int32_t GetHashCode() const;
    // The rows' own text forms joined by line feeds.
    std::string ToString() const;
};

inline constexpr HMatrix2x3 HMatrix2x3::Zero{HVector3::Zero, HVector3::Zero};
static_assert(sizeof(HMatrix2x3) == sizeof(float) * 6);

namespace detail {
template <>
struct MatrixLayout<HMatrix2x3> {
    using Row = HVector3;
    static constexpr int32_t kRows = 2;
    static constexpr Row HMatrix2x3::*kRowFields[kRows] = {&HMatrix2x3::Row0, &HMatrix2x3::Row1};
};
}  // namespace detail

HMatrix2x3 operator+(const HMatrix2x3& left, const HMatrix2x3& right);
HMatrix2x3 operator-(const HMatrix2x3& left, const HMatrix2x3& right);
HMatrix2x3 operator*(const HMatrix2x3& left, float right);
HMatrix2x3 operator*(float left, const HMatrix2x3& right);
HMatrix2 operator*(const HMatrix2x3& left, const HMatrix3x2& right);
HMatrix2x3 operator*(const HMatrix2x3& left, const HMatrix3& right);
HMatrix2x4 operator*(const HMatrix2x3& left, const HMatrix3x4& right);
// Row by row with the row vector's exact equality.
bool operator==(const HMatrix2x3& left, const HMatrix2x3& right);
bool operator!=(const HMatrix2x3& left, const HMatrix2x3& right);

}  // namespace KilnEngineNetStandard
