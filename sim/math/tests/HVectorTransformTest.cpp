#include "base/Exceptions.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"
#include "sim/math/tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KilnEngineNetStandard {
namespace {

// Scale (2, 4, 0.5) then translate by (1, -2, 3), as a row-vector transform, and its inverse
// written out by hand (every element exact in float).
const HMatrix4x4 kAffine(2.0f, 0.0f, 0.0f, 0.0f,   //
                         0.0f, 4.0f, 0.0f, 0.0f,   //
                         0.0f, 0.0f, 0.5f, 0.0f,   //
                         1.0f, -2.0f, 3.0f, 1.0f);
const HMatrix4x4 kAffineInverse(0.5f, 0.0f, 0.0f, 0.0f,   //
                                0.0f, 0.25f, 0.0f, 0.0f,  //
                                0.0f, 0.0f, 2.0f, 0.0f,   //
                                -0.5f, 0.5f, -6.0f, 1.0f);
// A general matrix: every element distinct, so a swapped index shows.
const HMatrix4x4 kGeneral(1.0f, 2.0f, 3.0f, 0.5f,     //
                          -1.0f, 0.5f, 2.0f, 0.25f,   //
                          4.0f, -2.0f, 1.0f, 0.125f,  //
                          8.0f, 16.0f, -4.0f, 2.0f);

TEST(HVector3Transforms, ByFourByFourMatrices) {
    const HVector3 v(1.0f, 2.0f, 3.0f);
    // Row vector times the 3x3 block: column j is (x * M1j + y * M2j) + z * M3j.
    EXPECT_EQ(HVector3::TransformVector(v, kGeneral), HVector3((1.0f - 2.0f) + 12.0f, (2.0f + 1.0f) - 6.0f, (3.0f + 4.0f) + 3.0f));
    EXPECT_EQ(HVector3::TransformPosition(v, kGeneral), HVector3(19.0f, 13.0f, 6.0f));
    // Rows of the 3x3 block dotted with the vector.
    EXPECT_EQ(HVector3::TransformNormalInverse(v, kGeneral), HVector3((1.0f + 4.0f) + 9.0f, (-1.0f + 1.0f) + 6.0f, (4.0f - 4.0f) + 3.0f));
    EXPECT_EQ(HVector3::TransformVector(v, kAffine), HVector3(2.0f, 8.0f, 1.5f));
    EXPECT_EQ(HVector3::TransformPosition(v, kAffine), HVector3(3.0f, 6.0f, 4.5f));
    EXPECT_EQ(HVector3::TransformNormal(v, kAffine), HVector3::TransformNormalInverse(v, kAffineInverse));
    EXPECT_EQ(HVector3::TransformNormal(v, kAffine), HVector3(0.5f, 0.5f, 6.0f));

    // (x, y, z, 1) times the matrix, divided by W = 0.5 + 0.5 + 0.375 + 2.
    const float w = ((0.5f + 0.5f) + 0.375f) + 2.0f;
    EXPECT_EQ(HVector3::TransformPerspective(v, kGeneral), HVector3(19.0f / w, 13.0f / w, 6.0f / w));

    HVector3 out = v;
    HVector3::TransformPosition(out, kAffine, out);  // result aliases the input
    EXPECT_EQ(out, HVector3(3.0f, 6.0f, 4.5f));
}

TEST(HVector3Transforms, SingularMatrixFailsTheNormalTransform) {
    HVector3 result(7.0f, 7.0f, 7.0f);
    EXPECT_THROW(HVector3::TransformNormal(HVector3::UnitX, HMatrix4x4::zero, result), base::InvalidOperationException);
    EXPECT_EQ(result, HVector3(7.0f, 7.0f, 7.0f));
}

TEST(HVector3Transforms, ByThreeByThreeMatricesAndQuaternions) {
    const HMatrix3 m(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f);
    const HVector3 v(1.0f, 0.5f, -1.0f);
    EXPECT_EQ(v * m, HVector3((1.0f + 2.0f) - 7.0f, (2.0f + 2.5f) - 8.0f, (3.0f + 3.0f) - 9.0f));
    EXPECT_EQ(m * v, HVector3((1.0f + 1.0f) - 3.0f, (4.0f + 2.5f) - 6.0f, (7.0f + 4.0f) - 9.0f));
    EXPECT_EQ(HVector3::Transform(v, m), v * m);
    EXPECT_EQ(HVector3::Transform(m, v), m * v);

    EXPECT_EQ(HVector3::Transform(HVector3(1.0f, 0.0f, 0.0f), HQuaternion(0.0f, 0.0f, 0.0f, 1.0f)),
              HVector3(1.0f, 0.0f, 0.0f));
    // A quarter turn about Y takes +X to -Z.
    const float h = std::sqrt(0.5f);
    const HQuaternion quarterY(0.0f, h, 0.0f, h);
    const HVector3 turned = quarterY * HVector3::UnitX;
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
    // The steps in their order: t = cross(q, v) + v * w, then v + 2 * cross(q, t).
    const float tz = (0.0f * 0.0f - h * 1.0f) + 0.0f * h;
    const float ux = h * tz - 0.0f;
    EXPECT_EQ(turned.x, 1.0f + (ux + ux));

    EXPECT_EQ(HVector3(HVector4(1.0f, 2.0f, 3.0f, 4.0f)), HVector3(1.0f, 2.0f, 3.0f));
}

TEST(HVector3Transforms, ProjectAndUnprojectAreInverse) {
    struct Viewport { float x, y, width, height, minZ, maxZ; };
    const Viewport viewports[] = {{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f}, {10.0f, 20.0f, 300.0f, 200.0f, 0.25f, 1.0f}};
    const HVector3 points[] = {{0.0f, 0.0f, 0.0f}, {-0.25f, 0.5f, -4.0f}, {0.125f, -0.75f, -5.0f}};
    for (const Viewport& vp : viewports) {
        for (const HVector3& point : points) {
            SCOPED_TRACE(point.ToString());
            const HVector3 screen = HVector3::Project(point, vp.x, vp.y, vp.width, vp.height, vp.minZ, vp.maxZ, kAffine);
            const HVector3 back =
                HVector3::Unproject(screen, vp.x, vp.y, vp.width, vp.height, vp.minZ, vp.maxZ, kAffineInverse);
            EXPECT_NEAR(back.x, point.x, 1e-5f);
            EXPECT_NEAR(back.y, point.y, 1e-5f);
            EXPECT_NEAR(back.z, point.z, 1e-5f);
        }
    }
    // The origin maps through the translation (1, -2, 3) to the viewport.
    const HVector3 screen = HVector3::Project(HVector3::Zero, 0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f, kAffine);
    EXPECT_EQ(screen, HVector3(640.0f, -240.0f, 2.0f));
}

TEST(HVector2Transforms, ByAQuaternion) {
    const HVector2 v(1.0f, 2.0f);
    EXPECT_EQ(HVector2::Transform(v, HQuaternion(0.0f, 0.0f, 0.0f, 1.0f)), v);
    // A quarter turn about Z takes (1, 2) to (-2, 1).
    const float h = std::sqrt(0.5f);
    const HVector2 turned = HVector2::Transform(v, HQuaternion(0.0f, 0.0f, h, h));
    EXPECT_NEAR(turned.x, -2.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
    HVector2 out;
    HVector2::Transform(v, HQuaternion(0.0f, 0.0f, h, h), out);
    EXPECT_EQ(out, turned);
    // The true inverse is used: a scaled quaternion rotates without scaling.
    const HVector2 scaled = HVector2::Transform(v, HQuaternion(0.0f, 0.0f, 2.0f * h, 2.0f * h));
    EXPECT_NEAR(scaled.x, -2.0f, 1e-5f);
    EXPECT_NEAR(scaled.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace KilnEngineNetStandard
