/*
 * Implements the element arithmetic, products, comparison and text of the 4x3 row-form transform;
 * inversion and the transform constructors are in HMatrix4x3Transforms.cpp. The two matrix
 * products differ in kind: the one with a 3x4 matrix is the plain product, while the one with
 * another 4x3 matrix composes two affine transforms. Result-parameter forms and operators forward
 * to the value-returning statics.
 */
#include "sim/math/HMatrix4x3.h"

#include "base/Determinism.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// The diagonal ends at M33, so the translation in Row3 has no part in the sum.
float HMatrix4x3::Trace() const { return TraceOf(*this); }
float HMatrix4x3::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix4x3::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix4x3 HMatrix4x3::Add(const HMatrix4x3& left, const HMatrix4x3& right) { return AddElements(left, right); }
void HMatrix4x3::Add(const HMatrix4x3& left, const HMatrix4x3& right, HMatrix4x3& result) { result = Add(left, right); }
HMatrix4x3 HMatrix4x3::Subtract(const HMatrix4x3& left, const HMatrix4x3& right) {
    return SubtractElements(left, right);
}
void HMatrix4x3::Subtract(const HMatrix4x3& left, const HMatrix4x3& right, HMatrix4x3& result) {
    result = Subtract(left, right);
}
// Row3 is scaled with the block, so multiplying a transform by 2 doubles its translation too.
HMatrix4x3 HMatrix4x3::Mult(const HMatrix4x3& left, float right) { return ScaleElements(left, right); }
void HMatrix4x3::Mult(const HMatrix4x3& left, float right, HMatrix4x3& result) { result = Mult(left, right); }

// No implied column is added here: M44 of the result is left.Row3 dotted with the fourth column of
// right, and need not be 1.
HMatrix4x4 HMatrix4x3::Mult(const HMatrix4x3& left, const HMatrix3x4& right) {
    return MatrixProduct<HMatrix4x4>(left, right);
}
void HMatrix4x3::Mult(const HMatrix4x3& left, const HMatrix3x4& right, HMatrix4x4& result) {
    result = Mult(left, right);
}
// The sizes don't fit a plain product, hence the affine helper. The left transform acts first: a
// translation by (1, 0, 0) times a scale by 2 has Row3 = (2, 0, 0), while the reverse order keeps
// (1, 0, 0).
HMatrix4x3 HMatrix4x3::Mult(const HMatrix4x3& left, const HMatrix4x3& right) { return ComposeRowAffine(left, right); }
void HMatrix4x3::Mult(const HMatrix4x3& left, const HMatrix4x3& right, HMatrix4x3& result) {
    result = Mult(left, right);
}

// The translation row becomes the fourth column of the 3x4 result.
HMatrix3x4 HMatrix4x3::Transpose(const HMatrix4x3& mat) { return Transposed<HMatrix3x4>(mat); }
void HMatrix4x3::Transpose(const HMatrix4x3& mat, HMatrix3x4& result) { result = Transpose(mat); }

bool HMatrix4x3::Equals(const HMatrix4x3& other) const { return RowsEqual(*this, other); }
int32_t HMatrix4x3::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix4x3::ToString() const { return RowsText(*this); }

HMatrix4x3 operator+(const HMatrix4x3& left, const HMatrix4x3& right) { return HMatrix4x3::Add(left, right); }
HMatrix4x3 operator-(const HMatrix4x3& left, const HMatrix4x3& right) { return HMatrix4x3::Subtract(left, right); }
HMatrix4x3 operator*(const HMatrix4x3& left, float right) { return HMatrix4x3::Mult(left, right); }
HMatrix4x4 operator*(const HMatrix4x3& left, const HMatrix3x4& right) { return HMatrix4x3::Mult(left, right); }
HMatrix4x3 operator*(const HMatrix4x3& left, const HMatrix4x3& right) { return HMatrix4x3::Mult(left, right); }
bool operator==(const HMatrix4x3& left, const HMatrix4x3& right) { return left.Equals(right); }
bool operator!=(const HMatrix4x3& left, const HMatrix4x3& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
