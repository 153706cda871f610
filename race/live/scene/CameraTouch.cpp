/*
 * Turns each step's touches into zoom, yaw and pitch speeds, smooths them, adds them to three
 * factors and poses the camera from those. GameUpdate compares the touches with the previous
 * step's, so a finger moves nothing until its second step. TouchMove and the two locks last
 * through a gesture and are reset when touches appear after a step with none.
 */
#include "race/live/scene/CameraTouch.h"

#include "engine/CameraRig.h"

#include <algorithm>
#include <cmath>

namespace QZSimulation {

namespace {
// Matches by id, as a finger's place in the list may change between steps. The result points into
// the given vector and is null for a finger that was not down.
const CameraTouch::Touch* FindFinger(const std::vector<CameraTouch::Touch>& touches, int32_t id) {
    for (const auto& t : touches) {
        if (t.fingerId == id) return &t;
    }
    return nullptr;
}
float Distance(kiln::Vector2 a, kiln::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

void CameraTouch::GameUpdate(const std::vector<Touch>& touches, float dt) {
    m_lastTouches.swap(m_filteredTouches);
    m_filteredTouches.assign(touches.begin(), touches.end());
    // A second finger that joins or lifts does not reset the gesture, so a pinch of 15 px or more
    // cannot end as a tap.
    if (m_lastTouches.empty() && !m_filteredTouches.empty()) {
        m_pitchLocked = false;
        m_rotationLocked = false;
        TouchMove = {};
    }
    // Keeps a zero dt out of the divisions below; the smoothing still takes the real dt.
    const float step = dt > 0.0f ? dt : 1.0f / 60.0f;
    float z = 0.0f;
    float y = 0.0f;
    float p = 0.0f;
    const std::size_t now = m_filteredTouches.size();
    const std::size_t before = m_lastTouches.size();
    if (now >= 2 && before >= 2) {
        const Touch* a = FindFinger(m_lastTouches, m_filteredTouches[0].fingerId);
        const Touch* b = FindFinger(m_lastTouches, m_filteredTouches[1].fingerId);
        if (a && b) {
            const float d0 = Distance(a->position, b->position);
            const float d1 = Distance(m_filteredTouches[0].position, m_filteredTouches[1].position);
            TouchMove.x += std::fabs(d0 - d1);
            TouchMove.y += std::fabs(d0 - d1);
            // Spreading fingers lower the zoom factor: 200 to 260 px apart in 1/60 s gives -60 *
            // 0.01 * 60 = -36 with the default force and scale.
            if (CanZoom) z = (d0 - d1) * ZoomForce * PPIScale / step;
        }
    } else if (now == 0 && before == 1) {
        if (TouchMove.x < 15.0f && TouchMove.y < 15.0f) {
            const kiln::Vector2 at = m_lastTouches[0].position;
            const bool onScreen = at.x > 0.0f && at.x < ScreenWidth && at.y > 0.0f && at.y < ScreenHeight;
            if (onScreen && CanToggle && onTap) onTap();
        }
    } else if (now == 1 && before == 1) {
        const Touch* last = FindFinger(m_lastTouches, m_filteredTouches[0].fingerId);
        if (last) {
            float dx = 0.0f;
            float dy = 0.0f;
            if (CanRotate) {
                dx = m_filteredTouches[0].position.x - last->position.x;
                dy = m_filteredTouches[0].position.y - last->position.y;
            }
            TouchMove.x += std::fabs(dx);
            TouchMove.y += std::fabs(dy);
            // Totals of (4, 3) give 25 and leave both axes free; (6, 2) gives 40 and holds pitch
            // still; a tie such as (5, 5) holds yaw.
            if (m_rotationLocked) {
                y = 0.0f;
            } else if (m_pitchLocked || TouchMove.x * TouchMove.x + TouchMove.y * TouchMove.y <= 25.0f) {
                y = dx * YawForce / step;
            } else if (TouchMove.x > TouchMove.y) {
                m_pitchLocked = true;
                y = dx * YawForce / step;
            } else {
                m_rotationLocked = true;
                y = 0.0f;
            }
            if (!m_pitchLocked) p = dy * PitchForce / step;
        }
    }
    // Keeps the share k of the old speed, so motion fades after release instead of stopping dead.
    auto smooth = [dt](float& speed, float input, float damping, float& factor) {
        const float k = kiln::TimeAdjustedFilterDamping(damping, dt);
        speed = speed * k + input * (1.0f - k);
        factor += dt * speed;
    };
    smooth(m_zoomSpeed, z, ZoomDamping, ZoomFactor);
    smooth(m_yawSpeed, y, YawDamping, YawFactor);
    smooth(m_pitchSpeed, p, PitchDamping, PitchFactor);
    ZoomFactor = std::clamp(ZoomFactor, 0.0f, 1.0f);
    PitchFactor = std::clamp(PitchFactor, 0.0f, 1.0f);
    // Yaw wraps where the others clamp: 1.03 becomes 0.03. The second test also catches a tiny
    // negative that rounds to exactly 1 after the addition.
    if (YawFactor < 0.0f) YawFactor += 1.0f;
    if (YawFactor >= 1.0f) YawFactor -= 1.0f;
    ApplyToCamera();
}

float CameraTouch::PitchLimit() const { return PitchMax + std::clamp(ZoomFactor, 0.0f, 1.0f) * (PitchMaxFar - PitchMax); }

void CameraTouch::Restart() {
    // Zoom comes first because PitchLimit reads it. With the defaults, zoom is 100 / 900 = 0.11,
    // the limit -26.1 and the pitch factor 15 / 58.9 = 0.25.
    ZoomFactor = (ZoomDefault - ZoomMin) / (ZoomMax - ZoomMin);
    YawFactor = YawDefault;
    PitchFactor = (PitchDefault - PitchMin) / (PitchLimit() - PitchMin);
    m_zoomSpeed = m_yawSpeed = m_pitchSpeed = 0.0f;
    m_filteredTouches.clear();  // no gesture runs on across a restart (nor ends in a tap)
    GameUpdate({}, 0.0f);
}

void CameraTouch::ApplyToCamera() {
    if (!Camera) return;
    const float zoom = std::clamp(ZoomFactor, 0.0f, 1.0f);
    if (Camera->UseOrbit) {
        CurrentYaw = std::clamp(YawFactor, 0.0f, 1.0f) * 360.0f - 180.0f;
        CurrentPitch = PitchMin + std::clamp(PitchFactor, 0.0f, 1.0f) * (PitchLimit() - PitchMin);
        CurrentZoom = ZoomMin + (ZoomMax - ZoomMin) * zoom;
        // The follow offset is the rotation by (pitch, yaw, 0) of (0, 0, distance); the rig's
        // orbit stands back along −z and tilts down by a positive pitch, so it takes the mirror.
        Camera->Orbital.Radius = CurrentZoom;
        Camera->Orbital.PitchDegrees = -CurrentPitch;
        Camera->Orbital.YawDegrees = CurrentYaw + 180.0f;
    }
    Camera->FieldOfView = FovMin + (FovMax - FovMin) * zoom;
}

}  // namespace QZSimulation
