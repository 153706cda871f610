#pragma once
// The optional chase camera of the race: a virtual camera whose follow piece and aim piece ride
// along the selected car's path, each a track distance ahead of (or behind) the car by
// GetPosWithOffset plus a distance along the car's forward direction, both growing with the car's
// speed. After all frame updates, while the chase camera is live, the pieces move there by
// critically damped smoothing; choosing the chase mode snaps them there. The race camera
// controller lists it when the game configures one. Main thread only.

#include "engine/CameraRig.h"

#include <functional>
#include <string_view>

namespace QZSimulation {

class ClientCar;

class ChaseCamera {
public:
    struct OffsetSettings {
        float DefaultOffset = 0.0f;
        float SpeedOffset = 0.0f;  // metres per unit of speed
        bool UseClampOffset = false;
        kiln::Vector2 ClampOffsetValue;  // minimum, maximum
        float GetFinalOffset(float carSpeed) const;
    };
    struct PointSettings {
        OffsetSettings CarForwardOffsetSettings;
        OffsetSettings TrackForwardOffsetSettings;
        bool UseCarLineForTrackOffset = false;
        float DampSmooth = 0.2f;  // seconds
        kiln::Vector3 DampSpeed;  // the smoothing's running velocity
    };

    ChaseCamera();
    ChaseCamera(const ChaseCamera&) = delete;
    ChaseCamera& operator=(const ChaseCamera&) = delete;

    bool UsePointAndFocus = true;
    PointSettings CameraPointSettings;
    PointSettings CameraFocusSettings;
    // The follow piece and the aim piece the virtual camera is bound to.
    kiln::Vector3 CameraFollow;
    kiln::Vector3 CameraAim;
    kiln::VirtualCamera VirtualCamera{"Chase Camera"};

    // What the camera reads: the selected car (none: it waits, logging once), the race's time
    // scale while a local race runs (1 otherwise), the error log.
    std::function<const ClientCar*()> selectedCar;
    std::function<float()> raceTimeScale;
    std::function<void(std::string_view)> logError;

    // The controller's follow and focus targets (stored only; the camera stays bound to its pieces).
    void Setup(const kiln::Vector3* cameraFollow, const kiln::Vector3* cameraAim);
    // The pieces onto the selected car at once.
    void PrepareChaseCamera();
    // After all frame updates: the pieces move damped while this camera is the brain's live one.
    void LateUpdate(float dt, const kiln::CameraBrain& brain);

    // Critically damped smoothing of current towards target over smoothTime, keeping velocity.
    static kiln::Vector3 SmoothDamp(kiln::Vector3 current, kiln::Vector3 target, kiln::Vector3& velocity, float smoothTime,
                                    float dt);
    // The car's forward direction on the ground from its heading (degrees).
    static kiln::Vector3 Forward(float yawDegrees);

private:
    bool Move(bool atOnce, float dt);
    kiln::Vector3 Target(const ClientCar& car, const PointSettings& settings, float speed) const;

    const kiln::Vector3* m_controllerFollow = nullptr;
    const kiln::Vector3* m_controllerAim = nullptr;
    bool m_hasLoggedNoCarError = false;
};

}  // namespace QZSimulation
