#pragma once
// A car's 2D rigid body: 700 kg with the inertia of its 5.5 m by 2.2 m box. Forces and
// torques are summed over a step and integrated into momentum; velocity and speed follow
// every change of momentum. The force sum is called acceleration, as the race server names it.

#include "base/Determinism.h"
#include "sim/math/HVector2.h"

namespace QZSimulation {

class CarPhysicsBody2D {
public:
    using HVector2 = KilnEngineNetStandard::HVector2;

    static constexpr float k_mass = 700.0f;
    static constexpr float k_invMass = 0.0014285714f;
    static constexpr float k_inertia = 2046.9166f;
    static constexpr float k_invInertia = 0.00048853969f;

    // Plain accessors: the setters leave momentum alone.
    HVector2 Velocity() const { return m_velocity; }
    void SetVelocityOnly(HVector2 velocity) { m_velocity = velocity; }
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    float YawVelocity() const { return m_yawVelocity; }
    void SetYawVelocity(float yawVelocity) { m_yawVelocity = yawVelocity; }

    HVector2 Momentum() const { return m_momentum; }
    float YawMomentum() const { return m_yawMomentum; }
    HVector2 ForceSum() const { return m_acceleration; }
    float TorqueSum() const { return m_yawAcceleration; }

    void Stop();
    // Velocity and speed stored, momentum = velocity x mass.
    void SetVelocity(HVector2 velocity);
    void ResetInputsFromPreviousFrame();
    void AddForceAtPosition(HVector2 force, HVector2 forceWorldPos, HVector2 carWorldPos);
    void AddMomentumAtPosition(HVector2 impulse, HVector2 forceWorldPos, HVector2 carWorldPos);
    void Update(float dt);
    HVector2 GetWorldVelocityAtWorldPos(HVector2 worldPos, HVector2 carPosition) const;
    static float ComputeImpulseDenominator(HVector2 normal, HVector2 worldPos, HVector2 carPosition);

private:
    void addMomentum(HVector2 impulse);
    void setMomentum(HVector2 momentum);
    void addYawMomentum(float value);

    HVector2 m_velocity;
    float m_speed = 0.0f;
    float m_yawVelocity = 0.0f;
    HVector2 m_momentum;
    HVector2 m_acceleration;
    float m_yawMomentum = 0.0f;
    float m_yawAcceleration = 0.0f;
};

}  // namespace QZSimulation
