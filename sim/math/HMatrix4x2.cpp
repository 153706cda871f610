/*
 * Carries out the arithmetic, checked element access, comparison, hashing and text of the 4x2
 * matrix, and builds its planar rotations and scales. The value-returning statics hand the work to
 * shared templates in detail, while the forms with a result parameter and the free operators
 * forward to those statics. A change to one static therefore reaches its whole family. No state is
 * kept between calls.
 */
#include "sim/math/HMatrix4x2.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix2x3.h"
#include "sim/math/HMatrix2x4.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// Only M11 and M22 lie on the diagonal, so Row2 and Row3 add nothing: rows (1, 2), (3, 4), (5, 6),
// (7, 8) give 1 + 4 = 5.
float HMatrix4x2::Trace() const { return TraceOf(*this); }
float HMatrix4x2::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix4x2::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix4x2 HMatrix4x2::Add(const HMatrix4x2& left, const HMatrix4x2& right) { return AddElements(left, right); }
void HMatrix4x2::Add(const HMatrix4x2& left, const HMatrix4x2& right, HMatrix4x2& result) { result = Add(left, right); }
HMatrix4x2 HMatrix4x2::Subtract(const HMatrix4x2& left, const HMatrix4x2& right) {
    return SubtractElements(left, right);
}
void HMatrix4x2::Subtract(const HMatrix4x2& left, const HMatrix4x2& right, HMatrix4x2& result) {
    result = Subtract(left, right);
}
HMatrix4x2 HMatrix4x2::Mult(const HMatrix4x2& left, float right) { return ScaleElements(left, right); }
void HMatrix4x2::Mult(const HMatrix4x2& left, float right, HMatrix4x2& result) { result = Mult(left, right); }

// The result type is named explicitly because the operands alone don't fix it. Each row of left is
// multiplied as a row vector: (1, 2) times the rows (0, 1), (1, 0) gives (2, 1).
HMatrix4x2 HMatrix4x2::Mult(const HMatrix4x2& left, const HMatrix2& right) {
    return MatrixProduct<HMatrix4x2>(left, right);
}
// The product is complete before result is written. Filling result in place would fail when it is
// also left: in the example above x would become 2 first, and y would then come out as 2 instead
// of 1.
void HMatrix4x2::Mult(const HMatrix4x2& left, const HMatrix2& right, HMatrix4x2& result) { result = Mult(left, right); }
HMatrix4x3 HMatrix4x2::Mult(const HMatrix4x2& left, const HMatrix2x3& right) {
    return MatrixProduct<HMatrix4x3>(left, right);
}
void HMatrix4x2::Mult(const HMatrix4x2& left, const HMatrix2x3& right, HMatrix4x3& result) {
    result = Mult(left, right);
}
// Each result row is x * right.Row0 + y * right.Row1, with x and y from the same row of left.
HMatrix4x4 HMatrix4x2::Mult(const HMatrix4x2& left, const HMatrix2x4& right) {
    return MatrixProduct<HMatrix4x4>(left, right);
}
void HMatrix4x2::Mult(const HMatrix4x2& left, const HMatrix2x4& right, HMatrix4x4& result) {
    result = Mult(left, right);
}

// Rows become columns, so (1, 2), (3, 4), (5, 6), (7, 8) turn into (1, 3, 5, 7), (2, 4, 6, 8).
HMatrix2x4 HMatrix4x2::Transpose(const HMatrix4x2& mat) { return Transposed<HMatrix2x4>(mat); }
void HMatrix4x2::Transpose(const HMatrix4x2& mat, HMatrix2x4& result) { result = Transpose(mat); }

HMatrix4x2 HMatrix4x2::CreateRotation(float angle) { return PlanarRotation<HMatrix4x2>(angle); }
void HMatrix4x2::CreateRotation(float angle, HMatrix4x2& result) { result = CreateRotation(angle); }
HMatrix4x2 HMatrix4x2::CreateScale(float scale) { return PlanarScale<HMatrix4x2>(scale, scale); }
void HMatrix4x2::CreateScale(float scale, HMatrix4x2& result) { result = CreateScale(scale); }
HMatrix4x2 HMatrix4x2::CreateScale(HVector2 scale) { return PlanarScale<HMatrix4x2>(scale.x, scale.y); }
void HMatrix4x2::CreateScale(const HVector2& scale, HMatrix4x2& result) { result = CreateScale(scale); }
HMatrix4x2 HMatrix4x2::CreateScale(float x, float y) { return PlanarScale<HMatrix4x2>(x, y); }
void HMatrix4x2::CreateScale(float x, float y, HMatrix4x2& result) { result = CreateScale(x, y); }

bool HMatrix4x2::Equals(const HMatrix4x2& other) const { return RowsEqual(*this, other); }
// Row order counts: row hashes 1 then 2 give (1 * 397) ^ 2 = 399 in the first step, but 2 then 1
// give 795.
int32_t HMatrix4x2::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix4x2::ToString() const { return RowsText(*this); }

HMatrix4x2 operator+(const HMatrix4x2& left, const HMatrix4x2& right) { return HMatrix4x2::Add(left, right); }
HMatrix4x2 operator-(const HMatrix4x2& left, const HMatrix4x2& right) { return HMatrix4x2::Subtract(left, right); }
HMatrix4x2 operator*(const HMatrix4x2& left, float right) { return HMatrix4x2::Mult(left, right); }
// Swaps the operands so that 2 * m and m * 2 run the same code and agree exactly.
HMatrix4x2 operator*(float left, const HMatrix4x2& right) { return HMatrix4x2::Mult(right, left); }
HMatrix4x2 operator*(const HMatrix4x2& left, const HMatrix2& right) { return HMatrix4x2::Mult(left, right); }
HMatrix4x3 operator*(const HMatrix4x2& left, const HMatrix2x3& right) { return HMatrix4x2::Mult(left, right); }
HMatrix4x4 operator*(const HMatrix4x2& left, const HMatrix2x4& right) { return HMatrix4x2::Mult(left, right); }
bool operator==(const HMatrix4x2& left, const HMatrix4x2& right) { return left.Equals(right); }
bool operator!=(const HMatrix4x2& left, const HMatrix4x2& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
