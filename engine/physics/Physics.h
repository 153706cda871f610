#pragma once
// Rigid bodies on Bullet: boxes that fall, collide and take forces (an explosion's among them),
// kinematic bodies moved by their objects, trigger volumes that report what enters them, and
// object tags. The world steps after each frame's Update by the frame's time, in fixed steps of
// 1/60 s, or when asked.
//
//     auto& piece = object.AddComponent<kiln::RigidBody>();
//     piece.SetBox({0.5f, 0.5f, 0.5f});
//     piece.SetKinematic(false);
//     piece.AddExplosionForce(3000, locator, 2.5f, 0.7f, kiln::ForceMode::Force);

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class RigidBody;
class TriggerVolume;

// How a force is applied: over the next step (Force, by mass; Acceleration, whatever the mass)
// or at once (Impulse, by mass; VelocityChange, whatever the mass).
enum class ForceMode : int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class PhysicsWorld final : public EngineExtension {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    static PhysicsWorld& Of(Engine& engine) { return engine.GetExtension<PhysicsWorld>(); }

    void SetGravity(Vector3 gravity);
    // Moves kinematic bodies to their objects, steps the simulation, moves the objects of
    // dynamic bodies to their bodies, then reports trigger entries.
    void Step(float seconds);
    void OnAfterUpdate() override;

private:
    friend class RigidBody;
    friend class TriggerVolume;
    struct Impl;
    Engine& m_engine;
    std::unique_ptr<Impl> m_impl;
    std::vector<RigidBody*> m_bodies;
    std::vector<TriggerVolume*> m_triggers;
};

class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    // A box of this size (full extents) centred on the object; 1 x 1 x 1 unless set.
    void SetBox(Vector3 size);
    Vector3 GetBoxSize() const { return m_size; }
    float GetMass() const { return m_mass; }
    void SetMass(float mass);
    // Kinematic unless set: moved only by its object, untouched by forces.
    bool IsKinematic() const { return m_kinematic; }
    void SetKinematic(bool kinematic);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // A force away from the explosion, falling off linearly to nothing at its radius (0: no
    // falloff); the upward modifier moves the explosion's centre down by that much, which lifts
    // what it throws. Bodies beyond the radius are untouched.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    Vector3 GetVelocity() const;
    // The world box the body takes up now.
    void GetBounds(Vector3& min, Vector3& max) const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void Rebuild();
    void Detach();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    PhysicsWorld* m_world = nullptr;
    Vector3 m_size{1, 1, 1};
    float m_mass = 1.0f;
    bool m_kinematic = true;
};

// A box of this size centred on its object that reports each object whose body starts to
// overlap it (once per entry; leaving and coming back reports again).
class TriggerVolume final : public Component {
public:
    Vector3 size{1, 1, 1};
    std::function<void(GameObject& other)> onTriggerEnter;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    std::vector<const RigidBody*> m_inside;
    PhysicsWorld* m_world = nullptr;
};

// An object's tag ("Player", ...); CompareTag is false for an object without one.
class Tag final : public Component {
public:
    std::string value;
};
bool CompareTag(const GameObject& object, std::string_view tag);

}  // namespace kiln
