#pragma once
// A UI graphic that draws 2D points in its own local space: one polyline through them, or in
// list mode separate segments from each pair (0-1, 2-3, ...). Each segment is a quad of the
// renderer's thickness in its colour; the software renderer draws it like any mesh. Setting
// points of the same count again reuses the buffers, so a steady overlay allocates nothing.

#include "engine/ui/Graphic.h"

#include <span>
#include <vector>

namespace kiln {

class UILineRenderer : public MaskableGraphic {
public:
    std::span<const Vector2> GetPoints() const { return m_points; }
    void SetPoints(std::span<const Vector2> points);
    float GetThickness() const { return m_thickness; }
    void SetThickness(float thickness);
    bool GetLineList() const { return m_lineList; }
    void SetLineList(bool lineList);
    // The number of segments the mesh draws.
    size_t SegmentCount() const;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    void AddSegment(VertexHelper& mesh, Vector2 a, Vector2 b) const;

    std::vector<Vector2> m_points;
    float m_thickness = 2.0f;
    bool m_lineList = false;
};

}  // namespace kiln
