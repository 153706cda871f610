#pragma once
// The qualifying flying lap as the player sees it: the player's two cars and the rival's two run
// together round the lap at one animated progress, a camera sequence mixes viewpoints placed at
// the start line and the track's compass extremes, a marker follows the leading car, the cars'
// qualifying trails come on as they near the line, and the sequence can slow down for a moment.
// QualifyingCameraManager is the scene's manager; QualifyingSequence is the designers' animation
// of it, built in code (it drives QualifyingCarsProgress, CurrentState and TriggerSloMo). The
// qualifying screen toggles the manager and starts the sequence. Main thread only.

#include "engine/CameraRig.h"
#include "engine/ui/AnimationCurve.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace QZSimulation {

class CarEffects;
class ClientCar;
class ClientRace;

class QualifyingCameraManager {
public:
    enum class EState : int32_t { Idle = 0, TrackOverview = 1, FlyingLap = 2, StartLine = 3, StartSector2 = 4, StartSector3 = 5, FinishLine = 6 };
    static constexpr float m_trailActivateThreshold = -0.1f;

    struct Services {
        // Unscaled time now, seconds.
        std::function<float()> unscaledNow;
        // A car's effects (none: its trail is left alone).
        std::function<CarEffects*(const ClientCar&)> effectsOf;
        // The rendering camera became the game's race camera (Toggle(true)).
        std::function<void()> becameRaceCamera;
    };

    QualifyingCameraManager(const ClientRace& race, Services services);

    // ---- designer content ----
    kiln::CameraBrain m_qualifyCameraBrain;
    kiln::MixingCamera m_qualifyMixingCamera{"Qualify Mixing Camera"};
    kiln::TargetGroup m_allCars;
    kiln::AnimationCurve m_leadingCarProgressRemapping = kiln::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    int32_t m_smoothingSamples = 5;
    float m_smoothingRange = 0.05f;
    kiln::AnimationCurve m_sloMoCurve{{{0.0f, 1.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}}};
    float m_sloMoDuration = 1.0f;
    kiln::AnimationCurve m_qualifyingCameraAngleCurve{{{0.0f, 0.0f}, {1.0f, 0.0f}}};
    // The markers the sequence's cameras stand at and look at.
    kiln::Vector3 m_leadingCar, m_startFinishLine, m_startFinishFacing, m_north, m_east, m_south, m_west;

    // ---- written by the sequence ----
    float QualifyingCarsProgress = 0.0f;
    EState CurrentState = EState::Idle;

    // ---- state a renderer and the qualifying screen read ----
    bool IsActive = false;
    bool CameraEnabled = false;
    // The sequence's animator: its speed, its float "Blend" and how often "Start" fired.
    float AnimatorSpeed = 1.0f;
    float Blend = 0.0f;
    int32_t StartTriggers = 0;
    kiln::Vector3 MixingRotationEuler;

    void Toggle(bool isActive);
    // Gathers the four cars, frames them, places the markers, takes the track's camera-angle
    // curve (when given) and start rotation, closes any slow motion and fires "Start".
    void StartSequence(const kiln::AnimationCurve* trackAngleCurve, kiln::Vector3 startRotationEuler);
    // Opens the slow-motion window now.
    void TriggerSloMo();
    // Each rendered frame: the animator's speed over the slow-motion window and its "Blend".
    void Update();
    // After all frame updates (while active): cars placed, trails, leading car and its marker.
    void LateUpdate();

    const ClientCar* LeadingCar() const { return m_currentLeadingCar; }
    const std::array<ClientCar*, 4>& Cars() const { return m_cars; }
    // The track position at lap fraction p averaged over the smoothing samples.
    kiln::Vector3 SmoothedTrackPosition(float p) const;

private:
    void PlaceCars();
    void PlaceMarkers();

    const ClientRace& m_race;
    Services m_services;
    std::array<ClientCar*, 4> m_cars{};  // player 0, player 1, rival 0, rival 1 (the sequence places them)
    std::array<kiln::Vector3, 4> m_carPositions{};
    const ClientCar* m_currentLeadingCar = nullptr;
    float m_sloMoStartTime = -1e30f;
};

// The qualifying sequence's two viewpoints as designer content built in code, mixed by the
// manager's "Blend": a high overview orbiting the start line and a trackside view beside the
// leading car's marker, both looking at that marker. They must outlive the manager's use of them.
class QualifyingViewpoints {
public:
    kiln::VirtualCamera Overview{"Qualifying overview"};
    kiln::VirtualCamera Trackside{"Qualifying trackside"};
    // Makes them the mixing camera's two children (the overview first).
    void Attach(QualifyingCameraManager& manager);
};

// The designers' qualifying sequence, built in code: keys of time, the cars' common progress and
// the state from that time on, and the moment it slows down. Its clock runs by the frame time
// times the manager's animator speed, from the manager's "Start".
class QualifyingSequence {
public:
    struct Key {
        float time = 0.0f;
        float progress = 0.0f;
        QualifyingCameraManager::EState state = QualifyingCameraManager::EState::Idle;
    };
    std::vector<Key> Keys;
    float SloMoAt = -1.0f;  // sequence time of TriggerSloMo (none when negative)

    // The sample sequence: an overview from behind the line, the flying lap through the three
    // sectors to the finish line, slowing down as the cars cross it.
    static QualifyingSequence Sample();

    // One frame of dt seconds (unscaled) on the manager: advances while its "Start" has fired,
    // writes the progress (between keys, straight) and the state, and triggers the slow motion.
    void Step(float dt, QualifyingCameraManager& manager);
    float Time() const { return m_time; }
    bool Finished() const { return m_started && !Keys.empty() && m_time >= Keys.back().time; }

private:
    int32_t m_seenStarts = 0;
    bool m_started = false;
    bool m_sloMoDone = false;
    float m_time = 0.0f;
};

}  // namespace QZSimulation
