#pragma once
// The UI's own graphics. QuarnImage is the engine image that can load its sprite and material
// by resource path when it is created, so screens need not hold direct references to large
// assets (sprites and materials are registered in the resource store as SpriteAsset and
// MaterialAsset). QuarnImageAdvanced adds mesh effects computed as the image builds its mesh:
// hiding cells of a nine-slice, a two-colour gradient, a skew, and second texture coordinates
// for shaders. QuarnRawImage, QuarnMask and QuarnRectMask2D are the engine's raw image,
// stencil mask and rectangular clip with nothing added, so every UI component is of an own type.

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <memory>
#include <string>

namespace kiln {
class Material;
class Sprite;
}  // namespace kiln

namespace pitlune {

// A sprite or a material held in the resource store under a path.
class SpriteAsset : public kiln::Asset {
public:
    explicit SpriteAsset(std::shared_ptr<kiln::Sprite> sprite) : m_sprite(std::move(sprite)) {}
    const std::shared_ptr<kiln::Sprite>& GetSprite() const { return m_sprite; }

private:
    std::shared_ptr<kiln::Sprite> m_sprite;
};

class MaterialAsset : public kiln::Asset {
public:
    explicit MaterialAsset(std::shared_ptr<kiln::Material> material) : m_material(std::move(material)) {}
    const std::shared_ptr<kiln::Material>& GetMaterial() const { return m_material; }

private:
    std::shared_ptr<kiln::Material> m_material;
};

class QuarnImage : public kiln::Image {
public:
    void Awake() override;

    bool LoadSpriteAssetFromResources() const { return m_loadSpriteAssetFromResources; }
    void SetLoadSpriteAssetFromResources(bool value) { m_loadSpriteAssetFromResources = value; }
    bool LoadMaterialAssetFromResources() const { return m_loadMaterialAssetFromResources; }
    void SetLoadMaterialAssetFromResources(bool value) { m_loadMaterialAssetFromResources = value; }
    // A material is set and it is not the graphics' default material.
    bool HasMaterialAssigned() const;
    // Drop the direct reference when the asset is loaded by path (a tool strips images with it;
    // the running game does not call these).
    void ClearSpriteReference();
    void ClearMaterialReference();

    // Designer data.
    bool m_loadSpriteAssetFromResources = false;
    std::string m_spriteAssetPath;
    bool m_loadMaterialAssetFromResources = false;
    std::string m_materialAssetPath;
};

class QuarnImageAdvanced : public QuarnImage {
public:
    enum class GradientDirection : int32_t { None = 0, Vertical = 1, Horizontal = 2 };

    kiln::Color ColorTop() const { return m_colorTop; }
    void SetColorTop(kiln::Color color);
    // Cells: 0 bL, 1 mL, 2 tL, 3 bC, 4 mC, 5 tC, 6 bR, 7 mR, 8 tR; other numbers read false
    // and are ignored on writing.
    bool GetPolyMaskBit(int index) const;
    void SetPolyMaskBit(int index, bool state);

    // Designer data.
    bool m_polygonMask = false;
    bool m_bL = true, m_bC = true, m_bR = true;
    bool m_mL = true, m_mC = true, m_mR = true;
    bool m_tL = true, m_tC = true, m_tR = true;
    GradientDirection m_gradient = GradientDirection::None;
    kiln::Color m_colorTop = kiln::Color::White();
    float m_skewX = 0.0f;
    float m_skewY = 0.0f;
    bool m_positionAsUV1 = false;
    kiln::Vector2 m_scaleUV1{1.0f, 1.0f};
    kiln::Vector2 m_offsetUV1{0.0f, 0.0f};
    float m_skewUV1 = 0.0f;
    bool m_normalisedUV1 = false;

protected:
    void OnPopulateMesh(kiln::VertexHelper& mesh) override;

private:
    template <typename Self>
    static auto* BitOf(Self& self, int index);
    void MaskCells(std::vector<kiln::UIVertex>& stream) const;
    void ApplyGradient(std::vector<kiln::UIVertex>& stream) const;
    void ApplySkew(std::vector<kiln::UIVertex>& stream) const;
    void ApplyUV1(std::vector<kiln::UIVertex>& stream) const;

    std::vector<kiln::UIVertex> m_stream;
};

class QuarnRawImage : public kiln::RawImage {};
class QuarnMask : public kiln::Mask {};
class QuarnRectMask2D : public kiln::RectMask2D {};

}  // namespace pitlune
