/*
 * Defines how the 2x4 matrix is read, written, combined, compared and printed, handing the element
 * work to the shared templates. Matrix products accept a right operand with four rows, and that
 * operand's width sets the result: 2x2, 2x3 or 2x4. Calls run from an operator to a static
 * function to a template; in the result overloads the assignment comes last, so a call that fails
 * earlier leaves the target alone. Apart from Set and those targets, no function here changes a
 * matrix.
 */
#include "sim/math/HMatrix2x4.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix2x3.h"
#include "sim/math/HMatrix4x2.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

float HMatrix2x4::Trace() const { return TraceOf(*this); }
// The header's call operator rests on this: reading a const matrix as m(r, c) ends here, while a
// non-const matrix hands out a MatrixElementRef first.
float HMatrix2x4::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix2x4::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix2x4 HMatrix2x4::Add(const HMatrix2x4& left, const HMatrix2x4& right) { return AddElements(left, right); }
void HMatrix2x4::Add(const HMatrix2x4& left, const HMatrix2x4& right, HMatrix2x4& result) { result = Add(left, right); }
HMatrix2x4 HMatrix2x4::Subtract(const HMatrix2x4& left, const HMatrix2x4& right) {
    return SubtractElements(left, right);
}
void HMatrix2x4::Subtract(const HMatrix2x4& left, const HMatrix2x4& right, HMatrix2x4& result) {
    result = Subtract(left, right);
}
HMatrix2x4 HMatrix2x4::Mult(const HMatrix2x4& left, float right) { return ScaleElements(left, right); }
void HMatrix2x4::Mult(const HMatrix2x4& left, float right, HMatrix2x4& result) { result = Mult(left, right); }

HMatrix2 HMatrix2x4::Mult(const HMatrix2x4& left, const HMatrix4x2& right) {
    return MatrixProduct<HMatrix2>(left, right);
}
void HMatrix2x4::Mult(const HMatrix2x4& left, const HMatrix4x2& right, HMatrix2& result) { result = Mult(left, right); }
HMatrix2x3 HMatrix2x4::Mult(const HMatrix2x4& left, const HMatrix4x3& right) {
    return MatrixProduct<HMatrix2x3>(left, right);
}
void HMatrix2x4::Mult(const HMatrix2x4& left, const HMatrix4x3& right, HMatrix2x3& result) {
    result = Mult(left, right);
}
// The one matrix product here whose result has the type of its left operand, so products by 4x4
// matrices can be chained: (m * a) * b stays 2x4.
HMatrix2x4 HMatrix2x4::Mult(const HMatrix2x4& left, const HMatrix4x4& right) {
    return MatrixProduct<HMatrix2x4>(left, right);
}
void HMatrix2x4::Mult(const HMatrix2x4& left, const HMatrix4x4& right, HMatrix2x4& result) {
    result = Mult(left, right);
}

// Element Mij moves to Mji, so two rows of four become four rows of two; M14, for instance, ends
// up as M41.
HMatrix4x2 HMatrix2x4::Transpose(const HMatrix2x4& mat) { return Transposed<HMatrix4x2>(mat); }
void HMatrix2x4::Transpose(const HMatrix2x4& mat, HMatrix4x2& result) { result = Transpose(mat); }

HMatrix2x4 HMatrix2x4::CreateRotation(float angle) { return PlanarRotation<HMatrix2x4>(angle); }
void HMatrix2x4::CreateRotation(float angle, HMatrix2x4& result) { result = CreateRotation(angle); }
HMatrix2x4 HMatrix2x4::CreateScale(float scale) { return PlanarScale<HMatrix2x4>(scale, scale); }
void HMatrix2x4::CreateScale(float scale, HMatrix2x4& result) { result = CreateScale(scale); }
// The vector's x and y are passed on as separate factors, so this equals CreateScale(scale.x,
// scale.y).
HMatrix2x4 HMatrix2x4::CreateScale(HVector2 scale) { return PlanarScale<HMatrix2x4>(scale.x, scale.y); }
void HMatrix2x4::CreateScale(const HVector2& scale, HMatrix2x4& result) { result = CreateScale(scale); }
HMatrix2x4 HMatrix2x4::CreateScale(float x, float y) { return PlanarScale<HMatrix2x4>(x, y); }
void HMatrix2x4::CreateScale(float x, float y, HMatrix2x4& result) { result = CreateScale(x, y); }

bool HMatrix2x4::Equals(const HMatrix2x4& other) const { return RowsEqual(*this, other); }
int32_t HMatrix2x4::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix2x4::ToString() const { return RowsText(*this); }

HMatrix2x4 operator+(const HMatrix2x4& left, const HMatrix2x4& right) { return HMatrix2x4::Add(left, right); }
HMatrix2x4 operator-(const HMatrix2x4& left, const HMatrix2x4& right) { return HMatrix2x4::Subtract(left, right); }
HMatrix2x4 operator*(const HMatrix2x4& left, float right) { return HMatrix2x4::Mult(left, right); }
// Only the argument order is turned round; both spellings run the same multiplication and give the
// same floats.
HMatrix2x4 operator*(float left, const HMatrix2x4& right) { return HMatrix2x4::Mult(right, left); }
HMatrix2 operator*(const HMatrix2x4& left, const HMatrix4x2& right) { return HMatrix2x4::Mult(left, right); }
HMatrix2x3 operator*(const HMatrix2x4& left, const HMatrix4x3& right) { return HMatrix2x4::Mult(left, right); }
HMatrix2x4 operator*(const HMatrix2x4& left, const HMatrix4x4& right) { return HMatrix2x4::Mult(left, right); }
bool operator==(const HMatrix2x4& left, const HMatrix2x4& right) { return left.Equals(right); }
// Defined as the negation of Equals, so exactly one of == and != holds for a given pair, whatever
// the values.
bool operator!=(const HMatrix2x4& left, const HMatrix2x4& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
