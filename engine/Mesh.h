#pragma once
// A mesh of the headless engine: vertices, triangle indices (three per triangle), optional
// normals, texture coordinates and vertex colours (8-bit channels, one per vertex when set), and
// the bounds of the vertices. Nothing is drawn.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Vector.h"

namespace kiln {

struct Bounds {
    Vector3 center;
    Vector3 size;
};

class Mesh {
public:
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color32> colors32;

    const Bounds& GetBounds() const { return m_bounds; }
    // The box around the vertices (empty at the origin for no vertices).
    void RecalculateBounds();

private:
    Bounds m_bounds;
};

}  // namespace kiln
