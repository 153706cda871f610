/*
 * Pins down HVector4 by comparing computed vectors with values worked out by hand. Exact equality
 * is used where the inputs give reproducible floats, while Near and EXPECT_NEAR cover the fast
 * length forms and the quarter-turn rotations. Vector comparisons go through HVector4's own
 * operator==, so a zero of the wrong sign passes and a NaN result has to be tested component by
 * component. Where an operation exists as operator, static method or member, the forms are checked
 * against each other. Each test builds its own vectors, so none depends on another having run.
 */
#include "base/Exceptions.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"
#include "sim/math/tests/ApproxHelpers.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace KilnEngineNetStandard {
namespace {

using mathtest::Bits;
using mathtest::Near;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(HVector4Construction, FromOtherVectorsAndConstants) {
    EXPECT_EQ(HVector4(1.0f, 2.0f, 0.0f, 0.0f), HVector4(HVector2(1.0f, 2.0f)));
    EXPECT_EQ(HVector4(1.0f, 2.0f, 3.0f, 0.0f), HVector4(HVector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(HVector4(1.0f, 2.0f, 3.0f, 4.0f), HVector4(HVector3(1.0f, 2.0f, 3.0f), 4.0f));
    EXPECT_EQ(HVector4(7.0f, 7.0f, 7.0f, 7.0f), HVector4(7.0f));
    EXPECT_EQ(HVector4::One, HVector4::UnitX + HVector4::UnitY + HVector4::UnitZ + HVector4::UnitW);
    EXPECT_EQ(HVector4(), HVector4::Zero);
    EXPECT_EQ(16, HVector4::SizeInBytes);
}

TEST(HVector4Arithmetic, ComponentWiseOperations) {
    const HVector4 a(1.0f, -2.0f, 3.0f, 8.0f);
    const HVector4 b(0.5f, 4.0f, -1.0f, 2.0f);
    EXPECT_EQ(HVector4(1.5f, 2.0f, 2.0f, 10.0f), a + b);
    EXPECT_EQ(HVector4(0.5f, -6.0f, 4.0f, 6.0f), a - b);
    EXPECT_EQ(HVector4(-1.0f, 2.0f, -3.0f, -8.0f), -a);
    EXPECT_EQ(HVector4(2.0f, -4.0f, 6.0f, 16.0f), a * 2.0f);
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    EXPECT_EQ(HVector4(0.5f, -8.0f, -3.0f, 16.0f), a * b);
    EXPECT_EQ(HVector4(0.25f, -0.5f, 0.75f, 2.0f), a / 4.0f);
    EXPECT_EQ(HVector4(2.0f, -0.5f, -3.0f, 4.0f), HVector4::Divide(a, b));
    EXPECT_EQ(HVector4(0.5f, -8.0f, -3.0f, 16.0f), HVector4::Multiply(a, b));
    // Division is a true division: 1 / 3 is not 1 * (1 / 3) in float.
    EXPECT_EQ(1.0f / 3.0f, HVector4::Divide(HVector4(1.0f), 3.0f).X);

    HVector4 out = a;
    HVector4::Add(out, b, out);  // result aliases an operand
    EXPECT_EQ(a + b, out);
}

TEST(HVector4Arithmetic, SumsRunInComponentOrder) {
    // 1e8 + 1 rounds back to 1e8, so only the written order ((X + Y) + Z) + W gives 1.
    const HVector4 v(1e8f, 1.0f, -1e8f, 1.0f);
    // Floats near 1e8 are 8 apart, so the first 1 is lost, -1e8 brings the sum to 0 and the last 1
    // survives. Summing as (X + Y) + (Z + W) would lose both ones and give 0.
    EXPECT_EQ(1.0f, HVector4::Dot(v, HVector4::One));
    const HVector4 squares(1e4f, 1.0f, 0.0f, 0.0f);
    // 1e4 squared is 1e8, which absorbs the 1 from Y.
    EXPECT_EQ(1e8f, squares.LengthSquared());
    // 1 + 4 + 4 + 16 = 25, whose root is exact.
    EXPECT_EQ(5.0f, HVector4(1.0f, 2.0f, 2.0f, 4.0f).Length());
}

TEST(HVector4Arithmetic, MinMaxClampLerp) {
    EXPECT_EQ(HVector4(1.0f, 3.0f, 0.0f, 0.0f), HVector4::Min(HVector4(1.0f, 5.0f, 0.0f, 0.0f), HVector4(2.0f, 3.0f, 0.0f, 0.0f)));
    EXPECT_EQ(HVector4(2.0f, 5.0f, 0.0f, 0.0f), HVector4::Max(HVector4(1.0f, 5.0f, 0.0f, 0.0f), HVector4(2.0f, 3.0f, 0.0f, 0.0f)));
    EXPECT_EQ(HVector4::Min(HVector4(1.0f, 5.0f, -1.0f, 9.0f), HVector4(2.0f, 3.0f, -2.0f, 9.0f)),
              HVector4::ComponentMin(HVector4(1.0f, 5.0f, -1.0f, 9.0f), HVector4(2.0f, 3.0f, -2.0f, 9.0f)));

    // Equal squared lengths: MagnitudeMin gives right, MagnitudeMax gives left.
    const HVector4 left(1.0f, 0.0f, 0.0f, 0.0f), right(0.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(right, HVector4::MagnitudeMin(left, right));
    EXPECT_EQ(left, HVector4::MagnitudeMax(left, right));
    // The squared lengths are 1 and 16, so these two cases are decided without the tie rule.
    EXPECT_EQ(left, HVector4::MagnitudeMin(left, HVector4(2.0f)));
    EXPECT_EQ(HVector4(2.0f), HVector4::MagnitudeMax(left, HVector4(2.0f)));

    // X is raised from -1 to the lower bound 0, Y is lowered from 2 to its upper bound 1, and Z
    // and W already lie within their bounds.
    EXPECT_EQ(HVector4(0.0f, 1.0f, 0.5f, 3.0f),
              HVector4::Clamp(HVector4(-1.0f, 2.0f, 0.5f, 3.0f), HVector4(0.0f), HVector4(1.0f, 1.0f, 1.0f, 5.0f)));
    // The factor is not limited to 0..1: at 2 the result runs past the second vector, as in X = 0
    // + 2 * (10 - 0) = 20 and Z = 2 + 2 * (3 - 2) = 4.
    EXPECT_EQ(HVector4(20.0f, -20.0f, 4.0f, 2.0f),
              HVector4::Lerp(HVector4(0.0f, 0.0f, 2.0f, 2.0f), HVector4(10.0f, -10.0f, 3.0f, 2.0f), 2.0f));
    // The weights apply to the differences from the first vector: X = 1 + 0.5 * (2 - 1) + 0.25 *
    // (1 - 1) = 1.5. The third vector equals the first, so its weight adds nothing here.
    EXPECT_EQ(HVector4(1.5f, 2.0f, 0.0f, 1.0f),
              HVector4::BaryCentric(HVector4(1.0f, 0.0f, 0.0f, 1.0f), HVector4(2.0f, 4.0f, 0.0f, 1.0f),
                                    HVector4(1.0f, 0.0f, 0.0f, 1.0f), 0.5f, 0.25f));
}

TEST(HVector4Normalize, ExactFormsAndFastForms) {
    const HVector4 v(1.0f, 2.0f, 2.0f, 4.0f);
    // The length is 5 and the components are powers of two, so scaling by k rounds no further and
    // exact comparison holds.
    const float k = 1.0f / 5.0f;
    EXPECT_EQ(HVector4(1.0f * k, 2.0f * k, 2.0f * k, 4.0f * k), v.Normalized());
    EXPECT_EQ(v.Normalized(), HVector4::Normalize(v));
    HVector4 inPlace = v;
    inPlace.Normalize();
    EXPECT_EQ(v.Normalized(), inPlace);

    // A zero vector gets no special case: its length of 0 turns every component into NaN, so
    // callers that may hold one must test for it first.
    const HVector4 zero = HVector4::Zero.Normalized();
    EXPECT_TRUE(std::isnan(zero.X) && std::isnan(zero.Y) && std::isnan(zero.Z) && std::isnan(zero.W));

    EXPECT_NEAR(5.0f, v.LengthFast(), 5.0f * 0.002f);
    EXPECT_TRUE(Near(v.Normalized(), HVector4::NormalizeFast(v), 0.002f));
    HVector4 fast = v;
    fast.NormalizeFast();
    // The fast result is approximate, yet the member and static forms must agree exactly.
    EXPECT_EQ(HVector4::NormalizeFast(v), fast);
}

TEST(HVector4Transform, ByMatricesInBothOrders) {
    const HVector4 v(1.0f, 2.0f, 3.0f, 1.0f);
    EXPECT_EQ(v, HVector4::Transform(v, HMatrix4x4::identity));
    EXPECT_EQ(v, HVector4::Transform(HMatrix4x4::identity, v));

    // The offsets sit in the fourth row, so operand order matters: v * translation gives X = 1 + 1
    // * 5 = 6, while translation * v leaves X, Y and Z alone and collects 5 + 12 + 21 + 1 = 39 in
    // W.
    const HMatrix4x4 translation = HMatrix4x4::CreateTranslation(5.0f, 6.0f, 7.0f);
    // Row vector: the translation row is added, scaled by W.
    EXPECT_EQ(HVector4(6.0f, 8.0f, 10.0f, 1.0f), v * translation);
    // Column vector: each row dotted with the vector.
    EXPECT_EQ(HVector4(1.0f, 2.0f, 3.0f, ((5.0f + 12.0f) + 21.0f) + 1.0f), translation * v);

    // Sixteen different elements make a transposed or swapped index visible: X is 51 with the
    // vector on the left and 18 with it on the right.
    const HMatrix4x4 general(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f,
                             15.0f, 16.0f);
    EXPECT_EQ(HVector4(1.0f + 10.0f + 27.0f + 13.0f, 2.0f + 12.0f + 30.0f + 14.0f, 3.0f + 14.0f + 33.0f + 15.0f,
                       4.0f + 16.0f + 36.0f + 16.0f),
              HVector4::Transform(v, general));
    EXPECT_EQ(HVector4(1.0f + 4.0f + 9.0f + 4.0f, 5.0f + 12.0f + 21.0f + 8.0f, 9.0f + 20.0f + 33.0f + 12.0f,
                       13.0f + 28.0f + 45.0f + 16.0f),
              HVector4::Transform(general, v));

    // All four inputs must be read before the first result is stored. If X were overwritten with
    // 51 early, Y would come out as 51 * 2 + 12 + 30 + 14 = 158 instead of 58.
    HVector4 out = v;
    HVector4::Transform(out, general, out);
    EXPECT_EQ(HVector4::Transform(v, general), out);
}

TEST(HVector4Transform, ByQuaternionKeepsTheScalarPart) {
    EXPECT_EQ(HVector4(1.0f, 0.0f, 0.0f, 0.0f), HVector4::Transform(HVector4(1.0f, 0.0f, 0.0f, 0.0f), HQuaternion::Identity));
    const HQuaternion quarterY = HQuaternion::FromAxisAngle(HVector3::UnitY, 1.57079637f);
    // The quarter turn about Y takes +X to -Z, and the W of 2 passes through unchanged.
    EXPECT_TRUE(Near(HVector4(0.0f, 0.0f, -1.0f, 2.0f), quarterY * HVector4(1.0f, 0.0f, 0.0f, 2.0f)));
    // A quaternion that is not of unit length still rotates: the sandwich uses the true inverse.
    EXPECT_TRUE(Near(HVector4(0.0f, 0.0f, -1.0f, 0.0f), HVector4::Transform(HVector4::UnitX, quarterY * 3.0f), 2e-6f));
}

TEST(HVector4Indexer, ReadsWritesAndRejectsOtherIndices) {
    HVector4 v(1.0f, 2.0f, 3.0f, 4.0f);
    // The const reference selects the reading form of the indexer; indexing v itself selects the
    // other one, which reports a different message.
    const HVector4& view = v;
    EXPECT_EQ(3.0f, view[2]);
    v[3] = 9.0f;
    EXPECT_EQ(HVector4(1.0f, 2.0f, 3.0f, 9.0f), v);

    struct Bad {
        int32_t index;
        bool write;
        std::string message;
    };
    // 4 and -1 are the nearest indices outside the valid range 0 to 3.
    const Bad cases[] = {{4, false, "You tried to access this vector at index: 4"},
                         {-1, false, "You tried to access this vector at index: -1"},
                         {4, true, "You tried to set this vector at index: 4"},
                         {-7, true, "You tried to set this vector at index: -7"}};
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            if (c.write) {
                v[c.index] = 0.0f;
            } else {
                static_cast<void>(view[c.index]);
            }
            ADD_FAILURE() << "no error";
        } catch (const base::IndexOutOfRangeException& e) {
            // The expected message is a std::string, so this compares text and not pointers.
            EXPECT_EQ(c.message, e.what());
        }
        // A rejected index must leave the vector as it was.
        EXPECT_EQ(HVector4(1.0f, 2.0f, 3.0f, 9.0f), v);
    }
}

TEST(HVector4Swizzle, ReadsAndWritesNamedComponents) {
    const HVector4 v(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(HVector2(4.0f, 2.0f), v.Wy());
    EXPECT_EQ(HVector3(3.0f, 4.0f, 1.0f), v.Zwx());
    EXPECT_EQ(HVector4(4.0f, 3.0f, 2.0f, 1.0f), v.Wzyx());
    // Reading follows the letters even when one repeats: Z, W, Z, Y gives 3, 4, 3, 2.
    EXPECT_EQ(HVector4(3.0f, 4.0f, 3.0f, 2.0f), v.Zwzy());

    struct Write {
        const char* name;
        std::function<void(HVector4&)> write;
        HVector4 expected;
    };
    // Expected values are listed as X, Y, Z, W. For Zx, 7 goes to Z and 8 to X, while Y and W keep
    // 2 and 4. A repeated-letter write need not read back unchanged: after Zwzy stores (5, 8, 7,
    // 6), reading Zwzy gives (7, 6, 7, 8).
    const Write writes[] = {
        {"Zx", [](HVector4& t) { t.Zx(HVector2(7.0f, 8.0f)); }, {8.0f, 2.0f, 7.0f, 4.0f}},
        {"Xyz", [](HVector4& t) { t.Xyz(HVector3(7.0f, 8.0f, 9.0f)); }, {7.0f, 8.0f, 9.0f, 4.0f}},
        {"Wyx", [](HVector4& t) { t.Wyx(HVector3(7.0f, 8.0f, 9.0f)); }, {9.0f, 8.0f, 3.0f, 7.0f}},
        {"Wzyx", [](HVector4& t) { t.Wzyx(HVector4(10.0f, 20.0f, 30.0f, 40.0f)); }, {40.0f, 30.0f, 20.0f, 10.0f}},
        // The names with a repeated letter store all four components in fixed orders.
        {"Yyzw", [](HVector4& t) { t.Yyzw(HVector4(5.0f, 6.0f, 7.0f, 8.0f)); }, {5.0f, 6.0f, 7.0f, 8.0f}},
        {"Yywz", [](HVector4& t) { t.Yywz(HVector4(5.0f, 6.0f, 7.0f, 8.0f)); }, {5.0f, 6.0f, 8.0f, 7.0f}},
        {"Zwzy", [](HVector4& t) { t.Zwzy(HVector4(5.0f, 6.0f, 7.0f, 8.0f)); }, {5.0f, 8.0f, 7.0f, 6.0f}},
        {"Wzyw", [](HVector4& t) { t.Wzyw(HVector4(5.0f, 6.0f, 7.0f, 8.0f)); }, {5.0f, 7.0f, 6.0f, 8.0f}},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // A fresh copy for each case keeps one write from showing up in the next.
        HVector4 target = v;
        w.write(target);
        EXPECT_EQ(w.expected, target);
    }
}

TEST(HVector4Value, EqualityHashAndText) {
    EXPECT_TRUE(HVector4(0.0f, 1.0f, 2.0f, 3.0f) == HVector4(-0.0f, 1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(HVector4(0.0f, 1.0f, 2.0f, 3.0f) != HVector4(0.0f, 1.0f, 2.0f, 3.5f));
    // The NaN sits in the last component, so the three before it match and W alone decides the
    // result.
    const HVector4 withNaN(0.0f, 0.0f, 0.0f, kNaN);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);

    // (((h(X) * 397 ^ h(Y)) * 397 ^ h(Z)) * 397) ^ h(W), wrapping in 32 bits.
    const HVector4 v(1e30f, -2.5f, 3.0f, 1e-30f);
    // Raw bits serve as the component hash here because v holds no zero. Unsigned arithmetic makes
    // the wrap-around well defined; the sum is cast to signed only for the comparison.
    uint32_t hash = Bits(v.X);
    for (float next : {v.Y, v.Z, v.W}) hash = (hash * 397u) ^ Bits(next);
    EXPECT_EQ(static_cast<int32_t>(hash), v.GetHashCode());
    // The two zeros differ in their sign bit but compare equal, so they must hash alike for equal
    // vectors to share a hash code.
    EXPECT_EQ(HVector4(0.0f, 1.0f, 2.0f, 3.0f).GetHashCode(), HVector4(-0.0f, 1.0f, 2.0f, 3.0f).GetHashCode());

    EXPECT_EQ("(1, 2, 3, 4)", HVector4(1.0f, 2.0f, 3.0f, 4.0f).ToString());
    // Whole numbers print without a decimal point, and large ones switch to an exponent with a
    // capital E and a sign.
    EXPECT_EQ("(-0.5, 0, 1E+30, 0.25)", HVector4(-0.5f, 0.0f, 1e30f, 0.25f).ToString());
}

}  // namespace
}  // namespace KilnEngineNetStandard
