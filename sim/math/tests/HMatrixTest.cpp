/*
 * Runs the matrix family through shared checks, using typed tests where one rule covers several
 * shapes and hand-worked numbers where order, aliasing or conventions matter. Numbered fills a
 * matrix with distinct values through the indexer, and kRows and kColumns read the shape from the
 * layout traits, so the generic loops need no code per type. Inputs are chosen so that sums are
 * exact or round in a known way, which allows equality without a tolerance.
 */
#include "base/Exceptions.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix2x3.h"
#include "sim/math/HMatrix2x4.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix3x2.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/HMatrix4x2.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/tests/ApproxHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace KilnEngineNetStandard {
namespace {

template <class Matrix>
constexpr int kRows = detail::MatrixLayout<Matrix>::kRows;
// The column count is the size of the row vector type, so a new matrix type needs its layout
// traits before it can use the generic tests here.
template <class Matrix>
constexpr int kColumns = detail::VectorLayout<typename detail::MatrixLayout<Matrix>::Row>::kSize;

// Element (i, j) = first + i * 10 + j: distinct small whole numbers, so every product below is
// exact and a swapped index shows.
template <class Matrix>
Matrix Numbered(float first) {
    Matrix m;
    for (int i = 0; i < kRows<Matrix>; ++i) {
        for (int j = 0; j < kColumns<Matrix>; ++j) m(i, j) = first + static_cast<float>(i * 10 + j);
    }
    return m;
}

// Every partner product of the family, checked against the textbook sum for whole numbers.
template <class Left, class Right, class Result>
struct Product {
    using L = Left;
    using R = Right;
    using Out = Result;
};

// The suite runs once per Product entry below. An entry is valid when the columns of Left equal
// the rows of Right, and Result takes the rows of Left and the columns of Right: 2x3 times 3x2
// gives 2x2.
template <class P>
class HMatrixPartnerProduct : public ::testing::Test {};

using PartnerProducts =
    ::testing::Types<Product<HMatrix2, HMatrix2, HMatrix2>, Product<HMatrix2, HMatrix2x3, HMatrix2x3>,
                     Product<HMatrix2, HMatrix2x4, HMatrix2x4>, Product<HMatrix2x3, HMatrix3x2, HMatrix2>,
                     Product<HMatrix2x3, HMatrix3, HMatrix2x3>, Product<HMatrix2x3, HMatrix3x4, HMatrix2x4>,
                     Product<HMatrix2x4, HMatrix4x2, HMatrix2>, Product<HMatrix2x4, HMatrix4x3, HMatrix2x3>,
                     Product<HMatrix2x4, HMatrix4x4, HMatrix2x4>, Product<HMatrix3, HMatrix3, HMatrix3>,
                     Product<HMatrix3x2, HMatrix2, HMatrix3x2>, Product<HMatrix3x2, HMatrix2x3, HMatrix3>,
                     Product<HMatrix3x2, HMatrix2x4, HMatrix3x4>, Product<HMatrix3x4, HMatrix4x3, HMatrix3>,
                     Product<HMatrix4x2, HMatrix2, HMatrix4x2>, Product<HMatrix4x2, HMatrix2x3, HMatrix4x3>,
                     Product<HMatrix4x2, HMatrix2x4, HMatrix4x4>, Product<HMatrix4x3, HMatrix3x4, HMatrix4x4>,
                     Product<HMatrix4x4, HMatrix4x4, HMatrix4x4>>;
TYPED_TEST_SUITE(HMatrixPartnerProduct, PartnerProducts);

TYPED_TEST(HMatrixPartnerProduct, RowsTimesColumns) {
    using L = typename TypeParam::L;
    using R = typename TypeParam::R;
    using Out = typename TypeParam::Out;
    const L left = Numbered<L>(1.0f);
    const R right = Numbered<R>(-3.0f);
    const Out product = left * right;
    for (int i = 0; i < kRows<Out>; ++i) {
        for (int j = 0; j < kColumns<Out>; ++j) {
            // The reference sum is formed in double, but neither the wider type nor the order of
            // addition can matter here, because the terms are small whole numbers that float holds
            // exactly as well.
            double sum = 0.0;
            for (int k = 0; k < kColumns<L>; ++k) sum += static_cast<double>(left(i, k)) * static_cast<double>(right(k, j));
            EXPECT_EQ(static_cast<float>(sum), product(i, j)) << "[" << i << ", " << j << "]";
        }
    }
    Out out;
    // The operator, the form with an out parameter and the returning form have to agree exactly.
    L::Mult(left, right, out);
    EXPECT_EQ(product, out);
    EXPECT_EQ(product, L::Mult(left, right));
}

TEST(HMatrixProduct, HandWorkedExamplesAndSummationOrder) {
    const HMatrix2x3 a(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    const HMatrix3x2 b(7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f);
    // First element: 1 * 7 + 2 * 9 + 3 * 11 = 58.
    EXPECT_EQ(HMatrix2(58.0f, 64.0f, 139.0f, 154.0f), a * b);
    EXPECT_EQ(HMatrix3(39.0f, 54.0f, 69.0f, 49.0f, 68.0f, 87.0f, 59.0f, 82.0f, 105.0f), b * a);

    // 1 + 1e8 rounds to 1e8: summed from the first term the element is 0, from the last it would be 1.
    const HMatrix2x3 big(1.0f, 1e8f, -1e8f, 0.0f, 0.0f, 0.0f);
    const HMatrix3x2 ones(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // Floats near 1e8 are 8 apart, so the leading 1 is lost before -1e8 cancels the rest.
    // Reordering the additions in the product would break this line.
    EXPECT_EQ(0.0f, (big * ones).M11());

    const HMatrix4x4 m = Numbered<HMatrix4x4>(0.5f);
    EXPECT_EQ(m, HMatrix4x4::identity * m);
    EXPECT_EQ(m, m * HMatrix4x4::identity);
    const HMatrix3 m3 = Numbered<HMatrix3>(2.0f);
    EXPECT_EQ(m3, HMatrix3::Identity * m3);
    const HMatrix2 m2 = Numbered<HMatrix2>(-1.0f);
    EXPECT_EQ(m2, HMatrix2::Identity * m2);
}

TEST(HMatrixProduct, AffineCompositions) {
    // Column form: C = A B as 4x4 transforms, so C p = A (B p).
    const HMatrix3x4 a(0.0f, 1.0f, 0.0f, 1.0f,   //
                       -1.0f, 0.0f, 0.0f, 2.0f,  //
                       0.0f, 0.0f, 1.0f, 3.0f);
    const HMatrix3x4 b(2.0f, 0.0f, 0.0f, 5.0f,  //
                       0.0f, 3.0f, 0.0f, 6.0f,  //
                       0.0f, 0.0f, 4.0f, 7.0f);
    // Both operands have an implied last row (0, 0, 0, 1). The last column is A applied to B's
    // translation plus A's own: (5, 6, 7) turns to (6, -5, 7), and adding (1, 2, 3) gives (7, -3,
    // 10).
    EXPECT_EQ(HMatrix3x4(0.0f, 3.0f, 0.0f, 7.0f,    //
                         -2.0f, 0.0f, 0.0f, -3.0f,  //
                         0.0f, 0.0f, 4.0f, 10.0f),
              a * b);
    EXPECT_EQ(HMatrix3x4::CreateTranslation(5.0f, 7.0f, 9.0f),
              HMatrix3x4::CreateTranslation(1.0f, 2.0f, 3.0f) * HMatrix3x4::CreateTranslation(4.0f, 5.0f, 6.0f));

    // Row form: C = A B as 4x4 transforms, so p C = (p A) B; B's translation reaches Row3 only.
    const HMatrix4x3 ra(0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f);
    const HMatrix4x3 rb(2.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    // Row3 is A's translation sent through B: (1 * 2, 2 * 3, 3 * 4) + (5, 6, 7) = (7, 12, 19). The
    // left operand is thus applied first here, but last in the column form above.
    EXPECT_EQ(HMatrix4x3(0.0f, 3.0f, 0.0f, -2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 7.0f, 12.0f, 19.0f), ra * rb);
    EXPECT_EQ(HMatrix4x3::CreateTranslation(5.0f, 7.0f, 9.0f),
              HMatrix4x3::CreateTranslation(1.0f, 2.0f, 3.0f) * HMatrix4x3::CreateTranslation(4.0f, 5.0f, 6.0f));

    HMatrix4x3 out = ra;
    // The left operand is overwritten by the result, so its elements have to be read before the
    // ones that depend on them are stored; otherwise later elements of a row would be built from
    // new values.
    HMatrix4x3::Mult(out, rb, out);  // result aliases an operand
    EXPECT_EQ(ra * rb, out);
}

TEST(HMatrixElementwise, AddSubtractAndScale) {
    const HMatrix2x4 a = Numbered<HMatrix2x4>(1.0f);
    const HMatrix2x4 b = Numbered<HMatrix2x4>(-4.0f);
    const HMatrix2x4 sum = a + b;
    const HMatrix2x4 difference = a - b;
    const HMatrix2x4 scaled = a * 0.5f;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(a(i, j) + b(i, j), sum(i, j));
            // Both matrices are numbered alike, so the difference is 1 - (-4) = 5 everywhere.
            EXPECT_EQ(5.0f, difference(i, j));
            EXPECT_EQ(a(i, j) * 0.5f, scaled(i, j));
        }
    }
    EXPECT_EQ(scaled, 0.5f * a);
    EXPECT_EQ(HMatrix3::Add(HMatrix3::Identity, HMatrix3::Identity),
              HMatrix3(2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f));
    HMatrix4x4 out;
    HMatrix4x4::Subtract(HMatrix4x4::identity, HMatrix4x4::identity, out);
    EXPECT_EQ(HMatrix4x4::zero, out);
}

TEST(HMatrixAccess, ColumnsDiagonalTraceAndNamedElements) {
    HMatrix4x2 m(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f);
    EXPECT_EQ(HVector4(1.0f, 3.0f, 5.0f, 7.0f), m.Column0());
    EXPECT_EQ(HVector4(2.0f, 4.0f, 6.0f, 8.0f), m.Column1());
    // The diagonal is as long as the shorter side, 2 for a 4x2 matrix, and the trace adds just
    // those elements: 1 + 4 = 5.
    EXPECT_EQ(HVector2(1.0f, 4.0f), m.Diagonal());
    EXPECT_EQ(5.0f, m.Trace());
    // Given an argument, the accessor of the same name writes; only the second column may change.
    m.Column1(HVector4(-1.0f, -2.0f, -3.0f, -4.0f));
    EXPECT_EQ(HMatrix4x2(1.0f, -1.0f, 3.0f, -2.0f, 5.0f, -3.0f, 7.0f, -4.0f), m);

    HMatrix4x4 n = Numbered<HMatrix4x4>(0.0f);
    EXPECT_EQ(((0.0f + 11.0f) + 22.0f) + 33.0f, n.Trace());
    n.Diagonal(HVector4(-1.0f));
    EXPECT_EQ(HVector4(-1.0f), n.Diagonal());
    // Element names count from 1 and the indexer from 0: M43 is element (3, 2), numbered 30 + 2 =
    // 32, and is stored as the Z of Row3.
    EXPECT_EQ(32.0f, n.M43());
    EXPECT_EQ(HVector4(3.0f, 13.0f, 23.0f, -1.0f), n.Column3());
    n.M43(-5.0f);
    EXPECT_EQ(-5.0f, n.Row3.Z);

    const HMatrix2x3 wide(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(HVector2(3.0f, 6.0f), wide.Column2());
    EXPECT_EQ(1.0f + 5.0f, wide.Trace());
    const HMatrix4x3 tall = Numbered<HMatrix4x3>(1.0f);
    EXPECT_EQ(HVector3(1.0f, 12.0f, 23.0f), tall.Diagonal());
}

TEST(HMatrixAccess, IndexerChecksRowThenColumn) {
    struct Bad {
        const char* name;
        // The access is kept as a callable so that it runs inside the try block below and not
        // while the table is built.
        std::function<void()> access;
        std::string message;
    };
    HMatrix2 m2 = Numbered<HMatrix2>(1.0f);
    HMatrix3 m3 = Numbered<HMatrix3>(1.0f);
    HMatrix4x4 m4 = Numbered<HMatrix4x4>(1.0f);
    const HMatrix2 before2 = m2;
    const HMatrix3 before3 = m3;
    const HMatrix4x4 before4 = m4;
    // The const indexer reports a read. The non-const one yields a proxy, so whether it reads or
    // writes is known only on conversion or assignment, and the message follows that. The row is
    // checked first, so (4, 9) is reported as a matrix position; a bad column alone is reported
    // for the vector, with just its index.
    const Bad cases[] = {
        {"read row", [&] { static_cast<void>(std::as_const(m2)(2, 0)); }, "You tried to access this matrix at: (2, 0)"},
        {"read column", [&] { static_cast<void>(std::as_const(m2)(1, 2)); }, "You tried to access this vector at index: 2"},
        {"write column", [&] { m3(0, 5) = 1.0f; }, "You tried to set this vector at index: 5"},
        {"write row", [&] { m4(-1, 0) = 1.0f; }, "You tried to set this matrix at: (-1, 0)"},
        {"row before column", [&] { m4(4, 9) = 1.0f; }, "You tried to set this matrix at: (4, 9)"},
        {"read through proxy", [&] { static_cast<void>(static_cast<float>(m4(0, 4))); },
         "You tried to access this vector at index: 4"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.access();
            ADD_FAILURE() << "no error";
        } catch (const base::IndexOutOfRangeException& e) {
            EXPECT_EQ(c.message, e.what());
        }
    }
    // A rejected write must leave the matrices as they were.
    EXPECT_EQ(before2, m2);
    EXPECT_EQ(before3, m3);
    EXPECT_EQ(before4, m4);

    m3(2, 1) = 42.0f;
    EXPECT_EQ(42.0f, m3.M32());
    EXPECT_EQ(42.0f, std::as_const(m3)(2, 1));
}

TEST(HMatrixValue, EqualityHashAndText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const HMatrix3x2 withNaN(1.0f, 2.0f, nan, 4.0f, 5.0f, 6.0f);
    // Equality compares elements as floats: NaN makes a matrix unequal to itself, and 0 equals -0.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_TRUE(HMatrix2(0.0f, 1.0f, 2.0f, 3.0f) == HMatrix2(-0.0f, 1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(HMatrix2(0.0f, 1.0f, 2.0f, 3.0f).Equals(HMatrix2(0.0f, 1.0f, 2.0f, 3.5f)));

    const HMatrix2 m(1e30f, -7.0f, 3.0f, 1e-20f);
    // The first row's hash is multiplied by 397 and xored with the second's. Unsigned arithmetic
    // is needed because it wraps on overflow, while signed overflow is undefined.
    const uint32_t expected = static_cast<uint32_t>(m.Row0.GetHashCode()) * 397u ^ static_cast<uint32_t>(m.Row1.GetHashCode());
    EXPECT_EQ(static_cast<int32_t>(expected), m.GetHashCode());
    const HMatrix4x4 n = Numbered<HMatrix4x4>(1.0f);
    int32_t hash = n.Row0.GetHashCode();
    // With more than two rows the hashes are folded in order from Row0, so the order of
    // combination is part of the expected value.
    for (const HVector4& row : {n.Row1, n.Row2, n.Row3}) hash = HMathfInternal::HashCombine(hash, row.GetHashCode());
    EXPECT_EQ(hash, n.GetHashCode());

    const HMatrix4x3 tall(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f);
    EXPECT_EQ("(1, 2, 3)\n(4, 5, 6)\n(7, 8, 9)\n(10, 11, 12)", tall.ToString());
    EXPECT_EQ("(1, 0)\n(0, 1)", HMatrix2::Identity.ToString());
}

TEST(HMatrixTranspose, SwapsRowsAndColumns) {
    const HMatrix2x3 wide(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(HMatrix3x2(1.0f, 4.0f, 2.0f, 5.0f, 3.0f, 6.0f), HMatrix2x3::Transpose(wide));
    EXPECT_EQ(wide, HMatrix3x2::Transpose(HMatrix2x3::Transpose(wide)));
    EXPECT_EQ(Numbered<HMatrix4x2>(1.0f), HMatrix2x4::Transpose(HMatrix4x2::Transpose(Numbered<HMatrix4x2>(1.0f))));
    EXPECT_EQ(Numbered<HMatrix3x4>(1.0f), HMatrix4x3::Transpose(HMatrix3x4::Transpose(Numbered<HMatrix3x4>(1.0f))));

    HMatrix4x4 square = Numbered<HMatrix4x4>(0.0f);
    square.Transpose();
    EXPECT_EQ(HVector4(0.0f, 10.0f, 20.0f, 30.0f), square.Row0);
    HMatrix3 three = Numbered<HMatrix3>(0.0f);
    // Written element by element in place, (0, 1) would be overwritten before (1, 0) is filled
    // from it, so the old values have to be saved first. Row2 must end up as the old third column:
    // 2, 12, 22.
    HMatrix3::Transpose(three, three);  // result aliases the input
    EXPECT_EQ(HVector3(2.0f, 12.0f, 22.0f), three.Row2);
    HMatrix2 two(1.0f, 2.0f, 3.0f, 4.0f);
    two.Transpose();
    EXPECT_EQ(HMatrix2(1.0f, 3.0f, 2.0f, 4.0f), two);
}

TEST(HMatrixConstruction, StaticValuesAndConversions) {
    EXPECT_EQ(HMatrix4x4(HVector4::UnitX, HVector4::UnitY, HVector4::UnitZ, HVector4::UnitW), HMatrix4x4::identity);
    // Default construction gives zeros, not the identity.
    EXPECT_EQ(HMatrix4x4(), HMatrix4x4::zero);
    EXPECT_EQ(HMatrix3x4(), HMatrix3x4::Zero);
    EXPECT_EQ(HMatrix2(1.0f, 0.0f, 0.0f, 1.0f), HMatrix2::Identity);

    const HMatrix4x4 big = Numbered<HMatrix4x4>(1.0f);
    EXPECT_EQ(HMatrix3(1.0f, 2.0f, 3.0f, 11.0f, 12.0f, 13.0f, 21.0f, 22.0f, 23.0f), HMatrix3(big));
    // The braces are needed: with parentheses this line would declare a function named widened
    // that takes an HMatrix3 called big.
    const HMatrix4x4 widened{HMatrix3(big)};
    // Narrowing dropped the fourth row and column, and widening does not bring them back: it fills
    // in those of the identity.
    EXPECT_EQ(HMatrix4x4(1.0f, 2.0f, 3.0f, 0.0f, 11.0f, 12.0f, 13.0f, 0.0f, 21.0f, 22.0f, 23.0f, 0.0f, 0.0f, 0.0f,
                         0.0f, 1.0f),
              widened);
}

// The planar constructors of the two-column and two-row types.
template <class Matrix>
class HMatrixPlanar : public ::testing::Test {};
using PlanarTypes = ::testing::Types<HMatrix2, HMatrix2x3, HMatrix2x4, HMatrix3x2, HMatrix4x2>;
TYPED_TEST_SUITE(HMatrixPlanar, PlanarTypes);

TYPED_TEST(HMatrixPlanar, RotationAndScaleFillOnlyTheTopLeftBlock) {
    using M = TypeParam;
    const float angle = 0.75f;
    // The expected cosine and sine are computed in double and then narrowed; using the float
    // functions instead could miss the exact equality below by one bit.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // The numbers are the top-left block as m11, m12, m21, m22. A rotation has rows (c, s) and
    // (-s, c), so the row vector (1, 0) turns to (c, s) for a positive angle.
    const std::tuple<const char*, M, float, float, float, float> cases[] = {
        {"rotation", M::CreateRotation(angle), c, s, -s, c},
        {"uniform scale", M::CreateScale(3.0f), 3.0f, 0.0f, 0.0f, 3.0f},
        {"vector scale", M::CreateScale(HVector2(2.0f, -5.0f)), 2.0f, 0.0f, 0.0f, -5.0f},
        {"two scales", M::CreateScale(2.0f, -5.0f), 2.0f, 0.0f, 0.0f, -5.0f},
    };
    for (const auto& [name, m, m11, m12, m21, m22] : cases) {
        SCOPED_TRACE(name);
        for (int i = 0; i < kRows<M>; ++i) {
            for (int j = 0; j < kColumns<M>; ++j) {
                // Elements outside the 2x2 block must be zero, so the extra rows or columns of the
                // larger types receive nothing from a rotation or a scale.
                float expected = 0.0f;
                if (i == 0 && j == 0) expected = m11;
                if (i == 0 && j == 1) expected = m12;
                if (i == 1 && j == 0) expected = m21;
                if (i == 1 && j == 1) expected = m22;
                EXPECT_EQ(expected, m(i, j)) << "[" << i << ", " << j << "]";
            }
        }
    }
    M out;
    M::CreateRotation(angle, out);
    EXPECT_EQ(M::CreateRotation(angle), out);
    M::CreateScale(HVector2(2.0f, -5.0f), out);
    EXPECT_EQ(M::CreateScale(2.0f, -5.0f), out);
}

}  // namespace
}  // namespace KilnEngineNetStandard
