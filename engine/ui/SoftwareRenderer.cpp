/*
 * Rasterises UI graphics on the CPU into an RGBA image whose top row comes first, while screen
 * coordinates have y pointing up. DrawUnit takes a unit's graphics in their given order, gathers
 * the masks around each with ClipFor, and passes both to DrawGraphic, which tests and blends pixel
 * by pixel. There is no depth buffer, so a later graphic covers an earlier one. Fog is a separate
 * pass: RecordFog must come before the draws that should be fogged, DrawGraphic then fills the
 * amounts, and ApplyFog tints the finished picture.
 */
#include "engine/ui/SoftwareRenderer.h"

#include "engine/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
// With no camera the world position is already taken as the screen position.
Vector2 ToScreen(const Matrix4x4& world, const Camera* camera, Vector3 local) {
    const Vector3 p = world.MultiplyPoint(local);
    return camera != nullptr ? ToVector2(camera->WorldToScreenPoint(p)) : ToVector2(p);
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of the direction a to
// b. For a = (0,0), b = (4,0), p = (0,3) it gives 12.
float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Accepts either winding, because stencil triangles are kept in mesh order and never reoriented.
// Points on an edge count as inside, so adjoining triangles of a mask leave no gap between them.
bool Inside(const SoftwareRenderer::ScreenTriangle& t, Vector2 p) {
    const float w0 = Edge(t.p[1], t.p[2], p), w1 = Edge(t.p[2], t.p[0], p), w2 = Edge(t.p[0], t.p[1], p);
    return (w0 >= 0 && w1 >= 0 && w2 >= 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0);
}

// Reads the mesh three vertices at a time; one or two left over at the end are ignored.
std::vector<SoftwareRenderer::ScreenTriangle> MeshOnScreen(const Graphic& graphic, const Camera* camera) {
    std::vector<SoftwareRenderer::ScreenTriangle> triangles;
    const Matrix4x4& world = graphic.GetTransform().GetLocalToWorldMatrix();
    const auto& mesh = graphic.GetMesh();
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        triangles.push_back({{ToScreen(world, camera, mesh[i].position), ToScreen(world, camera, mesh[i + 1].position),
                              ToScreen(world, camera, mesh[i + 2].position)}});
    }
    return triangles;
}
}  // namespace

SoftwareRenderer::Clip SoftwareRenderer::ClipFor(const Graphic& graphic, const Canvas& unitCanvas,
                                                 const Camera* camera) const {
    Clip clip;
    const auto* maskable = dynamic_cast<const MaskableGraphic*>(&graphic);
    // A graphic that is not maskable gets an empty clip, which lets every pixel through.
    if (maskable == nullptr || !maskable->GetMaskable()) return clip;
    // Masks above the graphic (a mask's own graphic is not clipped by its stencil).
    for (const GameObject* node = &graphic.GetGameObject(); node != nullptr; node = node->GetParent()) {
        if (const RectMask2D* mask = node->GetComponent<RectMask2D>(); mask != nullptr && mask->IsActiveAndEnabled()) {
            // The mask's rectangle becomes the upright box around its four projected corners, so a
            // rotated mask clips to that box and not to its slanted outline.
            const Rect local = mask->GetClipRect();
            const Matrix4x4& world = mask->GetTransform().GetLocalToWorldMatrix();
            const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0}, {local.xMin(), local.yMax(), 0},
                                        {local.xMax(), local.yMax(), 0}, {local.xMax(), local.yMin(), 0}};
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Vector3& corner : corners) {
                const Vector2 p = ToScreen(world, camera, corner);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            const Rect screen = Rect::MinMax(x0, y0, x1, y1);
            // Nested rectangle masks intersect: x from 0 to 100 inside x from 40 to 160 leaves 40
            // to 100. The first one found is taken as it is.
            clip.rect = clip.hasRect ? Rect::MinMax(std::max(clip.rect.xMin(), screen.xMin()), std::max(clip.rect.yMin(), screen.yMin()),
                                                    std::min(clip.rect.xMax(), screen.xMax()), std::min(clip.rect.yMax(), screen.yMax()))
                                     : screen;
            clip.hasRect = true;
        }
        if (node != &graphic.GetGameObject()) {
            if (const Mask* mask = node->GetComponent<Mask>(); mask != nullptr && mask->MaskEnabled()) {
                clip.stencils.push_back(MeshOnScreen(*mask->GetGraphic(), camera));
            }
        }
        // The test comes after the mask checks, so masks on the canvas's own object still count,
        // while those above it do not.
        if (node == &unitCanvas.GetGameObject()) break;
    }
    return clip;
}

void SoftwareRenderer::RecordFog(const RenderSettings& settings, std::vector<float>& amounts) {
    // One amount per pixel, starting at zero for no fog. Only the addresses of the settings and
    // the vector are kept, so both must outlive the draws that follow, and the vector must keep
    // its size.
    amounts.assign(static_cast<std::size_t>(m_image.width) * static_cast<std::size_t>(m_image.height), 0.0f);
    m_fog = &settings;
    m_fogAmounts = &amounts;
}

int64_t SoftwareRenderer::ApplyFog(CaptureImage& image, const std::vector<float>& amounts, Color fogColor) {
    const Color32 fog = ToColor32(fogColor);
    // The shorter of the two buffers sets the count, so a mismatch in size cannot index past
    // either.
    const std::size_t pixels = std::min(amounts.size(), image.rgba.size() / 4);
    int64_t changed = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const float k = amounts[i];
        if (k <= 0.0f) continue;
        uint8_t* out = &image.rgba[i * 4];
        // Moves a channel the fraction k of the way: from 200 towards 100 at 0.25 gives 175.
        const auto towards = [k](uint8_t from, uint8_t to) {
            const float f = static_cast<float>(from);
            return static_cast<uint8_t>(std::lround(std::clamp(f + (static_cast<float>(to) - f) * k, 0.0f, 255.0f)));
        };
        const uint8_t r = towards(out[0], fog.r), g = towards(out[1], fog.g), b = towards(out[2], fog.b);
        // A pixel adds at most one, however many channels moved, and nothing when rounding brings
        // back the old colour. Alpha is left alone.
        changed += r != out[0] || g != out[1] || b != out[2];
        out[0] = r, out[1] = g, out[2] = b;
    }
    return changed;
}

void SoftwareRenderer::DrawUnit(const UISystem::DrawUnit& unit) {
    for (const Graphic* graphic : unit.graphics) {
        if (!graphic->IsAlive() || !graphic->IsActiveAndEnabled()) continue;
        // A mask that hides its own graphic is not painted, yet it still clips its descendants,
        // since ClipFor reads the mask's mesh directly.
        if (const Mask* mask = graphic->GetComponent<Mask>(); mask != nullptr && mask->MaskEnabled() && !mask->GetShowMaskGraphic()) {
            continue;
        }
        DrawGraphic(*graphic, unit.camera, ClipFor(*graphic, *unit.canvas, unit.camera), unit.canvas->GetRootCanvas()->IsFogged());
    }
}

void SoftwareRenderer::DrawGraphic(const Graphic& graphic, const Camera* camera, const Clip& clip, bool takesFog) {
    const float groupAlpha = CanvasGroup::EffectOn(graphic.GetGameObject()).alpha;
    if (groupAlpha <= 0.0f) return;
    // Null for a graphic that gives no coverage; its triangles are then filled by vertex alpha
    // alone.
    const auto* coverage = dynamic_cast<const ICoverageSource*>(&graphic);
    const Matrix4x4& world = graphic.GetTransform().GetLocalToWorldMatrix();
    const auto& mesh = graphic.GetMesh();
    const int width = m_image.width, height = m_image.height;
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const UIVertex* v[3] = {&mesh[i], &mesh[i + 1], &mesh[i + 2]};
        Vector2 p[3];
        for (int k = 0; k < 3; ++k) p[k] = ToScreen(world, camera, v[k]->position);
        // A camera with a view of its own clips by depth: each vertex's depth (-1 at the near
        // plane, 1 at the far one) is affine across the triangle on the screen. A triangle
        // reaching behind the eye is not drawn.
        const bool clipDepth = camera != nullptr && camera->HasCustomMatrices();
        float depth[3] = {0, 0, 0};
        if (clipDepth) {
            bool behind = false;
            for (int k = 0; k < 3; ++k) {
                const Vector4 c = camera->WorldToClipPoint(world.MultiplyPoint(v[k]->position));
                // Written as a negated comparison so that a NaN w also counts as behind the eye.
                behind = behind || !(c.w > 0.0f);
                // The zero only avoids the division; a triangle with such a vertex is skipped
                // before its depths are read.
                depth[k] = c.w > 0.0f ? c.z / c.w : 0.0f;
            }
            if (behind) continue;
        }
        // The share of fog at each vertex, by its distance from the eye.
        float fogAt[3] = {0, 0, 0};
        // Fog needs an eye to measure from, so graphics drawn without a camera record none.
        const bool fogged = takesFog && m_fogAmounts != nullptr && camera != nullptr;
        if (fogged) {
            const Vector3 eye = camera->GetTransform().GetPosition();
            for (int k = 0; k < 3; ++k) {
                const Vector3 d = world.MultiplyPoint(v[k]->position) - eye;
                fogAt[k] = m_fog->FogAmount(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
            }
        }
        float area = Edge(p[0], p[1], p[2]);
        // The area divides the edge values below, so flat triangles and those with infinite or NaN
        // corners must go first.
        if (area == 0.0f || !std::isfinite(area)) continue;
        if (area < 0.0f) {
            // Counter-clockwise from here on, so the fill rule below can tell edges apart.
            std::swap(p[1], p[2]);
            // Everything stored per vertex has to swap together with the positions, because the
            // weights w0, w1 and w2 index all of these arrays.
            std::swap(v[1], v[2]);
            std::swap(depth[1], depth[2]);
            std::swap(fogAt[1], fogAt[2]);
            area = -area;
        }
        // A pixel centre exactly on an edge belongs to one triangle only: the one for which
        // it is a left edge (going down) or a top edge (going left).
        const auto owns = [](Vector2 a, Vector2 b) { return b.y < a.y || (b.y == a.y && b.x < a.x); };
        const bool own0 = owns(p[1], p[2]), own1 = owns(p[2], p[0]), own2 = owns(p[0], p[1]);
        float x0 = std::min({p[0].x, p[1].x, p[2].x}), x1 = std::max({p[0].x, p[1].x, p[2].x});
        float y0 = std::min({p[0].y, p[1].y, p[2].y}), y1 = std::max({p[0].y, p[1].y, p[2].y});
        if (clip.hasRect) {
            // This only shortens the loops; the exact test on each pixel centre follows inside
            // them.
            x0 = std::max(x0, clip.rect.xMin()), x1 = std::min(x1, clip.rect.xMax());
            y0 = std::max(y0, clip.rect.yMin()), y1 = std::min(y1, clip.rect.yMax());
        }
        // A vertex far behind or beside the camera projects to coordinates past any int: the bounds
        // are clamped as floats first (one past the picture on either side still leaves the loops empty).
        const auto pixel = [](float v, int lo, int hi) { return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi))); };
        // With a width of 100, a triangle spanning 150 to 200 gives px0 = 100 and px1 = 99, and
        // one left of the picture gives 0 and -1, so neither loops.
        const int px0 = pixel(std::floor(x0), 0, width), px1 = pixel(std::ceil(x1), -1, width - 1);
        const int py0 = pixel(std::floor(y0), 0, height), py1 = pixel(std::ceil(y1), -1, height - 1);
        for (int y = py0; y <= py1; ++y) {
            for (int x = px0; x <= px1; ++x) {
                const Vector2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                if (clip.hasRect && !clip.rect.Contains(c)) continue;
                // Each weight belongs to the vertex opposite its edge, and the three sum to 1. For
                // (0,0), (4,0), (0,4) the area value is 16, and the centre (0.5,0.5) gets 0.75,
                // 0.125 and 0.125.
                const float w0 = Edge(p[1], p[2], c) / area, w1 = Edge(p[2], p[0], c) / area, w2 = Edge(p[0], p[1], c) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2)) continue;
                if (clipDepth) {
                    const float z = w0 * depth[0] + w1 * depth[1] + w2 * depth[2];
                    if (z < -1.0f || z > 1.0f) continue;
                }
                bool masked = false;
                for (const auto& stencil : clip.stencils) {
                    // One triangle holding the centre is enough for a stencil, but each stencil
                    // must have one. A mask with an empty mesh therefore hides everything beneath
                    // it.
                    if (std::none_of(stencil.begin(), stencil.end(), [c](const ScreenTriangle& t) { return Inside(t, c); })) {
                        masked = true;
                        break;
                    }
                }
                if (masked) continue;
                const auto mix = [&](uint8_t a, uint8_t b, uint8_t d) {
                    return w0 * static_cast<float>(a) + w1 * static_cast<float>(b) + w2 * static_cast<float>(d);
                };
                const float r = mix(v[0]->color.r, v[1]->color.r, v[2]->color.r);
                const float g = mix(v[0]->color.g, v[1]->color.g, v[2]->color.g);
                const float b = mix(v[0]->color.b, v[1]->color.b, v[2]->color.b);
                // Colour stays on the 0 to 255 scale, while alpha becomes a 0 to 1 factor for the
                // blend.
                float a = mix(v[0]->color.a, v[1]->color.a, v[2]->color.a) / 255.0f * groupAlpha;
                if (coverage != nullptr) {
                    const Vector2 uv{w0 * v[0]->uv0.x + w1 * v[1]->uv0.x + w2 * v[2]->uv0.x,
                                     w0 * v[0]->uv0.y + w1 * v[1]->uv0.y + w2 * v[2]->uv0.y};
                    a *= coverage->CoverageAt(uv);
                }
                // Leaving here keeps the pixel's alpha and its fog amount as they were.
                if (a <= 0.0f) continue;
                a = std::min(a, 1.0f);
                // Flips y for the top-first rows: at height 100, y = 0 lands in row 99.
                uint8_t* out = &m_image.rgba[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(x)) * 4];
                const auto blend = [a](uint8_t under, float over) {
                    return static_cast<uint8_t>(std::lround(std::clamp(over * a + static_cast<float>(under) * (1.0f - a), 0.0f, 255.0f)));
                };
                out[0] = blend(out[0], r);
                out[1] = blend(out[1], g);
                out[2] = blend(out[2], b);
                // Coverage builds up without passing 255: alpha 0.5 over an empty pixel stores
                // 128, and a second such layer brings it to 192.
                out[3] = static_cast<uint8_t>(std::lround(std::clamp(a * 255.0f + static_cast<float>(out[3]) * (1.0f - a), 0.0f, 255.0f)));
                if (fogged) {
                    float& amount = (*m_fogAmounts)[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                                    static_cast<std::size_t>(x)];
                    // Fog follows the same blend as colour, so an opaque graphic replaces what was
                    // recorded behind it. A share of 0.8 at alpha 0.5 over 0.2 leaves 0.5.
                    amount = (w0 * fogAt[0] + w1 * fogAt[1] + w2 * fogAt[2]) * a + amount * (1.0f - a);
                }
            }
        }
    }
}

}  // namespace kiln
