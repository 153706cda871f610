#pragma once
// Lamp glows and the track's lighting node as scene components.
//
// LightGlow sits on a glow mesh: for each camera the render pipeline announces, it turns to face
// that camera and, when asked, fades its size or opacity as the camera moves off the lamp's
// facing; its size follows the quality level, and at the lowest level it never shows.
//
// SplineLightingNode publishes its three lights, specular ones first, as the global matrices
// "_LightDirs" and "_LightColors" with "_LightAmbientColor", when it wakes and every frame, and
// limits the specular lights the shaders evaluate by the quality level's allowance.

#include "engine/Component.h"
#include "engine/Math.h"
#include "media/rendering/SplineLighting.h"

#include "base/Event.h"

#include <array>
#include <memory>

namespace kiln {
class Camera;
class Material;
class MeshRenderer;
}  // namespace kiln

namespace pitlune {

class LightGlow final : public kiln::Component {
public:
    static constexpr float k_lowPowerSizeScale = 0.0f;
    static constexpr float k_mediumPowerSizeScale = 0.75f;
    static constexpr float k_highPowerSizeScale = 1.0f;

    float Size = 1.0f;
    bool m_scaleSizeWithAngle = false;
    bool m_scaleOpacityWithAngle = false;
    bool m_dontLookAtCamera = false;
    float m_angleLimit = 90.0f;  // degrees
    // The lamp's facing, degrees about x then y.
    float m_forwardRotationX = 0.0f;
    float m_forwardRotationY = 0.0f;
    kiln::MeshRenderer* m_meshRenderer = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The engine is about to draw the glow for the camera that began rendering last.
    void OnWillRenderObject();

    const kiln::Camera* RenderingCamera() const { return m_renderingCam; }
    float DevicePowerScale() const { return m_devicePowerScale; }

private:
    kiln::Vector3 m_forward{};
    std::shared_ptr<kiln::Material> m_glowMaterial;
    const kiln::Camera* m_renderingCam = nullptr;
    float m_devicePowerScale = 1.0f;
    base::ScopedEventHandle m_beginCameraRendering;
};

class SplineLightingNode final : public kiln::Component {
public:
    kiln::Color m_ambientColor{0, 0, 0, 1};
    // The three lights (the designers set all three).
    const SplineLight* m_light1 = nullptr;
    const SplineLight* m_light2 = nullptr;
    const SplineLight* m_light3 = nullptr;

    void Awake() override { UpdateGlobalLighting(); }
    void Update() override { UpdateGlobalLighting(); }
    void UpdateGlobalLighting();

    // The lights in the order last published.
    const std::array<const SplineLight*, 3>& PublishedOrder() const { return m_splineLights; }

private:
    std::array<const SplineLight*, 3> m_splineLights{};
};

}  // namespace pitlune
