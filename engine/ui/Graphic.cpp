/*
 * Builds the meshes of UI graphics and decides whether a screen point hits them. Setters that
 * change the look mark the graphic dirty, which queues it with the UISystem; Rebuild then empties
 * the helper, lets OnPopulateMesh fill it, runs the enabled mesh effects over it and flattens the
 * result into m_mesh. Hit tests work on demand: a cached world box allows a quick rejection, then
 * Raycast checks the exact rectangle and the filters up the hierarchy. Images choose among four
 * mesh shapes, and masks take part here as ray-cast filters.
 */
#include "engine/ui/Graphic.h"

#include "engine/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {

// The corners must run around the outline, since the two triangles share the diagonal from corner
// 0 to corner 2. With four vertices already present the indices are 4, 5, 6 and 6, 7, 4, which is
// why the count is read before adding.
void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int start = GetCurrentVertCount();
    for (const UIVertex& vertex : quad) AddVert(vertex);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddRect(Rect rect, Color32 color, Rect uv) {
    // Lower left, upper left, upper right, lower right: the outline order AddUIVertexQuad needs,
    // with the matching uv corner at each.
    const UIVertex quad[4] = {{{rect.xMin(), rect.yMin(), 0}, color, {uv.xMin(), uv.yMin()}},
                              {{rect.xMin(), rect.yMax(), 0}, color, {uv.xMin(), uv.yMax()}},
                              {{rect.xMax(), rect.yMax(), 0}, color, {uv.xMax(), uv.yMax()}},
                              {{rect.xMax(), rect.yMin(), 0}, color, {uv.xMax(), uv.yMin()}}};
    AddUIVertexQuad(quad);
}

// Replaces the stream with three vertices per triangle, so a quad of 4 vertices and 6 indices
// becomes 6 vertices. A triangle naming a vertex that does not exist is dropped whole, and one or
// two leftover indices are ignored.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(m_indices.size());
    const auto count = static_cast<int>(m_vertices.size());
    const auto valid = [count](int index) { return index >= 0 && index < count; };
    for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
        const int a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        stream.push_back(m_vertices[static_cast<std::size_t>(a)]);
        stream.push_back(m_vertices[static_cast<std::size_t>(b)]);
        stream.push_back(m_vertices[static_cast<std::size_t>(c)]);
    }
}

// The way back from a flat stream: whatever the helper held is lost, and vertices are no longer
// shared, as each gets an index of its own.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    for (const UIVertex& vertex : stream) {
        m_indices.push_back(static_cast<int>(m_vertices.size()));
        m_vertices.push_back(vertex);
    }
}

// ---------------------------------------------------------------------------------------------

void BaseMeshEffect::SetGraphicDirty() {
    // Before it is attached the effect has no object on which to look for a graphic.
    if (!IsAttached()) return;
    if (Graphic* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}
// Switching an effect on or off changes the mesh, because Rebuild runs just the enabled ones.
void BaseMeshEffect::OnEnable() { SetGraphicDirty(); }
void BaseMeshEffect::OnDisable() { SetGraphicDirty(); }

// ---------------------------------------------------------------------------------------------

const std::shared_ptr<Material>& Graphic::GetDefaultMaterial() {
    // Created at the first call and shared by the graphics without a material of their own, so a
    // change made to it reaches all of them.
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

const std::shared_ptr<Material>& Graphic::GetMaterial() const {
    return m_material ? m_material : GetDefaultMaterial();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    // Compares pointers, not contents: editing the current material in place and setting it again
    // marks nothing.
    if (material == m_material) return;
    m_material = std::move(material);
    SetMaterialDirty();
}

Rect Graphic::GetPixelAdjustedRect() const { return GetRectTransform().GetRect(); }

// Only settings are copied. The cached rectangle, the bounds and the queue state belong to the
// other object; a copied queue flag, for one, would keep this graphic from ever queueing itself.
Graphic::Graphic(const Graphic& other)
    : Component(other),
      m_color(other.m_color),
      m_material(other.m_material),
      m_raycastTarget(other.m_raycastTarget),
      m_raycastPadding(other.m_raycastPadding) {}

void Graphic::OnAttached() { m_rect = &EnsureRectTransform(GetGameObject()); }

RectTransform& Graphic::GetRectTransform() const {
    // The pointer is cached because it is needed for every mesh and hit test; it is looked up
    // again once the component it names is no longer alive.
    if (m_rect == nullptr || !m_rect->IsAlive()) m_rect = &EnsureRectTransform(GetGameObject());
    return *m_rect;
}

// The upright box around the padded rectangle in world space. For a turned graphic it is larger
// than the shape (a square of side 100 turned by 45 degrees gives about 141), so a point inside it
// still needs Raycast.
const Rect& Graphic::GetWorldBounds() const {
    const RectTransform& rect = GetRectTransform();
    const Transform& transform = GetTransform();
    // Valid while neither the transform nor the layout has changed. A stored transform version of
    // 0 means that nothing usable is cached.
    if (m_boundsTransform == transform.GetVersion() && m_boundsLayout == rect.GetLayoutVersion() && m_boundsTransform != 0) {
        return m_bounds;
    }
    const Rect r = rect.GetRect();
    // Positive padding enlarges the area, in the order left, bottom, right, top: an xMin of 0 with
    // a left padding of 10 becomes -10. Raycast computes the same rectangle, and the two must
    // agree or this box would reject points that Raycast accepts.
    const Rect padded = Rect::MinMax(r.xMin() - m_raycastPadding.x, r.yMin() - m_raycastPadding.y,
                                     r.xMax() + m_raycastPadding.z, r.yMax() + m_raycastPadding.w);
    const Matrix4x4& world = transform.GetLocalToWorldMatrix();
    const Vector3 corners[4] = {{padded.xMin(), padded.yMin(), 0}, {padded.xMin(), padded.yMax(), 0},
                                {padded.xMax(), padded.yMax(), 0}, {padded.xMax(), padded.yMin(), 0}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& corner : corners) {
        const Vector3 p = world.MultiplyPoint(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    m_bounds = Rect::MinMax(x0, y0, x1, y1);
    m_boundsTransform = transform.GetVersion();
    m_boundsLayout = rect.GetLayoutVersion();
    return m_bounds;
}

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetGameObject()); }

void Graphic::SetColor(Color color) {
    if (color == m_color) return;
    m_color = color;
    // The colour is written into the vertices, so a new one needs a new mesh.
    SetVerticesDirty();
}

// Nothing is marked dirty, because UIRaycast reads the flag at each cast.
void Graphic::SetRaycastTarget(bool value) { m_raycastTarget = value; }

void Graphic::SetRaycastPadding(Vector4 padding) {
    m_raycastPadding = padding;
    // Padding is part of neither version number, so the cached box has to be discarded by hand.
    m_boundsTransform = 0;
}

void Graphic::SetVerticesDirty() {
    // Set even when the graphic cannot be queued now, so the need for a rebuild is not forgotten;
    // OnCanvasHierarchyChanged queues such a graphic later.
    m_verticesDirty = true;
    if (m_queued || !IsAttached() || !IsAwakeAndActive() || !IsEnabled()) return;
    // Keeps the graphic from being queued twice; Rebuild clears it.
    m_queued = true;
    UISystem::Of(GetEngine()).MarkGraphicDirty(*this);
}

// Unlike SetVerticesDirty, this does not ask whether the component is enabled; OnDisable calls it
// too. The parent is marked as well, since its layout may depend on the size of this child.
void Graphic::SetLayoutDirty() {
    if (!IsAttached() || !IsAwakeAndActive()) return;
    UISystem::Of(GetEngine()).MarkLayoutDirty(GetRectTransform());
    LayoutRebuilder::MarkParentForRebuild(GetGameObject());
}

void Graphic::OnEnable() {
    EnsureRectTransform(GetGameObject());
    SetAllDirty();
}

void Graphic::OnDisable() { SetLayoutDirty(); }

void Graphic::Rebuild() {
    // The flags are cleared before the mesh is built, so a change made while building can mark and
    // queue the graphic again.
    m_queued = false;
    m_verticesDirty = false;
    m_canvasCheckDue = false;
    ++m_rebuildCount;
    // One helper per graphic, emptied per rebuild: once its buffers have grown, a rebuild of
    // the same size allocates nothing (labels rebuild every second or every frame).
    VertexHelper& mesh = m_meshHelper;
    mesh.Clear();
    if (MeshReadsCanvas()) {
        const Canvas* canvas = GetCanvas();
        // Remembers what the mesh was built for; CanvasChangedSinceBuilt compares against these
        // two values.
        m_meshCanvas = canvas;
        m_meshCanvasPixelsPerUnit = canvas != nullptr ? canvas->GetReferencePixelsPerUnit() : 0.0f;
    }
    OnPopulateMesh(mesh);
    // Effects run in component order, each on the mesh the one before it left, so reordering the
    // components can change the result.
    for (std::size_t i = 0; i < GetGameObject().GetComponentCount(); ++i) {
        auto* effect = dynamic_cast<BaseMeshEffect*>(&GetGameObject().GetComponentAt(i));
        if (effect != nullptr && effect->IsAlive() && effect->IsEnabled()) effect->ModifyMesh(mesh);
    }
    mesh.GetUIVertexStream(m_mesh);
}

// A mesh that does not depend on the canvas stays valid under any other, so such graphics do
// nothing here.
void Graphic::OnCanvasHierarchyChanged() {
    if (!MeshReadsCanvas()) return;
    if (m_verticesDirty) {
        SetVerticesDirty();  // queues it if it was dirtied while it could not be
        return;
    }
    // Compared when the meshes are built, after the frame's other changes: a canvas disabled and
    // enabled again meanwhile (an overlay opened again) leaves the mesh as it is.
    m_canvasCheckDue = true;
    if (m_queued || !IsAttached() || !IsAwakeAndActive() || !IsEnabled()) return;
    // Queued without setting m_verticesDirty, which keeps a mere check apart from a rebuild that
    // is certain to be needed.
    m_queued = true;
    UISystem::Of(GetEngine()).MarkGraphicDirty(*this);
}

bool Graphic::CanvasChangedSinceBuilt() const {
    // Under no enabled canvas it is not drawn: its mesh waits for the canvas that shows it next
    // (built again then only if that canvas is another).
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr) return false;
    // The remembered canvas is compared by address and not dereferenced, so it does not matter
    // here whether it still exists.
    return canvas != m_meshCanvas || canvas->GetReferencePixelsPerUnit() != m_meshCanvasPixelsPerUnit;
}

void Graphic::OnPopulateMesh(VertexHelper& mesh) { mesh.AddRect(GetRectTransform().GetRect(), VertexColor()); }

// The colour takes effect at once; the unnamed arguments are ignored. Without useAlpha the present
// alpha stays: fading a half-transparent white to red gives a half-transparent red.
void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
    if (!useAlpha) target.a = m_color.a;
    SetColor(target);
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) {
    Color color = m_color;
    color.a = alpha;
    SetColor(color);
}

// The exact test, done in the graphic's own plane, so it also holds for turned graphics and for
// those seen through a camera.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    const RectTransform& rect = GetRectTransform();
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(rect, screenPoint, eventCamera, local)) return false;
    const Rect r = rect.GetRect();
    const Rect padded = Rect::MinMax(r.xMin() - m_raycastPadding.x, r.yMin() - m_raycastPadding.y,
                                     r.xMax() + m_raycastPadding.z, r.yMax() + m_raycastPadding.w);
    if (!padded.Contains(local)) return false;
    // Filters at and above the object, up to the canvas that sorts it.
    for (const GameObject* node = &GetGameObject(); node != nullptr; node = node->GetParent()) {
        for (std::size_t i = 0; i < node->GetComponentCount(); ++i) {
            const Component& component = node->GetComponentAt(i);
            if (!component.IsEnabled() || !component.IsAlive()) continue;
            if (const auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(&component)) {
                if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
            }
        }
        // Looked at after the object's own filters, so those still count, while filters further up
        // do not. A popup that sorts by itself is thus not cut off by the mask of a scroll view
        // around it.
        const Canvas* canvas = node->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->IsEnabled() && canvas->GetOverrideSorting()) break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_sprite) return;
    m_sprite = std::move(sprite);
    // The sprite decides the preferred size as well as the mesh, so more than the vertices is
    // marked.
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_overrideSprite) return;
    m_overrideSprite = std::move(sprite);
    SetAllDirty();
}

// The setters made from this skip an unchanged value, so assigning the same setting every frame
// costs no rebuild.
#define KILN_IMAGE_SETTER(Name, member, Type)  \
    void Image::Set##Name(Type value) {        \
        if (value == member) return;           \
        member = value;                        \
        SetVerticesDirty();                    \
    }
KILN_IMAGE_SETTER(Type, m_type, Type)
KILN_IMAGE_SETTER(PreserveAspect, m_preserveAspect, bool)
KILN_IMAGE_SETTER(FillCenter, m_fillCenter, bool)
KILN_IMAGE_SETTER(FillMethod, m_fillMethod, FillMethod)
KILN_IMAGE_SETTER(FillClockwise, m_fillClockwise, bool)
KILN_IMAGE_SETTER(FillOrigin, m_fillOrigin, int)
KILN_IMAGE_SETTER(PixelsPerUnitMultiplier, m_pixelsPerUnitMultiplier, float)
#undef KILN_IMAGE_SETTER

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == m_fillAmount) return;
    m_fillAmount = amount;
    SetVerticesDirty();
}

// One side with a border is enough; OnPopulateMesh draws a sliced image without any as a simple
// one.
bool Image::HasBorder() const {
    const auto& sprite = GetOverrideSprite();
    if (!sprite) return false;
    const Vector4 b = sprite->GetBorder();
    return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

// Sprite pixels per unit of the rectangle. A sprite with 200 under a canvas with 100 gives 2, so
// 64 pixels cover 32 units. Without a sprite or a canvas, 100 stands in for the absent value.
float Image::PixelsPerUnit() const {
    const auto& sprite = GetOverrideSprite();
    const float spritePpu = sprite ? sprite->GetPixelsPerUnit() : 100.0f;
    const Canvas* canvas = GetCanvas();
    const float reference = canvas != nullptr ? canvas->GetReferencePixelsPerUnit() : 100.0f;
    return spritePpu / reference * m_pixelsPerUnitMultiplier;
}

void Image::SetNativeSize() {
    const auto& sprite = GetOverrideSprite();
    if (!sprite) return;
    const float ppu = PixelsPerUnit();
    RectTransform& rect = GetRectTransform();
    // The anchors are brought together first, so that the size delta is the size itself and not an
    // addition to the span between them.
    rect.SetAnchorMax(rect.GetAnchorMin());
    rect.SetSizeDelta({sprite->GetRect().width / ppu, sprite->GetRect().height / ppu});
    SetAllDirty();
}

// A sliced or tiled image can stretch its middle, so it asks for no more than its left and right
// borders: 12 and 12 pixels at a scale of 1 give 24. Other types ask for the full sprite width,
// and no sprite gives 0.
float Image::GetPreferredWidth() const {
    const auto& sprite = GetOverrideSprite();
    if (!sprite) return 0.0f;
    if (m_type == Type::Sliced || m_type == Type::Tiled) return (sprite->GetBorder().x + sprite->GetBorder().z) / PixelsPerUnit();
    return sprite->GetRect().width / PixelsPerUnit();
}

float Image::GetPreferredHeight() const {
    const auto& sprite = GetOverrideSprite();
    if (!sprite) return 0.0f;
    // Bottom and top border, the y and w of the vector.
    if (m_type == Type::Sliced || m_type == Type::Tiled) return (sprite->GetBorder().y + sprite->GetBorder().w) / PixelsPerUnit();
    return sprite->GetRect().height / PixelsPerUnit();
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // A threshold of 0 or less turns the alpha test off. Above 1 nothing can pass, since alpha
    // ends at 1.
    if (m_alphaHitThreshold <= 0.0f) return true;
    if (m_alphaHitThreshold > 1.0f) return false;
    const auto& sprite = GetOverrideSprite();
    // Without pixel data there is no alpha to test, so the whole rectangle counts as a hit.
    if (!sprite || !sprite->GetTexture() || sprite->GetTexture()->GetRawTextureData().empty()) return true;
    const RectTransform& rect = GetRectTransform();
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(rect, screenPoint, eventCamera, local)) return false;
    const Rect r = rect.GetRect();
    const Rect s = sprite->GetRect();
    const Texture2D& texture = *sprite->GetTexture();
    // Maps the point from the rectangle to a sprite pixel, as if the sprite were stretched over
    // all of it. With a rectangle from -50 to 50 and a sprite at x 64 of width 32, local 0 gives
    // 64 + 0.5 * 32 = 80. The clamp keeps points in the padding, which lie outside the rectangle,
    // within the texture.
    const int x = std::clamp(static_cast<int>(s.x + (local.x - r.x) / r.width * s.width), 0, texture.width() - 1);
    const int y = std::clamp(static_cast<int>(s.y + (local.y - r.y) / r.height * s.height), 0, texture.height() - 1);
    // Alpha is the first byte of each pixel (alpha, red, green, blue).
    const uint8_t alpha = texture.GetRawTextureData()[(static_cast<std::size_t>(y) * texture.width() + x) * 4];
    // With a threshold of 0.5 a byte of 128 passes (0.502) and 127 does not (0.498).
    return static_cast<float>(alpha) / 255.0f >= m_alphaHitThreshold;
}

void Image::OnPopulateMesh(VertexHelper& mesh) {
    const Rect rect = GetRectTransform().GetRect();
    // Without a sprite the type is ignored and a plain rectangle is drawn. Sliced and Tiled use
    // the sprite without testing it, so they rely on this check.
    if (!GetOverrideSprite()) {
        Simple(mesh, rect);
        return;
    }
    switch (m_type) {
        case Type::Simple:
            Simple(mesh, rect);
            break;
        case Type::Sliced:
            if (HasBorder()) {
                Sliced(mesh, rect);
            } else {
                Simple(mesh, rect);
            }
            break;
        case Type::Tiled:
            Tiled(mesh, rect);
            break;
        case Type::Filled:
            Filled(mesh, rect);
            break;
    }
}

void Image::Simple(VertexHelper& mesh, Rect rect) const {
    const auto& sprite = GetOverrideSprite();
    // Fits the sprite into the rectangle without distortion and lets the pivot share out the free
    // space. A square sprite in a 200 by 100 rectangle becomes 100 wide and, with a pivot of 0.5,
    // moves right by 50. The height tests guard the two divisions.
    if (m_preserveAspect && sprite && sprite->GetRect().height > 0 && rect.height > 0) {
        const float spriteRatio = sprite->GetRect().width / sprite->GetRect().height;
        const float rectRatio = rect.width / rect.height;
        const Vector2 pivot = GetRectTransform().GetPivot();
        if (spriteRatio > rectRatio) {
            const float height = rect.width / spriteRatio;
            rect.y += (rect.height - height) * pivot.y;
            rect.height = height;
        } else {
            const float width = rect.height * spriteRatio;
            rect.x += (rect.width - width) * pivot.x;
            rect.width = width;
        }
    }
    // The sprite's own rectangle of its texture (the whole texture without one).
    Rect uv{0, 0, 1, 1};
    if (sprite && sprite->GetTexture() && sprite->GetTexture()->width() > 0 && sprite->GetTexture()->height() > 0) {
        const float w = static_cast<float>(sprite->GetTexture()->width()), h = static_cast<float>(sprite->GetTexture()->height());
        const Rect s = sprite->GetRect();
        // Pixels become fractions of the texture: x 64 and width 32 in a texture 256 wide give
        // 0.25 and 0.125.
        uv = {s.x / w, s.y / h, s.width / w, s.height / h};
    }
    mesh.AddRect(rect, VertexColor(), uv);
}

void Image::Sliced(VertexHelper& mesh, Rect rect) const {
    const Vector4 border = GetOverrideSprite()->GetBorder();
    const float ppu = PixelsPerUnit();
    // Border pixels become units of the rectangle here; the order is left, bottom, right, top.
    float left = border.x / ppu, bottom = border.y / ppu, right = border.z / ppu, top = border.w / ppu;
    // Borders wider than the rectangle shrink in proportion.
    if (left + right > rect.width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 give 0.5, so they become 15 and 5 and the middle
        // column has no width. Without this the columns would overlap.
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    // The four cut positions along each axis; neighbouring pairs bound the three columns and three
    // rows.
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // Quads column by column (left, centre, right), each column bottom to top; the centre is
    // left out when not filled. Empty cells (a zero border) keep their quad, so the nth quad
    // is always the same cell: the advanced image's cell mask counts on it.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // With the centre left out eight quads remain, and those that follow it move up one
            // place.
            if (column == 1 && row == 1 && !m_fillCenter) continue;
            mesh.AddRect(Rect::MinMax(xs[column], ys[row], xs[column + 1], ys[row + 1]), VertexColor());
        }
    }
}

void Image::Tiled(VertexHelper& mesh, Rect rect) const {
    const auto& sprite = GetOverrideSprite();
    const float ppu = PixelsPerUnit();
    const float tileWidth = sprite->GetRect().width / ppu;
    const float tileHeight = sprite->GetRect().height / ppu;
    // A tile without size could not advance the loops below, so the image is drawn as a single
    // rectangle.
    if (tileWidth <= 0.0f || tileHeight <= 0.0f) {
        Simple(mesh, rect);
        return;
    }
    // At most this many tiles; past it the tiles grow so the mesh stays bounded.
    constexpr int kMaxTiles = 16250;
    float w = tileWidth, h = tileHeight;
    // Doubling both sides keeps the tile's proportions. A 1000 by 1000 rectangle with tiles of 4
    // would need 62500; at 8 it needs 125 * 125 = 15625, which fits.
    while (std::ceil(rect.width / w) * std::ceil(rect.height / h) > kMaxTiles) {
        w *= 2.0f;
        h *= 2.0f;
    }
    for (float y = rect.yMin(); y < rect.yMax(); y += h) {
        for (float x = rect.xMin(); x < rect.xMax(); x += w) {
            // Tiles at the right and top edges are cut and show the matching part of the uv range.
            // With tiles of 40 in a width of 100 they start at 0, 40 and 80, and the last is 20
            // wide with a uv width of 0.5.
            const float x1 = std::min(x + w, rect.xMax());
            const float y1 = std::min(y + h, rect.yMax());
            mesh.AddRect(Rect::MinMax(x, y, x1, y1), VertexColor(),
                         Rect{0, 0, (x1 - x) / w, (y1 - y) / h});
        }
    }
}

void Image::Filled(VertexHelper& mesh, Rect rect) const {
    // An empty fill leaves the mesh without any vertices.
    if (m_fillAmount <= 0.0f) return;
    const Color32 color = VertexColor();
    if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
        const bool horizontal = m_fillMethod == FillMethod::Horizontal;
        Rect filled = rect;
        if (horizontal) {
            // Origin 1 fills from the right or the top, other values from the left or the bottom.
            // A quarter of a width of 200 is 50, and with origin 1 it begins 150 from the left
            // edge.
            filled.width = rect.width * m_fillAmount;
            if (m_fillOrigin == 1) filled.x = rect.xMax() - filled.width;
        } else {
            filled.height = rect.height * m_fillAmount;
            if (m_fillOrigin == 1) filled.y = rect.yMax() - filled.height;
        }
        mesh.AddRect(filled, color);
        return;
    }
    // Radial fills: a fan about the centre (360), an edge's midpoint (180) or a corner (90),
    // swept from the origin through fillAmount of the method's angle.
    const Vector2 c = rect.center();
    float sweep = 2.0f * std::numbers::pi_v<float>;
    Vector2 centre = c;
    float start = 0.0f;
    // Keeps the origin within 0 to 3, so it can index the four-entry tables below whatever value
    // was set; 5 becomes 1.
    const int origin = m_fillOrigin & 3;
    if (m_fillMethod == FillMethod::Radial360) {
        // The angles are in radians with 0 to the right and y upwards, so origins 0 to 3 start at
        // the bottom, left, top and right.
        start = origin == 0 ? -std::numbers::pi_v<float> / 2 : origin == 1 ? std::numbers::pi_v<float>
                : origin == 2 ? std::numbers::pi_v<float> / 2 : 0.0f;
    } else if (m_fillMethod == FillMethod::Radial180) {
        sweep = std::numbers::pi_v<float>;
        // The fan's centre sits in the middle of the bottom, left, top or right edge. Clockwise
        // from origin 0 the sweep starts at pi, along the edge to the left, and passes over the
        // top to end at the right.
        const Vector2 centres[4] = {{c.x, rect.yMin()}, {rect.xMin(), c.y}, {c.x, rect.yMax()}, {rect.xMax(), c.y}};
        const float starts[4] = {std::numbers::pi_v<float>, std::numbers::pi_v<float> / 2, 0.0f, -std::numbers::pi_v<float> / 2};
        centre = centres[origin];
        start = starts[origin];
        if (!m_fillClockwise) start -= sweep;
    } else {
        sweep = std::numbers::pi_v<float> / 2;
        // The corners go lower left, upper left, upper right, lower right. Clockwise from origin 0
        // the sweep starts straight up and ends pointing right, which covers the whole rectangle.
        const Vector2 corners[4] = {{rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()},
                                    {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
        const float starts[4] = {std::numbers::pi_v<float> / 2, 0.0f, -std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>};
        centre = corners[origin];
        start = starts[origin];
        if (!m_fillClockwise) start -= sweep;
    }
    const float direction = m_fillClockwise ? -1.0f : 1.0f;
    const float from = m_fillMethod == FillMethod::Radial360 ? start : (m_fillClockwise ? start : start + sweep);
    const float amount = sweep * m_fillAmount;
    // A full fill uses 64 segments and a quarter uses 16, whatever the method's angle; a tiny fill
    // still gets one.
    const int steps = std::max(1, static_cast<int>(std::ceil(m_fillAmount * 64.0f)));
    // A point on the rectangle's edge along the angle from the centre.
    const auto edge = [&](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        // Takes the nearest side that the ray runs towards. In a 200 by 100 rectangle seen from
        // its middle, 45 degrees reaches the right side at about 141 and the top at about 71, so
        // the point lies on the top. A direction almost parallel to a side skips it, which avoids
        // dividing by nearly zero.
        float t = 1e30f;
        if (dx > 1e-6f) t = std::min(t, (rect.xMax() - centre.x) / dx);
        if (dx < -1e-6f) t = std::min(t, (rect.xMin() - centre.x) / dx);
        if (dy > 1e-6f) t = std::min(t, (rect.yMax() - centre.y) / dy);
        if (dy < -1e-6f) t = std::min(t, (rect.yMin() - centre.y) / dy);
        if (t > 1e29f) t = 0.0f;
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    // The centre's index, to which all triangles refer; the mesh may already hold vertices.
    const int first = mesh.GetCurrentVertCount();
    mesh.AddVert({centre.x, centre.y, 0}, color);
    for (int i = 0; i <= steps; ++i) {
        const float angle = from + direction * amount * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 p = edge(angle);
        mesh.AddVert({p.x, p.y, 0}, color);
        // Step i added edge point i at index first + i + 1, so the triangle joins the centre with
        // the previous point and this one. The first point has no predecessor and adds none.
        if (i > 0) mesh.AddTriangle(first, first + i, first + i + 1);
    }
}

// ---------------------------------------------------------------------------------------------

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    // Compares pointers, so new pixels in the same texture object do not mark the graphic.
    if (texture == m_texture) return;
    m_texture = std::move(texture);
    SetAllDirty();
}

void RawImage::SetUvRect(Rect rect) {
    if (rect == m_uvRect) return;
    m_uvRect = rect;
    SetVerticesDirty();
}

// One unit per texture pixel shown: a texture 256 wide with a uv width of 0.5 gives 128. Neither a
// sprite's nor the canvas's pixel scale enters here.
void RawImage::SetNativeSize() {
    if (!m_texture) return;
    RectTransform& rect = GetRectTransform();
    rect.SetAnchorMax(rect.GetAnchorMin());
    rect.SetSizeDelta({static_cast<float>(m_texture->width()) * m_uvRect.width,
                       static_cast<float>(m_texture->height()) * m_uvRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& mesh) {
    mesh.AddRect(GetRectTransform().GetRect(), VertexColor(), m_uvRect);
}

// ---------------------------------------------------------------------------------------------

Rect RectMask2D::GetClipRect() const {
    const RectTransform& rect = EnsureRectTransform(GetGameObject());
    const Rect r = rect.GetRect();
    return Rect::MinMax(r.xMin() + m_padding.x, r.yMin() + m_padding.y, r.xMax() - m_padding.z, r.yMax() - m_padding.w);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // A mask that is switched off must let every point through, or the graphics below it could no
    // longer be hit.
    if (!IsActiveAndEnabled()) return true;
    const RectTransform& rect = EnsureRectTransform(GetGameObject());
    Vector2 local;
    return RectTransform::ScreenPointToLocalPointInRectangle(rect, screenPoint, eventCamera, local) &&
           GetClipRect().Contains(local);
}

void Mask::SetShowMaskGraphic(bool value) {
    if (value == m_showMaskGraphic) return;
    m_showMaskGraphic = value;
    // The setting belongs to the mask but shows in the graphic beside it, so that graphic is the
    // one to mark.
    if (Graphic* graphic = GetGraphic()) graphic->SetVerticesDirty();
}

// The mask needs an enabled graphic on its object; without one it does not restrict hits either.
bool Mask::MaskEnabled() const {
    const Graphic* graphic = GetGraphic();
    return IsActiveAndEnabled() && graphic != nullptr && graphic->IsEnabled();
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!MaskEnabled()) return true;
    // Tests the rectangle, not the drawn shape, so a point over a transparent corner of the mask's
    // graphic still passes.
    return RectTransform::RectangleContainsScreenPoint(EnsureRectTransform(GetGameObject()), screenPoint, eventCamera);
}

}  // namespace kiln
