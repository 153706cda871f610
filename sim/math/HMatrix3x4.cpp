/*
 * Implements element access, arithmetic, comparison and text for the 3x4 matrix by forwarding to
 * row-generic helpers. Operators go through the static functions, and the right operand's type
 * decides which product runs. Multiplying by a 4x3 matrix is an ordinary product, while
 * multiplying by another 3x4 composes two affine transforms.
 */
#include "sim/math/HMatrix3x4.h"

#include "base/Determinism.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// Sums M11, M22 and M33; the translation column takes no part.
float HMatrix3x4::Trace() const { return TraceOf(*this); }
float HMatrix3x4::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix3x4::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix3x4 HMatrix3x4::Add(const HMatrix3x4& left, const HMatrix3x4& right) { return AddElements(left, right); }
void HMatrix3x4::Add(const HMatrix3x4& left, const HMatrix3x4& right, HMatrix3x4& result) { result = Add(left, right); }
HMatrix3x4 HMatrix3x4::Subtract(const HMatrix3x4& left, const HMatrix3x4& right) {
    return SubtractElements(left, right);
}
void HMatrix3x4::Subtract(const HMatrix3x4& left, const HMatrix3x4& right, HMatrix3x4& result) {
    result = Subtract(left, right);
}
HMatrix3x4 HMatrix3x4::Mult(const HMatrix3x4& left, float right) { return ScaleElements(left, right); }
void HMatrix3x4::Mult(const HMatrix3x4& left, float right, HMatrix3x4& result) { result = Mult(left, right); }

HMatrix3 HMatrix3x4::Mult(const HMatrix3x4& left, const HMatrix4x3& right) {
    return MatrixProduct<HMatrix3>(left, right);
}
void HMatrix3x4::Mult(const HMatrix3x4& left, const HMatrix4x3& right, HMatrix3& result) { result = Mult(left, right); }
// Sizes 3x4 and 3x4 have no ordinary product, hence the implied last row. With column vectors the
// right transform acts first: a left scale of 2 with translation (1,2,3) and a right translation
// of (4,0,0) give the translation (2*4 + 1, 2, 3) = (9,2,3).
HMatrix3x4 HMatrix3x4::Mult(const HMatrix3x4& left, const HMatrix3x4& right) {
    return ComposeColumnAffine(left, right);
}
void HMatrix3x4::Mult(const HMatrix3x4& left, const HMatrix3x4& right, HMatrix3x4& result) {
    result = Mult(left, right);
}

// Turns column form into row form: the translation moves from the fourth column to the fourth row.
HMatrix4x3 HMatrix3x4::Transpose(const HMatrix3x4& mat) { return Transposed<HMatrix4x3>(mat); }
void HMatrix3x4::Transpose(const HMatrix3x4& mat, HMatrix4x3& result) { result = Transpose(mat); }

bool HMatrix3x4::Equals(const HMatrix3x4& other) const { return RowsEqual(*this, other); }
int32_t HMatrix3x4::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix3x4::ToString() const { return RowsText(*this); }

HMatrix3x4 operator+(const HMatrix3x4& left, const HMatrix3x4& right) { return HMatrix3x4::Add(left, right); }
HMatrix3x4 operator-(const HMatrix3x4& left, const HMatrix3x4& right) { return HMatrix3x4::Subtract(left, right); }
// The scalar must stand on the right; unlike HMatrix3x2, the header declares no float-first
// operator.
HMatrix3x4 operator*(const HMatrix3x4& left, float right) { return HMatrix3x4::Mult(left, right); }
HMatrix3 operator*(const HMatrix3x4& left, const HMatrix4x3& right) { return HMatrix3x4::Mult(left, right); }
HMatrix3x4 operator*(const HMatrix3x4& left, const HMatrix3x4& right) { return HMatrix3x4::Mult(left, right); }
bool operator==(const HMatrix3x4& left, const HMatrix3x4& right) { return left.Equals(right); }
bool operator!=(const HMatrix3x4& left, const HMatrix3x4& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
