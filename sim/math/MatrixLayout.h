#pragma once
// How the matrix family is laid out: a matrix is its row vectors and nothing else, a row its
// float components. The shared matrix arithmetic (MatrixOps.h) walks rows and components
// through the member tables below, so no code relies on pointer arithmetic across fields.
// Each matrix header specialises MatrixLayout beside its type.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"

#include <cstdint>

namespace KilnEngineNetStandard::detail {

template <class Vector>
struct VectorLayout;

template <>
struct VectorLayout<HVector2> {
    static constexpr int32_t kSize = 2;
    static constexpr float HVector2::*kComponents[kSize] = {&HVector2::x, &HVector2::y};
};

template <>
struct VectorLayout<HVector3> {
    static constexpr int32_t kSize = 3;
    static constexpr float HVector3::*kComponents[kSize] = {&HVector3::x, &HVector3::y, &HVector3::z};
};

template <>
struct VectorLayout<HVector4> {
    static constexpr int32_t kSize = 4;
    static constexpr float HVector4::*kComponents[kSize] = {&HVector4::X, &HVector4::Y, &HVector4::Z, &HVector4::W};
};

// Row type, row count and row fields of a matrix type.
template <class Matrix>
struct MatrixLayout;

// What the writable indexer of a matrix returns: reading goes through Matrix::Get and
// writing through Matrix::Set, so each reports its own error text.
template <class Matrix>
class MatrixElementRef {
public:
    MatrixElementRef(Matrix& matrix, int32_t rowIndex, int32_t columnIndex)
        : m_matrix(matrix), m_row(rowIndex), m_column(columnIndex) {}
    MatrixElementRef(const MatrixElementRef&) = default;

    operator float() const { return m_matrix.Get(m_row, m_column); }  // NOLINT(google-explicit-constructor)
    MatrixElementRef& operator=(float value) {
        m_matrix.Set(m_row, m_column, value);
        return *this;
    }
    MatrixElementRef& operator=(const MatrixElementRef& other) { return *this = static_cast<float>(other); }

private:
    Matrix& m_matrix;
    int32_t m_row;
    int32_t m_column;
};

}  // namespace KilnEngineNetStandard::detail
