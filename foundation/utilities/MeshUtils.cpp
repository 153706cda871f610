/*
 * Builds both meshes as plain vertex and index arrays, with positions computed first and triangles
 * then naming vertices by position in that order. The vertex numbering is therefore a contract
 * between the loops of a function: change one and the indices point elsewhere. Bounds are
 * recalculated last, once the geometry is complete.
 */
#include "foundation/utilities/MeshUtils.h"

#include <cmath>
#include <numbers>

namespace pitlune::MeshUtils {

std::shared_ptr<kiln::Mesh> GetCube(float xSize, float ySize, float zSize) {
    auto mesh = std::make_shared<kiln::Mesh>();
    // The bits of i pick the corner: bit 0 the x side, bit 1 z, bit 2 y. For sizes 2, 4, 6, corner
    // 5 (binary 101) is (1, 2, -3).
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.push_back({static_cast<float>(i & 1) * xSize - xSize / 2.0f,
                                  static_cast<float>((i >> 2) & 1) * ySize - ySize / 2.0f,
                                  static_cast<float>((i >> 1) & 1) * zSize - zSize / 2.0f});
    }
    mesh->triangles = {1, 0, 4, 4, 5, 1, 2, 6, 4, 4, 0, 2, 3, 7, 6, 6, 2, 3,
                       5, 7, 3, 3, 1, 5, 6, 7, 5, 5, 4, 6, 2, 0, 1, 1, 3, 2};
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<kiln::Mesh> GetSphere(float radius) {
    constexpr int kLongitudes = 24;
    constexpr int kLatitudes = 16;
    constexpr int kCount = (kLongitudes + 1) * kLatitudes + 2;
    constexpr float kPi = std::numbers::pi_v<float>;
    auto mesh = std::make_shared<kiln::Mesh>();
    mesh->vertices.resize(kCount);
    mesh->uv.resize(kCount);
    mesh->vertices[0] = {0.0f, radius, 0.0f};
    mesh->vertices[kCount - 1] = {0.0f, -radius, 0.0f};
    mesh->uv[0] = {0.0f, 1.0f};
    mesh->uv[kCount - 1] = {0.0f, 0.0f};
    for (int r = 0; r < kLatitudes; ++r) {
        const float a1 = kPi * static_cast<float>(r + 1) / static_cast<float>(kLatitudes + 1);
        for (int c = 0; c <= kLongitudes; ++c) {
            // The last column repeats the first one's position but has u = 1, so a texture can
            // wrap without running backwards. Angle 0 instead of a full turn makes the two
            // coincide exactly.
            const float a2 = c == kLongitudes ? 0.0f : 2.0f * kPi * static_cast<float>(c) / kLongitudes;
            const int at = c + r * (kLongitudes + 1) + 1;
            mesh->vertices[at] = {std::sin(a1) * std::cos(a2) * radius, std::cos(a1) * radius,
                                  std::sin(a1) * std::sin(a2) * radius};
            mesh->uv[at] = {static_cast<float>(c) / kLongitudes,
                            1.0f - static_cast<float>(r + 1) / static_cast<float>(kLatitudes + 1)};
        }
    }
    for (const kiln::Vector3& v : mesh->vertices) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        mesh->normals.push_back(length < 1e-5f ? kiln::Vector3{} : kiln::Vector3{v.x / length, v.y / length, v.z / length});
    }
    std::vector<int32_t>& t = mesh->triangles;
    // Holds 2412 indices, of which the loops below fill 2304; the rest stay 0, zero-area triangles
    // on the top pole.
    t.assign(6 * kCount, 0);
    std::size_t i = 0;
    const auto add = [&](int a, int b, int c) {
        t[i++] = a;
        t[i++] = b;
        t[i++] = c;
    };
    for (int c = 0; c < kLongitudes; ++c) add(c + 2, c + 1, 0);
    for (int r = 0; r < kLatitudes - 1; ++r) {
        for (int c = 0; c < kLongitudes; ++c) {
            const int cur = c + r * (kLongitudes + 1) + 1;
            const int next = cur + kLongitudes + 1;
            add(cur, cur + 1, next + 1);
            add(cur, next + 1, next);
        }
    }
    // Counts back from the bottom pole, vertex 401: c = 0 gives 401, 399, 400.
    for (int c = 0; c < kLongitudes; ++c) add(kCount - 1, kCount - 1 - (c + 2), kCount - 1 - (c + 1));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace pitlune::MeshUtils
