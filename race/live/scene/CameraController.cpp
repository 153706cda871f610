/*
 * Chooses which virtual camera shows the race and gives it the priority the camera brain works
 * from. PrepareCameras must run first, since switching does nothing until it has. From then on
 * Update picks a shot every frame from the race mode and the selected car's state, while taps and
 * race events change the camera mode. Both paths end in SwitchCamera, which keeps the current
 * camera, its type and the two view flags in step. LateUpdate moves the follow target separately,
 * and UpdateSprites reads the view flags to choose between sprites and effects. ResetForRace
 * returns this state to its starting values before another PrepareCameras.
 */
#include "race/live/scene/CameraController.h"

#include "sim/race/ETyreTypeExtensions.h"

#include <algorithm>
#include <string>

namespace QZSimulation {

using pitlune::RaceMode;

// Most service hooks are tested before use and may be left empty, but now is called directly by
// the countdown, start, driver switch and frame code, so it must be set. The results shot holds
// the address of a member camera, which ties it to this object.
CameraController::CameraController(Services services) : m_services(std::move(services)) {
    m_resultsShot.m_virtualCamera = &m_resultsCamera;
}

void CameraController::LogError(std::string_view text) const {
    if (m_services.logError) m_services.logError(text);
}

// Runs once until ResetForRace clears the flag. The camera sets must be in place beforehand,
// because a set that is missing here is skipped and its cameras are not enlisted.
void CameraController::PrepareCameras(const std::function<float()>& random01) {
    if (m_didCreateCameras) return;
    // Every camera starts active at priority 0, so none stands out until SwitchCamera raises one.
    // A null entry in a set is ignored.
    auto enlist = [this](kiln::VirtualCamera* camera) {
        if (!camera) return;
        camera->Priority = 0;
        camera->SetActive(true);
        m_brain.Add(*camera);
        // A camera two shots share (the rival's pit stop) is listed once.
        if (std::find(m_allCameras.begin(), m_allCameras.end(), camera) == m_allCameras.end()) m_allCameras.push_back(camera);
    };
    enlist(&m_aerialCamera);
    enlist(&m_entireTrackCamera);
    if (m_chaseCamera) {
        enlist(&m_chaseCamera->VirtualCamera);
        // The point passed here for both arguments is the one LateUpdate moves between cars.
        m_chaseCamera->Setup(&m_cameraFollowTarget, &m_cameraFollowTarget);
    }
    if (m_raceFinishCameras) {
        enlist(m_raceFinishCameras->m_fallbackCamera);
        for (auto& c : m_raceFinishCameras->m_cameras) enlist(c.m_virtualCamera);
    }
    if (m_pitStopCameras) {
        PitStopCameraController& p = *m_pitStopCameras;
        for (kiln::VirtualCamera* c : {p.m_drivingInCamera, p.m_tyreChangeCamera, p.m_tyreChangeCameraRival,
                                       p.m_repairingCamera, p.m_repairingCameraRival, p.m_drivingOutCamera}) {
            enlist(c);
        }
    }
    if (m_raceStartCameras) {
        for (kiln::VirtualCamera* c : m_raceStartCameras->m_establishingCameras) enlist(c);
        for (kiln::VirtualCamera* c : m_raceStartCameras->m_startCameras) enlist(c);
        m_raceStartCameras->Init(random01);
    }
    if (m_hasResults) {
        enlist(&m_resultsCamera);
        const TrackLayout* layout = m_services.raceLayout ? m_services.raceLayout() : nullptr;
        // Without a placement hook the results shot gets rotation 0 and scale 1. Without a layout
        // its Init is skipped, though the camera itself is still enlisted.
        const auto [rotation, scale] =
            m_services.resultsCameraPlacement ? m_services.resultsCameraPlacement() : std::pair<float, float>{0.0f, 1.0f};
        if (layout) m_resultsShot.Init(*layout, rotation, scale);
    }

    // Must be set before the first switch below, because SwitchCamera and SwitchToCameraMode both
    // return early while it is false.
    m_didCreateCameras = true;
    kiln::VirtualCamera* start = m_raceStartCameras ? m_raceStartCameras->GetCamera() : nullptr;
    // With no start camera to show, the start phase is closed at once and the view comes from the
    // current camera mode.
    if (start) {
        m_startCamerasActive = true;
        SwitchCamera(start, false);
    } else {
        EndStartShots();
        SwitchToAerialCamera(false);
    }
}

// Drops the start, pit stop and finish sets, so they have to be supplied again before the next
// PrepareCameras. The chase camera and the results setting are kept.
void CameraController::ResetForRace() {
    m_brain = kiln::CameraBrain{};
    m_allCameras.clear();
    m_footageCaptureOverrideIndex = 0;
    m_raceFinishCameras.reset();
    m_raceStartCameras.reset();
    m_pitStopCameras.reset();
    m_resultsShot = ResultsCamera{};
    // Assigning a fresh ResultsCamera has just replaced the pointer set in the constructor, so it
    // is bound again.
    m_resultsShot.m_virtualCamera = &m_resultsCamera;
    m_currentCamera = nullptr;
    m_cinematicCamera = nullptr;
    m_currentCameraType = CameraType::aerial;
    m_currentCameraMode = m_previousCameraMode = CameraMode::AerialDefault;
    m_didCreateCameras = m_didRaceStart = m_startCamerasActive = false;
    m_isEntireTrackCameraActive = m_isAerialCameraActive = m_entireTrackCameraWasActive = false;
    // Infinity means "not started": now minus infinity is minus infinity, which never reaches the
    // time limit in Update, so the start shots hold until OnRaceStarted stores a real time.
    m_raceStartTime = m_establishingEndTime = std::numeric_limits<float>::infinity();
    m_cameraFocus.reset();
    m_cameraFocusPrev.reset();
    // Minus infinity makes the elapsed time infinite, which FocusBlend clamps to 1, so no blend is
    // pending before the first driver switch.
    m_cameraFocusChangeStartTime = -std::numeric_limits<float>::infinity();
    m_cameraFocusChangeDuration = k_switchDriverBlendDuration;
    m_cameraFollowTarget = {};
}

// Only closes the start phase and deactivates its cameras; it selects no replacement. The caller
// switches afterwards, or the next Update notices that the current camera still belongs to the
// start set and moves on.
void CameraController::EndStartShots() {
    m_startCamerasActive = false;
    if (!m_raceStartCameras) return;
    for (kiln::VirtualCamera* c : m_raceStartCameras->m_establishingCameras) c->SetActive(false);
    for (kiln::VirtualCamera* c : m_raceStartCameras->m_startCameras) c->SetActive(false);
}

// The first match wins, so a camera found in two sets takes the type of the one tested earlier. An
// unknown or null camera counts as aerial.
CameraController::CameraType CameraController::TypeOf(const kiln::VirtualCamera* camera) const {
    if (camera == &m_aerialCamera) return CameraType::aerial;
    if (camera == &m_entireTrackCamera) return CameraType::entireTrack;
    if (m_raceFinishCameras && m_raceFinishCameras->HasCamera(camera)) return CameraType::raceFinish;
    if (m_raceStartCameras && m_raceStartCameras->HasCamera(camera)) return CameraType::raceStart;
    if (m_pitStopCameras && m_pitStopCameras->HasCamera(camera)) return CameraType::pitStop;
    if (m_hasResults && camera == &m_resultsCamera) return CameraType::results;
    return CameraType::aerial;
}

// A null camera leaves the view as it is, and callers rely on this for modes that have no camera.
// The service hooks at the end run on every accepted call, even when the camera is unchanged, so
// they are called each frame while Update has a candidate.
void CameraController::SwitchCamera(kiln::VirtualCamera* camera, bool forceRefresh) {
    if (!camera || !m_didCreateCameras) return;
    if (camera != m_currentCamera || forceRefresh) {
        // The first camera and a forced refresh cut; any other change leaves the new camera active
        // so that the brain can blend to it.
        const bool cut = m_currentCamera == nullptr || forceRefresh;
        // Lowering comes before raising: on a forced refresh both pointers can be the same camera,
        // which must end at 10, not 0.
        if (m_currentCamera) m_currentCamera->Priority = 0;
        camera->Priority = 10;
        if (cut) {
            // Deactivated and activated again: the brain starts it afresh instead of blending.
            camera->SetActive(false);
            camera->SetActive(true);
        }
    }
    m_currentCamera = camera;
    m_currentCameraType = TypeOf(camera);
    m_isEntireTrackCameraActive = camera == &m_entireTrackCamera;
    m_isAerialCameraActive = camera == &m_aerialCamera;

    if (m_services.enableEntireTrackCameraGroup) m_services.enableEntireTrackCameraGroup(m_isEntireTrackCameraActive);
    if (m_services.setCameraTypeAll) m_services.setCameraTypeAll(m_currentCameraType);
    if (m_services.cameraChanged) m_services.cameraChanged(m_currentCameraMode);
}

// Takes the finish set's camera for this point of the lap, or the aerial camera when there is no
// finish set, and remembers it in m_cinematicCamera.
kiln::VirtualCamera* CameraController::CinematicFor(float lapProgress) {
    m_cinematicCamera = m_raceFinishCameras ? m_raceFinishCameras->GetCamera(lapProgress) : &m_aerialCamera;
    return m_cinematicCamera;
}

// Applies the stored mode to the selected car. With no car selected nothing changes.
void CameraController::SwitchToCameraMode(bool forceRefresh) {
    if (!m_didCreateCameras) {
        LogError("Attempting to call SwitchToCameraMode without cameras having been created yet!");
        return;
    }
    const std::optional<ShotCar> car = m_services.selectedCar ? m_services.selectedCar() : std::nullopt;
    if (!car) return;
    kiln::VirtualCamera* camera = nullptr;
    // In the pit lane the aerial camera overrides whatever mode is stored; the mode itself is kept
    // for later.
    if (car->inPitLane) {
        camera = &m_aerialCamera;
    } else {
        // Worked out for every mode, not just Cinematic, so m_cinematicCamera is refreshed on each
        // call made outside the pit lane.
        kiln::VirtualCamera* cinematic = CinematicFor(car->lapProgress);
        switch (m_currentCameraMode) {
            case CameraMode::AerialDefault: camera = &m_aerialCamera; break;
            case CameraMode::Cinematic: camera = cinematic; break;
            case CameraMode::EntireTrack: camera = &m_entireTrackCamera; break;
            case CameraMode::Chase: camera = m_chaseCamera ? &m_chaseCamera->VirtualCamera : nullptr; break;
            case CameraMode::POV: camera = nullptr; break;  // no in-car camera is configured here
        }
    }
    SwitchCamera(camera, forceRefresh);
}

// Goes through the stored mode, so the result is the aerial camera in AerialDefault or in the pit
// lane, and that mode's own camera otherwise. The toggle hook is called even if the camera did not
// change.
void CameraController::SwitchToAerialCamera(bool forceRefresh) {
    SwitchToCameraMode(forceRefresh);
    if (m_services.playerToggledCamera) m_services.playerToggledCamera();
}

void CameraController::SetCameraMode(CameraMode mode, int32_t /*cameraIndex*/) {
    if (mode == m_currentCameraMode) return;
    // Kept so that a second tap can leave the entire track view for the mode used before it.
    // Setting the same mode again returns above, which stops it from overwriting this value with
    // itself.
    m_previousCameraMode = m_currentCameraMode;
    m_currentCameraMode = mode;
    kiln::VirtualCamera* camera = nullptr;
    switch (mode) {
        case CameraMode::AerialDefault: camera = &m_aerialCamera; break;
        case CameraMode::Cinematic: {
            const std::optional<ShotCar> car = m_services.selectedCar ? m_services.selectedCar() : std::nullopt;
            camera = CinematicFor(car ? car->lapProgress : 0.0f);
            break;
        }
        case CameraMode::EntireTrack: camera = &m_entireTrackCamera; break;
        case CameraMode::Chase:
            if (!m_chaseCamera) {
                LogError("Can't change to Chase Camera, as it wasn't setup in Game.ExtraCameras");
                return;
            }
            m_chaseCamera->PrepareChaseCamera();
            camera = &m_chaseCamera->VirtualCamera;
            break;
        case CameraMode::POV: camera = nullptr; break;
    }
    SwitchCamera(camera, false);
}

// With the animated start camera the countdown goes to the start set and the shots stay on.
// Otherwise they end once the count has fallen to k_countdownSwitchToAerial; the active flag makes
// that happen once, and Update then does the actual switch.
void CameraController::OnRaceCountdown(int32_t count) {
    const float now = m_services.now();
    if (m_animatedStartCam) {
        if (m_raceStartCameras) m_raceStartCameras->OnCountdown(count, now);
        return;
    }
    if (count <= k_countdownSwitchToAerial && m_startCamerasActive) {
        EndStartShots();
        m_establishingEndTime = now;
    }
}

void CameraController::OnRaceStarted() {
    m_didRaceStart = true;
    const std::optional<ShotCar> car = m_services.selectedCar ? m_services.selectedCar() : std::nullopt;
    // Puts the focus on the selected car and starts its blend clock.
    if (car) OnSwitchDrivers(car->id);
    if (!m_raceStartCameras) {
        LogError("raceStartCamera is null");
        SwitchToCameraMode(false);
    } else if (m_raceStartCameras->HasCamera(m_currentCamera)) {
        // The view is still on a start shot, so it is left there and timed from now; Update ends
        // it after k_raceStartCameraTime.
        m_raceStartTime = m_services.now();
    } else {
        EndStartShots();
        SwitchToAerialCamera(false);
    }
    // Refreshes m_cinematicCamera only; the view is not switched here.
    if (m_raceFinishCameras) CinematicFor(car ? car->lapProgress : 0.0f);
}

void CameraController::OnRaceFinished() {
    SwitchToAerialCamera(false);
    if (m_hasResults) m_resultsShot.Play();
}

void CameraController::OnSwitchDrivers(int32_t carId) {
    // On the first call there is no earlier focus, so the new car is used as both ends and the
    // target does not sweep in from elsewhere.
    m_cameraFocusPrev = m_cameraFocus ? m_cameraFocus : std::optional<int32_t>(carId);
    m_cameraFocus = carId;
    m_cameraFocusChangeStartTime = m_services.now();
    // Outside the aerial mode the blend takes half as long.
    m_cameraFocusChangeDuration = m_currentCameraMode == CameraMode::AerialDefault ? k_switchDriverBlendDuration
                                                                                   : k_switchDriverBlendDuration * 0.5f;
    if (m_isEntireTrackCameraActive && m_services.pingSelectedIcon) m_services.pingSelectedIcon(1);
}

// Gives the weight of the new car, from 0 at the switch to 1 once the duration has passed. Outside
// a race or its start it is 1, which puts the target directly on the car.
float CameraController::FocusBlend() const {
    const RaceMode mode = m_services.raceMode ? m_services.raceMode() : RaceMode::None;
    if (!Helpers::ETyreTypeExtensions::IsInRaceOrStartingRace(mode)) return 1.0f;
    const float b = std::clamp((m_services.now() - m_cameraFocusChangeStartTime) / m_cameraFocusChangeDuration, 0.0f, 1.0f);
    return kiln::Smoothstep(b);
}

// Moves the follow target along the line between the two cars. With the old car at x 10, the new
// one at x 30 and a weight of 0.25, the target is at x 15. If the focused car has no position, the
// last target stays.
void CameraController::LateUpdate() {
    if (!m_cameraFocus || !m_services.carPosition) return;
    const std::optional<kiln::Vector3> to = m_services.carPosition(*m_cameraFocus);
    if (!to) return;
    const std::optional<kiln::Vector3> from =
        m_cameraFocusPrev ? m_services.carPosition(*m_cameraFocusPrev) : std::optional<kiln::Vector3>(kiln::Vector3{});
    const kiln::Vector3 a = from.value_or(kiln::Vector3{});
    const float w = FocusBlend();
    m_cameraFollowTarget = {a.x + (to->x - a.x) * w, a.y + (to->y - a.y) * w, a.z + (to->z - a.z) * w};
}

void CameraController::OnTapScreen() {
    const RaceMode mode = m_services.raceMode ? m_services.raceMode() : RaceMode::None;
    // Relies on the numeric order of RaceMode: taps count from RaceCountdown onwards and are
    // ignored in lower values.
    if (static_cast<int32_t>(mode) < static_cast<int32_t>(RaceMode::RaceCountdown)) return;
    if (m_footageCaptureMode) {
        if (m_allCameras.empty()) return;
        // The index moves on before it is used and wraps at the end: with five cameras, 4 is
        // followed by 0, and the first tap after a reset shows entry 1.
        m_footageCaptureOverrideIndex = (m_footageCaptureOverrideIndex + 1) % m_allCameras.size();
        kiln::VirtualCamera* camera = m_allCameras[m_footageCaptureOverrideIndex];
        if (m_services.log) m_services.log("Switch to camera " + std::to_string(m_footageCaptureOverrideIndex) + " : " + camera->Name());
        SwitchCamera(camera, true);
        return;
    }
    if (m_isEntireTrackCameraActive) {
        SetCameraMode(m_previousCameraMode, -1);
        if (m_services.playerToggledCamera) m_services.playerToggledCamera();
    } else {
        SetCameraMode(CameraMode::EntireTrack, -1);
        if (m_services.playerToggledCamera) m_services.playerToggledCamera();
        if (m_services.pingSelectedIcon) m_services.pingSelectedIcon(2);
    }
}

// Each branch below either leaves candidate null, which keeps the present view, or names a shot
// for the single switch near the end. The brain is advanced first, so a switch made in this call
// reaches its Update on the next frame.
void CameraController::Update(float dt) {
    m_brain.Update(dt);
    if (!m_didCreateCameras) {
        UpdateSprites();
        return;
    }
    const float now = m_services.now();
    const std::optional<ShotCar> car = m_services.selectedCar ? m_services.selectedCar() : std::nullopt;
    if (m_pitStopCameras && car) {
        if (!m_pitStopCameras->InRange(car->nextSpan)) {
            // A negative value marks the car as outside the pit range. The time is stored only on
            // the first frame inside, so it stays the moment of entry until the car leaves.
            m_pitStopCameras->TimeEnteredPitRangeCar1 = -1.0f;
        } else if (m_pitStopCameras->TimeEnteredPitRangeCar1 < 0.0f) {
            m_pitStopCameras->TimeEnteredPitRangeCar1 = now;
        }
    }
    if (!car) {
        if (!m_isEntireTrackCameraActive) SwitchToAerialCamera(false);
        return;
    }

    const RaceMode mode = m_services.raceMode ? m_services.raceMode() : RaceMode::None;
    kiln::VirtualCamera* candidate = nullptr;
    if (m_startCamerasActive) {
        if (now - m_raceStartTime >= k_raceStartCameraTime) {
            EndStartShots();
            // Ends the start shots after their time limit. This is tested before the entire track
            // check, so the start phase also closes while that view is showing.
            SwitchToAerialCamera(false);
        } else if (!m_isEntireTrackCameraActive) {
            if (m_raceStartCameras) candidate = m_raceStartCameras->GetCamera();
            else LogError("CameraController - m_raceStartCameras was null");
        }
    } else if (mode == RaceMode::Finished) {
        if (m_hasResults) candidate = &m_resultsCamera;
        else LogError("CameraController - m_resultsCamera was null");
    } else if (car->finishedRace) {
        if (!m_isEntireTrackCameraActive) {
            if (m_raceFinishCameras) candidate = m_raceFinishCameras->GetCamera(car->lapProgress);
            else LogError("CameraController - m_raceFinishCameras was null");
        }
    } else {
        if (!m_pitStopCameras || !m_raceStartCameras || !m_raceFinishCameras) {
            auto flag = [](bool missing) { return missing ? std::string("True") : std::string("False"); };
            LogError("CameraController - m_raceFinishCameras null = " + flag(!m_raceFinishCameras) +
                     " - m_pitStopCameras null = " + flag(!m_pitStopCameras) +
                     " - m_raceStartCameras null = " + flag(!m_raceStartCameras) + " -");
        }
        // Pit shots need a started race as well as a car in the lane and in range of the pit box.
        const bool nearPitBox =
            m_didRaceStart && car->inPitLane && m_pitStopCameras && m_pitStopCameras->InRange(car->nextSpan);
        if (!nearPitBox) {
            const bool inSet = (m_pitStopCameras && m_pitStopCameras->HasCamera(m_currentCamera)) ||
                               (m_raceStartCameras && m_raceStartCameras->HasCamera(m_currentCamera)) ||
                               (m_raceFinishCameras && m_raceFinishCameras->HasCamera(m_currentCamera));
            // The current camera belongs to a special set, so it is handed back. In Cinematic mode
            // the finish set supplies the shots, so this runs each frame and changes camera as
            // lapProgress advances.
            if (inSet) {
                if (m_currentCameraMode == CameraMode::AerialDefault) {
                    SwitchToAerialCamera(false);
                } else {
                    SwitchCamera(CinematicFor(car->lapProgress), false);
                }
            }
        } else if (!m_isEntireTrackCameraActive) {
            const auto crew = m_services.pitAnimation
                                  ? m_services.pitAnimation()
                                  : std::make_pair(false, PitStopCameraController::AnimationState::None);
            const bool rival = m_services.rivalInPitLane && m_didRaceStart && m_services.rivalInPitLane();
            std::optional<PitStopCameraController::ShotClock> clock = m_services.pitClock ? m_services.pitClock() : std::nullopt;
            if (clock) {
                // The entry time was taken from the same now, so the shot clock's two times can be
                // compared directly.
                clock->now = now;
                clock->enteredPitRange = m_pitStopCameras->TimeEnteredPitRangeCar1;
            }
            candidate = m_pitStopCameras->GetCamera(car->pittingThisLap, crew.first, crew.second, rival,
                                                    m_services.onPitStopIntro, clock);
        }
    }
    if (candidate) SwitchCamera(candidate, false);
    UpdateSprites();
}

// Without a zoom reading, sprites, effects and the remembered entire track flag all stay as they
// were.
void CameraController::UpdateSprites() {
    const std::optional<float> zoom = m_services.zoomFactor ? m_services.zoomFactor() : std::nullopt;
    if (!zoom) return;
    const float yaw = m_services.cameraYaw ? m_services.cameraYaw() : 0.0f;
    auto show = [this, yaw](float scale, bool instant) {
        if (m_services.showEffects) m_services.showEffects(false);
        m_entireTrackCameraWasActive = m_isEntireTrackCameraActive;
        if (m_services.showSprites) m_services.showSprites(true, yaw, scale, instant);
    };
    if (m_isAerialCameraActive && *zoom > k_raceSpriteThreshold) {
        // Maps the zoom from the threshold up to 1 onto 0 to 1, and clamps it beyond that. A zoom
        // halfway between the threshold and 1 gives 0.5, so the scale is midway between
        // k_spriteScaleMin and k_spriteScaleMax.
        const float f = std::clamp((*zoom - k_raceSpriteThreshold) / (1.0f - k_raceSpriteThreshold), 0.0f, 1.0f);
        show(k_spriteScaleMin + (k_spriteScaleMax - k_spriteScaleMin) * f, false);
    } else if (m_isEntireTrackCameraActive) {
        show(m_entireTrackCameraHeight * k_spriteScaleConvertCamY, true);
    } else {
        // Has to be read before the flag is cleared below. Coming from the entire track view, or
        // during a pit stop shot, the sprites are told to change instantly.
        const bool instant = m_entireTrackCameraWasActive || m_currentCameraType == CameraType::pitStop;
        if (m_services.showEffects) m_services.showEffects(true);
        m_entireTrackCameraWasActive = false;
        if (m_services.showSprites) m_services.showSprites(false, yaw, 1.0f, instant);
    }
}

}  // namespace QZSimulation
