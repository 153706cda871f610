#pragma once
// The client car's presentation arithmetic between the race server's ticks: where the car is
// drawn between two ticks, how its heading turns, how the player's HUD bars follow the car's
// values, how its wheels roll, and where the qualifying lap places the player's and the
// rival's cars. Pure functions over floats; the car and the HUD call them each rendered frame.
// Nothing here feeds back into the race state the race server owns.

#include "sim/math/HVector2.h"

#include <cstdint>

namespace QZSimulation {

using KilnEngineNetStandard::HVector2;

struct CarPose {
    // The simulation step of the race server's fast ticks, seconds.
    static constexpr float k_simulationStep = 0.033f;
    // Wheel geometry, metres.
    static constexpr float k_wheelRadius = 0.35f;
    static constexpr float k_wheelCircumference = 2.1991148f;
    // The wheel roll angle wraps here, degrees.
    static constexpr float k_wheelRollWrap = 32767.0f;

    // Steps since the latest tick: 1 at one step after it; not clamped.
    static float BlendFactor(double engineTime, double timeLastFastUpdate);
    // The planar position at blend factor t: past the latest tick when t > 1 (the car runs on
    // when the next tick is late).
    static HVector2 BlendPosition(HVector2 previous, HVector2 latest, float t);
    // The heading at blend factor t, degrees: turns the shorter way from the previous tick's
    // heading and stops at the latest tick's heading (t clamped to [0, 1]).
    static float BlendHeading(float previousYaw, float latestYaw, float t);

    // A HUD bar moving towards the car's value with frame time s (clamped to [0, 1]): jumps
    // when the difference is below 0.05 (tyres, battery).
    static float SmoothTowards(float shown, float value, float frameTime);
    // The DRS bars: jump when the difference is above 0.5 or below 0.01.
    static float SmoothDrsTowards(float shown, float value, float frameTime);

    // The wheel roll after dt seconds at speed (m/s) and time scale, degrees, wrapped at 32767.
    static float RollWheels(float roll, float timeScale, float speed, float dt);
    // The front wheels' steering: the heading change since the last frame (degrees, signed about
    // up) over 5° gives full steering, limited to ±1.1; the steering moves towards that by the
    // frame time × 50, at most all the way.
    static constexpr float k_wheelSteeringMaxAngle = 5.0f;
    static constexpr float k_wheelSteeringMaxValue = 1.1f;
    static constexpr float k_wheelSteeringLerpSpeed = 50.0f;
    static float SteerWheels(float steering, float headingChangeDegrees, float dt);
    // The signed change from one heading to the next, degrees in (−180, 180] (the shorter way).
    static float HeadingChange(float fromYaw, float toYaw);
    // The shader's wheel rotation angle, radians (negative).
    static float WheelRotationRadians(float roll) { return roll * -0.017453292f; }

    // The qualifying lap's progress for a car of rank r at track distance D on a lap of length
    // L, with its random drift point rp (0.5..0.9) and offset ro (metres, -20..20).
    static float QualifyingLapProgress(float trackDistance, float lapLength, int32_t rank, float randomPoint,
                                       float randomOffset);
    // The lateral line the qualifying lap drives a car on.
    static float QualifyingLine(int32_t carIndex) { return static_cast<float>(carIndex - 1) * 0.25f + 0.15f; }
};

}  // namespace QZSimulation
