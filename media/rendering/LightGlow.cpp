/*
 * Turns a glow mesh toward the camera being drawn and fades it by viewing angle, and packs three
 * lights into shader globals. The glow works in two stages: a subscription held while the
 * component is enabled records the camera that began rendering, and the later draw callback reads
 * that camera to aim, scale and set opacity. The lighting node has no such state between calls; it
 * rebuilds its order and both matrices from the light pointers whenever it runs.
 */
#include "media/rendering/LightGlow.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/SceneEffects.h"
#include "engine/ShaderGlobalMatrices.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "media/rendering/LookRotation.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

void LightGlow::Awake() {
    // Level 0 is the level whose size scale is zero, so the mesh is hidden and the component
    // switched off here.
    if (kiln::QualitySettings::Of(GetEngine()).GetQualityLevel() != 0) return;
    if (m_meshRenderer) m_meshRenderer->enabled = false;
    SetEnabled(false);
}

void LightGlow::OnEnable() {
    // The handler captures this, so OnDisable has to drop the subscription.
    m_beginCameraRendering = kiln::CameraRenderNotices::Of(GetEngine()).BeginCameraRendering.Subscribe(
        [this](const kiln::Camera& camera) { m_renderingCam = &camera; });
}

void LightGlow::OnDisable() { m_beginCameraRendering.Unsubscribe(); }

void LightGlow::OnWillRenderObject() {
    switch (kiln::QualitySettings::Of(GetEngine()).GetQualityLevel()) {
        case 0: m_devicePowerScale = k_lowPowerSizeScale; break;
        case 1: m_devicePowerScale = k_mediumPowerSizeScale; break;
        default: m_devicePowerScale = k_highPowerSizeScale; break;
    }
    // A zero vector means the facing is not computed yet. It is worked out on the first draw and
    // kept, so later changes to the two rotation fields have no effect.
    if (kiln::Dot(m_forward, m_forward) < 1e-10f)
        m_forward = kiln::Quaternion::Euler(m_forwardRotationX, m_forwardRotationY, 0.0f) * kiln::Vector3{0.0f, 0.0f, 1.0f};
    if (!m_renderingCam) return;

    kiln::Transform& transform = GetTransform();
    const kiln::Vector3 cameraAt = m_renderingCam->GetTransform().GetPosition();
    if (!m_dontLookAtCamera) transform.SetRotation(LookRotation(cameraAt - transform.GetPosition()));
    if (!m_scaleSizeWithAngle && !m_scaleOpacityWithAngle) return;

    const kiln::Transform* parent = transform.GetParent();
    // The facing is taken through the parent, not this transform, because this transform has just
    // been turned to the camera and would report no angle.
    const kiln::Vector3 facing = parent ? parent->TransformDirection(m_forward) : m_forward;
    const kiln::Vector3 toCamera = cameraAt - transform.GetPosition();
    const float distance = kiln::Magnitude(toCamera);
    const kiln::Vector3 c = distance > 0.00001f ? toCamera * (1.0f / distance) : kiln::Vector3{};
    // The cube keeps the glow near full until close to the limit. With a limit of 90, a camera 60
    // degrees off gives g = 0.5 and fade 0.875; at 90 degrees g = 1 and fade 0.
    const float g = 90.0f / m_angleLimit * (1.0f - kiln::Dot(facing, c));
    const float fade = std::max(1.0f - g * g * g, 0.0f);
    if (m_scaleSizeWithAngle) {
        const float scale = fade * Size * m_devicePowerScale;
        transform.SetLocalScale({scale, scale, scale});
    }
    if (m_scaleOpacityWithAngle) {
        if (!m_glowMaterial && m_meshRenderer) m_glowMaterial = m_meshRenderer->sharedMaterial;
        if (m_glowMaterial) m_glowMaterial->SetFloat("_Opacity", fade);
    }
}

void SplineLightingNode::UpdateGlobalLighting() {
    // Unset lights are placed with the non-specular ones. If only the second and third are
    // specular, the order becomes 2, 3, 1 and the count 2.
    const std::array<const SplineLight*, 3> lights{m_light1, m_light2, m_light3};
    std::size_t next = 0;
    int32_t specular = 0;
    for (const SplineLight* light : lights)
        if (light && light->Specular) {
            m_splineLights[next++] = light;
            ++specular;
        }
    for (const SplineLight* light : lights)
        if (!light || !light->Specular) m_splineLights[next++] = light;

    kiln::Matrix4x4 dirs, colors;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) dirs.m[i][j] = colors.m[i][j] = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        const SplineLight* light = m_splineLights[i];
        if (!light) continue;  // a light the designers left unset contributes nothing
        dirs.m[i][0] = -light->forward.x;
        dirs.m[i][1] = -light->forward.y;
        dirs.m[i][2] = -light->forward.z;
        // Squaring comes after the intensity is applied: channel 0.5 at intensity 2 gives 1, at
        // intensity 1 gives 0.25.
        const auto squared = [&](float channel) { return (channel * light->Intensity) * (channel * light->Intensity); };
        colors.m[i][0] = squared(light->Color.r);
        colors.m[i][1] = squared(light->Color.g);
        colors.m[i][2] = squared(light->Color.b);
        colors.m[i][3] = light->Specular ? 1.0f : 0.0f;
    }
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(GetEngine());
    globals.SetColor("_LightAmbientColor", m_ambientColor);
    kiln::ShaderGlobalMatrices& matrices = kiln::ShaderGlobalMatrices::Of(GetEngine());
    matrices.SetMatrix("_LightDirs", dirs);
    matrices.SetMatrix("_LightColors", colors);
    InterpolatedSplineLighting::SetShaderKeywordsGlobal(globals, InterpolatedSplineLighting::SpecularLightCount(specular));
}

}  // namespace pitlune
