#pragma once
// Draws canvases into a picture: each graphic's mesh in its vertex colours times the alphas
// of the canvas groups above it, clipped by the rectangle masks and stencil masks above it.
// Triangles are filled at pixel centres; colours blend over what is drawn (source alpha).

#include "engine/Screen.h"
#include "engine/ui/UISystem.h"

namespace kiln {

class SoftwareRenderer {
public:
    explicit SoftwareRenderer(CaptureImage& image) : m_image(image) {}
    void DrawUnit(const UISystem::DrawUnit& unit);

private:
    CaptureImage& m_image;
};

}  // namespace kiln
