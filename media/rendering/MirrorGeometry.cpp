/*
 * Works out the matrices for drawing a planar reflection, all without stored state and for column
 * vectors, so translation sits in the last column. A mirror plane goes through CameraSpacePlane
 * first, and its result is the clip argument of ObliqueNearPlane, which finds the far corner to
 * fit with Inverse and Apply. The depth range of -1 to 1 that Perspective produces is the one
 * ObliqueNearPlane assumes.
 */
#include "media/rendering/MirrorGeometry.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace pitlune {
namespace {

float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

}  // namespace

// Needs a unit normal, or the result also scales. For the plane y = 2, (0, 1, 0, -2), row 1 gives
// -y + 4, so y = 5 lands on -1.
kiln::Matrix4x4 MirrorGeometry::ReflectionMatrix(const Plane& p) {
    const auto [a, b, c, d] = p;
    kiln::Matrix4x4 r;
    const float rows[4][4] = {{1 - 2 * a * a, -2 * a * b, -2 * a * c, -2 * a * d},
                              {-2 * a * b, 1 - 2 * b * b, -2 * b * c, -2 * b * d},
                              {-2 * a * c, -2 * b * c, 1 - 2 * c * c, -2 * c * d},
                              {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = rows[i][j];
    return r;
}

Plane MirrorGeometry::CameraSpacePlane(const kiln::Matrix4x4& worldToCamera, kiln::Vector3 p, kiln::Vector3 n, float clipOffset,
                                       float side) {
    const kiln::Vector3 q = p + n * clipOffset;
    const kiln::Vector3 cp = worldToCamera.MultiplyPoint(q);
    kiln::Vector3 cn = worldToCamera.MultiplyVector(n);
    const float length = kiln::Magnitude(cn);
    // A degenerate normal yields an all-zero plane, for which ObliqueNearPlane returns its
    // projection unchanged.
    cn = length > 0.00001f ? cn * (side / length) : kiln::Vector3{};
    return {cn.x, cn.y, cn.z, -kiln::Dot(cp, cn)};
}

std::array<float, 4> MirrorGeometry::Apply(const kiln::Matrix4x4& matrix, const std::array<float, 4>& v) {
    std::array<float, 4> out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[static_cast<std::size_t>(i)] += matrix.m[i][j] * v[static_cast<std::size_t>(j)];
    return out;
}

kiln::Matrix4x4 MirrorGeometry::ObliqueNearPlane(const kiln::Matrix4x4& projection, const Plane& clip) {
    // q projects to w = 1, which the next formula relies on, so it must not be divided by its own
    // w.
    const std::array<float, 4> q = Apply(Inverse(projection), {Sign(clip[0]), Sign(clip[1]), 1.0f, 1.0f});
    const float dot = clip[0] * q[0] + clip[1] * q[1] + clip[2] * q[2] + clip[3] * q[3];
    if (dot == 0.0f) return projection;  // a plane through the eye: keep the near plane
    kiln::Matrix4x4 out = projection;
    // Depth plus w becomes clip·v * 2 / dot: 0 on the clip plane (depth -1) and 2 at q (depth 1).
    // The other rows stay, so screen positions don't move.
    for (int j = 0; j < 4; ++j) out.m[2][j] = clip[static_cast<std::size_t>(j)] * (2.0f / dot) - projection.m[3][j];
    return out;
}

kiln::Matrix4x4 MirrorGeometry::Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    // Dividing by 360 halves the angle and converts it to radians: 90 degrees gives f = 1.
    const float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    kiln::Matrix4x4 p;
    p.m[0][0] = f / aspect;
    p.m[1][1] = f;
    p.m[2][2] = (farClip + nearClip) / (nearClip - farClip);
    p.m[2][3] = 2.0f * farClip * nearClip / (nearClip - farClip);
    p.m[3][2] = -1.0f;
    // Clears the default identity's 1, so that w is exactly -z.
    p.m[3][3] = 0.0f;
    return p;
}

// Gauss-Jordan elimination on the matrix beside an identity, in double; the right half ends as the
// inverse.
kiln::Matrix4x4 MirrorGeometry::Inverse(const kiln::Matrix4x4& matrix) {
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? matrix.m[i][j] : (j - 4 == i ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        if (std::fabs(a[pivot][col]) < 1e-12) return {};
        for (int j = 0; j < 8; ++j) std::swap(a[col][j], a[pivot][j]);
        // Copied first, because the loop overwrites a[col][col].
        const double scale = a[col][col];
        for (int j = 0; j < 8; ++j) a[col][j] /= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            const double factor = a[row][col];
            for (int j = 0; j < 8; ++j) a[row][j] -= factor * a[col][j];
        }
    }
    kiln::Matrix4x4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(a[i][j + 4]);
    return out;
}

}  // namespace pitlune
