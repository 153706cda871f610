/*
 * Binds the 2x3 matrix to the shared templates for access, arithmetic, factories, comparison, hash
 * and text. Because the matrix is not square, a product or a transpose can yield another type: the
 * right operand must have three rows, and its column count picks a 2x2, 2x3 or 2x4 result.
 * Operators forward to the static functions, whose result overloads wrap the returning ones.
 * Nothing is cached, so trace, hash and text are worked out from the two rows on each call.
 */
#include "sim/math/HMatrix2x3.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix2x4.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix3x2.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// Only M11 and M22 lie on the diagonal: rows (1, 2, 3) and (4, 5, 6) give 1 + 5 = 6, and the third
// column plays no part.
float HMatrix2x3::Trace() const { return TraceOf(*this); }
float HMatrix2x3::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix2x3::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix2x3 HMatrix2x3::Add(const HMatrix2x3& left, const HMatrix2x3& right) { return AddElements(left, right); }
void HMatrix2x3::Add(const HMatrix2x3& left, const HMatrix2x3& right, HMatrix2x3& result) { result = Add(left, right); }
HMatrix2x3 HMatrix2x3::Subtract(const HMatrix2x3& left, const HMatrix2x3& right) {
    return SubtractElements(left, right);
}
void HMatrix2x3::Subtract(const HMatrix2x3& left, const HMatrix2x3& right, HMatrix2x3& result) {
    result = Subtract(left, right);
}
HMatrix2x3 HMatrix2x3::Mult(const HMatrix2x3& left, float right) { return ScaleElements(left, right); }
void HMatrix2x3::Mult(const HMatrix2x3& left, float right, HMatrix2x3& result) { result = Mult(left, right); }

// Each element is a row of left dotted with a column of right: row (1, 2, 3) and column (4, 5, 6)
// give 4 + 10 + 18 = 32.
HMatrix2 HMatrix2x3::Mult(const HMatrix2x3& left, const HMatrix3x2& right) {
    return MatrixProduct<HMatrix2>(left, right);
}
void HMatrix2x3::Mult(const HMatrix2x3& left, const HMatrix3x2& right, HMatrix2& result) { result = Mult(left, right); }
HMatrix2x3 HMatrix2x3::Mult(const HMatrix2x3& left, const HMatrix3& right) {
    return MatrixProduct<HMatrix2x3>(left, right);
}
void HMatrix2x3::Mult(const HMatrix2x3& left, const HMatrix3& right, HMatrix2x3& result) { result = Mult(left, right); }
HMatrix2x4 HMatrix2x3::Mult(const HMatrix2x3& left, const HMatrix3x4& right) {
    return MatrixProduct<HMatrix2x4>(left, right);
}
void HMatrix2x3::Mult(const HMatrix2x3& left, const HMatrix3x4& right, HMatrix2x4& result) {
    result = Mult(left, right);
}

// Rows (1, 2, 3) and (4, 5, 6) become (1, 4), (2, 5) and (3, 6). The shape changes, so unlike a
// square matrix this one cannot be transposed in place.
HMatrix3x2 HMatrix2x3::Transpose(const HMatrix2x3& mat) { return Transposed<HMatrix3x2>(mat); }
void HMatrix2x3::Transpose(const HMatrix2x3& mat, HMatrix3x2& result) { result = Transpose(mat); }

// With row vectors, (1, 0) times the result begins with (cos, sin), so a positive quarter turn
// takes the x axis to y.
HMatrix2x3 HMatrix2x3::CreateRotation(float angle) { return PlanarRotation<HMatrix2x3>(angle); }
void HMatrix2x3::CreateRotation(float angle, HMatrix2x3& result) { result = CreateRotation(angle); }
HMatrix2x3 HMatrix2x3::CreateScale(float scale) { return PlanarScale<HMatrix2x3>(scale, scale); }
void HMatrix2x3::CreateScale(float scale, HMatrix2x3& result) { result = CreateScale(scale); }
HMatrix2x3 HMatrix2x3::CreateScale(HVector2 scale) { return PlanarScale<HMatrix2x3>(scale.x, scale.y); }
void HMatrix2x3::CreateScale(const HVector2& scale, HMatrix2x3& result) { result = CreateScale(scale); }
HMatrix2x3 HMatrix2x3::CreateScale(float x, float y) { return PlanarScale<HMatrix2x3>(x, y); }
void HMatrix2x3::CreateScale(float x, float y, HMatrix2x3& result) { result = CreateScale(x, y); }

bool HMatrix2x3::Equals(const HMatrix2x3& other) const { return RowsEqual(*this, other); }
// Row order counts: row hashes 2 and 3 give (2 * 397) ^ 3 = 793, while 3 and 2 give (3 * 397) ^ 2
// = 1189.
int32_t HMatrix2x3::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix2x3::ToString() const { return RowsText(*this); }

HMatrix2x3 operator+(const HMatrix2x3& left, const HMatrix2x3& right) { return HMatrix2x3::Add(left, right); }
HMatrix2x3 operator-(const HMatrix2x3& left, const HMatrix2x3& right) { return HMatrix2x3::Subtract(left, right); }
HMatrix2x3 operator*(const HMatrix2x3& left, float right) { return HMatrix2x3::Mult(left, right); }
HMatrix2x3 operator*(float left, const HMatrix2x3& right) { return HMatrix2x3::Mult(right, left); }
HMatrix2 operator*(const HMatrix2x3& left, const HMatrix3x2& right) { return HMatrix2x3::Mult(left, right); }
HMatrix2x3 operator*(const HMatrix2x3& left, const HMatrix3& right) { return HMatrix2x3::Mult(left, right); }
HMatrix2x4 operator*(const HMatrix2x3& left, const HMatrix3x4& right) { return HMatrix2x3::Mult(left, right); }
bool operator==(const HMatrix2x3& left, const HMatrix2x3& right) { return left.Equals(right); }
bool operator!=(const HMatrix2x3& left, const HMatrix2x3& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
