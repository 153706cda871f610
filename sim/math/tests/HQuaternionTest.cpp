/*
 * Fixes the numeric behaviour of HQuaternion, from its conversions and products to equality,
 * hashing and text. Most checks either walk a table of case structs, with SCOPED_TRACE naming the
 * failing row, or compare two routes to the same result, such as an operator and its out-parameter
 * form. ExpectSame holds components to SameFloat, while Near allows rounding error. Where an order
 * of rotation matters, Rotate turns a unit vector so that the expectation rests on geometry too.
 * The tests share only constants and helpers, so they may run in any order.
 */
#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"
#include "sim/math/tests/ApproxHelpers.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KilnEngineNetStandard {
namespace {

using mathtest::Near;
using mathtest::Rotate;
using mathtest::SameFloat;

// Sine and cosine of 45 degrees. A quaternion stores half the turn angle, so a quarter turn has
// this value in w and along its axis.
constexpr float kRoot2Over2 = 0.70710677f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// FromAxisAngle works in radians, so the degrees are scaled here: 90 becomes about 1.5708.
HQuaternion AboutAxis(HVector3 axis, float degrees) { return HQuaternion::FromAxisAngle(axis, degrees * HMathf::Deg2Rad); }

// Compares component by component with non-fatal checks, so one run reports each component that
// differs. It is stricter than operator==, which treats 0 and -0 as equal; expected values passed
// here must carry the right zero signs.
void ExpectSame(HQuaternion expected, HQuaternion actual) {
    EXPECT_TRUE(SameFloat(expected.Xyz.x, actual.Xyz.x)) << "x";
    EXPECT_TRUE(SameFloat(expected.Xyz.y, actual.Xyz.y)) << "y";
    EXPECT_TRUE(SameFloat(expected.Xyz.z, actual.Xyz.z)) << "z";
    EXPECT_TRUE(SameFloat(expected.w, actual.w)) << "w";
}

// One rotation in four forms. For 270 about y the half angle is 135 degrees, giving y = 0.7071 and
// w = -0.7071; reading it back gives -90, and wrapping gives 270.
struct EulerCase {
    HVector3 degrees;
    HQuaternion quaternion;   // Euler(degrees)
    HVector3 eulerAngles;     // read back, not wrapped
    HVector3 wrapped;         // ToEulerAngles
};

TEST(HQuaternionEuler, BuildsAndReadsBackDegrees) {
    // The 180 degree row depends on float rounding: the cosine of the half angle comes out as
    // -4.37e-08 instead of 0, and the angle is read back as -180, which wraps to 180.
    const EulerCase cases[] = {
        {{0.0f, 90.0f, 0.0f}, {0.0f, kRoot2Over2, 0.0f, kRoot2Over2}, {0.0f, 90.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
        // Pitch 90 is the singular branch: roll is read as 0.
        {{90.0f, 0.0f, 0.0f}, {kRoot2Over2, 0.0f, 0.0f, kRoot2Over2}, {90.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}},
        {{0.0f, 270.0f, 0.0f}, {0.0f, kRoot2Over2, -0.0f, -kRoot2Over2}, {0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{0.0f, 180.0f, 0.0f}, {0.0f, 1.0f, -0.0f, -4.37113883e-08f}, {0.0f, -180.0f, 0.0f}, {0.0f, 180.0f, 0.0f}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(c.degrees.ToString());
        const HQuaternion q = HQuaternion::Euler(c.degrees);
        // The build step is held to exact components, including the -0 in z for 270 and 180
        // degrees; the read-back steps below get a tolerance.
        ExpectSame(c.quaternion, q);
        EXPECT_TRUE(Near(c.eulerAngles, q.eulerAngles(), 1e-4f));
        EXPECT_TRUE(Near(c.wrapped, HQuaternion::ToEulerAngles(q), 1e-4f));
        // ToEulerRad is not wrapped either, so it is compared with the eulerAngles column: the 270
        // row expects about -1.5708, not 4.7124.
        EXPECT_TRUE(Near(c.eulerAngles * HMathf::Deg2Rad, HQuaternion::ToEulerRad(q), 1e-6f));
    }
}

TEST(HQuaternionEuler, GeneralAnglesRoundTripAndWrap) {
    // Each x lies strictly between -90 and 90, and y and z between -180 and 180. Outside those
    // ranges another triple describes the same rotation, and the input would not come back
    // unchanged.
    const HVector3 angles[] = {{30.0f, 45.0f, 60.0f}, {-30.0f, -45.0f, -60.0f}, {10.0f, -170.0f, 120.0f}};
    for (const HVector3& a : angles) {
        SCOPED_TRACE(a.ToString());
        const HQuaternion q = HQuaternion::Euler(a);
        EXPECT_TRUE(Near(a, q.eulerAngles(), 1e-4f));
        const HVector3 wrapped = HQuaternion::ToEulerAngles(q);
        // Wrapping adds one full turn to negative angles only: -30 becomes 330 and -170 becomes
        // 190, while 120 stays.
        const HVector3 expected(a.x < 0.0f ? a.x + 360.0f : a.x, a.y < 0.0f ? a.y + 360.0f : a.y,
                                a.z < 0.0f ? a.z + 360.0f : a.z);
        EXPECT_TRUE(Near(expected, wrapped, 1e-3f));
    }
}

// Euler takes degrees and the three-float constructor takes radians, and they also multiply the
// axes in different orders. Converting the units is therefore not enough to replace one with the
// other.
TEST(HQuaternionEuler, ConventionsComposeInTheirOrders) {
    const HVector3 x = HVector3::UnitX, y = HVector3::UnitY, z = HVector3::UnitZ;
    // Degrees: qY * qX * qZ, so a vector turns about Z first, then X, then Y.
    EXPECT_TRUE(Near(AboutAxis(y, 45.0f) * AboutAxis(x, 30.0f) * AboutAxis(z, 60.0f),
                     HQuaternion::Euler(HVector3(30.0f, 45.0f, 60.0f))));
    // Radians: qX * qY * qZ, from the constructor and FromEulerAngles alike.
    const HQuaternion radians(0.5f, -1.0f, 2.0f);
    EXPECT_TRUE(Near(HQuaternion::FromAxisAngle(x, 0.5f) * HQuaternion::FromAxisAngle(y, -1.0f) *
                         HQuaternion::FromAxisAngle(z, 2.0f),
                     radians));
    // The vector constructor and both FromEulerAngles forms must agree with the three-float
    // constructor to the exact component, not just within a tolerance.
    ExpectSame(radians, HQuaternion(HVector3(0.5f, -1.0f, 2.0f)));
    ExpectSame(radians, HQuaternion::FromEulerAngles(0.5f, -1.0f, 2.0f));
    HQuaternion out;
    HQuaternion::FromEulerAngles(HVector3(0.5f, -1.0f, 2.0f), out);
    ExpectSame(radians, out);
}

// The two directions given to LookRotation and the quaternion they should produce. Neither has to
// be of unit length; one row uses a forward of length 5.
struct LookCase {
    HVector3 forward;
    HVector3 upwards;
    HQuaternion expected;
};

TEST(HQuaternionLookRotation, PointsForwardAlongTheDirection) {
    // With forward (1, 0, 0) and y up, the answer is the quarter turn about y that carries +Z to
    // +X. With forward (0, 0, -5) and up (0, -1, 0), both z and y flip, which is a half turn about
    // x.
    const LookCase cases[] = {
        {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, kRoot2Over2, 0.0f, kRoot2Over2}},
        {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {kRoot2Over2, 0.0f, 0.0f, kRoot2Over2}},
        // Negative trace, one case for each largest diagonal element.
        {{0.0f, 0.0f, -5.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},              // right
        {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},               // up
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, kRoot2Over2, kRoot2Over2, 0.0f}},  // forward
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.forward.ToString() + " up " + c.upwards.ToString());
        const HQuaternion q = HQuaternion::LookRotation(c.forward, c.upwards);
        EXPECT_TRUE(Near(c.expected, q));
        // A check that does not use the expected column: the rotation must carry +Z onto the
        // normalised forward.
        EXPECT_TRUE(Near(HVector3::Normalize(c.forward), Rotate(q, HVector3::UnitZ)));
    }
    // Looking along +Z with +Y up must give Identity exactly, zero signs included.
    ExpectSame(HQuaternion::Identity, HQuaternion::LookRotation(HVector3::UnitZ, HVector3::UnitY));
}

// Here upwards is not perpendicular to forward (their dot product is 0.2 + 2 - 0.3 = 1.9), so the
// resulting up axis has to be a corrected version of it.
TEST(HQuaternionLookRotation, KeepsUpInThePlaneOfUpwards) {
    const HVector3 forward(1.0f, 2.0f, -3.0f);
    const HVector3 upwards(0.2f, 1.0f, 0.1f);
    const HQuaternion q = HQuaternion::LookRotation(forward, upwards);
    const HVector3 f = Rotate(q, HVector3::UnitZ);
    const HVector3 up = Rotate(q, HVector3::UnitY);
    EXPECT_TRUE(Near(HVector3::Normalize(forward), f));
    EXPECT_NEAR(0.0f, HVector3::Dot(f, up), 1e-6f);
    // Cross(forward, upwards) is the normal of the plane the two span, so a zero dot product with
    // it puts the up axis in that plane. The normal is about 3.3 long, which scales the rounding
    // error as well.
    EXPECT_NEAR(0.0f, HVector3::Dot(HVector3::Cross(forward, upwards), up), 1e-5f);
    // Being in the plane and perpendicular to forward still leaves two opposite directions; the
    // positive sign picks the one on the side of upwards.
    EXPECT_GT(HVector3::Dot(up, upwards), 0.0f);
}

// Parallel directions leave no sideways axis to build a frame from. The result is NaN in all four
// components, with no fallback to Identity, so callers have to rule this input out beforehand.
TEST(HQuaternionLookRotation, ParallelUpwardsGivesNaN) {
    const HQuaternion q = HQuaternion::LookRotation(HVector3::UnitY, HVector3::UnitY);
    EXPECT_TRUE(std::isnan(q.Xyz.x) && std::isnan(q.Xyz.y) && std::isnan(q.Xyz.z) && std::isnan(q.w));
}

TEST(HQuaternionProduct, AppliesRightFirstAndDoesNotCommute) {
    const HQuaternion quarterY = HQuaternion::Euler(HVector3(0.0f, 90.0f, 0.0f));
    // Two quarter turns make a half turn, whose half angle is 90 degrees: y = 1 and w = 0.
    EXPECT_TRUE(Near(HQuaternion(0.0f, 1.0f, 0.0f, 0.0f), quarterY * quarterY));

    const HQuaternion quarterX = AboutAxis(HVector3::UnitX, 90.0f);
    // The products are (0.5, 0.5, 0.5, 0.5) and (0.5, 0.5, -0.5, 0.5). They differ by the sign of
    // the cross product, far beyond the 1e-3 tolerance.
    EXPECT_FALSE(Near(quarterX * quarterY, quarterY * quarterX, 1e-3f));
    // Z turned about X goes to -Y; -Y turned about Y stays -Y. Turning about Y first sends Z to X,
    // which X leaves in place.
    EXPECT_TRUE(Near(HVector3(0.0f, -1.0f, 0.0f), Rotate(quarterY * quarterX, HVector3::UnitZ)));
    EXPECT_TRUE(Near(HVector3(1.0f, 0.0f, 0.0f), Rotate(quarterX * quarterY, HVector3::UnitZ)));

    HQuaternion product = quarterX;
    // Multiply has to finish reading both operands before it stores anything; a component written
    // early would be read again as input to the next one.
    HQuaternion::Multiply(product, quarterY, product);  // result aliases an operand
    ExpectSame(quarterX * quarterY, product);
}

TEST(HQuaternionProduct, ComponentWiseOperations) {
    // Small values with short binary fractions keep each sum and product exact, so EXPECT_EQ is
    // usable. The full product a * b works out as (6, -10.5, -3, -16.5).
    const HQuaternion a(1.0f, 2.0f, 3.0f, 4.0f);
    const HQuaternion b(0.5f, -1.0f, 2.0f, -3.0f);
    EXPECT_EQ(HQuaternion(1.5f, 1.0f, 5.0f, 1.0f), a + b);
    EXPECT_EQ(HQuaternion(0.5f, 3.0f, 1.0f, 7.0f), a - b);
    EXPECT_EQ(HQuaternion(2.0f, 4.0f, 6.0f, 8.0f), a * 2.0f);
    EXPECT_EQ(a * 2.0f, 2.0f * a);
    // (1, 2, 3) x (0.5, -1, 2) = (7, -0.5, -2); w = 4 * -3 - (0.5 - 2 + 6).
    EXPECT_EQ(HQuaternion((1.0f * -3.0f + 0.5f * 4.0f) + 7.0f, (2.0f * -3.0f + -1.0f * 4.0f) - 0.5f,
                          (3.0f * -3.0f + 2.0f * 4.0f) - 2.0f, -12.0f - 4.5f),
              a * b);
}

// The instance forms only flip the sign of w, while the static Invert divides the conjugate by the
// squared length. For a unit quaternion the two results are negatives of each other and so
// describe the same rotation; for other lengths only the static form gives q * inverse = Identity.
TEST(HQuaternionInverse, InstanceAndStaticFormsDiffer) {
    HQuaternion q(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(HQuaternion(1.0f, 2.0f, 3.0f, -4.0f), q.Inverted());
    // The squared length is 1 + 4 + 9 + 16 = 30. The next check repeats the multiplications by
    // this reciprocal, since dividing each component by 30 could round differently.
    const float k = 1.0f / 30.0f;
    EXPECT_EQ(HQuaternion(1.0f * -k, 2.0f * -k, 3.0f * -k, k * 4.0f), HQuaternion::Invert(q));
    EXPECT_TRUE(Near(HQuaternion(-1.0f / 30.0f, -2.0f / 30.0f, -3.0f / 30.0f, 4.0f / 30.0f), HQuaternion::Invert(q)));
    EXPECT_TRUE(Near(HQuaternion::Identity, q * HQuaternion::Invert(q)));
    EXPECT_EQ(HQuaternion(-1.0f, -2.0f, -3.0f, 4.0f), HQuaternion::Conjugate(q));

    // From here q itself changes, and the steps build on each other: Invert turns w into -4, then
    // Conjugate negates the vector part and leaves w at -4.
    q.Invert();
    EXPECT_EQ(HQuaternion(1.0f, 2.0f, 3.0f, -4.0f), q);
    q.Conjugate();
    EXPECT_EQ(HQuaternion(-1.0f, -2.0f, -3.0f, -4.0f), q);

    // A zero quaternion is returned unchanged, never divided by zero.
    ExpectSame(HQuaternion(0.0f, -0.0f, 0.0f, 0.0f), HQuaternion::Invert(HQuaternion(0.0f, -0.0f, 0.0f, 0.0f)));
}

TEST(HQuaternionNormalize, ScalesToUnitLengthWithoutAZeroTest) {
    const HQuaternion q(0.0f, 3.0f, 0.0f, 4.0f);
    EXPECT_EQ(5.0f, q.Length());
    EXPECT_EQ(25.0f, q.LengthSquared());
    // Normalising multiplies by the rounded reciprocal of the length. Dividing by 5 directly could
    // differ in the last bit and fail the exact comparison.
    const float k = 1.0f / 5.0f;
    EXPECT_EQ(HQuaternion(0.0f, 3.0f * k, 0.0f, k * 4.0f), q.Normalized());
    EXPECT_EQ(q.Normalized(), HQuaternion::Normalize(q));
    // The reciprocal of a zero length is infinity, and 0 times infinity is NaN, so all four
    // components are lost. The static Invert, by contrast, hands a zero quaternion back.
    const HQuaternion zero = HQuaternion(0.0f, 0.0f, 0.0f, 0.0f).Normalized();
    EXPECT_TRUE(std::isnan(zero.Xyz.x) && std::isnan(zero.Xyz.y) && std::isnan(zero.Xyz.z) && std::isnan(zero.w));
}

// One interpolation: blend 0 should give q1, and blend 1 the rotation of q2. The name labels the
// row in a failure message.
struct SlerpCase {
    const char* name;
    HQuaternion q1;
    HQuaternion q2;
    float blend;
    HQuaternion expected;
};

TEST(HQuaternionSlerp, InterpolatesAlongTheShorterArc) {
    const HQuaternion quarterY(0.0f, kRoot2Over2, 0.0f, kRoot2Over2);
    // Both signs describe the same rotation, but this one has a negative dot product with
    // Identity. Unless q2 is negated first, the blend would take the long way round.
    const HQuaternion negatedQuarterY(0.0f, -kRoot2Over2, 0.0f, -kRoot2Over2);
    const HQuaternion zero(0.0f, 0.0f, 0.0f, 0.0f);
    // One degree apart, the dot product is cos(0.5 degrees), about 0.99996. The sine that the
    // spherical formula divides by is close to 0 there, so this pair exercises the linear blend.
    const HQuaternion nearlyIdentity = AboutAxis(HVector3::UnitZ, 1.0f);
    // Half way to a quarter turn is 45 degrees, hence sin and cos of 22.5. Blend 2 runs on to 180
    // degrees, giving (0, 1, 0, 0). A zero quaternion yields the other operand, and two of them
    // yield Identity.
    const SlerpCase cases[] = {
        {"half way", HQuaternion::Identity, quarterY, 0.5f, {0.0f, 0.38268343f, 0.0f, 0.92387953f}},
        {"q2 negated first", HQuaternion::Identity, negatedQuarterY, 0.5f, {0.0f, 0.38268343f, 0.0f, 0.92387953f}},
        {"blend 0", HQuaternion::Identity, quarterY, 0.0f, HQuaternion::Identity},
        {"blend 1", HQuaternion::Identity, quarterY, 1.0f, quarterY},
        {"blend not clamped", HQuaternion::Identity, quarterY, 2.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"q and -q", quarterY, negatedQuarterY, 0.5f, quarterY},
        {"near-parallel linear blend", HQuaternion::Identity, nearlyIdentity, 0.5f, AboutAxis(HVector3::UnitZ, 0.5f)},
        {"zero q1", zero, quarterY, 0.5f, quarterY},
        {"zero q2", quarterY, zero, 0.5f, quarterY},
        {"both zero", zero, zero, 0.5f, HQuaternion::Identity},
    };
    for (const SlerpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(c.expected, HQuaternion::Slerp(c.q1, c.q2, c.blend), 2e-6f));
    }
}

TEST(HQuaternionAxisAngle, RoundTripsAndHandlesDegenerateInput) {
    const HVector3 axis = HVector3::Normalize(HVector3(1.0f, -2.0f, 2.0f));
    // The axis passed in has length 9, yet the result must match the unit axis with half the
    // angle, 0.625. FromAxisAngle therefore normalises its axis.
    const HQuaternion q = HQuaternion::FromAxisAngle(HVector3(1.0f, -2.0f, 2.0f) * 3.0f, 1.25f);
    EXPECT_TRUE(Near(HQuaternion(axis * std::sin(0.625f), std::cos(0.625f)), q));

    const HVector4 axisAngle = q.ToAxisAngle();
    EXPECT_TRUE(Near(HVector4(axis, 1.25f), axisAngle, 2e-6f));
    HVector3 splitAxis;
    float splitAngle = 0.0f;
    q.ToAxisAngle(splitAxis, splitAngle);
    // The split form must return exactly what the packed form holds in its xyz and W.
    EXPECT_EQ(axisAngle.Xyz(), splitAxis);
    EXPECT_EQ(axisAngle.W, splitAngle);

    EXPECT_EQ(HVector4(1.0f, 0.0f, 0.0f, 0.0f), HQuaternion::Identity.ToAxisAngle());
    // A zero axis cannot be normalised; the answer is Identity whatever the angle, not NaN.
    ExpectSame(HQuaternion::Identity, HQuaternion::FromAxisAngle(HVector3::Zero, 1.0f));
    // A w beyond 1 is normalised before the arc cosine, so the angle stays a number.
    const HVector4 scaled = HQuaternion(0.0f, 0.0f, 2.0f * std::sin(0.5f), 2.0f * std::cos(0.5f)).ToAxisAngle();
    // The w passed in is 2 * cos(0.5), about 1.755, which lies outside the domain of the arc
    // cosine. After normalising, the half angle 0.5 is recovered and doubled to 1.
    EXPECT_TRUE(Near(HVector4(0.0f, 0.0f, 1.0f, 1.0f), scaled, 2e-6f));
}

// A rotation matrix, given row by row, and the quaternion it should convert to.
struct MatrixCase {
    const char* name;
    HMatrix3 matrix;
    HQuaternion expected;
};

TEST(HQuaternionFromMatrix, EachPivotBranch) {
    // The matrix holds the full angle 0.5, so the expected quaternion uses sin and cos of 0.25.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The three diagonal rows have a trace of -1 and w = 0, so w cannot serve as divisor; the
    // largest diagonal element selects the component to solve for first. The off-diagonal row has
    // m00 and m11 tied at 0, and y has to come from the off-diagonal 1s.
    const MatrixCase cases[] = {
        // Positive trace: a turn about z read in the column convention.
        {"trace", HMatrix3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f), {0.0f, 0.0f, -std::sin(0.25f), std::cos(0.25f)}},
        {"m00 largest", HMatrix3(1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f), {1.0f, 0.0f, 0.0f, 0.0f}},
        {"m11 largest", HMatrix3(-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f), {0.0f, 1.0f, 0.0f, 0.0f}},
        {"m22 largest", HMatrix3(-1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f), {0.0f, 0.0f, 1.0f, 0.0f}},
        // Half turn about (1, 1, 0) / sqrt 2: off-diagonal terms feed the other components.
        {"off-diagonal", HMatrix3(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f),
         {kRoot2Over2, kRoot2Over2, 0.0f, 0.0f}},
    };
    for (const MatrixCase& m : cases) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(Near(m.expected, HQuaternion::FromMatrix(m.matrix)));
        HQuaternion out;
        HQuaternion::FromMatrix(m.matrix, out);
        ExpectSame(HQuaternion::FromMatrix(m.matrix), out);
    }
}

TEST(HQuaternionValue, EqualityHashAndText) {
    // Equality compares numbers, not bits, so the sign of a zero does not matter.
    EXPECT_TRUE(HQuaternion(0.0f, 0.0f, 0.0f, 1.0f) == HQuaternion(-0.0f, 0.0f, -0.0f, 1.0f));
    EXPECT_TRUE(HQuaternion(1.0f, 2.0f, 3.0f, 4.0f) != HQuaternion(1.0f, 2.0f, 3.0f, 4.5f));
    const HQuaternion withNaN(0.0f, kNaN, 0.0f, 1.0f);
    // NaN differs from itself, so a quaternion holding one is unequal even to itself, and Equals
    // follows the same rule as operator==.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_FALSE(withNaN.Equals(withNaN));
    EXPECT_TRUE(HQuaternion::Identity.Equals(HQuaternion::identity()));

    const HQuaternion q(1.0f, -2.0f, 0.5f, 3.0f);
    // The order of the combination counts: the hash of the vector part goes first, then that of w.
    EXPECT_EQ(HMathfInternal::HashCombine(q.Xyz.GetHashCode(), HMathfInternal::FloatHash(3.0f)), q.GetHashCode());
    // Values that compare equal must hash alike, or lookups in a hash table would miss them. Since
    // -0 and 0 have different bits, the hash has to treat them as one.
    EXPECT_EQ(HQuaternion(0.0f, 0.0f, 0.0f, 1.0f).GetHashCode(), HQuaternion(-0.0f, 0.0f, -0.0f, 1.0f).GetHashCode());

    EXPECT_EQ("V: (0, 0, 0), W: 1", HQuaternion::Identity.ToString());
    EXPECT_EQ("V: (1, -2, 0.5), W: 3", q.ToString());

    HQuaternion components;
    // x, y and z are set through methods, as they are stored in Xyz, while w is a plain field.
    components.x(1.0f);
    components.y(2.0f);
    components.z(3.0f);
    components.w = 4.0f;
    EXPECT_EQ(HQuaternion(HVector3(1.0f, 2.0f, 3.0f), 4.0f), components);
    EXPECT_EQ(2.0f, components.y());
}

}  // namespace
}  // namespace KilnEngineNetStandard
