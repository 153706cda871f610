/*
 * Fits an axis-aligned box around the vertices; the stored box changes only when this runs, so
 * call it after editing them.
 */
#include "engine/Mesh.h"

#include <algorithm>

namespace kiln {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box.
    Vector3 lo = vertices.front();
    Vector3 hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    m_bounds.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    m_bounds.size = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
}

}  // namespace kiln
