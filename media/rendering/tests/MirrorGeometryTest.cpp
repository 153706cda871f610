// Mirror geometry against closed forms: reflections through planes, the clip plane in camera
// space, and the oblique projection whose near plane is the mirror.

#include "media/rendering/MirrorGeometry.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(MirrorGeometryTest, ReflectionMatricesMirrorPointsThroughTheirPlane) {
    struct Row {
        Plane plane;
        kiln::Vector3 point, mirrored;
    };
    const float h = 0.70710678f;
    const Row rows[] = {
        {{0, 1, 0, 0}, {1, 5, -2}, {1, -5, -2}},
        {{0, 1, 0, -2}, {0, 5, 0}, {0, -1, 0}},  // the plane y = 2
        {{1, 0, 0, 3}, {0, 4, 4}, {-6, 4, 4}},   // x = -3
        {{h, h, 0, 0}, {1, 0, 0}, {0, -1, 0}},   // the diagonal
    };
    for (const Row& row : rows) {
        const kiln::Vector3 got = MirrorGeometry::ReflectionMatrix(row.plane).MultiplyPoint(row.point);
        EXPECT_NEAR(got.x, row.mirrored.x, 1e-5f);
        EXPECT_NEAR(got.y, row.mirrored.y, 1e-5f);
        EXPECT_NEAR(got.z, row.mirrored.z, 1e-5f);
    }
}

TEST(MirrorGeometryTest, TheCameraSpacePlaneMovesWithTheCameraAndItsOffset) {
    kiln::Matrix4x4 worldToCamera;  // the camera 3 units above the world origin
    worldToCamera.m[1][3] = -3.0f;
    const Plane plane = MirrorGeometry::CameraSpacePlane(worldToCamera, {0, 0, 0}, {0, 1, 0}, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(plane[1], 1.0f);
    EXPECT_FLOAT_EQ(plane[3], 2.5f);  // y = -2.5 in camera space
    const Plane flipped = MirrorGeometry::CameraSpacePlane(worldToCamera, {0, 0, 0}, {0, 1, 0}, 0.0f, -1.0f);
    EXPECT_FLOAT_EQ(flipped[1], -1.0f);
    EXPECT_FLOAT_EQ(flipped[3], -3.0f);
    const Plane none = MirrorGeometry::CameraSpacePlane(worldToCamera, {0, 0, 0}, {0, 0, 0}, 0.0f, 1.0f);
    EXPECT_EQ(none, (Plane{0, 0, 0, 0}));
}

TEST(MirrorGeometryTest, TheObliqueNearPlaneIsTheClipPlane) {
    const kiln::Matrix4x4 projection = MirrorGeometry::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    const kiln::Matrix4x4 inverse = MirrorGeometry::Inverse(projection);
    const std::array<float, 4> back = MirrorGeometry::Apply(inverse, MirrorGeometry::Apply(projection, {1, 2, -5, 1}));
    EXPECT_NEAR(back[0], 1.0f, 1e-4f);
    EXPECT_NEAR(back[2], -5.0f, 1e-3f);

    // A tilted plane in front of the camera: 0.2 y + z + 4 = 0 (normalised below).
    const float length = std::sqrt(0.04f + 1.0f);
    const Plane clip{0.0f, 0.2f / length, 1.0f / length, 4.0f / length};
    const kiln::Matrix4x4 oblique = MirrorGeometry::ObliqueNearPlane(projection, clip);
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, -1.0f}, std::pair{-0.5f, 2.0f}}) {
        const float z = -4.0f - 0.2f * y;  // on the plane
        const std::array<float, 4> c = MirrorGeometry::Apply(oblique, {x, y, z, 1});
        EXPECT_NEAR(c[2] / c[3], -1.0f, 1e-3f) << x << " " << y;  // exactly at the near depth
    }
    const std::array<float, 4> beyond = MirrorGeometry::Apply(oblique, {0, 0, -10, 1});
    EXPECT_GT(beyond[2] / beyond[3], -1.0f);  // behind the mirror: drawn
    const std::array<float, 4> before = MirrorGeometry::Apply(oblique, {0, 0, -2, 1});
    EXPECT_LT(before[2] / before[3], -1.0f);  // between the eye and the mirror: clipped
}

}  // namespace
}  // namespace pitlune
