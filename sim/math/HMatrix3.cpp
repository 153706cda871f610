/*
 * Gives the 3x3 matrix its narrowing from 4x4, element access, sum, product, transpose,
 * comparison, hash and text, each resting on the shared templates except the narrowing. Because
 * the matrix is square, product and transpose give back the same type, so both can write over an
 * operand. Operators forward to Mult and Equals.
 */
#include "sim/math/HMatrix3.h"

#include "base/Determinism.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/MatrixOps.h"

namespace KilnEngineNetStandard {

using namespace detail;

// Cuts each of the first three rows to three components; the fourth row, where a row-vector
// transform keeps its translation, is dropped.
HMatrix3::HMatrix3(const HMatrix4x4& matrix)
    : Row0(HVector3(matrix.Row0)), Row1(HVector3(matrix.Row1)), Row2(HVector3(matrix.Row2)) {}

float HMatrix3::Trace() const { return TraceOf(*this); }
float HMatrix3::Get(int32_t rowIndex, int32_t columnIndex) const {
    return CheckedElement(*this, rowIndex, columnIndex);
}
void HMatrix3::Set(int32_t rowIndex, int32_t columnIndex, float value) {
    SetCheckedElement(*this, rowIndex, columnIndex, value);
}

HMatrix3 HMatrix3::Add(const HMatrix3& left, const HMatrix3& right) { return AddElements(left, right); }
void HMatrix3::Add(const HMatrix3& left, const HMatrix3& right, HMatrix3& result) { result = Add(left, right); }

// With row vectors, v x (left x right) applies left first and right second.
HMatrix3 HMatrix3::Mult(const HMatrix3& left, const HMatrix3& right) { return MatrixProduct<HMatrix3>(left, right); }
void HMatrix3::Mult(const HMatrix3& left, const HMatrix3& right, HMatrix3& result) { result = Mult(left, right); }

HMatrix3 HMatrix3::Transpose(const HMatrix3& mat) { return Transposed<HMatrix3>(mat); }
void HMatrix3::Transpose(const HMatrix3& mat, HMatrix3& result) { result = Transpose(mat); }
// For a pure rotation this is also the inverse.
void HMatrix3::Transpose() { *this = Transpose(*this); }

bool HMatrix3::Equals(const HMatrix3& other) const { return RowsEqual(*this, other); }
int32_t HMatrix3::GetHashCode() const { return RowsHash(*this); }
std::string HMatrix3::ToString() const { return RowsText(*this); }

HMatrix3 operator*(const HMatrix3& left, const HMatrix3& right) { return HMatrix3::Mult(left, right); }
bool operator==(const HMatrix3& left, const HMatrix3& right) { return left.Equals(right); }
bool operator!=(const HMatrix3& left, const HMatrix3& right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
