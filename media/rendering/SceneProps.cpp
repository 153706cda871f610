#include "media/rendering/SceneProps.h"

#include "foundation/logging/QZLogUtil.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pitlune {

void CloudController::Start(int32_t qualityLevel) {
    m_canEmitClouds = qualityLevel != m_LowQualityLevel && m_ShaderConsts != nullptr;
    if (m_CloudPFX == nullptr) return;
    m_CloudPFX->active = m_canEmitClouds;
    if (!m_canEmitClouds) return;
    m_CloudPFX->maxParticles = MaxNumberOfClouds;
    const kiln::Vector2 scroll = m_ShaderConsts->CloudScroll;
    m_CloudPFX->velocityXMin = CloudSpeedRandom - scroll.x;
    m_CloudPFX->velocityXMax = -scroll.x;
    m_CloudPFX->velocityYMin = scroll.y - CloudSpeedRandom;
    m_CloudPFX->velocityYMax = scroll.y;
}

void CloudController::Update() {
    if (!m_canEmitClouds || m_CloudPFX == nullptr) return;
    m_TotalCloudEmissionRate = m_ShaderConsts->m_cloudCover * CloudEmissionRate;
    m_CloudPFX->emissionRate = m_TotalCloudEmissionRate;
}

namespace {

// The renderer's own material, made from the shared one when it has none yet.
std::shared_ptr<kiln::Material> OwnMaterial(kiln::MeshRenderer& renderer) {
    if (!renderer.HasOwnMaterial() && renderer.sharedMaterial)
        renderer.SetMaterial(std::make_shared<kiln::Material>(*renderer.sharedMaterial));
    return renderer.HasOwnMaterial() ? renderer.GetMaterial() : nullptr;
}

kiln::Vector3 Forward(const kiln::Transform& transform) { return transform.GetLocalToWorldMatrix().MultiplyVector({0, 0, 1}); }

}  // namespace

void FakeWheelRotation::Start() {
    m_allMats.clear();
    for (kiln::MeshRenderer* renderer : {m_paintworkMesh, m_detailMesh})
        if (renderer != nullptr)
            if (auto material = OwnMaterial(*renderer)) m_allMats.push_back(std::move(material));
}

void FakeWheelRotation::Update() {
    if (m_allMats.empty()) return;
    if (m_doSteering && m_object != nullptr && m_wheelAim != nullptr) {
        const kiln::Vector3 f = Forward(*m_object), g = Forward(*m_wheelAim);
        m_steeringAngle = std::asin(std::clamp(f.z * g.x - f.x * g.z, -1.0f, 1.0f)) * 0.5f;
    }
    m_currentWheelRotation += m_wheelRotationSpeed;
    for (const auto& material : m_allMats) {
        material->SetFloat("_WheelSteerAngle", m_steeringMultiplier * -m_steeringAngle);
        material->SetFloat("_WheelRotationAngle", m_currentWheelRotation * std::numbers::pi_v<float> / 180.0f);
    }
}

void ParticleSystemHandler::Start() {
    if (_particleSystem == nullptr) {
        QZLogUtil::LogError(LogSectionName, "_particleSystem is not set");
        m_active = false;
        return;
    }
    m_active = true;
    _particleSystem->SetStopCallback([this] {
        for (const auto& callback : _onParticleSystemFinished)
            if (callback) callback();
    });
}

void RecolourSprites::Awake() {
    if (_image == nullptr || !_material) return;
    _customMaterial = std::make_shared<kiln::Material>(*_material);
    const auto& sprite = _image->GetSprite();
    _baseTexture = sprite ? sprite->GetTexture() : nullptr;
    _customMaterial->SetTexture(k_baseTexture, _baseTexture);
    _customMaterial->SetTexture(k_gradientTexture, _gradientTexture);
    _image->SetMaterial(_customMaterial);
}

void RecolourSprites::OnDestroy() {
    if (_image != nullptr && _customMaterial && _image->GetMaterial() == _customMaterial) _image->SetMaterial(nullptr);
    _customMaterial.reset();
}

}  // namespace pitlune
