/*
 * Drives the race speed along a curve whenever the pause decision changes and repeats the last
 * speed on the other frames. It also compares the camera with the values stored by
 * TakeCameraStart, which must therefore run before CheckCameraGoals.
 */
#include "features/ftue/FTUERaceSpeed.h"

#include <cmath>

namespace pitlune {

void FTUERaceSpeed::Update(const FTUEConfiguration& config, bool shouldStop, float deltaTime) {
    if (!m_services.hasInProcessRace || !m_services.hasInProcessRace()) return;
    bool animate = true;
    // A changed decision restarts the timer, even in the middle of the other curve.
    if (shouldStop != m_isRaceStopping) {
        m_isRaceStopping = shouldStop;
        m_isAnimatingRaceSpeed = true;
        m_raceSpeedChangeTimer = 0.0f;
    } else if (!m_isAnimatingRaceSpeed) {
        m_raceSpeedChangeTimer = 0.0f;
        animate = false;
    }
    if (animate) {
        const kiln::AnimationCurve& curve = m_isRaceStopping ? config.m_slowDownRaceCurve : config.m_speedUpRaceCurve;
        const float duration = m_isRaceStopping ? config.m_slowDownRaceDuration : config.m_speedUpRaceDuration;
        // A duration of 0 or less takes the curve's end at once: dividing by it would give NaN
        // and a practice race stuck at speed 0.
        float t = 1.0f;
        // The timer grows after the curve is read, so an animation begins at t = 0. With a
        // duration of 2 and frames of 0.5, t runs 0, 0.25, 0.5, 0.75 and then 1, which ends it.
        if (duration > 0.0f && m_raceSpeedChangeTimer < duration) {
            t = m_raceSpeedChangeTimer / duration;
        } else {
            m_raceSpeedChangeTimer = duration > 0.0f ? duration : 0.0f;
            m_isAnimatingRaceSpeed = false;
        }
        float speed = curve.Evaluate(t);
        if (std::isnan(speed)) {
            if (m_logError)
                m_logError("m_raceSpeed is NaN. Forcing to 0. Info: m_raceSpeedChangeTimer=" +
                           std::to_string(m_raceSpeedChangeTimer) + ", duration=" + std::to_string(duration));
            speed = 0.0f;
        }
        m_raceSpeed = speed;
        m_raceSpeedChangeTimer += deltaTime;
    }
    if (m_services.setSpeed) m_services.setSpeed(m_raceSpeed, true);
}

void FTUERaceSpeed::TakeCameraStart() {
    m_startingZoom = m_services.currentZoom ? m_services.currentZoom() : 0.0f;
    m_startingRotation = m_services.currentYaw ? m_services.currentYaw() : 0.0f;
}

// Headings 10 and 350 differ by 340, which gives 20. Whole turns drop out first, so a difference
// of 730 counts as 10.
float FTUERaceSpeed::RotationAngle(float startYaw, float yaw) {
    const float d = std::fmod(std::fabs(yaw - startYaw), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// Nothing here remembers a goal that was met, so the callback runs on every call while the change
// is large enough.
void FTUERaceSpeed::CheckCameraGoals(const FTUEConfiguration& config, EFTUELocalFlag stepFlag) {
    if (stepFlag == EFTUELocalFlag::AllowCameraZoom && m_services.currentZoom &&
        std::fabs(m_services.currentZoom() - m_startingZoom) >= config.m_cameraZoomRequired) {
        if (m_services.playerZoomedCamera) m_services.playerZoomedCamera();
    }
    if (stepFlag == EFTUELocalFlag::AllowCameraRotate && m_services.currentYaw &&
        RotationAngle(m_startingRotation, m_services.currentYaw()) >= config.m_cameraRotationRequired) {
        if (m_services.playerRotatedCamera) m_services.playerRotatedCamera();
    }
}

}  // namespace pitlune
