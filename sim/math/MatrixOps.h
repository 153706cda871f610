#pragma once
// The arithmetic every matrix type shares, written once over MatrixLayout. Included only by
// the matrix .cpp files, so every instantiation is compiled under the strict float rules.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/MatrixLayout.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard::detail {

template <class Matrix>
using RowOf = typename MatrixLayout<Matrix>::Row;
template <class Matrix>
inline constexpr int32_t kRowCount = MatrixLayout<Matrix>::kRows;
template <class Matrix>
inline constexpr int32_t kColumnCount = VectorLayout<RowOf<Matrix>>::kSize;

template <class Matrix>
const RowOf<Matrix>& RowAt(const Matrix& m, int32_t i) {
    return m.*MatrixLayout<Matrix>::kRowFields[i];
}
template <class Matrix>
RowOf<Matrix>& RowAt(Matrix& m, int32_t i) {
    return m.*MatrixLayout<Matrix>::kRowFields[i];
}
template <class Vector>
float ComponentAt(const Vector& v, int32_t j) {
    return v.*VectorLayout<Vector>::kComponents[j];
}
template <class Vector>
float& ComponentAt(Vector& v, int32_t j) {
    return v.*VectorLayout<Vector>::kComponents[j];
}
template <class Matrix>
float ElementAt(const Matrix& m, int32_t i, int32_t j) {
    return ComponentAt(RowAt(m, i), j);
}
template <class Matrix>
float& ElementAt(Matrix& m, int32_t i, int32_t j) {
    return ComponentAt(RowAt(m, i), j);
}

template <class Matrix, class Op>
Matrix CombineElements(const Matrix& left, const Matrix& right, Op op) {
    Matrix result;
    for (int32_t i = 0; i < kRowCount<Matrix>; ++i) {
        for (int32_t j = 0; j < kColumnCount<Matrix>; ++j) {
            ElementAt(result, i, j) = op(ElementAt(left, i, j), ElementAt(right, i, j));
        }
    }
    return result;
}
template <class Matrix>
Matrix AddElements(const Matrix& left, const Matrix& right) {
    return CombineElements(left, right, [](float a, float b) { return a + b; });
}
template <class Matrix>
Matrix SubtractElements(const Matrix& left, const Matrix& right) {
    return CombineElements(left, right, [](float a, float b) { return a - b; });
}
template <class Matrix>
Matrix ScaleElements(const Matrix& m, float factor) {
    return CombineElements(m, m, [factor](float a, float) { return a * factor; });
}
// A true division of every element, not a product with the reciprocal.
template <class Matrix>
Matrix DivideElements(const Matrix& m, float divisor) {
    return CombineElements(m, m, [divisor](float a, float) { return a / divisor; });
}

// C(i, j) = A(i, 0) * B(0, j) + A(i, 1) * B(1, j) + ..., summed from k = 0 upwards.
template <class Result, class Left, class Right>
Result MatrixProduct(const Left& left, const Right& right) {
    static_assert(kColumnCount<Left> == kRowCount<Right>);
    static_assert(kRowCount<Result> == kRowCount<Left> && kColumnCount<Result> == kColumnCount<Right>);
    Result result;
    for (int32_t i = 0; i < kRowCount<Result>; ++i) {
        for (int32_t j = 0; j < kColumnCount<Result>; ++j) {
            float sum = ElementAt(left, i, 0) * ElementAt(right, 0, j);
            for (int32_t k = 1; k < kColumnCount<Left>; ++k) sum = sum + ElementAt(left, i, k) * ElementAt(right, k, j);
            ElementAt(result, i, j) = sum;
        }
    }
    return result;
}

// The 3x4 column form times itself, a fourth row (0, 0, 0, 1) implied on both: the 3x3 blocks
// multiply and the left translation column is added to the right one carried through it.
template <class Matrix>
Matrix ComposeColumnAffine(const Matrix& left, const Matrix& right) {
    static_assert(kRowCount<Matrix> == 3 && kColumnCount<Matrix> == 4);
    Matrix result;
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            float sum =
                (ElementAt(left, i, 0) * ElementAt(right, 0, j) + ElementAt(left, i, 1) * ElementAt(right, 1, j)) +
                ElementAt(left, i, 2) * ElementAt(right, 2, j);
            if (j == 3) sum = sum + ElementAt(left, i, 3);
            ElementAt(result, i, j) = sum;
        }
    }
    return result;
}

// The 4x3 row form times itself, a fourth column (0, 0, 0, 1) implied on both: the 3x3 blocks
// multiply, and the right translation row is added to the left one carried through the right
// block. Only Row3 receives it: adding it to the block rows as well would skew every
// composed transform.
template <class Matrix>
Matrix ComposeRowAffine(const Matrix& left, const Matrix& right) {
    static_assert(kRowCount<Matrix> == 4 && kColumnCount<Matrix> == 3);
    Matrix result;
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            float sum =
                (ElementAt(left, i, 0) * ElementAt(right, 0, j) + ElementAt(left, i, 1) * ElementAt(right, 1, j)) +
                ElementAt(left, i, 2) * ElementAt(right, 2, j);
            if (i == 3) sum = sum + ElementAt(right, 3, j);
            ElementAt(result, i, j) = sum;
        }
    }
    return result;
}

template <class Result, class Matrix>
Result Transposed(const Matrix& m) {
    static_assert(kRowCount<Result> == kColumnCount<Matrix> && kColumnCount<Result> == kRowCount<Matrix>);
    Result result;
    for (int32_t i = 0; i < kRowCount<Result>; ++i) {
        for (int32_t j = 0; j < kColumnCount<Result>; ++j) ElementAt(result, i, j) = ElementAt(m, j, i);
    }
    return result;
}

template <class Matrix>
float TraceOf(const Matrix& m) {
    constexpr int32_t n = kRowCount<Matrix> < kColumnCount<Matrix> ? kRowCount<Matrix> : kColumnCount<Matrix>;
    float trace = ElementAt(m, 0, 0) + ElementAt(m, 1, 1);
    for (int32_t i = 2; i < n; ++i) trace = trace + ElementAt(m, i, i);
    return trace;
}

// Rows compared in order with the row vector's equality, stopping at the first unequal row.
template <class Matrix>
bool RowsEqual(const Matrix& left, const Matrix& right) {
    for (int32_t i = 0; i < kRowCount<Matrix>; ++i) {
        if (!(RowAt(left, i) == RowAt(right, i))) return false;
    }
    return true;
}

template <class Matrix>
int32_t RowsHash(const Matrix& m) {
    int32_t hash = RowAt(m, 0).GetHashCode();
    for (int32_t i = 1; i < kRowCount<Matrix>; ++i) hash = HMathfInternal::HashCombine(hash, RowAt(m, i).GetHashCode());
    return hash;
}

template <class Matrix>
std::string RowsText(const Matrix& m) {
    std::string text = RowAt(m, 0).ToString();
    for (int32_t i = 1; i < kRowCount<Matrix>; ++i) text += "\n" + RowAt(m, i).ToString();
    return text;
}

inline std::string ElementPosition(int32_t rowIndex, int32_t columnIndex) {
    return "(" + std::to_string(rowIndex) + ", " + std::to_string(columnIndex) + ")";
}

// The row index is checked here; the column index by the row vector's own indexer.
template <class Matrix>
float CheckedElement(const Matrix& m, int32_t rowIndex, int32_t columnIndex) {
    if (rowIndex < 0 || rowIndex >= kRowCount<Matrix>) {
        throw base::IndexOutOfRangeException("You tried to access this matrix at: " +
                                             ElementPosition(rowIndex, columnIndex));
    }
    return RowAt(m, rowIndex)[columnIndex];
}
template <class Matrix>
void SetCheckedElement(Matrix& m, int32_t rowIndex, int32_t columnIndex, float value) {
    if (rowIndex < 0 || rowIndex >= kRowCount<Matrix>) {
        throw base::IndexOutOfRangeException("You tried to set this matrix at: " +
                                             ElementPosition(rowIndex, columnIndex));
    }
    RowAt(m, rowIndex)[columnIndex] = value;
}

// M11 = cos, M12 = sin, M21 = -sin, M22 = cos, every other element 0.
template <class Matrix>
Matrix PlanarRotation(float angle) {
    const float c = HMathf::Cos(angle);
    const float s = HMathf::Sin(angle);
    Matrix result;
    ElementAt(result, 0, 0) = c;
    ElementAt(result, 0, 1) = s;
    ElementAt(result, 1, 0) = -s;
    ElementAt(result, 1, 1) = c;
    return result;
}
template <class Matrix>
Matrix PlanarScale(float x, float y) {
    Matrix result;
    ElementAt(result, 0, 0) = x;
    ElementAt(result, 1, 1) = y;
    return result;
}

}  // namespace KilnEngineNetStandard::detail
