/*
 * Supplies the out-of-line operations of a matrix with three rows of two floats by passing them to
 * row-generic helpers. Those helpers can reach the rows through the MatrixLayout specialization in
 * the header. Arithmetic operators call the static forms, which call the helpers, so each
 * operation has one implementation to change. The other matrix headers are included here because
 * the class header only forward-declares those types, while products and transposes return them by
 * value.
 */
#include "sim/math/HMatrix3x2.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix2x3.h"
#include "sim/math/HMatrix2x4.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// The diagonal stops at M22, as there are only two columns. Rows (1,2), (3,4), (5,6) give 1 + 4 =
// 5.
float HMatrix3x2::Trace() const { return TraceOf(*this); }
float HMatrix3x2::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix3x2::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix3x2 HMatrix3x2::Add(const HMatrix3x2& left, const HMatrix3x2& right) { return AddElements(left, right); }
void HMatrix3x2::Add(const HMatrix3x2& left, const HMatrix3x2& right, HMatrix3x2& result) { result = Add(left, right); }
HMatrix3x2 HMatrix3x2::Subtract(const HMatrix3x2& left, const HMatrix3x2& right) {
    return SubtractElements(left, right);
}
void HMatrix3x2::Subtract(const HMatrix3x2& left, const HMatrix3x2& right, HMatrix3x2& result) {
    result = Subtract(left, right);
}
HMatrix3x2 HMatrix3x2::Mult(const HMatrix3x2& left, float right) { return ScaleElements(left, right); }
void HMatrix3x2::Mult(const HMatrix3x2& left, float right, HMatrix3x2& result) { result = Mult(left, right); }

// The result type is named explicitly because a return type cannot be deduced from the operands. A
// left row (1,2) times rows (3,4), (5,6) gives (1*3 + 2*5, 1*4 + 2*6) = (13,16).
HMatrix3x2 HMatrix3x2::Mult(const HMatrix3x2& left, const HMatrix2& right) {
    return MatrixProduct<HMatrix3x2>(left, right);
}
void HMatrix3x2::Mult(const HMatrix3x2& left, const HMatrix2& right, HMatrix3x2& result) { result = Mult(left, right); }
// The inner size is 2, so this 3x3 product has rank at most 2 and, in exact arithmetic, a
// determinant of 0: it has no inverse.
HMatrix3 HMatrix3x2::Mult(const HMatrix3x2& left, const HMatrix2x3& right) {
    return MatrixProduct<HMatrix3>(left, right);
}
void HMatrix3x2::Mult(const HMatrix3x2& left, const HMatrix2x3& right, HMatrix3& result) { result = Mult(left, right); }
HMatrix3x4 HMatrix3x2::Mult(const HMatrix3x2& left, const HMatrix2x4& right) {
    return MatrixProduct<HMatrix3x4>(left, right);
}
void HMatrix3x2::Mult(const HMatrix3x2& left, const HMatrix2x4& right, HMatrix3x4& result) {
    result = Mult(left, right);
}

// Rows (1,2), (3,4), (5,6) become (1,3,5), (2,4,6), so M32 moves to M23.
HMatrix2x3 HMatrix3x2::Transpose(const HMatrix3x2& mat) { return Transposed<HMatrix2x3>(mat); }
void HMatrix3x2::Transpose(const HMatrix3x2& mat, HMatrix2x3& result) { result = Transpose(mat); }

// At a quarter turn M12 is 1 and M21 is -1, so the row vector (1,0) turns to (0,1), up to
// rounding.
HMatrix3x2 HMatrix3x2::CreateRotation(float angle) { return PlanarRotation<HMatrix3x2>(angle); }
void HMatrix3x2::CreateRotation(float angle, HMatrix3x2& result) { result = CreateRotation(angle); }
HMatrix3x2 HMatrix3x2::CreateScale(float scale) { return PlanarScale<HMatrix3x2>(scale, scale); }
void HMatrix3x2::CreateScale(float scale, HMatrix3x2& result) { result = CreateScale(scale); }
HMatrix3x2 HMatrix3x2::CreateScale(HVector2 scale) { return PlanarScale<HMatrix3x2>(scale.x, scale.y); }
void HMatrix3x2::CreateScale(const HVector2& scale, HMatrix3x2& result) { result = CreateScale(scale); }
HMatrix3x2 HMatrix3x2::CreateScale(float x, float y) { return PlanarScale<HMatrix3x2>(x, y); }
void HMatrix3x2::CreateScale(float x, float y, HMatrix3x2& result) { result = CreateScale(x, y); }

bool HMatrix3x2::Equals(const HMatrix3x2& other) const { return RowsEqual(*this, other); }
// Row order matters because the running hash is multiplied before each xor: row hashes 1 then 2
// combine to 399, but 2 then 1 to 795.
int32_t HMatrix3x2::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix3x2::ToString() const { return RowsText(*this); }

HMatrix3x2 operator+(const HMatrix3x2& left, const HMatrix3x2& right) { return HMatrix3x2::Add(left, right); }
HMatrix3x2 operator-(const HMatrix3x2& left, const HMatrix3x2& right) { return HMatrix3x2::Subtract(left, right); }
HMatrix3x2 operator*(const HMatrix3x2& left, float right) { return HMatrix3x2::Mult(left, right); }
// Swapping the operands reuses the matrix-first form; float multiplication commutes, so both
// orders agree.
HMatrix3x2 operator*(float left, const HMatrix3x2& right) { return HMatrix3x2::Mult(right, left); }
HMatrix3x2 operator*(const HMatrix3x2& left, const HMatrix2& right) { return HMatrix3x2::Mult(left, right); }
HMatrix3 operator*(const HMatrix3x2& left, const HMatrix2x3& right) { return HMatrix3x2::Mult(left, right); }
HMatrix3x4 operator*(const HMatrix3x2& left, const HMatrix2x4& right) { return HMatrix3x2::Mult(left, right); }
bool operator==(const HMatrix3x2& left, const HMatrix3x2& right) { return left.Equals(right); }
// Negating Equals keeps != the exact opposite of == whatever the elements hold, NaN included.
bool operator!=(const HMatrix3x2& left, const HMatrix3x2& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
