#pragma once
// The aerial camera's touch input: a one-finger orbit (yaw) and tilt (pitch) that locks to one
// axis once the gesture has moved past 25 px², a two-finger pinch zoom, the damped motion of the
// three factors, and the short tap (under 15 px of movement) that toggles the whole-track view.
// The race camera controller runs one step per rendered frame. After each step the three factors
// pose the aerial virtual camera's orbit round its target (yaw, pitch between the zoom-dependent
// limits, distance) and its field of view. Main thread only.

#include "engine/CameraRig.h"
#include "engine/Vector.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QZSimulation {

class CameraTouch {
public:
    struct Touch {
        int32_t fingerId = 0;
        kiln::Vector2 position;
    };

    float YawForce = 0.01f;
    float PitchForce = 0.01f;
    float ZoomForce = 0.01f;
    float PPIScale = 1.0f;
    float ZoomDamping = 0.7f;
    float YawDamping = 0.7f;
    float PitchDamping = 0.7f;
    float ScreenWidth = 1080.0f;
    float ScreenHeight = 1920.0f;

    // Taps that reach the controller (short, on screen, allowed).
    std::function<void()> onTap;
    bool CanRotate = true;
    bool CanZoom = true;
    bool CanToggle = true;

    // One step with the touches that are not over the UI.
    void GameUpdate(const std::vector<Touch>& touches, float dt);

    // The aerial camera the factors pose (none: the factors still move, nothing is applied);
    // its orbit body stage takes yaw, pitch and distance, its lens the field of view.
    kiln::VirtualCamera* Camera = nullptr;
    float ZoomMin = 100.0f, ZoomMax = 1000.0f, ZoomDefault = 200.0f;
    float YawDefault = 0.0f;
    float PitchMin = -85.0f, PitchMax = -25.0f, PitchMaxFar = -35.0f, PitchDefault = -70.0f;
    float FovMin = 25.0f, FovMax = 45.0f;
    // The pose last applied: yaw (−180..180) and distance.
    float CurrentYaw = 0.0f;
    float CurrentZoom = 0.0f;
    float CurrentPitch = 0.0f;
    // The defaults again (zoom, yaw, pitch; speeds 0), applied at once.
    void Restart();
    // The pitch at pitch factor 1 for the current zoom factor.
    float PitchLimit() const;

    float ZoomFactor = 0.25f;
    float YawFactor = 0.0f;
    float PitchFactor = 0.5f;
    kiln::Vector2 TouchMove;
    bool PitchLocked() const { return m_pitchLocked; }
    bool RotationLocked() const { return m_rotationLocked; }

private:
    void ApplyToCamera();
    std::vector<Touch> m_lastTouches;
    std::vector<Touch> m_filteredTouches;
    bool m_pitchLocked = false;
    bool m_rotationLocked = false;
    float m_zoomSpeed = 0.0f;
    float m_yawSpeed = 0.0f;
    float m_pitchSpeed = 0.0f;
};

}  // namespace QZSimulation
