/*
 * Loads an image's sprite and material by path when the component wakes, and reshapes the advanced
 * image's mesh each time it is populated. The mesh passes run in a fixed order: mask, gradient,
 * skew, second texture coordinates. Each reads the triangle stream out of the mesh into one shared
 * member buffer, edits it there and writes it back, so a later pass works on the positions an
 * earlier one left. The setters only store a value and mark the vertices dirty.
 */
#include "ui/widgets/QuarnImage.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

// QuarnImage -----------------------------------------------------------------------------------

void QuarnImage::Awake() {
    kiln::Resources& resources = GetEngine().GetResources();
    if (m_loadSpriteAssetFromResources && !m_spriteAssetPath.empty()) {
        const auto asset = resources.Load<SpriteAsset>(m_spriteAssetPath);
        if (!asset) QZLogUtil::LogWarning("QuarnImage", "No sprite at " + m_spriteAssetPath, this);
        // A failed load also drops a sprite that was assigned directly; with the flag off or the
        // path empty, that sprite stays.
        SetSprite(asset ? asset->GetSprite() : nullptr);
    }
    if (m_loadMaterialAssetFromResources && !m_materialAssetPath.empty()) {
        const auto asset = resources.Load<MaterialAsset>(m_materialAssetPath);
        if (!asset) QZLogUtil::LogWarning("QuarnImage", "No material at " + m_materialAssetPath, this);
        SetMaterial(asset ? asset->GetMaterial() : nullptr);
    }
}

bool QuarnImage::HasMaterialAssigned() const {
    const auto& material = GetMaterial();
    return material != nullptr && material != GetDefaultMaterial();
}

// Without a path the reference is kept, since Awake would have nothing to load the sprite from
// again.
void QuarnImage::ClearSpriteReference() {
    if (!m_spriteAssetPath.empty()) SetSprite(nullptr);
}

void QuarnImage::ClearMaterialReference() {
    if (!m_materialAssetPath.empty()) SetMaterial(nullptr);
}

// QuarnImageAdvanced ---------------------------------------------------------------------------

void QuarnImageAdvanced::SetColorTop(kiln::Color color) {
    m_colorTop = color;
    SetVerticesDirty();
}

// Templated on Self so that the const reader gets a pointer to const and the writer a mutable one
// from a single table. The return type is deduced, so this definition has to stand before its
// callers. The table order is the cell numbering: index 5 is m_tC.
template <typename Self>
auto* QuarnImageAdvanced::BitOf(Self& self, int index) {
    const std::array bits = {&self.m_bL, &self.m_mL, &self.m_tL, &self.m_bC, &self.m_mC,
                             &self.m_tC, &self.m_bR, &self.m_mR, &self.m_tR};
    // The range test comes before the cast, which would turn -1 into a huge index.
    return index >= 0 && index < 9 ? bits[static_cast<std::size_t>(index)] : nullptr;
}

bool QuarnImageAdvanced::GetPolyMaskBit(int index) const {
    const bool* bit = BitOf(*this, index);
    return bit != nullptr && *bit;
}

void QuarnImageAdvanced::SetPolyMaskBit(int index, bool state) {
    if (bool* bit = BitOf(*this, index)) {
        *bit = state;
        SetVerticesDirty();
    }
}

void QuarnImageAdvanced::OnPopulateMesh(kiln::VertexHelper& mesh) {
    kiln::Image::OnPopulateMesh(mesh);
    const auto replace = [&mesh](const std::vector<kiln::UIVertex>& stream) { mesh.AddUIVertexTriangleStream(stream); };
    if (GetType() == Type::Sliced && m_polygonMask) {
        mesh.GetUIVertexStream(m_stream);
        MaskCells(m_stream);
        replace(m_stream);
    }
    // Runs after the mask, so hidden cells do not stretch the gradient, and before the skew, so
    // the colours follow the unsheared shape.
    if (m_gradient != GradientDirection::None) {
        mesh.GetUIVertexStream(m_stream);
        // The mask may have removed every cell, and ApplyGradient reads the first vertex.
        if (!m_stream.empty()) {
            ApplyGradient(m_stream);
            replace(m_stream);
        }
    }
    if (m_skewX != 0.0f || m_skewY != 0.0f) {
        mesh.GetUIVertexStream(m_stream);
        ApplySkew(m_stream);
        replace(m_stream);
    }
    // ApplyUV1 dereferences the canvas without a test of its own.
    if (GetCanvas() != nullptr) {
        mesh.GetUIVertexStream(m_stream);
        ApplyUV1(m_stream);
        replace(m_stream);
    }
}

// The sliced mesh lists its quads column by column, bottom to top, six stream vertices each,
// without the centre quad when the centre is not filled: past the fourth quad the cell number
// is then one more than the quad number.
void QuarnImageAdvanced::MaskCells(std::vector<kiln::UIVertex>& stream) const {
    const bool hollow = !GetFillCenter();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const int quad = static_cast<int>(i / 6);
        // Vertex 26 is in quad 26 / 6 = 4: cell 4 with a filled centre, cell 5 without.
        const int cell = quad + (hollow && quad > 3 ? 1 : 0);
        // Compacts in place: kept never passes i, so no unread vertex is overwritten.
        if (GetPolyMaskBit(cell)) stream[kept++] = stream[i];
    }
    stream.resize(kept);
}

void QuarnImageAdvanced::ApplyGradient(std::vector<kiln::UIVertex>& stream) const {
    const bool vertical = m_gradient == GradientDirection::Vertical;
    float low = vertical ? stream.front().position.y : stream.front().position.x;
    float high = low;
    for (const kiln::UIVertex& v : stream) {
        const float c = vertical ? v.position.y : v.position.x;
        low = std::min(low, c);
        high = std::max(high, c);
    }
    const kiln::Color32 bottom = kiln::ToColor32(GetColor());
    const kiln::Color32 top = kiln::ToColor32(m_colorTop);
    const auto channel = [](uint8_t from, uint8_t to, float t) {
        // Works for falling channels too: 200 to 100 at 0.25 gives 175. Fractions are cut, so 0 to
        // 255 at 0.5 gives 127.
        return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    };
    const float span = high - low;
    for (kiln::UIVertex& v : stream) {
        const float c = vertical ? v.position.y : v.position.x;
        // A mesh without extent along the gradient takes the bottom colour.
        const float t = span > 0.0f ? std::clamp((c - low) / span, 0.0f, 1.0f) : 0.0f;
        v.color = {channel(bottom.r, top.r, t), channel(bottom.g, top.g, t), channel(bottom.b, top.b, t),
                   channel(bottom.a, top.a, t)};
    }
}

void QuarnImageAdvanced::ApplySkew(std::vector<kiln::UIVertex>& stream) const {
    const kiln::Rect r = GetPixelAdjustedRect();
    // A rectangle without height (width) gives no horizontal (vertical) shear.
    for (kiln::UIVertex& v : stream) {
        // Both shears read this copy; otherwise the vertical one would use the x just moved.
        const kiln::Vector3 p = v.position;
        // With height 50 and m_skewX 10, the bottom edge stays, the middle moves by 5 and the top
        // by 10.
        if (r.height != 0.0f) v.position.x = p.x + (p.y - r.yMin()) / r.height * m_skewX;
        if (r.width != 0.0f) v.position.y = p.y + (p.x - r.xMin()) / r.width * m_skewY;
    }
}

void QuarnImageAdvanced::ApplyUV1(std::vector<kiln::UIVertex>& stream) const {
    const kiln::Rect r = GetPixelAdjustedRect();
    kiln::Vector3 position;
    if (m_positionAsUV1) {
        const kiln::Canvas* canvas = GetCanvas();
        position = canvas->GetTransform().InverseTransformPoint(GetTransform().GetPosition());
    }
    for (kiln::UIVertex& v : stream) {
        kiln::Vector2 base{v.uv0.x, v.uv0.y};
        if (m_positionAsUV1) {
            // The 0.5 puts the canvas origin at the middle of the texture range: scale 0.01 and a
            // summed x of 20 give 0.7. This mode wins over m_normalisedUV1.
            base = {m_scaleUV1.x * (v.position.x + position.x) + 0.5f, m_scaleUV1.y * (v.position.y + position.y) + 0.5f};
        } else if (m_normalisedUV1) {
            base = {r.width != 0.0f ? (v.position.x - r.xMin()) / r.width * m_scaleUV1.x : 0.0f,
                    r.height != 0.0f ? (v.position.y - r.yMin()) / r.height * m_scaleUV1.y : 0.0f};
        }
        // The offset is taken off before the shear: base (0.5, 0.75), offset (0, 0.25) and skew
        // 0.2 give (0.6, 0.5).
        v.uv1 = {base.x - m_offsetUV1.x + (base.y - m_offsetUV1.y) * m_skewUV1, base.y - m_offsetUV1.y, 0.0f, 0.0f};
    }
}

}  // namespace pitlune
