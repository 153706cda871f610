#pragma once
// The race scene's dressing that follows the live camera and the pit stops: the animated pit crew
// of a pit box (its timing and the one car it keeps queued), the ticker tapes (finish and pit
// stop), the stands' crowd and the trees. Each class keeps a process-wide list of its live
// instances' camera-type handlers; the race cameras call SetCameraTypeAll after every switch.
// The pit-stop ticker tapes also answer the pit-stop-intro broadcast. Main thread only.

#include "race/live/scene/CameraController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation {

// A process-wide list of handlers, one per owner: joining replaces the owner's handler (so an
// owner is never listed twice); leaving removes only that owner's handler.
template <typename Arg>
class DressingBroadcast {
public:
    void Join(const void* owner, std::function<void(Arg)> handler) {
        Leave(owner);
        m_handlers.emplace_back(owner, std::move(handler));
    }
    void Leave(const void* owner) {
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            if (it->first == owner) {
                m_handlers.erase(it);
                return;
            }
        }
    }
    void Raise(Arg arg) const {
        const auto handlers = m_handlers;  // a handler may leave while it runs
        for (const auto& entry : handlers) entry.second(arg);
    }
    std::size_t Count() const { return m_handlers.size(); }

private:
    std::vector<std::pair<const void*, std::function<void(Arg)>>> m_handlers;
};

using CameraType = CameraController::CameraType;
using AnimationState = PitStopCameraController::AnimationState;

// The crew animation's timing for a stop.
struct PitCrewTiming {
    float m_pitTime = 0.0f;        // the tyre-change part, seconds
    float m_pitTimeRepair = 0.0f;  // the repair time
    int32_t SpeedSelect = 0;       // 0 fast, 1 medium, 2 slow
    float Multiplier = 1.0f;       // the chosen part's speed, so it lasts m_pitTime
};

class PitStopAnimationController {
public:
    static constexpr float k_introDuration = 0.867f;
    static constexpr float k_fastDuration = 2.5f;
    static constexpr float k_mediumDuration = 4.267f;
    static constexpr float k_slowDuration = 6.267f;
    static constexpr float k_breakdownIntroDuration = 2.033f;
    static constexpr float k_breakdownOutroDuration = 1.3f;

    // max(total − repair − 0.867, 2.0) and its speed choice.
    static PitCrewTiming Timing(float totalPredicted, float repair);

    PitStopAnimationController();
    ~PitStopAnimationController();
    PitStopAnimationController(const PitStopAnimationController&) = delete;
    PitStopAnimationController& operator=(const PitStopAnimationController&) = delete;

    static void SetCameraTypeAll(CameraType type);

    // A car of this box entered its stop: it starts now, or waits as the one queued car while
    // another is serviced or waits for its intro.
    void OnCarStop(int32_t car, float totalPredicted, float repair, float gameTime);
    // The crew animation's events.
    void IntroFinished(float gameTime);
    void ChangeFinished(float gameTime, float realTime);
    void ReleaseCar(float gameTime);
    // After all frame updates: the repair's end.
    void LateUpdate(float gameTime, float realTime);

    std::optional<int32_t> ActiveCar() const { return m_activeCar; }
    std::optional<int32_t> WaitingCar() const { return m_waitingCar; }
    std::optional<int32_t> QueuedCar() const { return m_queuedCar; }
    AnimationState State() const { return m_state; }
    float CurrentStateTime(float gameTime) const { return gameTime - m_currentStateStartTime; }
    const PitCrewTiming& Timing() const { return m_timing; }
    float TimeReleased(int32_t car) const;
    // The animator's parameters and the triggers set, in order.
    std::map<std::string, float> Parameters;
    std::vector<std::string> Triggers;
    bool Visible = false;
    // The camera type the last broadcast told this instance (none before the first).
    std::optional<CameraType> LastCameraType;
    // The cars' stop figures the queue starts from.
    std::function<std::pair<float, float>(int32_t)> carStopTimes;

private:
    void SetupAnimation(int32_t car, float total, float repair, float gameTime);

    PitCrewTiming m_timing;
    std::optional<int32_t> m_activeCar;
    std::optional<int32_t> m_waitingCar;
    std::optional<int32_t> m_queuedCar;
    AnimationState m_state = AnimationState::None;
    float m_currentStateStartTime = 0.0f;
    float m_pitRepairStartTime = 0.0f;
    std::map<int32_t, float> m_released;
};

class TickerTapeController {
public:
    // Emission keys of the particle systems under the tape and their start delay.
    struct Particles {
        std::vector<float> emissionKeys;
        float startDelay = 0.0f;
        bool playing = false;
        bool withChildren = false;
        bool rendered = true;
    };

    // Designer content: the tape's particle systems, pit-stop or finish, the test flag.
    TickerTapeController(std::vector<Particles> particles, bool isPitStop, int32_t qualityLevel,
                         const std::function<float()>& random01, bool renderAllForTesting = false);
    ~TickerTapeController();
    TickerTapeController(const TickerTapeController&) = delete;
    TickerTapeController& operator=(const TickerTapeController&) = delete;

    static void SetCameraTypeAll(CameraType type);
    static void SetPitStopAnimationTypeIntro();
    static std::size_t PitStopIntroHandlerCount();

    void SetVisible(CameraType type);
    void SetToPlay(AnimationState state);
    const std::vector<Particles>& AllParticles() const { return m_particles; }
    int32_t IntroPlays() const { return m_introPlays; }
    // The camera type the last broadcast told this instance (none before the first).
    std::optional<CameraType> LastCameraType;

private:
    std::vector<Particles> m_particles;
    bool m_isPitStop;
    bool m_renderAllParticlesForTesting;
    int32_t m_introPlays = 0;
};

// Stands' crowd and trees: hidden for the whole-track view.
class CrowdGenerator {
public:
    CrowdGenerator();
    ~CrowdGenerator();
    CrowdGenerator(const CrowdGenerator&) = delete;
    CrowdGenerator& operator=(const CrowdGenerator&) = delete;
    static void SetCameraTypeAll(CameraType type);
    bool Visible = true;
    // The camera type the last broadcast told this instance (none before the first).
    std::optional<CameraType> LastCameraType;
};

class TreeVisibilityController {
public:
    TreeVisibilityController();
    ~TreeVisibilityController();
    TreeVisibilityController(const TreeVisibilityController&) = delete;
    TreeVisibilityController& operator=(const TreeVisibilityController&) = delete;
    static void SetCameraTypeAll(CameraType type);
    bool Visible = true;
    // The camera type the last broadcast told this instance (none before the first).
    std::optional<CameraType> LastCameraType;
};

// The camera-type broadcast in its order: crews, crowds, ticker tapes, trees.
void SetDressingCameraType(CameraType type);

}  // namespace QZSimulation
