/*
 * Runs a Bullet world and copies poses between it and the objects that own the bodies. Bodies and
 * triggers enter the world's lists as raw pointers in Awake and leave them in OnDestroy, while the
 * world clears their back pointers if it goes first. A change of size, mass or kinematic state
 * replaces the Bullet body through Rebuild. Step carries kinematic poses in and dynamic poses out,
 * then tests the trigger boxes against the bodies without Bullet's help.
 */
#include "engine/physics/Physics.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Kiln(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

btTransform TransformOf(const GameObject& object) {
    const Transform& t = object.GetTransform();
    const Quaternion q = t.GetRotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.GetPosition()));
}

}  // namespace

// The world keeps pointers to the four members above it, so it is declared last: built after them
// and destroyed before them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

// The body points at the shape and the motion state without owning them, so it has to be destroyed
// first.
struct RigidBody::Impl {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine), m_impl(std::make_unique<Impl>()) {
    m_impl->world.setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::~PhysicsWorld() {
    // Detach needs m_world to take the body out of the Bullet world, so the pointer is cleared
    // only afterwards.
    for (RigidBody* body : m_bodies) body->Detach(), body->m_world = nullptr;
    for (TriggerVolume* trigger : m_triggers) trigger->m_world = nullptr;
}

void PhysicsWorld::SetGravity(Vector3 gravity) { m_impl->world.setGravity(Bt(gravity)); }

void PhysicsWorld::OnAfterUpdate() {
    const float dt = m_engine.GetTime().GetDeltaTime();
    if (dt > 0.0f && !m_bodies.empty()) Step(dt);
}

void PhysicsWorld::Step(float seconds) {
    for (RigidBody* body : m_bodies) {
        if (!body->m_impl->body || !body->m_kinematic) continue;
        // Bullet reads a kinematic body's pose from its motion state while stepping, so the
        // object's pose has to be there beforehand.
        body->m_impl->body->getMotionState()->setWorldTransform(TransformOf(body->GetGameObject()));
    }
    if (seconds > 0.0f) {
        // Fixed steps of 1/60 s covering the whole time asked (at most ten seconds at once).
        const int steps = static_cast<int>(std::min(600.0f, std::ceil(seconds * 60.0f))) + 1;
        // Bullet drops time that does not fit in the step limit and carries over a remainder
        // shorter than one step. The extra step leaves room for that remainder: 0.5 s gives 30 + 1
        // = 31.
        m_impl->world.stepSimulation(seconds, steps, 1.0f / 60.0f);
    }
    for (RigidBody* body : m_bodies) {
        if (!body->m_impl->body || body->m_kinematic) continue;
        btTransform t;
        body->m_impl->body->getMotionState()->getWorldTransform(t);
        Transform& transform = body->GetGameObject().GetTransform();
        // Each step overwrites the pose of a dynamic body's object, so a pose set by hand lasts
        // only if a Rebuild picks it up first.
        transform.SetPosition(Kiln(t.getOrigin()));
        const btQuaternion q = t.getRotation();
        transform.SetRotation(Quaternion{q.x(), q.y(), q.z(), q.w()});
    }
    // Trigger entries, by world boxes: an active body that starts to overlap is reported once.
    for (TriggerVolume* trigger : std::vector<TriggerVolume*>(m_triggers)) {
        // A skipped trigger keeps its m_inside, so a body that is still there when the trigger is
        // active again is not reported anew.
        if (!trigger->IsActiveAndEnabled()) continue;
        const Vector3 centre = trigger->GetGameObject().GetTransform().GetPosition();
        const Vector3 half = trigger->size * 0.5f;
        std::vector<const RigidBody*> inside;
        std::vector<GameObject*> entered;
        for (RigidBody* body : m_bodies) {
            // An inactive body is left out of the new inside list, so it counts as having left. A
            // body on the trigger's own object is ignored.
            if (!body->IsActiveAndEnabled() || &body->GetGameObject() == &trigger->GetGameObject()) continue;
            Vector3 min, max;
            body->GetBounds(min, max);
            // Touching faces count as overlap. The trigger's box stays aligned to the world axes,
            // whatever its object's rotation.
            const bool overlaps = min.x <= centre.x + half.x && max.x >= centre.x - half.x && min.y <= centre.y + half.y &&
                                  max.y >= centre.y - half.y && min.z <= centre.z + half.z && max.z >= centre.z - half.z;
            if (!overlaps) continue;
            inside.push_back(body);
            if (std::find(trigger->m_inside.begin(), trigger->m_inside.end(), body) == trigger->m_inside.end())
                entered.push_back(&body->GetGameObject());
        }
        // The list is stored before any handler runs, so a handler that steps the world again does
        // not get the same entry twice. Handlers also run outside the loop over m_bodies, which
        // they may change by adding bodies.
        trigger->m_inside = std::move(inside);
        for (GameObject* object : entered)
            if (trigger->onTriggerEnter) trigger->onTriggerEnter(*object);
    }
}

RigidBody::RigidBody() : m_impl(std::make_unique<Impl>()) {}

RigidBody::~RigidBody() { Detach(); }

void RigidBody::Awake() {
    m_world = &PhysicsWorld::Of(GetEngine());
    m_world->m_bodies.push_back(this);
    Rebuild();
}

void RigidBody::OnDestroy() {
    Detach();
    if (m_world != nullptr) std::erase(m_world->m_bodies, this);
    // Bodies are remembered by address, so a stale entry could make a later body at the same
    // address look already inside.
    for (TriggerVolume* trigger : m_world ? m_world->m_triggers : std::vector<TriggerVolume*>{}) std::erase(trigger->m_inside, this);
    m_world = nullptr;
}

// Can be called repeatedly: with no body there is nothing to remove. The body goes before the
// motion state and shape it points at.
void RigidBody::Detach() {
    if (m_impl->body && m_world != nullptr) m_world->m_impl->world.removeRigidBody(m_impl->body.get());
    m_impl->body.reset();
    m_impl->motion.reset();
    m_impl->shape.reset();
}

void RigidBody::Rebuild() {
    // Before Awake the setters only store their values; the Rebuild in Awake then uses them.
    if (m_world == nullptr) return;
    btVector3 velocity(0, 0, 0);
    // Linear velocity is carried over to the new body, so resizing a falling box does not stop it.
    if (m_impl->body) velocity = m_impl->body->getLinearVelocity();
    Detach();
    m_impl->shape = std::make_unique<btBoxShape>(Bt(m_size * 0.5f));
    m_impl->motion = std::make_unique<btDefaultMotionState>(TransformOf(GetGameObject()));
    // Bullet treats zero mass as immovable, so a dynamic body gets at least a tiny mass.
    const float mass = m_kinematic ? 0.0f : std::max(m_mass, 0.0001f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) m_impl->shape->calculateLocalInertia(mass, inertia);
    m_impl->body = std::make_unique<btRigidBody>(mass, m_impl->motion.get(), m_impl->shape.get(), inertia);
    if (m_kinematic) {
        m_impl->body->setCollisionFlags(m_impl->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A sleeping kinematic body would not have its new pose read, so it is kept awake.
        m_impl->body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        m_impl->body->setLinearVelocity(velocity);
    }
    m_world->m_impl->world.addRigidBody(m_impl->body.get());
}

void RigidBody::SetBox(Vector3 size) {
    m_size = size;
    Rebuild();
}

void RigidBody::SetMass(float mass) {
    m_mass = mass;
    Rebuild();
}

void RigidBody::SetKinematic(bool kinematic) {
    // Setting the same state again keeps the current body and its motion.
    if (m_kinematic == kinematic) return;
    m_kinematic = kinematic;
    Rebuild();
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    if (!m_impl->body || m_kinematic) return;
    btRigidBody& body = *m_impl->body;
    // A body at rest may be asleep, and Bullet does not move it until it is woken.
    body.activate(true);
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(Bt(force)); break;
        // Bullet divides by mass, so multiplying first cancels it: 3 on a mass of 4 applies 12 and
        // accelerates by 3.
        case ForceMode::Acceleration: body.applyCentralForce(Bt(force * m_mass)); break;
        case ForceMode::Impulse: body.applyCentralImpulse(Bt(force)); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + Bt(force)); break;
    }
}

void RigidBody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier,
                                  ForceMode mode) {
    if (!m_impl->body || m_kinematic) return;
    const Vector3 position = GetGameObject().GetTransform().GetPosition();
    const Vector3 centre{explosionPosition.x, explosionPosition.y - upwardsModifier, explosionPosition.z};
    const Vector3 away = position - centre;
    // Distance is measured from the true explosion point, while the direction comes from the
    // lowered centre, so the modifier changes neither reach nor falloff.
    const float distance = Magnitude(position - explosionPosition);
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    const float length = Magnitude(away);
    // A body right at the centre has no direction of its own and is pushed straight up.
    const Vector3 direction = length > 1e-6f ? away * (1.0f / length) : Vector3{0, 1, 0};
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    AddForce(direction * (explosionForce * falloff), mode);
}

Vector3 RigidBody::GetVelocity() const { return m_impl->body ? Kiln(m_impl->body->getLinearVelocity()) : Vector3{}; }

void RigidBody::GetBounds(Vector3& min, Vector3& max) const {
    if (!m_impl->body) {
        const Vector3 p = GetGameObject().GetTransform().GetPosition();
        min = max = p;
        return;
    }
    btVector3 a, b;
    // A kinematic box follows its object even between steps; a dynamic one uses Bullet's own pose.
    m_impl->shape->getAabb(m_kinematic ? TransformOf(GetGameObject()) : m_impl->body->getWorldTransform(), a, b);
    min = Kiln(a);
    max = Kiln(b);
}

void TriggerVolume::Awake() {
    m_world = &PhysicsWorld::Of(GetEngine());
    m_world->m_triggers.push_back(this);
}

void TriggerVolume::OnDestroy() {
    if (m_world != nullptr) std::erase(m_world->m_triggers, this);
    m_world = nullptr;
}

bool CompareTag(const GameObject& object, std::string_view tag) {
    const Tag* own = object.GetComponent<Tag>();
    return own != nullptr && own->value == tag;
}

}  // namespace kiln
