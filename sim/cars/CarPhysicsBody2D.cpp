/*
 * Moves a car by summing the step's forces and torques, turning them into momentum and deriving
 * velocity from that momentum. AddForceAtPosition fills the sums and Update applies them over dt,
 * while AddMomentumAtPosition acts on momentum at once. Update leaves the sums standing, so
 * ResetInputsFromPreviousFrame has to run before the next step's forces or the old ones count
 * again.
 */
#include "sim/cars/CarPhysicsBody2D.h"

#include "sim/race/MathHelpers.h"

namespace QZSimulation {

using Helpers::MathHelpers;
using KilnEngineNetStandard::HVector2;

void CarPhysicsBody2D::Stop() {
    setMomentum(HVector2::Zero);
    // setMomentum covers only the linear part, so the yaw values are cleared one by one.
    m_yawVelocity = 0.0f;
    m_yawMomentum = 0.0f;
    m_yawAcceleration = 0.0f;
    m_acceleration = HVector2::Zero;
}

void CarPhysicsBody2D::SetVelocity(HVector2 velocity) {
    m_velocity = velocity;
    m_momentum = velocity * k_mass;
    m_speed = velocity.Length();
}

void CarPhysicsBody2D::ResetInputsFromPreviousFrame() {
    m_acceleration = HVector2::Zero;
    m_yawAcceleration = 0.0f;
}

void CarPhysicsBody2D::AddForceAtPosition(HVector2 force, HVector2 forceWorldPos, HVector2 carWorldPos) {
    m_acceleration = m_acceleration + force;
    const HVector2 arm = MathHelpers::Perp2d(forceWorldPos - carWorldPos);
    m_yawAcceleration = m_yawAcceleration + HVector2::Dot(force, arm);
}

void CarPhysicsBody2D::AddMomentumAtPosition(HVector2 impulse, HVector2 forceWorldPos, HVector2 carWorldPos) {
    addMomentum(impulse);
    const HVector2 arm = MathHelpers::Perp2d(forceWorldPos - carWorldPos);
    addYawMomentum(HVector2::Dot(impulse, arm));
}

void CarPhysicsBody2D::Update(float dt) {
    addMomentum(m_acceleration * dt);
    addYawMomentum(m_yawAcceleration * dt);
}

HVector2 CarPhysicsBody2D::GetWorldVelocityAtWorldPos(HVector2 worldPos, HVector2 carPosition) const {
    const HVector2 arm = MathHelpers::Perp2d(worldPos - carPosition);
    return m_velocity + arm * m_yawVelocity;
}

// Gives 1/mass plus a squared over the inertia, since the dot product of normal and turned works
// out to a times a. Normal (1, 0) with r (0, 2) gives a = 2 and 4 x 0.0004885 + 0.0014286, about
// 0.00338; with r along the normal only 1/mass remains.
float CarPhysicsBody2D::ComputeImpulseDenominator(HVector2 normal, HVector2 worldPos, HVector2 carPosition) {
    const HVector2 r = worldPos - carPosition;
    const float a = normal.x * r.y - normal.y * r.x;
    const HVector2 turned(r.y * a, -r.x * a);
    return HVector2::Dot(normal, turned) * k_invInertia + k_invMass;
}

void CarPhysicsBody2D::addMomentum(HVector2 impulse) { setMomentum(m_momentum + impulse); }

void CarPhysicsBody2D::setMomentum(HVector2 momentum) {
    m_momentum = momentum;
    m_velocity = momentum / k_mass;
    m_speed = m_velocity.Length();
}

void CarPhysicsBody2D::addYawMomentum(float value) {
    m_yawMomentum = m_yawMomentum + value;
    m_yawVelocity = m_yawMomentum * k_invInertia;
}

}  // namespace QZSimulation
