/*
 * Gives the 2x2 float matrix its element access, arithmetic, transpose, planar rotation and scale
 * factories, comparison, hash and text. The numeric work is done by templates shared with the
 * other matrix sizes, so this code mostly picks the template and the result type. Operators call
 * the static functions, and the overloads ending in result call the form that returns a value and
 * then assign it. That gives each operation one path to its numbers, so the operator, the
 * returning form and the result form agree.
 */
#include "sim/math/HMatrix2.h"

#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix2x3.h"
#include "sim/math/HMatrix2x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

float HMatrix2::Trace() const { return TraceOf(*this); }
float HMatrix2::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix2::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix2 HMatrix2::Add(const HMatrix2& left, const HMatrix2& right) { return AddElements(left, right); }
// The sum is complete in a temporary before result is written, so result may be left or right
// itself; the other result overloads here follow the same pattern.
void HMatrix2::Add(const HMatrix2& left, const HMatrix2& right, HMatrix2& result) { result = Add(left, right); }
HMatrix2 HMatrix2::Subtract(const HMatrix2& left, const HMatrix2& right) { return SubtractElements(left, right); }
void HMatrix2::Subtract(const HMatrix2& left, const HMatrix2& right, HMatrix2& result) {
    result = Subtract(left, right);
}
HMatrix2 HMatrix2::Mult(const HMatrix2& left, float right) { return ScaleElements(left, right); }
void HMatrix2::Mult(const HMatrix2& left, float right, HMatrix2& result) { result = Mult(left, right); }

// The template argument names the result type, which takes its row count from left and its column
// count from right. Order matters: left x right and right x left generally differ.
HMatrix2 HMatrix2::Mult(const HMatrix2& left, const HMatrix2& right) { return MatrixProduct<HMatrix2>(left, right); }
void HMatrix2::Mult(const HMatrix2& left, const HMatrix2& right, HMatrix2& result) { result = Mult(left, right); }
HMatrix2x3 HMatrix2::Mult(const HMatrix2& left, const HMatrix2x3& right) {
    return MatrixProduct<HMatrix2x3>(left, right);
}
void HMatrix2::Mult(const HMatrix2& left, const HMatrix2x3& right, HMatrix2x3& result) { result = Mult(left, right); }
HMatrix2x4 HMatrix2::Mult(const HMatrix2& left, const HMatrix2x4& right) {
    return MatrixProduct<HMatrix2x4>(left, right);
}
void HMatrix2::Mult(const HMatrix2& left, const HMatrix2x4& right, HMatrix2x4& result) { result = Mult(left, right); }

HMatrix2 HMatrix2::Transpose(const HMatrix2& mat) { return Transposed<HMatrix2>(mat); }
void HMatrix2::Transpose(const HMatrix2& mat, HMatrix2& result) { result = Transpose(mat); }
// Works through a full copy: writing M12 over M21 directly would lose the old M21 before it could
// move.
void HMatrix2::Transpose() { *this = Transpose(*this); }

HMatrix2 HMatrix2::CreateRotation(float angle) { return PlanarRotation<HMatrix2>(angle); }
void HMatrix2::CreateRotation(float angle, HMatrix2& result) { result = CreateRotation(angle); }
// One factor serves both axes, so CreateScale(2) equals CreateScale(2, 2).
HMatrix2 HMatrix2::CreateScale(float scale) { return PlanarScale<HMatrix2>(scale, scale); }
void HMatrix2::CreateScale(float scale, HMatrix2& result) { result = CreateScale(scale); }
HMatrix2 HMatrix2::CreateScale(HVector2 scale) { return PlanarScale<HMatrix2>(scale.x, scale.y); }
void HMatrix2::CreateScale(const HVector2& scale, HMatrix2& result) { result = CreateScale(scale); }
HMatrix2 HMatrix2::CreateScale(float x, float y) { return PlanarScale<HMatrix2>(x, y); }
void HMatrix2::CreateScale(float x, float y, HMatrix2& result) { result = CreateScale(x, y); }

bool HMatrix2::Equals(const HMatrix2& other) const { return RowsEqual(*this, other); }
int32_t HMatrix2::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix2::ToString() const { return RowsText(*this); }

HMatrix2 operator+(const HMatrix2& left, const HMatrix2& right) { return HMatrix2::Add(left, right); }
HMatrix2 operator-(const HMatrix2& left, const HMatrix2& right) { return HMatrix2::Subtract(left, right); }
HMatrix2 operator*(const HMatrix2& left, float right) { return HMatrix2::Mult(left, right); }
// Operands are swapped to reach the one scalar form; a scalar commutes with the elements, so 2 * m
// equals m * 2.
HMatrix2 operator*(float left, const HMatrix2& right) { return HMatrix2::Mult(right, left); }
HMatrix2 operator*(const HMatrix2& left, const HMatrix2& right) { return HMatrix2::Mult(left, right); }
HMatrix2x3 operator*(const HMatrix2& left, const HMatrix2x3& right) { return HMatrix2::Mult(left, right); }
HMatrix2x4 operator*(const HMatrix2& left, const HMatrix2x4& right) { return HMatrix2::Mult(left, right); }
bool operator==(const HMatrix2& left, const HMatrix2& right) { return left.Equals(right); }
bool operator!=(const HMatrix2& left, const HMatrix2& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
