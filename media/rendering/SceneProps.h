#pragma once
// Small scene props of the showroom, race and interface scenes, each working on its own object
// and the references the designers set: clouds that follow the sky's cover, wheels that spin and
// steer through material values, a particle system's finished event, an interface image
// recoloured through a gradient, and the marketing camera rig's marker.

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/SceneEffects.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "media/rendering/ShaderConsts.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// What the cloud controller sets on its particle system.
struct CloudParticles {
    bool active = true;
    int32_t maxParticles = 1000;
    // Velocity over lifetime: a random value between min and max on each axis.
    float velocityXMin = 0.0f, velocityXMax = 0.0f;
    float velocityYMin = 0.0f, velocityYMax = 0.0f;
    std::optional<float> emissionRate;  // particles per second; unset until the controller sets it
};

class CloudController {
public:
    ShaderConsts* m_ShaderConsts = nullptr;
    CloudParticles* m_CloudPFX = nullptr;
    float CloudSpeedRandom = 1.0f;
    float CloudEmissionRate = 10.0f;
    int32_t MaxNumberOfClouds = 16;
    // The quality level at which there are no clouds.
    int32_t m_LowQualityLevel = 0;

    float m_TotalCloudEmissionRate = 0.0f;
    bool m_canEmitClouds = false;

    void Start(int32_t qualityLevel);
    // Each frame: the emission follows the cloud cover.
    void Update();
};

class FakeWheelRotation {
public:
    float m_wheelRotationSpeed = -1.0f;  // degrees per frame
    kiln::MeshRenderer* m_detailMesh = nullptr;
    kiln::MeshRenderer* m_paintworkMesh = nullptr;
    bool m_doSteering = false;
    // The car's object and what the front wheels point along (forward is +z).
    const kiln::Transform* m_object = nullptr;
    const kiln::Transform* m_wheelAim = nullptr;
    float m_steeringMultiplier = 1.0f;

    float m_steeringAngle = 0.0f;  // radians
    std::vector<std::shared_ptr<kiln::Material>> m_allMats;
    float m_currentWheelRotation = 0.0f;  // degrees

    // The renderers' own material instances (made from the shared ones where missing), the
    // paintwork's first.
    void Start();
    void Update();
};

// A particle system's stop action, as the handler sets it.
class IParticleStopAction {
public:
    virtual ~IParticleStopAction() = default;
    virtual void SetStopCallback(std::function<void()> callback) = 0;
};

class ParticleSystemHandler {
public:
    static constexpr const char* LogSectionName = "ParticleSystemHandler";
    IParticleStopAction* _particleSystem = nullptr;
    std::vector<std::function<void()>> _onParticleSystemFinished;

    // Without a particle system, logs "_particleSystem is not set" and stays inactive.
    void Start();
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
};

class RecolourSprites {
public:
    static constexpr const char* k_baseTexture = "_BaseTexture";
    static constexpr const char* k_gradientTexture = "_GradientTexture";

    kiln::Image* _image = nullptr;
    std::shared_ptr<kiln::Texture2D> _gradientTexture;
    std::shared_ptr<kiln::Material> _material;

    std::shared_ptr<kiln::Texture2D> _baseTexture;
    std::shared_ptr<kiln::Material> _customMaterial;

    // The image takes a private copy of the material with its own texture and the gradient.
    void Awake();
    // The copy is dropped; an image still showing it goes back to its default material.
    void OnDestroy();
};

// A solid wall that gives way to physics debris when the player's object enters its trigger.
class SmashableWall {
public:
    using Materials = std::vector<std::shared_ptr<kiln::Material>>;
    struct DebrisPiece {
        kiln::RigidBody* body = nullptr;
        Materials* materials = nullptr;  // the piece renderer's materials
    };

    kiln::GameObject* m_debrisParent = nullptr;
    std::vector<DebrisPiece> m_debrisPieces;
    kiln::GameObject* m_solidWall = nullptr;
    Materials* m_solidWallMaterials = nullptr;  // the solid wall renderer's materials
    std::shared_ptr<kiln::Material> m_wallMaterial;
    std::shared_ptr<kiln::Material> m_edgeGlowMaterial;
    std::string m_faceMatName = "FaceMat";
    std::string m_edgeMatName = "GlowEdgeMat";
    const kiln::Transform* m_forceLocator = nullptr;
    float m_forceAmount = 3000.0f;
    float m_forceRadius = 2.5f;
    float m_forceUp = 0.7f;
    kiln::ForceMode m_forceMode = kiln::ForceMode::Force;
    bool drawDebug = false;

    int32_t numWallPieces = 0;

    // Checks the references (a warning names the first missing one), shows the solid wall, hides
    // the debris and dresses both in the wall's materials. False when a reference is missing.
    bool Start();
    // The wall's trigger: an object tagged "Player" blows the wall apart.
    void OnTriggerEnter(kiln::GameObject& other);
    bool Explode();
    // The editor's red sphere of the blast, when drawDebug is set and the locator exists.
    std::optional<std::pair<kiln::Vector3, float>> DebugSphere() const;

private:
    bool CheckReferences();
};

// Marks a camera rig object for the marketing captures; nothing reads more of it.
class MarketingCameraRig final : public kiln::Component {};

}  // namespace pitlune
