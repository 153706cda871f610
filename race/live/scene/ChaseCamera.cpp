/*
 * Moves a follow point and an aim point along with the selected car, for a virtual camera bound to
 * them. PrepareChaseCamera and LateUpdate share Move, which works out each point's target from the
 * car's speed and either snaps to it or damps towards it. Each point keeps its own smoothing
 * velocity in its settings from frame to frame.
 */
#include "race/live/scene/ChaseCamera.h"

#include "race/live/scene/ClientCar.h"

#include <algorithm>
#include <cmath>

namespace QZSimulation {

float ChaseCamera::OffsetSettings::GetFinalOffset(float carSpeed) const {
    float offset = DefaultOffset + SpeedOffset * carSpeed;
    // With a default of -6 and 0.05 per unit of speed, speed 80 gives -2; a clamp range of -5 to
    // -3 turns that into -3.
    if (UseClampOffset) {
        if (offset < ClampOffsetValue.x) offset = ClampOffsetValue.x;
        else if (offset > ClampOffsetValue.y) offset = ClampOffsetValue.y;
    }
    return offset;
}

ChaseCamera::ChaseCamera() {
    // The camera holds pointers to this object's own members, so a copy or move would leave them
    // aimed at the old object.
    VirtualCamera.FollowTarget = &CameraFollow;
    VirtualCamera.LookAtTarget = &CameraAim;
}

void ChaseCamera::Setup(const kiln::Vector3* cameraFollow, const kiln::Vector3* cameraAim) {
    m_controllerFollow = cameraFollow;
    m_controllerAim = cameraAim;
}

kiln::Vector3 ChaseCamera::Forward(float yawDegrees) {
    return kiln::Quaternion::Euler(0.0f, yawDegrees, 0.0f) * kiln::Vector3{0.0f, 0.0f, 1.0f};
}

kiln::Vector3 ChaseCamera::Target(const ClientCar& car, const PointSettings& settings, float speed) const {
    const float along = settings.CarForwardOffsetSettings.GetFinalOffset(speed);
    const float ahead = settings.TrackForwardOffsetSettings.GetFinalOffset(speed);
    const auto base = car.GetPosWithOffset(ahead, settings.UseCarLineForTrackOffset ? -1.0f : 0.5f);
    return kiln::Vector3{base.x, base.y, base.z} + Forward(car.ServerYaw()) * along;
}

bool ChaseCamera::Move(bool atOnce, float dt) {
    const ClientCar* car = selectedCar ? selectedCar() : nullptr;
    if (!car) {
        if (!m_hasLoggedNoCarError && logError) logError("Can't update Chase camera, no selected car found.");
        m_hasLoggedNoCarError = true;
        return false;
    }
    // Finding a car arms the message again, so a later loss is logged once more.
    m_hasLoggedNoCarError = false;
    const float scale = raceTimeScale ? std::clamp(raceTimeScale(), 0.0f, 1.0f) : 1.0f;
    const float speed = car->Speed() * scale;
    auto place = [&](kiln::Vector3& piece, PointSettings& settings) {
        const kiln::Vector3 target = Target(*car, settings, speed);
        // SmoothDamp updates DampSpeed through the reference, which is why the settings are not
        // const here.
        piece = atOnce ? target : SmoothDamp(piece, target, settings.DampSpeed, settings.DampSmooth, dt);
    };
    place(CameraFollow, CameraPointSettings);
    if (UsePointAndFocus) place(CameraAim, CameraFocusSettings);
    return true;
}

void ChaseCamera::PrepareChaseCamera() { Move(true, 0.0f); }

void ChaseCamera::LateUpdate(float dt, const kiln::CameraBrain& brain) {
    if (brain.LiveCamera() != &VirtualCamera) return;
    Move(false, dt);
}

kiln::Vector3 ChaseCamera::SmoothDamp(kiln::Vector3 current, kiln::Vector3 target, kiln::Vector3& velocity, float smoothTime,
                                      float dt) {
    // The lower limit keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const kiln::Vector3 change = current - target;
    const kiln::Vector3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    kiln::Vector3 output = target + (change + temp) * decay;
    // No overshoot: past the target, stop on it.
    if (kiln::Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = dt > 0.0f ? (output - target) * (1.0f / dt) : kiln::Vector3{};
    }
    return output;
}

}  // namespace QZSimulation
