/*
 * Does the arithmetic that turns race server ticks into smooth motion per rendered frame. The
 * blend functions work between two ticks, the smoothing functions move a shown value towards its
 * target by the frame time, and the rest derive wheel angles and lap progress. No state is kept
 * here, so callers store each result and pass it back in.
 */
#include "race/live/scene/CarPose.h"

#include <algorithm>
#include <cmath>

namespace QZSimulation {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float CarPose::BlendFactor(double engineTime, double timeLastFastUpdate) {
    return static_cast<float>((engineTime - timeLastFastUpdate) / static_cast<double>(k_simulationStep));
}

HVector2 CarPose::BlendPosition(HVector2 previous, HVector2 latest, float t) {
    return HVector2(previous.x + (latest.x - previous.x) * t, previous.y + (latest.y - previous.y) * t);
}

float CarPose::BlendHeading(float previousYaw, float latestYaw, float t) {
    float d = latestYaw - previousYaw;
    // Brings the difference into one turn: from 350 to 10 it is -340, which becomes 20, so the
    // heading blends up to 370 and is not wrapped back.
    d = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return previousYaw + d * Clamp01(t);
}

float CarPose::SmoothTowards(float shown, float value, float frameTime) {
    const float diff = value - shown;
    if (std::fabs(diff) < 0.05f) return value;
    return shown + Clamp01(frameTime) * diff;
}

float CarPose::SmoothDrsTowards(float shown, float value, float frameTime) {
    const float diff = value - shown;
    const float size = std::fabs(diff);
    // A large step, such as a bar going from 1 to 0, shows at once instead of sliding.
    if (size > 0.5f || size < 0.01f) return value;
    return shown + Clamp01(frameTime) * diff;
}

float CarPose::RollWheels(float roll, float timeScale, float speed, float dt) {
    return std::fmod(roll + timeScale * speed * dt / k_wheelCircumference * 360.0f, k_wheelRollWrap);
}

float CarPose::QualifyingLapProgress(float trackDistance, float lapLength, int32_t rank, float randomPoint,
                                     float randomOffset) {
    const float d = trackDistance;
    const float l = lapLength;
    float p = (d - static_cast<float>(rank) * 2.0f * Clamp01(d / l)) / l;
    const float c = Clamp01(p);
    // The drift weight climbs from 0 at the start of the lap to 1 at randomPoint and falls to 0
    // again at the end, so the offset leaves both ends of the lap alone.
    float w = c < randomPoint ? c / randomPoint : (1.0f - c) / (1.0f - randomPoint);
    w = Clamp01(w);
    w = w * w * (3.0f - 2.0f * w);
    p += randomOffset * w / l;
    return p;
}

float CarPose::SteerWheels(float steering, float headingChangeDegrees, float dt) {
    // A change of 2.5 degrees gives a target of 0.5; a frame of 0.01 s then covers half the way to
    // it.
    const float target =
        std::clamp(headingChangeDegrees / k_wheelSteeringMaxAngle, -k_wheelSteeringMaxValue, k_wheelSteeringMaxValue);
    return steering + (target - steering) * std::clamp(dt * k_wheelSteeringLerpSpeed, 0.0f, 1.0f);
}

float CarPose::HeadingChange(float fromYaw, float toYaw) {
    float d = std::fmod(toYaw - fromYaw, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

}  // namespace QZSimulation
