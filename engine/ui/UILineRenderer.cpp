/*
 * Turns a list of points into quads. The setters mark the vertices dirty when a value really
 * changes, and OnPopulateMesh later rebuilds the whole mesh, handing point pairs to AddSegment.
 */
#include "engine/ui/UILineRenderer.h"

#include <algorithm>
#include <cmath>

namespace kiln {

void UILineRenderer::SetPoints(std::span<const Vector2> points) {
    // This form of std::equal compares the lengths too, so a shorter or longer list counts as a
    // change.
    if (std::equal(points.begin(), points.end(), m_points.begin(), m_points.end(),
                   [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }))
        return;
    m_points.assign(points.begin(), points.end());
    SetVerticesDirty();
}

void UILineRenderer::SetThickness(float thickness) {
    if (thickness == m_thickness) return;
    m_thickness = thickness;
    SetVerticesDirty();
}

void UILineRenderer::SetLineList(bool lineList) {
    if (lineList == m_lineList) return;
    m_lineList = lineList;
    SetVerticesDirty();
}

size_t UILineRenderer::SegmentCount() const {
    if (m_lineList) return m_points.size() / 2;
    // The test keeps the unsigned subtraction from wrapping on an empty list. Five points give 4
    // segments here, but 2 in list mode, where the odd last point is ignored.
    return m_points.size() < 2 ? 0 : m_points.size() - 1;
}

void UILineRenderer::OnPopulateMesh(VertexHelper& mesh) {
    mesh.Clear();
    if (m_lineList) {
        for (size_t i = 0; i + 1 < m_points.size(); i += 2) AddSegment(mesh, m_points[i], m_points[i + 1]);
    } else {
        for (size_t i = 0; i + 1 < m_points.size(); ++i) AddSegment(mesh, m_points[i], m_points[i + 1]);
    }
}

void UILineRenderer::AddSegment(VertexHelper& mesh, Vector2 a, Vector2 b) const {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Written as negated comparisons so that NaN is rejected too.
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment of no length has no direction: nothing to draw.
    if (!(length > 1e-6f) || !(m_thickness > 0.0f)) return;
    // From (0,0) to (10,0) with thickness 2, half is 1, n is (0,1) and e is (1,0), giving corners
    // (-1,1), (11,1), (11,-1) and (-1,-1).
    const float half = m_thickness * 0.5f;
    // Half the thickness across the segment, and half along it so joints of a polyline close.
    const float nx = -dy / length * half, ny = dx / length * half;
    const float ex = dx / length * half, ey = dy / length * half;
    const Color32 colour = VertexColor();
    const int start = mesh.GetCurrentVertCount();
    mesh.AddVert({a.x - ex + nx, a.y - ey + ny, 0.0f}, colour);
    mesh.AddVert({b.x + ex + nx, b.y + ey + ny, 0.0f}, colour);
    mesh.AddVert({b.x + ex - nx, b.y + ey - ny, 0.0f}, colour);
    mesh.AddVert({a.x - ex - nx, a.y - ey - ny, 0.0f}, colour);
    mesh.AddTriangle(start, start + 1, start + 2);
    mesh.AddTriangle(start + 2, start + 3, start);
}

}  // namespace kiln
