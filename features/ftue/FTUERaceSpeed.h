#pragma once
// The practice race's speed while the guide talks: a step that pauses the race slows it to a
// stop along the configuration's slow-down curve and, when the pause ends, speeds it up along
// the speed-up curve. Also the camera goals of the rotate and zoom steps. Run once per frame by
// the first-run manager; the frame time comes from the caller, so tests drive it.

#include "features/ftue/FTUEConfiguration.h"

#include <functional>

namespace pitlune {

// What the speed control reaches of the race client; an empty member is a missing service.
struct FTUERaceServices {
    std::function<bool()> hasInProcessRace;
    // ClientRace.SetSpeed(speed, controlAmbientAudio).
    std::function<void(float speed, bool controlAudio)> setSpeed;
    std::function<float()> currentZoom;
    std::function<float()> currentYaw;  // degrees
    std::function<void()> playerZoomedCamera;
    std::function<void()> playerRotatedCamera;
};

class FTUERaceSpeed {
public:
    FTUERaceSpeed(FTUERaceServices services, FTUELog logError)
        : m_services(std::move(services)), m_logError(std::move(logError)) {}

    // One frame: shouldStop is the current step's pause decision.
    void Update(const FTUEConfiguration& config, bool shouldStop, float deltaTime);
    // Camera goals of a visible camera step, measured from the values taken when it loaded.
    void CheckCameraGoals(const FTUEConfiguration& config, EFTUELocalFlag stepFlag);
    void TakeCameraStart();

    float Speed() const { return m_raceSpeed; }
    bool IsAnimating() const { return m_isAnimatingRaceSpeed; }

    // The yaw change as the smaller angle between the two headings (350 degrees counts as 10).
    static float RotationAngle(float startYaw, float yaw);

private:
    FTUERaceServices m_services;
    FTUELog m_logError;
    float m_raceSpeed = 1.0f;
    float m_raceSpeedChangeTimer = 0.0f;
    bool m_isRaceStopping = false;
    bool m_isAnimatingRaceSpeed = false;
    float m_startingZoom = 0.0f;
    float m_startingRotation = 0.0f;
};

}  // namespace pitlune
