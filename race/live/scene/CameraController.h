#pragma once
// The race cameras: the player's camera mode, the switch to a camera (priority 10 for the live
// one, 0 for the one it replaces, a cut when there was no live camera or when forced), the kind
// of the live camera broadcast to the scene dressing after every switch, the shot chosen each
// rendered frame for the selected car (start shots, results, finish, pit stop, the player's mode),
// the map icons' show and scale decision, the focus blend between cars and the tap that toggles
// the whole-track view. The race scene's hub (RaceManager) owns it; the race's events reach it
// through the On... calls. Main thread only.

#include "engine/CameraRig.h"
#include "race/live/scene/CameraShots.h"
#include "race/live/scene/ChaseCamera.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

namespace QZSimulation {

class CameraController {
public:
    enum class CameraMode : int32_t { AerialDefault = 0, Cinematic = 1, EntireTrack = 2, Chase = 3, POV = 4 };
    enum class CameraType : int32_t { aerial = 0, entireTrack = 1, raceFinish = 2, raceStart = 3, pitStop = 4, results = 5 };

    static constexpr float k_raceStartCameraTime = 2.0f;
    static constexpr int32_t k_countdownSwitchToAerial = 4;
    static constexpr float k_raceSpriteThreshold = 0.7f;
    static constexpr float k_spriteScaleMin = 1.0f;
    static constexpr float k_spriteScaleMax = 1.5f;
    static constexpr float k_spriteScaleConvertCamY = 0.0024f;
    static constexpr float k_switchDriverBlendDuration = 0.3f;

    // What the shot decision reads of the selected car.
    struct ShotCar {
        int32_t id = 0;  // the car index; the focus blend is between ids
        bool inPitLane = false;
        bool pittingThisLap = false;
        bool finishedRace = false;
        float lapProgress = 0.0f;
        int32_t nextSpan = 0;
    };

    struct Services {
        std::function<float()> now;
        std::function<pitlune::RaceMode()> raceMode;
        std::function<std::optional<ShotCar>()> selectedCar;
        // Routed events: CameraChanged with the mode, PlayerToggledCamera.
        std::function<void(CameraMode)> cameraChanged;
        std::function<void()> playerToggledCamera;
        // The dressing's camera-type broadcast (crews, crowds, ticker tapes, trees, in order).
        std::function<void(CameraType)> setCameraTypeAll;
        // The client track's whole-track group (none without a race scene).
        std::function<void(bool)> enableEntireTrackCameraGroup;
        // The icons: show, yaw, scale, instant; the car effects shown or hidden.
        std::function<void(bool, float, float, bool)> showSprites;
        std::function<void(bool)> showEffects;
        // The selected car's icon pings (once, twice).
        std::function<void(int32_t)> pingSelectedIcon;
        // The aerial zoom factor (none without touch input) and the rendering camera's yaw.
        std::function<std::optional<float>()> zoomFactor;
        std::function<float()> cameraYaw;
        // The crew's state for the selected car: active car, state.
        std::function<std::pair<bool, PitStopCameraController::AnimationState>()> pitAnimation;
        // The crew's clocks for the selected car (none: the pit shots keep no time): when the crew
        // last released it (below 0: never), the crew's time in its current state, and whether it
        // is one of the player's two cars; now and the pit-range entry are the controller's.
        std::function<std::optional<PitStopCameraController::ShotClock>()> pitClock;
        std::function<bool()> rivalInPitLane;
        std::function<void()> onPitStopIntro;
        std::function<void(std::string_view)> logError;
        // The controller's plain log lines (the footage capture's camera switches).
        std::function<void(std::string_view)> log;
        // A car's world position by id (for the follow target).
        std::function<std::optional<kiln::Vector3>(int32_t)> carPosition;
        // The race's track layout (none without a race) and the loaded track's results shot
        // placement: rotation in degrees, distance scale.
        std::function<const TrackLayout*()> raceLayout;
        std::function<std::pair<float, float>()> resultsCameraPlacement;
    };

    explicit CameraController(Services services);

    // ---- designer content (built before PrepareCameras) ----
    kiln::CameraBrain m_brain;
    kiln::VirtualCamera m_aerialCamera{"Aerial Camera"};
    kiln::VirtualCamera m_entireTrackCamera{"Entire Track Camera"};
    kiln::VirtualCamera m_resultsCamera{"Results Camera"};
    // The results set around the results camera: its orbit target, follow offset and timeline.
    ResultsCamera m_resultsShot;
    std::optional<TrackDistanceCameras> m_raceFinishCameras;
    std::optional<StartCameraController> m_raceStartCameras;
    std::optional<PitStopCameraController> m_pitStopCameras;
    bool m_hasResults = true;
    // The chase camera when the game configures one (none: the chase mode has no camera).
    ChaseCamera* m_chaseCamera = nullptr;
    bool m_animatedStartCam = false;
    float m_entireTrackCameraHeight = 400.0f;

    // Registers the cameras with the brain (priority 0) and starts the start shots, or the
    // player's mode when there are none.
    void PrepareCameras(const std::function<float()>& random01);
    // A new race scene: the cameras are taken off the brain and no longer prepared, the shot sets,
    // the focus and the start, the player's mode back to AerialDefault; the aerial and whole-track
    // cameras stay. The next race's sets are handed over before its PrepareCameras.
    void ResetForRace();
    bool CamerasPrepared() const { return m_didCreateCameras; }
    void SwitchCamera(kiln::VirtualCamera* camera, bool forceRefresh);
    void SwitchToCameraMode(bool forceRefresh);
    void SwitchToAerialCamera(bool forceRefresh);
    void SetCameraMode(CameraMode mode, int32_t cameraIndex);
    CameraType TypeOf(const kiln::VirtualCamera* camera) const;

    // ---- race events ----
    void OnRaceCountdown(int32_t count);
    void OnRaceStarted();
    void OnRaceFinished();
    void OnSwitchDrivers(int32_t carId);
    void OnTapScreen();
    // Footage capture (the debug tools'): while on, each tap moves on to the next of every camera
    // the race prepared, in their order, wrapping round.
    void ToggleFootageCaptureMode() { m_footageCaptureMode = !m_footageCaptureMode; }
    bool FootageCaptureMode() const { return m_footageCaptureMode; }

    // Each rendered frame: the pit-range clock, the shot decision and the icons.
    void Update(float dt);
    // The focus blend weight now (smoothstepped), and the cars it blends between.
    float FocusBlend() const;
    std::optional<int32_t> Focus() const { return m_cameraFocus; }
    std::optional<int32_t> FocusPrev() const { return m_cameraFocusPrev; }
    float FocusChangeDuration() const { return m_cameraFocusChangeDuration; }
    // After all frame updates: the follow target between the previous and the current focus car
    // (the origin when there was none before), at the smoothstepped focus blend.
    void LateUpdate();
    const kiln::Vector3& FollowTarget() const { return m_cameraFollowTarget; }

    kiln::VirtualCamera* CurrentCamera() const { return m_currentCamera; }
    CameraType CurrentCameraType() const { return m_currentCameraType; }
    CameraMode CurrentCameraMode() const { return m_currentCameraMode; }
    bool IsEntireTrackCameraActive() const { return m_isEntireTrackCameraActive; }
    bool IsAerialCameraActive() const { return m_isAerialCameraActive; }
    bool StartCamerasActive() const { return m_startCamerasActive; }

private:
    void UpdateSprites();
    void EndStartShots();
    kiln::VirtualCamera* CinematicFor(float lapProgress);
    void LogError(std::string_view text) const;

    Services m_services;
    kiln::VirtualCamera* m_currentCamera = nullptr;
    kiln::VirtualCamera* m_cinematicCamera = nullptr;
    CameraType m_currentCameraType = CameraType::aerial;
    CameraMode m_currentCameraMode = CameraMode::AerialDefault;
    CameraMode m_previousCameraMode = CameraMode::AerialDefault;
    bool m_didCreateCameras = false;
    // Every camera the race's preparation put on the brain, in that order.
    std::vector<kiln::VirtualCamera*> m_allCameras;
    bool m_footageCaptureMode = false;
    size_t m_footageCaptureOverrideIndex = 0;
    bool m_didRaceStart = false;
    bool m_startCamerasActive = false;
    bool m_isEntireTrackCameraActive = false;
    bool m_isAerialCameraActive = false;
    bool m_entireTrackCameraWasActive = false;
    float m_raceStartTime = std::numeric_limits<float>::infinity();
    float m_establishingEndTime = std::numeric_limits<float>::infinity();
    std::optional<int32_t> m_cameraFocus;
    std::optional<int32_t> m_cameraFocusPrev;
    float m_cameraFocusChangeStartTime = -std::numeric_limits<float>::infinity();
    float m_cameraFocusChangeDuration = 0.3f;
    kiln::Vector3 m_cameraFollowTarget;
};

}  // namespace QZSimulation
