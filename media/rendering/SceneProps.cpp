/*
 * Drives small scene objects through references set from outside: cloud particles, wheel
 * materials, a particle system's stop event, a recoloured image and a breakable wall. The classes
 * work independently, and each is prepared by its Start or Awake, which stores what the later
 * calls rely on. Materials that get per-object values are copied first, so the shared originals
 * stay as they were. Most steps tolerate null references by skipping the work, while the wall
 * refuses to start or explode without its required ones.
 */
#include "media/rendering/SceneProps.h"

#include "foundation/logging/QZLogUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pitlune {

void CloudController::Start(int32_t qualityLevel) {
    // Update reads m_ShaderConsts without a null test of its own; this flag is what guarantees the
    // pointer was set.
    m_canEmitClouds = qualityLevel != m_LowQualityLevel && m_ShaderConsts != nullptr;
    if (m_CloudPFX == nullptr) return;
    m_CloudPFX->active = m_canEmitClouds;
    if (!m_canEmitClouds) return;
    m_CloudPFX->maxParticles = MaxNumberOfClouds;
    const kiln::Vector2 scroll = m_ShaderConsts->CloudScroll;
    m_CloudPFX->velocityXMin = CloudSpeedRandom - scroll.x;
    m_CloudPFX->velocityXMax = -scroll.x;
    // The scroll is read once, so a later change to CloudScroll does not reach the particles. With
    // a scroll of 7 and a random part of 1, y runs from 6 to 7.
    m_CloudPFX->velocityYMin = scroll.y - CloudSpeedRandom;
    m_CloudPFX->velocityYMax = scroll.y;
}

void CloudController::Update() {
    if (!m_canEmitClouds || m_CloudPFX == nullptr) return;
    // A cover of 0.4 at the default rate of 10 gives 4 particles per second.
    m_TotalCloudEmissionRate = m_ShaderConsts->m_cloudCover * CloudEmissionRate;
    m_CloudPFX->emissionRate = m_TotalCloudEmissionRate;
}

namespace {

// The renderer's own material, made from the shared one when it has none yet.
std::shared_ptr<kiln::Material> OwnMaterial(kiln::MeshRenderer& renderer) {
    // Copying keeps the values written later from showing on other renderers that use the same
    // shared material. With neither an own nor a shared material the result is null, and the
    // caller leaves that renderer out.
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
        // The term is the y component of the cross product of the two forwards, the sine of the
        // turn between them when both are flat unit vectors. Rounding could push it past 1, where
        // asin gives NaN, hence the clamp. Forwards (0, 0, 1) and (0.5, 0, 0.866) give asin(0.5) =
        // 0.524, halved to 0.262 radians.
        m_steeringAngle = std::asin(std::clamp(f.z * g.x - f.x * g.z, -1.0f, 1.0f)) * 0.5f;
    }
    // The step is added per call with no frame time, so the spin speed follows the frame rate. The
    // sum stays in degrees and is converted for the shader: 90 calls at -1 give -90 degrees, or
    // about -1.571 radians.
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
    // The list is read when the system stops, so callbacks added after Start are called too. The
    // lambda holds `this`, so the handler must stay at its address for as long as the callback can
    // run.
    _particleSystem->SetStopCallback([this] {
        for (const auto& callback : _onParticleSystemFinished)
            if (callback) callback();
    });
}

void RecolourSprites::Awake() {
    // Leaving here keeps _customMaterial empty, and OnDestroy then has nothing to undo.
    if (_image == nullptr || !_material) return;
    _customMaterial = std::make_shared<kiln::Material>(*_material);
    const auto& sprite = _image->GetSprite();
    _baseTexture = sprite ? sprite->GetTexture() : nullptr;
    _customMaterial->SetTexture(k_baseTexture, _baseTexture);
    _customMaterial->SetTexture(k_gradientTexture, _gradientTexture);
    _image->SetMaterial(_customMaterial);
}

void RecolourSprites::OnDestroy() {
    // The image is reset only while it still shows this copy; a material that someone else has set
    // since stays in place.
    if (_image != nullptr && _customMaterial && _image->GetMaterial() == _customMaterial) _image->SetMaterial(nullptr);
    _customMaterial.reset();
}

namespace {

// An empty part is refused because find would match it in every name and so replace every slot.
bool NameContains(const std::shared_ptr<kiln::Material>& material, const std::string& part) {
    return material && !part.empty() && material->GetName().find(part) != std::string::npos;
}

}  // namespace

// Stops at the first missing reference. Each failing return uses the comma operator: the warning
// is logged, then false is the value returned. The piece count is refreshed on every call.
bool SmashableWall::CheckReferences() {
    numWallPieces = static_cast<int32_t>(m_debrisPieces.size());
    if (numWallPieces == 0) return kiln::Debug::LogWarning("SMASHABLE WALL: You don't have any debris pieces assigned"), false;
    if (m_forceLocator == nullptr)
        return kiln::Debug::LogWarning("SMASHABLE WALL: Force Locator is unassigned, assign one and position it"), false;
    if (m_debrisParent == nullptr) return kiln::Debug::LogWarning("SMASHABLE WALL: Debris Parent is unassigned, assign one"), false;
    return true;
}

bool SmashableWall::Start() {
    if (!CheckReferences()) return false;
    if (m_solidWall != nullptr) m_solidWall->SetActive(true);
    m_debrisParent->SetActive(false);
    if (m_wallMaterial) {
        if (m_solidWallMaterials != nullptr) {
            if (m_solidWallMaterials->empty()) m_solidWallMaterials->push_back(m_wallMaterial);
            else (*m_solidWallMaterials)[0] = m_wallMaterial;
        }
        for (DebrisPiece& piece : m_debrisPieces) {
            if (piece.materials == nullptr) continue;
            // A piece with at most one slot takes the wall material whatever its name; with more
            // slots, the names decide which ones are faces.
            if (piece.materials->size() <= 1) *piece.materials = {m_wallMaterial};
            else
                for (auto& material : *piece.materials)
                    if (NameContains(material, m_faceMatName)) material = m_wallMaterial;
        }
    }
    if (m_edgeGlowMaterial) {
        if (m_solidWallMaterials != nullptr) {
            // Slot 1 of the solid wall is its edge. Growing the list to two can leave slot 0 null
            // when no wall material was set.
            if (m_solidWallMaterials->size() < 2) m_solidWallMaterials->resize(2);
            (*m_solidWallMaterials)[1] = m_edgeGlowMaterial;
        }
        for (DebrisPiece& piece : m_debrisPieces) {
            if (piece.materials == nullptr) continue;
            if (piece.materials->size() <= 1) {
                // A single slot has no room for a separate edge, so the piece shows the wall
                // material and no glow.
                if (m_wallMaterial) *piece.materials = {m_wallMaterial};
            } else {
                for (auto& material : *piece.materials)
                    if (NameContains(material, m_edgeMatName)) material = m_edgeGlowMaterial;
            }
        }
    }
    return true;
}

void SmashableWall::OnTriggerEnter(kiln::GameObject& other) {
    if (kiln::CompareTag(other, "Player")) Explode();
}

bool SmashableWall::Explode() {
    // The references are public and can change after Start, so they are tested again before being
    // dereferenced.
    if (!CheckReferences()) return false;
    if (m_solidWall != nullptr) m_solidWall->SetActive(false);
    m_debrisParent->SetActive(true);
    const kiln::Vector3 centre = m_forceLocator->GetPosition();
    for (DebrisPiece& piece : m_debrisPieces) {
        if (piece.body == nullptr) continue;
        // A kinematic body ignores forces, so it must be released before the explosion force is
        // added.
        piece.body->SetKinematic(false);
        piece.body->AddExplosionForce(m_forceAmount, centre, m_forceRadius, m_forceUp, m_forceMode);
    }
    return true;
}

std::optional<std::pair<kiln::Vector3, float>> SmashableWall::DebugSphere() const {
    if (!drawDebug || m_forceLocator == nullptr) return std::nullopt;
    return std::make_pair(m_forceLocator->GetPosition(), m_forceRadius);
}

}  // namespace pitlune
