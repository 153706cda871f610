// The car body: pedals and steering become four tyre forces, each limited by its grip, and
// the rigid body integrates them; then the pose moves. Grip per wheel comes from the surface
// under it, the compound, the track wetness, the driving style, the temperature and the
// race-start ramp.

#include "base/Format.h"
#include "base/Exceptions.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HEase.h"
#include "sim/math/HMathf.h"
#include "sim/race/ETyreTypeExtensions.h"
#include "sim/race/GameRules.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using pitlune::TrackWetness;
using pitlune::WheelSurface;

namespace {

constexpr float k_radiansToDegrees = 57.29578f;
constexpr float k_degreesToRadians = 0.017453292f;
// Used for the debug readout only; forces and limits here work in metres per second, so 50 shows
// as 180.
constexpr float k_msToKph = 3.6f;
constexpr float k_wheelRadius = 0.35f;

bool IsNaN(float value) { return std::isnan(value); }

bool IsTrackSurface(WheelSurface surface) {
    return surface == WheelSurface::TrackDry || surface == WheelSurface::TrackDamp ||
           surface == WheelSurface::TrackWet;
}

}  // namespace

// Works out the forces and lets the body integrate them into velocities, while UpdatePhysicsB
// moves the pose afterwards. It reads the friction stored by UpdateTyreFriction, so that has to be
// current before this runs.
void ServerCar::UpdatePhysicsA(float dt) {
    const HVector2 velocity = PhysicsBody.Velocity();
    const float speedSqr = velocity.LengthSquared();
    const float startSpeed = speedSqr > 0.0f ? HMathf::Sqrt(speedSqr) : 0.0f;
    if (IsNaN(startSpeed)) {
        LogError(base::Format("Speed is NaN / Speed: {0} / speedSqr: {1} / ", startSpeed, speedSqr) +
                 base::Format("HMathf.Sqrt: {0} / ", HMathf::Sqrt(speedSqr)) +
                 base::Format("Velocity: ({0}, {1})", velocity.x, velocity.y));
    }
    Debug.Speed = startSpeed * k_msToKph;
    // Forces are added up wheel by wheel, so those of the last step must be gone before the first
    // wheel adds its own, and also before the hard stop branch updates the body.
    PhysicsBody.ResetInputsFromPreviousFrame();

    // A hard stop leaves before any tyre force is computed, so pedals and steering have no effect.
    if (m_hardStop) {
        PhysicsBody.Stop();
        PhysicsBody.Update(dt);
        return;
    }

    const float decel = GetMaxDeceleration(startSpeed);
    float maxSpeed = GetMaxSpeedOnStraights() * StartingSpeedMult();
    const pitlune::SpeedSettings& speeds = rules().SpeedSettings;
    const TrackWetness wetness = Wetness();
    // At most one of these multipliers applies, in this order. A broken-down car on worn tyres is
    // slowed by the breakdown factor alone.
    if (IsBrokenDown()) {
        maxSpeed *= speeds.BrokenDownMaxSpeedMultiplier;
    } else if (TyreCondition <= 0.0f) {
        maxSpeed *= speeds.WornTyresMaxSpeedMultiplier;
    } else if (!Helpers::ETyreTypeExtensions::MatchesTrackWetness(CurrentTyres, wetness)) {
        maxSpeed *= speeds.WrongTyresMaxSpeedMultiplier;
    }
    if (wetness == TrackWetness::Wet) {
        const float m = pitlune::RequireRange(speeds.RainMaxSpeedMultiplier).Get(raceState().m_weather->m_trackWetness);
        // The rain factor comes on top of the one above. A value of zero or less is ignored, so it
        // cannot bring the cap to zero.
        if (m > 0.0f) maxSpeed *= m;
    }

    // At or above the cap the drive force pulls the car back to it, pedal or not.
    const float driveAccel =
        startSpeed >= maxSpeed ? maxSpeed - startSpeed : m_acceleratorPedal * GetMaxAcceleration(startSpeed);
    // Above the cap the surplus speed itself is the deceleration: a cap of 80 at speed 85 gives -5
    // times the mass, which fades as the speed nears the cap.
    const float driveForceTotal = driveAccel * CarPhysicsBody2D::k_mass;
    if (IsNaN(driveForceTotal)) {
        throw base::Exception(base::Format("driveForceTotal is NaN, m_accelerator = {0}, speed = {1}, m_mass = {2}",
                                           m_acceleratorPedal, startSpeed, CarPhysicsBody2D::k_mass));
    }
    float brakeForceTotal = decel * m_brakePedal * CarPhysicsBody2D::k_mass;
    if (IsNaN(brakeForceTotal)) {
        throw base::Exception(base::Format("brakeForceTotal is NaN, m_brake = {0}, speed = {1}, m_mass = {2}",
                                           m_brakePedal, startSpeed, CarPhysicsBody2D::k_mass));
    }
    // Braking fades out below 1 m/s of forward speed and never pushes a car backwards.
    if (TrackSpeed < 1.0f) brakeForceTotal *= HMathf::Max(0.0f, TrackSpeed);

    Debug.DriveForce = driveForceTotal;
    // Load grows with the square of the speed through lift and starts from the weight at
    // standstill. All four wheels use this same figure and differ only in their friction.
    const float grip = (speedSqr * m_halfLift + k_weightNewtons) * 1.25f;
    const float brakePerWheel = brakeForceTotal * 0.25f;
    // The heading and steering do not change between the wheels, so each frame is taken once.
    const HVector2 steeredForward = ForwardSteered();
    // RightSteered's (cos, -sin) of the same steered heading.
    const HVector2 steeredRight(steeredForward.y, -steeredForward.x);
    const HVector2 forward = Transform.Forward();
    const HVector2 right = Transform.Right();
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        Wheel& wheel = m_wheels[i];
        const HVector2 bind(wheel.m_bindPos.x, wheel.m_bindPos.z);
        const float wheelGrip = grip * m_tyreFriction[i];
        // Wheels 0 and 1 steer and only brake, while the rear pair share the drive force in
        // halves. This relies on the wheel order set in SetupWheels.
        if (i < 2) {
            wheel.m_skid = ApplyTyreForcesAlong(bind, wheelGrip, 0.0f - brakePerWheel, steeredForward, steeredRight);
        } else {
            wheel.m_skid = ApplyTyreForcesAlong(bind, wheelGrip, driveForceTotal * 0.5f - brakePerWheel, forward, right);
        }
    }
    // Must follow the loop, because the body needs the forces of all four wheels for one step.
    PhysicsBody.Update(dt);
}

// Picks the wheel frame itself and then does the same work as the loop in UpdatePhysicsA, which
// passes in frames it computed once.
float ServerCar::ApplyTyreForces(HVector2 wheelPosLocal, float grip, float driveForce, bool steer) {
    const HVector2 f = steer ? ForwardSteered() : Transform.Forward();
    const HVector2 r = steer ? RightSteered() : Transform.Right();
    return ApplyTyreForcesAlong(wheelPosLocal, grip, driveForce, f, r);
}

// Applies one wheel's force at its contact point, so that it also turns the car, and returns how
// far the wanted force exceeded the grip; zero means that the tyre held.
float ServerCar::ApplyTyreForcesAlong(HVector2 wheelPosLocal, float grip, float driveForce, HVector2 f, HVector2 r) {
    const HVector2 position = Transform.Position();
    const HVector2 p = Transform.LocalPosToWorld(wheelPosLocal);
    const HVector2 v = PhysicsBody.GetWorldVelocityAtWorldPos(p, position);
    // The lateral part cancels the wheel's sideways momentum; the longitudinal part drives
    // or brakes.
    const float lateral = HVector2::Dot(v * -CarPhysicsBody2D::k_mass, r);
    HVector2 force = r * lateral + f * driveForce;
    if (IsNaN(force.x) || IsNaN(force.y)) throw base::ArithmeticException("Tyre forces = NaN");
    // Past this test the length is above zero, so the division further down is sound even when the
    // grip is 0.
    if (force == HVector2::Zero) return 0.0f;
    const float n = force.Length();
    float skid = 0.0f;
    if (n > grip) {
        // Scaling the whole vector makes cornering and driving share one grip limit. A lateral
        // 3000 with a drive of 4000 wants 5000; at a grip of 4000 both shrink to 2400 and 3200,
        // and the skid is 1000.
        force = force * (grip / n);
        skid = n - grip;
    }
    PhysicsBody.AddForceAtPosition(force, p, position);
    return skid;
}

// Yaw is in radians and zero points along y, hence sine for x and cosine for y. RightSteered must
// use the same angle, or the two axes would not be perpendicular.
HVector2 ServerCar::ForwardSteered() const {
    const float t = Transform.Yaw() + m_steering * k_steeringLimit;
    const HVector2 forward(HMathf::Sin(t), HMathf::Cos(t));
    if (IsNaN(forward.x) || IsNaN(forward.y)) throw base::Exception("Forward Vector is NaN");
    return forward;
}

HVector2 ServerCar::RightSteered() const {
    const float t = Transform.Yaw() + m_steering * k_steeringLimit;
    return HVector2(HMathf::Cos(t), -HMathf::Sin(t));
}

// Moves the pose with the velocities UpdatePhysicsA has just produced, so it must come second.
void ServerCar::UpdatePhysicsB(float dt) {
    Transform.SetPosition(Transform.Position() + PhysicsBody.Velocity() * dt);
    const float yaw = Transform.Yaw() + PhysicsBody.YawVelocity() * dt;
    // fmod keeps the sign of the dividend, so headings stay within -540 and 180 degrees, as
    // the race server wraps them.
    const float degrees = std::fmod(yaw * k_radiansToDegrees + 180.0f, 360.0f) - 180.0f;
    Transform.SetYaw(degrees * k_degreesToRadians);
}

float ServerCar::CalculateHalfLift(float downForceScale) { return downForceScale * 0.9f; }

// The same load as in UpdatePhysicsA, but without its 1.25 factor.
float ServerCar::CalculateDownforce(float speedSqr, float halfLift) { return speedSqr * halfLift + k_weightNewtons; }

// Special states come first and give all wheels one value, ignoring surface, weather and style.
// Only when none applies is friction worked out wheel by wheel from the surfaces UpdateWheels has
// stored.
void ServerCar::UpdateTyreFriction(bool useRaceStartGripMultiplier) {
    if (InPitLane || IsSafetyCar()) {
        SetFixedFriction(k_carInPitOrSafetyTyreFriction);
        return;
    }
    if (RetiredState() == pitlune::ERetiredState::Crashed || IsTryingToCrash()) {
        SetFixedFriction(k_carCrashedTyreFriction);
        return;
    }
    // A broken-down car gets its special friction only while braking; when it rolls freely it uses
    // the normal calculation.
    if (IsBrokenDown() && m_brakePedal > 0.0f) {
        SetFixedFriction(GetBreakdownTyreFriction(Speed()));
        return;
    }
    const float style = rules().DrivingStyleSettings.DrivingStyleGripScale.GetValueForDrivingStyle(m_currentDrivingStyle);
    if (!raceState().m_weather) throw base::NullReferenceException();
    const float temp = rules().TyreWearAndGripAtTemperature(raceState().m_weather->CurrentTemperature());
    float total = 0.0f;
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        const float base = TrackSurfaceFriction(m_wheels[i].m_surface);
        const float startingGrip = useRaceStartGripMultiplier ? StartingGrip() : 1.0f;
        // The factors multiply, so any one at zero removes all grip. Temperature 0.9, style 1.1,
        // surface 1.0 and a start ramp of 0.5 give 0.495.
        const float friction = temp * (style * base) * startingGrip;
        m_tyreFriction[i] = friction;
        total += friction;
    }
    m_totalTyreFriction = total;
}

// Damp and wet values are blended from the dry one by the eased wetness: dry 1.0 and wet 0.6 at an
// amount of 0.5 give 0.8. Gravel and grass ignore wetness.
float ServerCar::TrackSurfaceFriction(WheelSurface surface) const {
    const pitlune::TyreFrictionSettings& friction = rules().TyreFrictionSettings;
    const pitlune::ETyreType tyres = CurrentTyres;
    switch (surface) {
        case WheelSurface::TrackDry:
            return friction.TrackDry.GetValueForTyreType(tyres);
        case WheelSurface::TrackDamp:
            return HMathf::Lerp(friction.TrackDry.GetValueForTyreType(tyres),
                                friction.TrackDamp.GetValueForTyreType(tyres), GetWetnessFrictionAmount());
        case WheelSurface::TrackWet:
            return HMathf::Lerp(friction.TrackDry.GetValueForTyreType(tyres),
                                friction.TrackWet.GetValueForTyreType(tyres), GetWetnessFrictionAmount());
        case WheelSurface::Gravel:
            return friction.Gravel.GetValueForTyreType(tyres);
        case WheelSurface::Grass:
            return friction.Grass.GetValueForTyreType(tyres);
    }
    throw base::ArgumentOutOfRangeException("surface");
}

void ServerCar::SetFixedFriction(float value) {
    for (float& friction : m_tyreFriction) friction = value;
    // Equals the sum that UpdateTyreFriction builds for separate wheels, so the total means the
    // same on both paths.
    m_totalTyreFriction = 4.0f * value;
}

float ServerCar::TyreFriction(int32_t wheel) const {
    if (wheel < 0 || wheel >= k_numWheels) throw base::IndexOutOfRangeException();
    return m_tyreFriction[static_cast<std::size_t>(wheel)];
}

float ServerCar::GetWetnessFrictionAmount() const {
    if (!raceState().m_weather) throw base::NullReferenceException();
    return KilnEngineNetStandard::HEaseExtensions::Get(rules().TyreFrictionSettings.WetnessCurveEase,
                                                       raceState().m_weather->m_trackWetness);
}

// Grip ramps up after the start wait over a time that grows with the qualifying rank and the start
// index. With 0.1 per rank, rank 10 needs 1 second and has half its grip 0.5 seconds after the
// wait.
float ServerCar::StartingGrip() const {
    const pitlune::RaceStartSettings& start = rules().RaceStartSettings;
    const float x = start.RankScaledTimeToFullGrip * static_cast<float>(m_progress.QualifyingRank) +
                    start.RaceStartScaledTimeToFullGrip * static_cast<float>(m_raceStartIndex);
    // A ramp of zero length means full grip at once, and this also keeps zero out of the
    // interpolation range.
    if (x == 0.0f) return 1.0f;
    return HMathf::InverseLerp(0.0f, x, raceState().ElapsedSimTime - TrackProfileModifiersCache.RaceStartBadStartWaitSeconds);
}

// The same ramp as StartingGrip with its own times, applied to the speed cap. While it is 0 the
// cap is 0 too, so the accelerator cannot move the car.
float ServerCar::StartingSpeedMult() const {
    const pitlune::RaceStartSettings& start = rules().RaceStartSettings;
    const float x = start.RankScaledTimeToFullSpeed * static_cast<float>(m_progress.QualifyingRank) +
                    start.RaceStartScaledTimeToFullSpeed * static_cast<float>(m_raceStartIndex);
    if (x == 0.0f) return 1.0f;
    return HMathf::InverseLerp(0.0f, x, raceState().ElapsedSimTime - TrackProfileModifiersCache.RaceStartBadStartWaitSeconds);
}

// Damp counts as not dry here: wet tyres match damp and wet tracks, and every other compound
// matches only a dry one.
bool ServerCar::DoTyresMatchTrackWetness() const {
    return (Wetness() == TrackWetness::Dry) != (CurrentTyres == pitlune::ETyreType::Wet);
}

// Sets the order the other methods rely on: 0 and 1 in front, 2 and 3 behind, with positive x on
// the right. The axles lie 1.65 ahead and 2.31 behind the car's origin, which makes a wheelbase of
// 3.96.
void ServerCar::SetupWheels() {
    CumulativeWheelTimeOnTrack = 0.0f;
    CumulativeWheelTimeOnGravel = 0.0f;
    CumulativeWheelTimeOnGrass = 0.0f;
    m_wheels[0].m_front = true;
    m_wheels[1].m_front = true;
    m_wheels[0].m_bindPos = HVector3(1.1f, 0.0f, 1.6500001f);
    m_wheels[1].m_bindPos = HVector3(-1.1f, 0.0f, 1.6500001f);
    m_wheels[2].m_bindPos = HVector3(1.1f, 0.0f, -2.31f);
    m_wheels[3].m_bindPos = HVector3(-1.1f, 0.0f, -2.31f);
    for (Wheel& wheel : m_wheels) wheel.m_radius = k_wheelRadius;
}

HVector2 ServerCar::GetWorldWheelPos(int32_t index, HVector2 pos, float yaw) const {
    return WorldWheelPos(index, pos, HMathf::Sin(yaw), HMathf::Cos(yaw));
}

// Turns the wheel's local offset by the heading given as sine and cosine, so a caller with four
// wheels computes them once. At yaw 0, wheel 0 lands 1.1 to the right and 1.65 ahead of the
// position.
HVector2 ServerCar::WorldWheelPos(int32_t index, HVector2 pos, float sin, float cos) const {
    if (index < 0 || index >= k_numWheels) throw base::IndexOutOfRangeException();
    const HVector3& bind = m_wheels[static_cast<std::size_t>(index)].m_bindPos;
    const HVector2 across = HVector2(cos, -sin) * bind.x;
    const HVector2 along = HVector2(sin, cos) * bind.z;
    return pos + across + along;
}

// Tests the planes from the track outwards and takes the first one the wheel has not crossed. A
// distance of zero counts as not crossed. Kerb and asphalt run-off grip like the track itself.
WheelSurface ServerCar::SurfaceOnSide(HVector2 wheel, const Plane2d& outer, const Plane2d& asphalt,
                                      const Plane2d& gravel, WheelSurface trackSurface) const {
    if (outer.PointDistance(wheel) >= 0.0f) return trackSurface;
    if (asphalt.PointDistance(wheel) >= 0.0f) return trackSurface;
    if (gravel.PointDistance(wheel) >= 0.0f) return WheelSurface::Gravel;
    return WheelSurface::Grass;
}

void ServerCar::UpdateWheels(TrackWetness wetness, bool useRaceStartGripMultiplier, float dt) {
    const WheelSurface trackSurface = wetness == TrackWetness::Wet    ? WheelSurface::TrackWet
                                      : wetness == TrackWetness::Damp ? WheelSurface::TrackDamp
                                                                      : WheelSurface::TrackDry;
    const TrackLayout& track = layout();
    // All four wheels are tested against the planes of this one span, even when the car straddles
    // two.
    const Span& span = track.GetSpan(NextSpan());
    Plane2d leftInner, leftOuter, leftAsphalt, leftGravel;
    Plane2d rightInner, rightOuter, rightAsphalt, rightGravel;
    span.GetKerbLeft(leftInner, leftOuter, leftAsphalt, leftGravel, track);
    span.GetKerbRight(rightInner, rightOuter, rightAsphalt, rightGravel, track);
    const HVector2 position = Transform.Position();
    // The pose's forward vector is (sin yaw, cos yaw), taken once per heading.
    const HVector2 forward = Transform.Forward();
    const float sin = forward.x;
    const float cos = forward.y;
    for (int32_t i = 0; i < k_numWheels; ++i) {
        const HVector2 w = WorldWheelPos(i, position, sin, cos);
        WheelSurface surface;
        // The left side is tested first. A wheel inside both inner planes is on the track, and
        // only one beyond an inner plane needs the finer test for that side.
        if (leftInner.PointDistance(w) < 0.0f) {
            surface = SurfaceOnSide(w, leftOuter, leftAsphalt, leftGravel, trackSurface);
        } else if (rightInner.PointDistance(w) >= 0.0f) {
            surface = trackSurface;
        } else {
            surface = SurfaceOnSide(w, rightOuter, rightAsphalt, rightGravel, trackSurface);
        }
        m_wheels[static_cast<std::size_t>(i)].m_surface = surface;
    }
    // Friction and the time counters both read the surfaces stored in the loop above, so they come
    // after it.
    UpdateTyreFriction(useRaceStartGripMultiplier);
    UpdateWheelMetrics(dt);
}

// Adds time per wheel, not per car: with all four wheels on the track a step of 0.02 adds 0.08.
// The last branch takes whatever is neither track nor gravel, which for surfaces set by
// UpdateWheels is grass.
void ServerCar::UpdateWheelMetrics(float dt) {
    for (const Wheel& wheel : m_wheels) {
        if (IsTrackSurface(wheel.m_surface)) {
            CumulativeWheelTimeOnTrack += dt;
        } else if (wheel.m_surface == WheelSurface::Gravel) {
            CumulativeWheelTimeOnGravel += dt;
        } else {
            CumulativeWheelTimeOnGrass += dt;
        }
    }
}

}  // namespace QZSimulation
