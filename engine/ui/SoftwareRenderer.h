#pragma once
// Draws canvases into a picture: each graphic's mesh in its vertex colours times the alphas
// of the canvas groups above it (and, for text, the glyph coverage), clipped by the
// rectangle masks and stencil masks above it. Triangles cover the pixels whose centres they
// hold; colours blend over what is drawn by their alpha.

#include "engine/RenderSettings.h"
#include "engine/Screen.h"
#include "engine/ui/UISystem.h"

#include <vector>

namespace kiln {

class SoftwareRenderer {
public:
    explicit SoftwareRenderer(CaptureImage& image) : m_image(image) {}
    void DrawUnit(const UISystem::DrawUnit& unit);

    // From here on each graphic of a fogged canvas (Canvas::IsFogged) also lays its share of fog (by each vertex's distance from
    // its camera's eye) into `amounts`, one per pixel of the image, over what lies under it by
    // its alpha; the caller blends the fog in once the picture is done (ApplyFog).
    void RecordFog(const RenderSettings& settings, std::vector<float>& amounts);
    // Each pixel of the image towards the fog colour by its recorded share; the number of pixels
    // whose colour changed.
    static int64_t ApplyFog(CaptureImage& image, const std::vector<float>& amounts, Color fogColor);

    struct ScreenTriangle {
        Vector2 p[3];
    };

private:
    struct Clip {
        Rect rect;
        bool hasRect = false;
        std::vector<std::vector<ScreenTriangle>> stencils;  // a pixel must lie in each
    };
    void DrawGraphic(const Graphic& graphic, const Camera* camera, const Clip& clip, bool takesFog);
    Clip ClipFor(const Graphic& graphic, const Canvas& unitCanvas, const Camera* camera) const;

    CaptureImage& m_image;
    const RenderSettings* m_fog = nullptr;
    std::vector<float>* m_fogAmounts = nullptr;
};

// Graphics whose pixels carry a coverage (text glyphs) give it by texture coordinate.
class ICoverageSource {
public:
    // 0 to 1 at the texture coordinate.
    virtual float CoverageAt(Vector2 uv) const = 0;

protected:
    ~ICoverageSource() = default;
};

}  // namespace kiln
