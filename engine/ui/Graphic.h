#pragma once
// Graphics: the drawable UI components, their mesh pass, and the images.
//
// Mesh pass (at the end of the frame, for graphics marked dirty): the graphic builds its own
// mesh into a VertexHelper (OnPopulateMesh), then every enabled mesh effect on the object
// (BaseMeshEffect) changes it, in component order; the result is kept as a triangle stream
// (three vertices per triangle, positions in the graphic's own space).
//
// Ray casts: a graphic is hit at a screen point when it is a ray-cast target, its rectangle
// holds the point, and every ray-cast filter at and above it (masks, images with an alpha
// threshold) lets the point through.

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiln {

class Camera;
class Canvas;
class RectTransform;

// A mesh vertex. Shaders of the UI read the second texture coordinates (uv1) that image
// effects write; normal and tangent travel with the vertex for lit UI materials.
struct UIVertex {
    UIVertex() = default;
    UIVertex(Vector3 p, Color32 c = {255, 255, 255, 255}, Vector2 uv = {}) : position(p), color(c), uv0(uv) {}

    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector4 uv1;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
};

// A mesh under construction: vertices and triangles by index.
class VertexHelper {
public:
    int GetCurrentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int GetCurrentIndexCount() const { return static_cast<int>(m_indices.size()); }
    void Clear() {
        m_vertices.clear();
        m_indices.clear();
    }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0 = {}) { m_vertices.push_back({position, color, uv0}); }
    void AddVert(const UIVertex& vertex) { m_vertices.push_back(vertex); }
    void AddTriangle(int a, int b, int c) {
        m_indices.push_back(a);
        m_indices.push_back(b);
        m_indices.push_back(c);
    }
    // Four corners in order (bottom-left, top-left, top-right, bottom-right), two triangles.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    void AddRect(Rect rect, Color32 color, Rect uv = {0, 0, 1, 1});
    UIVertex GetVertex(int index) const { return m_vertices[static_cast<std::size_t>(index)]; }
    void SetVertex(int index, const UIVertex& vertex) { m_vertices[static_cast<std::size_t>(index)] = vertex; }
    std::vector<UIVertex>& Vertices() { return m_vertices; }
    std::vector<int>& Indices() { return m_indices; }
    // The triangles as a stream, three vertices each (the buffer is emptied first). A triangle
    // with a corner that names no vertex is left out.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    // Replaces the mesh by a triangle stream.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

private:
    std::vector<UIVertex> m_vertices;
    std::vector<int> m_indices;
};

// Changes a graphic's mesh after the graphic built it (gradients, shadows, outlines).
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(VertexHelper& mesh) = 0;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void SetGraphicDirty();
};

// May refuse a ray-cast hit at a screen point on its object or below.
class ICanvasRaycastFilter {
public:
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;

protected:
    ~ICanvasRaycastFilter() = default;
};

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    // The material every graphic draws with until one is set (one per process).
    static const std::shared_ptr<Material>& GetDefaultMaterial();
    // The material set on it, or the default one.
    const std::shared_ptr<Material>& GetMaterial() const;
    // Null goes back to the default.
    void SetMaterial(std::shared_ptr<Material> material);

    Color GetColor() const { return m_color; }
    void SetColor(Color color);
    bool GetRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value);
    // Grows (negative: shrinks) the hit rectangle: left, bottom, right, top.
    Vector4 GetRaycastPadding() const { return m_raycastPadding; }
    void SetRaycastPadding(Vector4 padding);

    RectTransform& GetRectTransform() const;
    // Its rectangle as drawn: the rectangle transform's rectangle (the headless canvases draw
    // at the rectangle's own coordinates, without snapping to pixels).
    Rect GetPixelAdjustedRect() const;
    // The canvas that draws it: the nearest enabled canvas at or above its object.
    Canvas* GetCanvas() const;
    // Its place in its canvas's draw order (0 first); -1 while not drawn.
    int GetDepth() const { return m_depth; }

    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetMaterialDirty() { SetVerticesDirty(); }
    void SetAllDirty() {
        SetLayoutDirty();
        SetVerticesDirty();
    }
    bool IsVerticesDirty() const { return m_verticesDirty; }
    // Builds the mesh now (the UI layer does this for dirty graphics at the end of a frame).
    void Rebuild();
    // The last mesh built, a triangle stream in the graphic's own space.
    const std::vector<UIVertex>& GetMesh() const { return m_mesh; }
    // Counts the mesh rebuilds (tests use it to see that idle frames rebuild nothing).
    uint64_t GetRebuildCount() const { return m_rebuildCount; }

    // The colour at once (the fade time is accepted for callers' sake).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Whether a ray cast at the screen point hits this graphic (the ray-cast target flag,
    // groups and activity are the caller's to test).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;
    // The box around its padded rectangle in world space, kept until it moves or resizes;
    // an overlay's ray cast rejects points outside it with four comparisons.
    const Rect& GetWorldBounds() const;
    // Its preferred size for layouts (the rectangle's by default).
    virtual float GetPreferredWidth() const { return -1.0f; }
    virtual float GetPreferredHeight() const { return -1.0f; }

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    void OnTransformParentChanged() override { SetAllDirty(); }
    // A canvas above was added, enabled or disabled: only a mesh that reads its canvas is built
    // again, and only when the canvas it would read now is another, or gives other pixels per
    // unit, than the one it was built with. A label's or a plain rectangle's stays as built, and
    // so does an image's under a canvas disabled and enabled again, so a screen or overlay shown
    // again draws without building its meshes anew.
    void OnCanvasHierarchyChanged() override;
    // Its canvas disabled and enabled again in one step is the canvas it was built with, with
    // the same pixels per unit: the mesh stays, so the step need not tell it.
    bool KeepsThroughCanvasReenable() const override { return true; }

protected:
    // The graphic's own mesh: by default its rectangle in its colour.
    virtual void OnPopulateMesh(VertexHelper& mesh);
    // Whether the mesh depends on the canvas that draws it (an image's pixels per unit).
    virtual bool MeshReadsCanvas() const { return false; }
    Color32 VertexColor() const { return ToColor32(m_color); }

private:
    friend class UISystem;

    Color m_color = Color::White();
    std::shared_ptr<Material> m_material;
    bool m_raycastTarget = true;
    Vector4 m_raycastPadding;
    bool m_verticesDirty = true;
    bool m_queued = false;
    int m_depth = -1;
    uint64_t m_rebuildCount = 0;
    // What a mesh that reads its canvas was last built with (compared, never followed), and
    // whether a change of canvases above asks to compare it before the next build.
    bool CanvasChangedSinceBuilt() const;
    const void* m_meshCanvas = nullptr;
    float m_meshCanvasPixelsPerUnit = 0.0f;
    bool m_canvasCheckDue = false;
    std::vector<UIVertex> m_mesh;
    VertexHelper m_meshHelper;
    mutable RectTransform* m_rect = nullptr;
    mutable Rect m_bounds;
    mutable uint64_t m_boundsTransform = 0;
    mutable uint64_t m_boundsLayout = 0;
};

// A graphic that masks (RectMask2D, Mask) clip.
class MaskableGraphic : public Graphic {
public:
    bool GetMaskable() const { return m_maskable; }
    void SetMaskable(bool value) { m_maskable = value; }

private:
    bool m_maskable = true;
};

class Image : public MaskableGraphic, public ICanvasRaycastFilter {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Horizontal: left 0, right 1; vertical: bottom 0, top 1; radial: bottom 0, left 1, top 2, right 3
    // (radial 90 and 180: the corner or edge the fill turns about).
    enum class Origin { Bottom = 0, Left = 1, Top = 2, Right = 3 };

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& GetOverrideSprite() const { return m_overrideSprite ? m_overrideSprite : m_sprite; }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return m_type; }
    void SetType(Type type);
    bool GetPreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value);
    bool GetFillCenter() const { return m_fillCenter; }
    void SetFillCenter(bool value);
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    float GetFillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool GetFillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool value);
    int GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);
    float GetPixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value);
    float GetAlphaHitTestMinimumThreshold() const { return m_alphaHitThreshold; }
    void SetAlphaHitTestMinimumThreshold(float value) { m_alphaHitThreshold = value; }
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    bool HasBorder() const;

    float GetPreferredWidth() const override;
    float GetPreferredHeight() const override;
    // With a threshold above 0 and a sprite whose texture holds pixels, the sprite's alpha at
    // the point must reach the threshold.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;
    // Its pixels per unit come from its canvas (and a derived image may map its canvas position).
    bool MeshReadsCanvas() const override { return true; }

private:
    void Simple(VertexHelper& mesh, Rect rect) const;
    void Sliced(VertexHelper& mesh, Rect rect) const;
    void Tiled(VertexHelper& mesh, Rect rect) const;
    void Filled(VertexHelper& mesh, Rect rect) const;
    float PixelsPerUnit() const;

    std::shared_ptr<Sprite> m_sprite;
    std::shared_ptr<Sprite> m_overrideSprite;
    Type m_type = Type::Simple;
    bool m_preserveAspect = false;
    bool m_fillCenter = true;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    int m_fillOrigin = 0;
    float m_pixelsPerUnitMultiplier = 1.0f;
    float m_alphaHitThreshold = 0.0f;
};

// A texture drawn over the rectangle through a rectangle of texture coordinates.
class RawImage : public MaskableGraphic {
public:
    const std::shared_ptr<Texture2D>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture);
    Rect GetUvRect() const { return m_uvRect; }
    void SetUvRect(Rect rect);
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_uvRect{0, 0, 1, 1};
};

// Clips the graphics below it to its rectangle (drawing and ray casts).
class RectMask2D : public Component, public ICanvasRaycastFilter {
public:
    // Shrinks the clip rectangle: left, bottom, right, top.
    Vector4 GetPadding() const { return m_padding; }
    void SetPadding(Vector4 padding) { m_padding = padding; }
    // The clip rectangle in the mask's own space.
    Rect GetClipRect() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

private:
    Vector4 m_padding;
};

// Clips the graphics below it to where the graphic on its own object draws (a stencil);
// with showMaskGraphic false that graphic itself is not drawn.
class Mask : public Component, public ICanvasRaycastFilter {
public:
    bool GetShowMaskGraphic() const { return m_showMaskGraphic; }
    void SetShowMaskGraphic(bool value);
    Graphic* GetGraphic() const { return GetComponent<Graphic>(); }
    // Active: enabled, with an enabled graphic on its object.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

private:
    bool m_showMaskGraphic = true;
};

}  // namespace kiln
