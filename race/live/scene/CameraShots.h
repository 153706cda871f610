#pragma once
// The race's shot sets over the camera rig: the track-distance cameras (one camera per stretch of
// the lap, the finish and cinematic shots), the start shots (an establishing shot, then a timed
// start shot from countdown 4), the pit-stop shots and the results shot. The camera controller
// asks each set for its camera of the moment. Main thread only.

#include "engine/CameraRig.h"
#include "engine/SceneEffects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace QZSimulation {

class TrackLayout;

// A camera track of a shot's timeline: the camera's position and field of view keyed over the
// timeline's time, linear between keys, held at the first key before it and at the last after it.
struct CameraKey {
    float time = 0.0f;  // seconds into the timeline; keys in rising order
    kiln::Vector3 position;
    float fieldOfView = 40.0f;
};
// Puts the camera where the keys give it at `time` (no keys: leaves it).
void EvaluateCameraKeys(kiln::VirtualCamera& camera, const std::vector<CameraKey>& keys, double time);
// Binds the keys to the timeline: each time its playhead is set, the camera moves to it. Keys out
// of rising order are an argument error. The camera must outlive the timeline.
void AddCameraTrack(kiln::TimelinePlayer& timeline, kiln::VirtualCamera& camera, std::vector<CameraKey> keys);

class TrackDistanceCameras {
public:
    struct TrackDistanceCamera {
        kiln::VirtualCamera* m_virtualCamera = nullptr;
        float m_startDistance = 0.0f;  // lap fraction
        float m_endDistance = 0.1f;    // a stretch whose start is not below its end wraps
        bool m_linked = false;         // starts where the previous listed camera ends
    };

    kiln::VirtualCamera* m_fallbackCamera = nullptr;
    std::vector<TrackDistanceCamera> m_cameras;

    // The stretch's effective start: a linked camera starts at the end of the one before it in
    // the list (the first at the end of the last); with one listed camera its own start.
    float GetStartDistance(const TrackDistanceCamera& camera) const;
    // The camera for a lap position: the last applicable listed camera, else the fallback.
    kiln::VirtualCamera* GetCamera(float progress) const;
    // The stretch's length: end − effective start, plus 1 when it wraps.
    float GetRange(const TrackDistanceCamera& camera) const;
    // Whether the camera is the fallback or one of the listed cameras.
    bool HasCamera(const kiln::VirtualCamera* camera) const;
};

// A candidate index for a uniform draw r in [0, 1]: min(floor(r × n), n − 1), so a draw of 1 takes
// the last. n must be positive.
int32_t PickCandidate(float r, int32_t n);

class StartCameraController {
public:
    static constexpr int32_t m_startCamCount = 4;

    std::vector<kiln::VirtualCamera*> m_establishingCameras;
    std::vector<kiln::VirtualCamera*> m_startCameras;

    // Chooses the establishing and the start shot with two draws of the injected source.
    void Init(const std::function<float()>& random01);
    // Before the timed start shot began, the establishing shot; after, the start shot.
    kiln::VirtualCamera* GetCamera() const;
    void OnCountdown(int32_t count, float now);
    bool HasCamera(const kiln::VirtualCamera* camera) const;
    float StartCamStartTime() const { return m_startCamStartTime; }

private:
    kiln::VirtualCamera* m_establishingCameraRandom = nullptr;
    kiln::VirtualCamera* m_startCameraRandom = nullptr;
    int32_t m_countdownCount = 2147483647;
    float m_startCamStartTime = -1.0f;
};

// The pit-stop shots: driving in while the car has chosen tyres for a stop this lap, else driving
// out; the tyre-change and repair shots while the car is the crew's active car.
class PitStopCameraController {
public:
    enum class AnimationState : int32_t { None, Intro, TyreChange, TyreChangeOutro, Repairing, RepairingOutro };

    kiln::VirtualCamera* m_drivingInCamera = nullptr;
    kiln::VirtualCamera* m_tyreChangeCamera = nullptr;
    kiln::VirtualCamera* m_tyreChangeCameraRival = nullptr;
    kiln::VirtualCamera* m_repairingCamera = nullptr;
    kiln::VirtualCamera* m_repairingCameraRival = nullptr;
    kiln::VirtualCamera* m_drivingOutCamera = nullptr;

    int32_t m_pitStopSpan = 0;
    int32_t PitStopSpanRange = 2;
    float TimeEnteredPitRangeCar1 = -1.0f;
    float TimeEnteredPitRangeCar2 = -1.0f;

    // The clocks a shot's time comes from: now, when the car entered the pit range (below 0:
    // not in it), the crew's release of the car (below 0: never released), the crew's time in its
    // current state, and whether the car is one of the player's two cars (another car's shots
    // start at 0).
    struct ShotClock {
        float now = 0.0f;
        float enteredPitRange = -1.0f;
        float released = -1.0f;
        float stateTime = 0.0f;
        bool playerCar = true;
    };
    // pittingThisLap: the car chose tyres for a stop this lap; activeCar: it is the crew's active
    // car in the given state; onIntro: told when the crew plays its intro for it. With a clock,
    // the chosen shot's time is set (ShotTime): driving in, the time since the car entered the
    // pit range; driving out, since the crew released it; and, whenever the crew is in a state,
    // the crew's time in that state. The shot's timeline (when it has one) is set to that time,
    // which moves the shot's camera along its track, and plays if it is not.
    kiln::VirtualCamera* GetCamera(bool pittingThisLap, bool activeCar, AnimationState state,
                                   bool rivalIsInPitLane, const std::function<void()>& onIntro,
                                   const std::optional<ShotClock>& clock = std::nullopt);
    // The time the last chosen shot was set to (seconds into its timeline).
    float ShotTime = 0.0f;
    // Each shot's timeline (none: the shot has no timeline).
    std::map<const kiln::VirtualCamera*, kiln::TimelinePlayer*> m_timelines;
    bool HasCamera(const kiln::VirtualCamera* camera) const;
    // Whether a car whose next span is nextSpan is within the set's span range of the pit box.
    bool InRange(int32_t nextSpan) const;

private:
    bool m_rivalLatched = false;
};

// The results shot: one orbit over the whole track, with its timeline. Init places the orbit's
// target over the middle of the race's layout and fits the orbit to the track's size.
class ResultsCamera {
public:
    // The point the shot orbits: a position and a turn about the vertical axis, degrees.
    struct Target {
        kiln::Vector3 position;
        float yawDegrees = 0.0f;
    };

    kiln::VirtualCamera* m_virtualCamera = nullptr;
    // Absent when the designers set no target.
    std::optional<Target> m_target;
    // The orbital follow stage's offset (sideways, height, depth), when the shot has one.
    std::optional<kiln::Vector3> m_followOffset;
    kiln::TimelinePlayer* m_playableDirector = nullptr;

    // The target stands at the centre of the bounding rectangle of the layout's track points (x and
    // z), at the height of the first point, turned by the track's results rotation; the follow
    // offset's height and depth are scaled by the track's distance scale. Once, when the race
    // cameras are prepared.
    void Init(const TrackLayout& layout, float resultsRotationDegrees, float distanceScale);
    // Plays the timeline from its start (its time 0).
    void Play();
    kiln::VirtualCamera* GetCamera() const { return m_virtualCamera; }
    bool HasCamera(const kiln::VirtualCamera* camera) const { return camera != nullptr && camera == m_virtualCamera; }
};

}  // namespace QZSimulation
