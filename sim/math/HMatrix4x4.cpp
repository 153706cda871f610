/*
 * Implements the basic algebra of the 4x4 matrix: widening a 3x3 block, element access, sums,
 * products, transposition, comparison and text. The value-returning statics compute through the
 * shared detail templates, and the in-place, result-parameter and operator forms all go through
 * them.
 */
#include "sim/math/HMatrix4x4.h"

#include "base/Determinism.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// The zeros and the unit last row add neither translation nor projection, so (x, y, z, 1) keeps
// its fourth component of 1.
HMatrix4x4::HMatrix4x4(const HMatrix3& topLeft)
    : Row0(topLeft.Row0, 0.0f), Row1(topLeft.Row1, 0.0f), Row2(topLeft.Row2, 0.0f), Row3(HVector4::UnitW) {}

// M44 is included, so the identity gives 4, not 3.
float HMatrix4x4::Trace() const { return TraceOf(*this); }
float HMatrix4x4::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix4x4::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix4x4 HMatrix4x4::Add(const HMatrix4x4& left, const HMatrix4x4& right) { return AddElements(left, right); }
void HMatrix4x4::Add(const HMatrix4x4& left, const HMatrix4x4& right, HMatrix4x4& result) { result = Add(left, right); }
HMatrix4x4 HMatrix4x4::Subtract(const HMatrix4x4& left, const HMatrix4x4& right) {
    return SubtractElements(left, right);
}
void HMatrix4x4::Subtract(const HMatrix4x4& left, const HMatrix4x4& right, HMatrix4x4& result) {
    result = Subtract(left, right);
}
// M44 is scaled too: the identity times 2 sends (x, y, z, 1) to (2x, 2y, 2z, 2), the same point
// once divided by the fourth component. CreateScale is the form that enlarges.
HMatrix4x4 HMatrix4x4::Mult(const HMatrix4x4& left, float right) { return ScaleElements(left, right); }
void HMatrix4x4::Mult(const HMatrix4x4& left, float right, HMatrix4x4& result) { result = Mult(left, right); }

// With row vectors v x (left x right) = (v x left) x right, so left acts first and swapping the
// operands generally changes the transform.
HMatrix4x4 HMatrix4x4::Mult(const HMatrix4x4& left, const HMatrix4x4& right) {
    return MatrixProduct<HMatrix4x4>(left, right);
}
void HMatrix4x4::Mult(const HMatrix4x4& left, const HMatrix4x4& right, HMatrix4x4& result) {
    result = Mult(left, right);
}

HMatrix4x4 HMatrix4x4::Transpose(const HMatrix4x4& mat) { return Transposed<HMatrix4x4>(mat); }
void HMatrix4x4::Transpose(const HMatrix4x4& mat, HMatrix4x4& result) { result = Transpose(mat); }
// The static form finishes a separate matrix before the assignment; copying M12 into M21 directly
// would lose the old M21 before it reached M12.
void HMatrix4x4::Transpose() { *this = Transpose(*this); }

bool HMatrix4x4::Equals(const HMatrix4x4& other) const { return RowsEqual(*this, other); }
int32_t HMatrix4x4::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix4x4::ToString() const { return RowsText(*this); }

HMatrix4x4 operator+(const HMatrix4x4& left, const HMatrix4x4& right) { return HMatrix4x4::Add(left, right); }
HMatrix4x4 operator-(const HMatrix4x4& left, const HMatrix4x4& right) { return HMatrix4x4::Subtract(left, right); }
HMatrix4x4 operator*(const HMatrix4x4& left, float right) { return HMatrix4x4::Mult(left, right); }
HMatrix4x4 operator*(const HMatrix4x4& left, const HMatrix4x4& right) { return HMatrix4x4::Mult(left, right); }
bool operator==(const HMatrix4x4& left, const HMatrix4x4& right) { return left.Equals(right); }
// Defined through Equals, so == and != give opposite answers for any pair, NaN elements included.
bool operator!=(const HMatrix4x4& left, const HMatrix4x4& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
