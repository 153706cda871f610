/*
 * Checks determinants, inverses, rotations, decomposition, projections and view matrices for the
 * 2x2, 3x3, 3x4, 4x3 and 4x4 matrix types. The tests share no changing state and can run in any
 * order; small helpers supply sine and cosine, multiply a row vector by a 3x3 block and cut that
 * block out of the affine forms. Expected values are worked out by hand or reached by a second
 * route, such as another overload, a product with the inverse or a quaternion. EXPECT_EQ is used
 * where results must match exactly, while Near and NearMatrix leave room for rounding. Failing
 * input is checked through the exception type, and in the table-driven tests through its message
 * too.
 */
#include "base/Exceptions.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"
#include "sim/math/tests/ApproxHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace KilnEngineNetStandard {
namespace {

using mathtest::Near;
using mathtest::NearMatrix;

// The singular cases compare this text in full, for the 2x2, 3x3 and 4x4 types alike, so rewording
// the exception message means changing it here as well.
const std::string kSingular = "Matrix is singular and cannot be inverted.";

// Sine and cosine are taken in double and then narrowed. The axis rotation test compares the
// results with EXPECT_EQ, so a single-precision call that differed in the last bit would fail it.
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

// The row vector v times the 3x3 block of m.
HVector3 TimesBlock(HVector3 v, const HMatrix3& m) {
    // Each result component is v dotted with one column of m, so for v = (1, 0, 0) the result is
    // the first row of m.
    return HVector3(v.x * m.M11() + v.y * m.M21() + v.z * m.M31(), v.x * m.M12() + v.y * m.M22() + v.z * m.M32(),
                    v.x * m.M13() + v.y * m.M23() + v.z * m.M33());
}

// Leaves out the translation, which the 4x3 form keeps in Row3.
HMatrix3 BlockOf(const HMatrix4x3& m) { return HMatrix3(m.Row0, m.Row1, m.Row2); }
// Here the translation sits in the W of each row, so taking Xyz drops it.
HMatrix3 BlockOf(const HMatrix3x4& m) { return HMatrix3(m.Row0.Xyz(), m.Row1.Xyz(), m.Row2.Xyz()); }

TEST(HMatrixDeterminant, KnownValues) {
    EXPECT_EQ(1.0f, HMatrix2::Identity.Determinant());
    EXPECT_EQ(1.0f, HMatrix3::Identity.Determinant());
    EXPECT_EQ(1.0f, HMatrix4x4::identity.Determinant());
    // 1 * 4 - 2 * 3 = -2. Small whole numbers keep the arithmetic exact, which is why equality is
    // used throughout this test.
    EXPECT_EQ(-2.0f, HMatrix2(1.0f, 2.0f, 3.0f, 4.0f).Determinant());
    // Along the first row: 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = -24 + 40 - 15 = 1.
    EXPECT_EQ(1.0f, HMatrix3(1.0f, 2.0f, 3.0f, 0.0f, 1.0f, 4.0f, 5.0f, 6.0f, 0.0f).Determinant());
    // The second column holds a single 1, in the third row, so its cofactor is the whole
    // determinant. The minor left over is -25 + 10 - 15 = -30, and the sign at that position is
    // negative, giving 30.
    EXPECT_EQ(30.0f, HMatrix4x4(1.0f, 0.0f, 2.0f, -1.0f, 3.0f, 0.0f, 0.0f, 5.0f, 2.0f, 1.0f, 4.0f, -3.0f, 1.0f, 0.0f,
                                5.0f, 0.0f)
                         .Determinant());
}

TEST(HMatrixInvert, UndoesTheMatrix) {
    EXPECT_EQ(HMatrix2::Identity, HMatrix2::Invert(HMatrix2::Identity));
    EXPECT_EQ(HMatrix3::Identity, HMatrix3::Invert(HMatrix3::Identity));
    EXPECT_EQ(HMatrix4x4::identity, HMatrix4x4::Invert(HMatrix4x4::identity));

    const HMatrix2 m2(1.0f, 2.0f, 3.0f, 4.0f);
    // The determinant is -2, so the inverse is (4, -2, -3, 1) divided by -2. These quotients are
    // exact in float, hence equality.
    EXPECT_EQ(HMatrix2(-2.0f, 1.0f, 1.5f, -0.5f), HMatrix2::Invert(m2));

    // Its inverse is whole: (-24, 18, 5), (20, -15, -4), (-5, 4, 1); the pivots leave the diagonal.
    const HMatrix3 m3(1.0f, 2.0f, 3.0f, 0.0f, 1.0f, 4.0f, 5.0f, 6.0f, 0.0f);
    // A hand check of the first element: row (-24, 18, 5) times column (1, 0, 5) is -24 + 0 + 25 =
    // 1. The tolerance is wider than for the products below because the entries here reach 24.
    EXPECT_TRUE(NearMatrix(HMatrix3(-24.0f, 18.0f, 5.0f, 20.0f, -15.0f, -4.0f, -5.0f, 4.0f, 1.0f), HMatrix3::Invert(m3),
                           1e-4f));
    // M11 and M33 are zero, so dividing by the diagonal as it stands would fail although the
    // matrix is invertible. The inverse holds the reciprocals 1/2, 1/4 and 1/0.5 in transposed
    // places, all exact powers of two.
    const HMatrix3 permuted(0.0f, 0.0f, 2.0f, 0.0f, 4.0f, 0.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(HMatrix3(0.0f, 0.0f, 2.0f, 0.0f, 0.25f, 0.0f, 0.5f, 0.0f, 0.0f), HMatrix3::Invert(permuted));

    const HMatrix4x4 m4(1.0f, 0.0f, 2.0f, -1.0f, 3.0f, 0.0f, 0.0f, 5.0f, 2.0f, 1.0f, 4.0f, -3.0f, 1.0f, 0.0f, 5.0f,
                        0.0f);
    // Both orders are multiplied out because rounding errors gather differently on the two sides,
    // and a result can be close on one side and worse on the other.
    EXPECT_TRUE(NearMatrix(HMatrix4x4::identity, m4 * HMatrix4x4::Invert(m4), 1e-5f));
    EXPECT_TRUE(NearMatrix(HMatrix4x4::identity, HMatrix4x4::Invert(m4) * m4, 1e-5f));

    // The in-place, static, result-parameter and copying forms must agree exactly, so a change to
    // one of them that alters even the rounding shows up here.
    HMatrix4x4 inPlace = m4;
    inPlace.Invert();
    EXPECT_EQ(HMatrix4x4::Invert(m4), inPlace);
    EXPECT_EQ(HMatrix4x4::Invert(m4), m4.Inverted());
    HMatrix3 out3;
    HMatrix3::Invert(m3, out3);
    EXPECT_EQ(HMatrix3::Invert(m3), out3);
    EXPECT_EQ(HMatrix3::Invert(m3), m3.Inverted());
}

TEST(HMatrixInvert, SingularMatricesFail) {
    struct Case {
        const char* name;
        std::function<void()> invert;
    };
    // The first two rows are equal, so the determinant is zero although no row or column is zero.
    // The table below captures this matrix by reference, so it has to be declared before the table
    // and outlive it.
    const HMatrix4x4 repeatedRows(1.0f, 2.0f, 3.0f, 4.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  1.0f, 0.0f);
    // Each call is wrapped in a lambda so that building the table throws nothing; the inversion
    // runs later, inside the try block.
    const Case cases[] = {
        {"HMatrix2 rows (1, 2), (2, 4)", [] { HMatrix2::Invert(HMatrix2(1.0f, 2.0f, 2.0f, 4.0f)); }},
        {"HMatrix2 zero", [] { HMatrix2::Invert(HMatrix2::Zero); }},
        {"HMatrix3 zero", [] { HMatrix3::Invert(HMatrix3::Zero); }},
        // Rank one and rank two: elimination runs out of pivots part way, which is reported
        // rather than answered with a matrix that is not an inverse.
        {"HMatrix3 rank one", [] { HMatrix3::Invert(HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)); }},
        {"HMatrix3 rank two", [] { HMatrix3::Invert(HMatrix3(1.0f, 2.0f, 0.0f, 2.0f, 4.0f, 0.0f, 0.0f, 0.0f, 1.0f)); }},
        {"HMatrix3 diagonal with a zero", [] { HMatrix3::Invert(HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f)); }},
        {"HMatrix4x4 zero", [] { HMatrix4x4::Invert(HMatrix4x4::zero); }},
        {"HMatrix4x4 repeated rows", [&] { HMatrix4x4::Invert(repeatedRows); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain try block is used instead of EXPECT_THROW because the message is checked too.
        // ADD_FAILURE records the failure and lets the loop go on to the remaining cases; an
        // exception of another type is not caught here and ends the test as a failure.
        try {
            c.invert();
            ADD_FAILURE() << "no error";
        } catch (const base::InvalidOperationException& e) {
            // kSingular is a std::string, so this compares characters and not pointers.
            EXPECT_EQ(kSingular, e.what());
        }
    }
}

TEST(HMatrixInvert, FailureLeavesTheMatrixAsItWas) {
    // The second row is twice the first: 1 * 4 - 2 * 2 = 0. Its entries are non-zero, so a
    // half-finished elimination left behind in m2 would be noticed.
    const HMatrix2 singular2(1.0f, 2.0f, 2.0f, 4.0f);
    HMatrix2 m2 = singular2;
    EXPECT_THROW(m2.Invert(), base::InvalidOperationException);
    EXPECT_EQ(singular2, m2);
    // The result starts as the identity, which differs from the input, so either a copied input or
    // a partial inverse written before the throw would be seen.
    HMatrix2 out2 = HMatrix2::Identity;
    EXPECT_THROW(HMatrix2::Invert(singular2, out2), base::InvalidOperationException);
    EXPECT_EQ(HMatrix2::Identity, out2);

    HMatrix3 m3 = HMatrix3::Zero;
    EXPECT_THROW(m3.Invert(), base::InvalidOperationException);
    EXPECT_EQ(HMatrix3::Zero, m3);
    HMatrix3 out3 = HMatrix3::Identity;
    EXPECT_THROW(HMatrix3::Invert(HMatrix3::Zero, out3), base::InvalidOperationException);
    EXPECT_EQ(HMatrix3::Identity, out3);

    // The 4x4 form with a result parameter has already copied its input there.
    HMatrix4x4 m4 = HMatrix4x4::zero;
    EXPECT_THROW(m4.Invert(), base::InvalidOperationException);
    EXPECT_EQ(HMatrix4x4::zero, m4);
    // Identity goes in and zero comes out, so a caller of this form cannot count on the old result
    // surviving a failure, as it does for 2x2 and 3x3.
    HMatrix4x4 out4 = HMatrix4x4::identity;
    EXPECT_THROW(HMatrix4x4::Invert(HMatrix4x4::zero, out4), base::InvalidOperationException);
    EXPECT_EQ(HMatrix4x4::zero, out4);

    // Inverted() returns an unchanged copy for a zero determinant instead of failing.
    EXPECT_EQ(HMatrix4x4::zero, HMatrix4x4::zero.Inverted());
    EXPECT_EQ(HMatrix3::Zero, HMatrix3::Zero.Inverted());
}

// An exception would fail this test, since nothing here catches one. isnan is needed because NaN
// is unequal even to itself, so EXPECT_EQ against a NaN matrix could not succeed.
TEST(HMatrixInvert, NaNPassesThroughWithoutAnError) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const HMatrix3 inverse = HMatrix3::Invert(HMatrix3(nan, nan, nan, nan, nan, nan, nan, nan, nan));
    EXPECT_TRUE(std::isnan(inverse.M11()) && std::isnan(inverse.M22()) && std::isnan(inverse.M33()));
    EXPECT_TRUE(std::isnan(HMatrix4x4::Invert(HMatrix4x4(HVector4(nan), HVector4(nan), HVector4(nan), HVector4(nan))).M11()));
}

TEST(HMatrixInvert, AffineFormsUndoRotationScaleAndTranslation) {
    // Pure translations invert to the opposite translation.
    EXPECT_EQ(HMatrix4x3::CreateTranslation(-1.0f, 2.0f, -3.0f), HMatrix4x3::Invert(HMatrix4x3::CreateTranslation(1.0f, -2.0f, 3.0f)));
    EXPECT_EQ(HMatrix3x4::CreateTranslation(-1.0f, 2.0f, -3.0f), HMatrix3x4::Invert(HMatrix3x4::CreateTranslation(1.0f, -2.0f, 3.0f)));

    // Row form: rotate, then scale, then translate; composing with the inverse gives the
    // identity block and no translation.
    HMatrix4x3 row = HMatrix4x3::CreateRotationZ(0.7f) * HMatrix4x3::CreateScale(2.0f, 3.0f, 4.0f);
    // The translation is set after the product, so it is neither rotated nor scaled and stays
    // exactly (1, -2, 5). Unequal scales are used because with one common scale a mix-up of the
    // axes could go unnoticed.
    row.Row3 = HVector3(1.0f, -2.0f, 5.0f);
    const HMatrix4x3 rowIdentity(HVector3::UnitX, HVector3::UnitY, HVector3::UnitZ, HVector3::Zero);
    EXPECT_TRUE(NearMatrix(rowIdentity, row * HMatrix4x3::Invert(row), 1e-5f));
    EXPECT_TRUE(NearMatrix(rowIdentity, HMatrix4x3::Invert(row) * row, 1e-5f));

    // In the column form the right-hand factor applies first, so this scales and then rotates. The
    // translation goes into the W components afterwards, again untouched by the product.
    HMatrix3x4 column = HMatrix3x4::CreateFromAxisAngle(HVector3(1.0f, 1.0f, 0.0f), 0.4f) * HMatrix3x4::CreateScale(0.5f, 2.0f, 3.0f);
    column.Row0.W = 4.0f;
    column.Row1.W = -1.0f;
    column.Row2.W = 2.0f;
    const HMatrix3x4 columnIdentity(HVector4::UnitX, HVector4::UnitY, HVector4::UnitZ);
    EXPECT_TRUE(NearMatrix(columnIdentity, column * HMatrix3x4::Invert(column), 1e-5f));

    // As with the square matrices, the in-place and result-parameter forms have to equal the
    // static one exactly.
    HMatrix4x3 inPlace = row;
    inPlace.Invert();
    EXPECT_EQ(HMatrix4x3::Invert(row), inPlace);
    HMatrix3x4 out;
    HMatrix3x4::Invert(column, out);
    EXPECT_EQ(HMatrix3x4::Invert(column), out);
}

TEST(HMatrixNormalize, DividesByTheDeterminant) {
    // The determinant of a uniform 3x3 scale by 2 is 8, so each diagonal element becomes 2 / 8 =
    // 0.25. This is not a scaling to unit length.
    const HMatrix3 doubled = HMatrix3::CreateScale(2.0f);
    EXPECT_EQ(HMatrix3::CreateScale(0.25f), doubled.Normalized());
    // Normalized works on a copy, so the source keeps its 2s.
    EXPECT_EQ(HMatrix3::CreateScale(2.0f), doubled);
    // Here the factor also reaches M44, so the determinant is 2 to the fourth power, 16, and the
    // diagonal ends at 2 / 16 = 0.125.
    HMatrix4x4 m = HMatrix4x4::identity * 2.0f;
    m.Normalize();
    EXPECT_EQ(HMatrix4x4::identity * 0.125f, m);
    // A true division: 1 / 3 per element, not 1 * (1 / 3).
    const HMatrix3 thirds = HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f).Normalized();
    EXPECT_EQ(1.0f / 3.0f, thirds.M11());
}

TEST(HMatrixRotation, AxisRotationsFollowTheRowVectorConvention) {
    // The same rounded c and s go into all expected matrices below, which is what makes exact
    // comparison possible.
    const float a = 0.6f, c = Cos(a), s = Sin(a);
    // With row vectors the image of the y axis is row 2, (0, c, s), so a positive angle turns y
    // towards z. The sign of s here fixes the direction of rotation for callers.
    EXPECT_EQ(HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c), HMatrix3::CreateRotationX(a));
    EXPECT_EQ(HMatrix3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c), HMatrix3::CreateRotationY(a));
    EXPECT_EQ(HMatrix3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f), HMatrix3::CreateRotationZ(a));
    // Building a 4x4 from a 3x3 block fills the rest as in the identity, so the two sides match in
    // the fourth row and column as well.
    EXPECT_EQ(HMatrix4x4(HMatrix3::CreateRotationY(a)), HMatrix4x4::CreateRotationY(a));
    EXPECT_EQ(HMatrix4x3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f), HMatrix4x3::CreateRotationZ(a));
    EXPECT_EQ(HMatrix3x4(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, 0.0f, -s, c, 0.0f), HMatrix3x4::CreateRotationX(a));
    // The result parameter has to be written in full, including the M44 that a 3x3 rotation says
    // nothing about.
    HMatrix4x4 out;
    HMatrix4x4::CreateRotationZ(a, out);
    EXPECT_EQ(HMatrix4x4::CreateRotationZ(a), out);
    EXPECT_EQ(1.0f, out.M44());
}

TEST(HMatrixRotation, AxisAngleAgreesWithTheAxisRotations) {
    const float a = 0.6f;
    // M33 is (1 - c) + c there, hence closeness rather than equality.
    EXPECT_TRUE(NearMatrix(HMatrix4x4::CreateRotationZ(a), HMatrix4x4::CreateFromAxisAngle(HVector3::UnitZ, a)));
    // The axis has length 5, so agreement with CreateRotationX depends on the axis being
    // normalized before use.
    EXPECT_TRUE(NearMatrix(HMatrix3::CreateRotationX(a), HMatrix3::CreateFromAxisAngle(HVector3(5.0f, 0.0f, 0.0f), a)));
    EXPECT_TRUE(NearMatrix(HMatrix4x3::CreateRotationY(a), HMatrix4x3::CreateFromAxisAngle(HVector3::UnitY, a)));
    // The column form gives the transpose.
    const HMatrix3x4 column = HMatrix3x4::CreateFromAxisAngle(HVector3::UnitZ, a);
    // The column form has -sin at M12 and +sin at M21, where CreateRotationZ of the row forms has
    // them the other way round.
    EXPECT_NEAR(-Sin(a), column.M12(), 1e-7f);
    EXPECT_NEAR(Sin(a), column.M21(), 1e-7f);
    EXPECT_EQ(0.0f, column.M14());

    // Any axis stays where it is and the block stays orthonormal.
    const HVector3 axis = HVector3::Normalize(HVector3(1.0f, -2.0f, 0.5f));
    // A rotation with all three axis components non-zero exercises the cross terms, which vanish
    // when turning about a coordinate axis.
    const HMatrix3 r = HMatrix3::CreateFromAxisAngle(axis, 1.1f);
    EXPECT_TRUE(Near(axis, TimesBlock(axis, r)));
    EXPECT_TRUE(NearMatrix(HMatrix3::Identity, r * HMatrix3::Transpose(r)));
    // Orthonormal rows alone would also allow a reflection, whose determinant is -1; this rules it
    // out.
    EXPECT_NEAR(1.0f, r.Determinant(), 1e-6f);
}

TEST(HMatrixRotation, FromQuaternionInEachForm) {
    const float a = 0.8f;
    const HQuaternion aboutZ = HQuaternion::FromAxisAngle(HVector3::UnitZ, a);
    // The two affine forms place the sine with opposite signs, 4x3 with -sin and 3x4 with +sin at
    // M12, so their blocks are transposes of each other. These signs are the reverse of what
    // CreateFromAxisAngle gives for the same type, so expected values cannot be carried over from
    // one factory to the other.
    EXPECT_NEAR(-Sin(a), HMatrix4x3::CreateFromQuaternion(aboutZ).M12(), 1e-6f);
    EXPECT_NEAR(Sin(a), HMatrix3x4::CreateFromQuaternion(aboutZ).M12(), 1e-6f);
    EXPECT_TRUE(NearMatrix(HMatrix3::Transpose(BlockOf(HMatrix3x4::CreateFromQuaternion(aboutZ))),
                           BlockOf(HMatrix4x3::CreateFromQuaternion(aboutZ))));
    EXPECT_EQ(HVector3::Zero, HMatrix4x3::CreateFromQuaternion(aboutZ).Row3);

    const HVector3 axis = HVector3::Normalize(HVector3(0.3f, 1.0f, -0.2f));
    const HQuaternion q = HQuaternion::FromAxisAngle(axis, 1.3f);
    // The quaternion route goes through half angles and products, so its rounding differs from the
    // direct one and the tolerance is set a little wider.
    EXPECT_TRUE(NearMatrix(HMatrix4x4::CreateFromAxisAngle(axis, 1.3f), HMatrix4x4::CreateFromQuaternion(q), 2e-6f));
    EXPECT_TRUE(NearMatrix(HMatrix3::CreateFromAxisAngle(axis, 1.3f), HMatrix3::CreateFromQuaternion(q), 2e-6f));
    // The row form built from q rotates a row vector as q does.
    const HVector3 v(1.0f, 2.0f, 3.0f);
    // Comparing against Rotate ties the matrix to the quaternion's direction of turn; a transposed
    // block would rotate v the opposite way.
    EXPECT_TRUE(Near(mathtest::Rotate(q, v), TimesBlock(v, HMatrix3::CreateFromQuaternion(q)), 1e-5f));
}

// One row of the table: a 3x3 block and the quaternion expected from it, with components in the
// order x, y, z, w.
struct ExtractCase {
    const char* name;
    HMatrix3 block;
    HQuaternion expected;
};

// The cases are picked by the trace. The identity (3) and the turn about z (about 1.72) have a
// positive trace, so w can be found first. The half turns have a trace of -1, which makes w zero
// and leaves nothing to divide by, so x, y or z has to be found first instead.
TEST(HMatrixDecompose, ExtractRotationEachBranch) {
    const float a = 1.2f;
    const ExtractCase cases[] = {
        {"identity", HMatrix3::Identity, HQuaternion::Identity},
        {"about z", HMatrix3::CreateRotationZ(a), {0.0f, 0.0f, Sin(a * 0.5f), Cos(a * 0.5f)}},
        {"half turn about x", HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f), {1.0f, 0.0f, 0.0f, 0.0f}},
        {"half turn about y", HMatrix3(-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f), {0.0f, 1.0f, 0.0f, 0.0f}},
        {"half turn about z", HMatrix3(-1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f), {0.0f, 0.0f, 1.0f, 0.0f}},
        {"half turn about x + y", HMatrix3(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f),
         {0.70710677f, 0.70710677f, 0.0f, 0.0f}},
    };
    // For the half turn about x + y, M11 and M22 tie at 0. There x is sqrt(2) / 2, and y follows
    // from the off-diagonal sum, M12 + M21 = 2 = 4xy, giving the same 0.7071.
    for (const ExtractCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(c.expected, c.block.ExtractRotation()));
        EXPECT_TRUE(Near(c.expected, HMatrix4x4(c.block).ExtractRotation()));
    }
    EXPECT_EQ(HQuaternion::Identity, HMatrix4x4::identity.ExtractRotation());
}

TEST(HMatrixDecompose, ScaleAndRotationSeparate) {
    const HMatrix3 rotation = HMatrix3::CreateFromAxisAngle(HVector3(1.0f, 2.0f, 3.0f), 0.9f);
    const HMatrix3 scaled = HMatrix3::CreateScale(2.0f, 3.0f, 4.0f) * rotation;  // rows scaled
    // Rows of a rotation have length 1, so after scaling the row lengths are the scale factors
    // themselves. With the factors multiplied in the other order the columns would be scaled, and
    // the row lengths would no longer be 2, 3 and 4.
    EXPECT_TRUE(Near(HVector3(2.0f, 3.0f, 4.0f), scaled.ExtractScale(), 1e-6f));
    EXPECT_TRUE(NearMatrix(rotation, scaled.ClearScale()));
    // What remains is the diagonal of row lengths, so ClearRotation keeps the scale and discards
    // the directions.
    EXPECT_TRUE(NearMatrix(HMatrix3::CreateScale(2.0f, 3.0f, 4.0f), scaled.ClearRotation(), 1e-6f));
    // The argument decides whether the rows are brought to unit length first. With false, the
    // lengths 2, 3 and 4 leak into the quaternion, and the next line requires a visible
    // difference.
    EXPECT_TRUE(Near(rotation.ExtractRotation(), scaled.ExtractRotation(true)));
    EXPECT_FALSE(Near(rotation.ExtractRotation(), scaled.ExtractRotation(false), 1e-3f));

    // The 4x4 forms touch only the 3x3 block; translation and projection column stay.
    HMatrix4x4 m(scaled);
    // The 2 and the 0.5 in the W column are values that an identity-filled result would not
    // contain, so any overwriting of that column is noticed.
    m.Row3 = HVector4(7.0f, 8.0f, 9.0f, 2.0f);
    m.Row0.W = 0.5f;
    EXPECT_TRUE(Near(HVector3(2.0f, 3.0f, 4.0f), m.ExtractScale(), 1e-6f));
    const HMatrix4x4 cleared = m.ClearScale();
    EXPECT_TRUE(NearMatrix(rotation, HMatrix3(cleared)));
    EXPECT_EQ(m.Row3, cleared.Row3);
    EXPECT_EQ(m.Column3(), cleared.Column3());
    const HMatrix4x4 unrotated = m.ClearRotation();
    EXPECT_TRUE(NearMatrix(HMatrix3::CreateScale(2.0f, 3.0f, 4.0f), HMatrix3(unrotated), 1e-6f));
    EXPECT_EQ(m.Row3, unrotated.Row3);
    // Called without an argument, ExtractRotation has to give the same result as the normalizing
    // form, since m still carries the scale.
    EXPECT_TRUE(Near(rotation.ExtractRotation(), m.ExtractRotation()));

    EXPECT_EQ(HVector3(7.0f, 8.0f, 9.0f), m.ExtractTranslation());
    // The projection is the W of each row read downwards: 0.5 from Row0, zeros from the middle
    // rows and 2 from Row3.
    EXPECT_EQ(HVector4(0.5f, 0.0f, 0.0f, 2.0f), m.ExtractProjection());
    const HMatrix4x4 noTranslation = m.ClearTranslation();
    // The W of Row3 belongs to the projection column, so clearing the translation keeps the 2.
    EXPECT_EQ(HVector4(0.0f, 0.0f, 0.0f, 2.0f), noTranslation.Row3);
    EXPECT_EQ(HMatrix4x4::identity, HMatrix4x4::CreateTranslation(1.0f, 2.0f, 3.0f).ClearTranslation());
    const HMatrix4x4 noProjection = HMatrix4x4::identity.ClearProjection();
    // The whole column is zeroed, M44 included, so clearing the projection of the identity does
    // not give the identity back.
    EXPECT_EQ(HVector4::Zero, noProjection.Column3());
    EXPECT_EQ(HVector3(1.0f, 0.0f, 0.0f), noProjection.Row0.Xyz());
}

TEST(HMatrixConstructors, TranslationAndScaleInEachForm) {
    // Translation goes into the last row in the 4x4 and 4x3 forms and into the last column in the
    // 3x4 form, so the same three numbers sit at different places in the argument lists below.
    EXPECT_EQ(HMatrix4x4(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 1.0f),
              HMatrix4x4::CreateTranslation(HVector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(HMatrix4x3(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f),
              HMatrix4x3::CreateTranslation(HVector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(HMatrix3x4(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, 3.0f),
              HMatrix3x4::CreateTranslation(1.0f, 2.0f, 3.0f));

    EXPECT_EQ(HMatrix4x4(HMatrix3(2.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 4.0f)),
              HMatrix4x4::CreateScale(HVector3(2.0f, 3.0f, 4.0f)));
    // A uniform scale covers x, y and z and leaves M44 at 1; scaling it too would cancel the
    // effect after division by w.
    EXPECT_EQ(1.0f, HMatrix4x4::CreateScale(2.0f).M44());
    EXPECT_EQ(HMatrix3x4(2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f), HMatrix3x4::CreateScale(2.0f));
    EXPECT_EQ(HMatrix4x3(2.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f),
              HMatrix4x3::CreateScale(2.0f, 3.0f, 4.0f));
    HMatrix3 out;
    HMatrix3::CreateScale(2.0f, 3.0f, 4.0f, out);
    EXPECT_EQ(HMatrix3::CreateScale(HVector3(2.0f, 3.0f, 4.0f)), out);
}

TEST(HMatrixProjection, OrthographicAndPerspectiveElements) {
    // a = 1 / 4, b = 1 / 2, e = 1 / 9.
    const HMatrix4x4 ortho = HMatrix4x4::CreateOrthographicOffCenter(-1.0f, 3.0f, 0.0f, 2.0f, 1.0f, 10.0f);
    // The depth and offset terms are written as reciprocal times factor, not as one quotient,
    // because the comparison is exact and the rounding has to match. The offsets use the sums of
    // opposite bounds: -1 + 3 = 2, 0 + 2 = 2 and 1 + 10 = 11.
    EXPECT_EQ(HMatrix4x4(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, (1.0f / 9.0f) * -2.0f, 0.0f,
                         0.25f * -2.0f, 0.5f * -2.0f, (1.0f / 9.0f) * -11.0f, 1.0f),
              ortho);
    // A width of 4 and a height of 3 mean bounds of -2 to 2 and -1.5 to 1.5 around the centre.
    EXPECT_EQ(HMatrix4x4::CreateOrthographicOffCenter(-2.0f, 2.0f, -1.5f, 1.5f, 0.5f, 4.0f),
              HMatrix4x4::CreateOrthographic(4.0f, 3.0f, 0.5f, 4.0f));

    const HMatrix4x4 frustum = HMatrix4x4::CreatePerspectiveOffCenter(-1.0f, 3.0f, -2.0f, 2.0f, 1.0f, 3.0f);
    // With a width and height of 4 and a near plane of 1, the scales are 2 * 1 / 4 = 0.5. The
    // off-centre x term is (3 - 1) / 4 = 0.5, depth gives -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 /
    // (3 - 1) = -3. The -1 at M34 makes the resulting w equal to -z.
    EXPECT_EQ(HMatrix4x4(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, -2.0f, -1.0f, 0.0f, 0.0f, -3.0f, 0.0f),
              frustum);

    // Half of the field of view of 1 is 0.5, and times the near distance of 2 this gives the top
    // edge, about 1.09. The tangent is narrowed to float before the multiplication so that the
    // exact comparison holds.
    const float yMax = static_cast<float>(std::tan(0.5)) * 2.0f;
    EXPECT_EQ(HMatrix4x4::CreatePerspectiveOffCenter(-yMax * 1.5f, yMax * 1.5f, -yMax, yMax, 2.0f, 8.0f),
              HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 1.5f, 2.0f, 8.0f));
    HMatrix4x4 out;
    HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 1.5f, 2.0f, 8.0f, out);
    EXPECT_EQ(HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 1.5f, 2.0f, 8.0f), out);
}

TEST(HMatrixProjection, RejectedArgumentsNameTheParameter) {
    struct Case {
        const char* name;
        std::function<void()> create;
        std::string parameter;
    };
    // As a float this is slightly larger than the true value of pi, so it falls outside the open
    // range for the angle. The value 3.1415925f used at the end is the next float below it.
    const float pi = 3.14159274f;
    // Where two arguments are bad at once, the expected name fixes the order of the checks: fovy
    // is reported before aspect. With both planes at 2 each is positive, so the error comes from
    // near not lying before far, and it names zNear.
    const Case cases[] = {
        {"fovy zero", [] { HMatrix4x4::CreatePerspectiveFieldOfView(0.0f, 1.0f, 1.0f, 2.0f); }, "fovy"},
        {"fovy float pi", [&] { HMatrix4x4::CreatePerspectiveFieldOfView(pi, 1.0f, 1.0f, 2.0f); }, "fovy"},
        {"fovy before aspect", [] { HMatrix4x4::CreatePerspectiveFieldOfView(-1.0f, -1.0f, 1.0f, 2.0f); }, "fovy"},
        {"aspect", [] { HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 0.0f, 1.0f, 2.0f); }, "aspect"},
        {"zNear", [] { HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 1.0f, 0.0f, 2.0f); }, "zNear"},
        {"zFar", [] { HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 1.0f, 1.0f, -2.0f); }, "zFar"},
        {"equal planes reach the off-centre check", [] { HMatrix4x4::CreatePerspectiveFieldOfView(1.0f, 1.0f, 2.0f, 2.0f); },
         "zNear"},
        {"off-centre zNear", [] { HMatrix4x4::CreatePerspectiveOffCenter(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 2.0f); }, "zNear"},
        {"off-centre zFar", [] { HMatrix4x4::CreatePerspectiveOffCenter(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 0.0f); }, "zFar"},
        {"off-centre near beyond far", [] { HMatrix4x4::CreatePerspectiveOffCenter(-1.0f, 1.0f, -1.0f, 1.0f, 3.0f, 2.0f); },
         "zNear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.create();
            ADD_FAILURE() << "no error";
        } catch (const base::ArgumentOutOfRangeException& e) {
            // The name is checked on its own and again inside the message, so neither can drift
            // away from the other.
            EXPECT_EQ(c.parameter, e.ParamName());
            EXPECT_EQ("Specified argument was out of the range of valid values. (Parameter '" + c.parameter + "')",
                      e.what());
        }
    }
    // Just below pi passes, and NaN passes every test.
    EXPECT_NO_THROW(HMatrix4x4::CreatePerspectiveFieldOfView(3.1415925f, 1.0f, 1.0f, 2.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NO_THROW(HMatrix4x4::CreatePerspectiveFieldOfView(nan, nan, nan, nan));
}

TEST(HMatrixView, LookAtMovesTheEyeToTheOrigin) {
    // The eye already looks down negative z with y up, so no rotation is needed and the view is
    // just a shift by -5 along z.
    EXPECT_EQ(HMatrix4x4::CreateTranslation(0.0f, 0.0f, -5.0f),
              HMatrix4x4::LookAt(HVector3(0.0f, 0.0f, 5.0f), HVector3::Zero, HVector3::UnitY));

    // The eye and target differ by (3, 4, 0), which has length 5, so the expected view depth is a
    // whole number while the direction is not along an axis.
    const HVector3 eye(1.0f, 2.0f, 3.0f), target(4.0f, 6.0f, 3.0f), up(0.0f, 0.0f, 1.0f);
    const HMatrix4x4 view = HMatrix4x4::LookAt(eye, target, up);
    EXPECT_EQ(view, HMatrix4x4::LookAt(1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 3.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Near(HVector4(0.0f, 0.0f, 0.0f, 1.0f), HVector4(eye, 1.0f) * view, 1e-6f));
    // The target lies straight ahead, down the negative z axis, at its distance of 5.
    EXPECT_TRUE(Near(HVector4(0.0f, 0.0f, -5.0f, 1.0f), HVector4(target, 1.0f) * view, 1e-5f));
    // The upper block has to be a pure rotation without scale; otherwise distances in view space
    // would be wrong.
    EXPECT_TRUE(NearMatrix(HMatrix3::Identity, HMatrix3(view) * HMatrix3::Transpose(HMatrix3(view))));

    // Looking along y with y as the up vector makes their cross product zero, and normalizing it
    // divides 0 by 0. The x and y axes of the view, in columns 1 and 2, become NaN, while the z
    // axis in column 3 comes from eye minus target alone and stays a number. No exception is
    // raised, so callers have to avoid a parallel up vector themselves.
    const HMatrix4x4 parallel = HMatrix4x4::LookAt(HVector3(0.0f, 5.0f, 0.0f), HVector3::Zero, HVector3::UnitY);
    EXPECT_TRUE(std::isnan(parallel.M11()) && std::isnan(parallel.M12()));
    EXPECT_FALSE(std::isnan(parallel.M13()));
}

}  // namespace
}  // namespace KilnEngineNetStandard
