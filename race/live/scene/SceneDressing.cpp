#include "race/live/scene/SceneDressing.h"

#include <algorithm>
#include <limits>

namespace QZSimulation {

namespace {
DressingBroadcast<CameraType>& CrewCameraTypes() {
    static DressingBroadcast<CameraType> list;
    return list;
}
DressingBroadcast<CameraType>& TapeCameraTypes() {
    static DressingBroadcast<CameraType> list;
    return list;
}
DressingBroadcast<AnimationState>& TapePitStopIntro() {
    static DressingBroadcast<AnimationState> list;
    return list;
}
DressingBroadcast<CameraType>& CrowdCameraTypes() {
    static DressingBroadcast<CameraType> list;
    return list;
}
DressingBroadcast<CameraType>& TreeCameraTypes() {
    static DressingBroadcast<CameraType> list;
    return list;
}
}  // namespace

// ---- pit crew ----

PitCrewTiming PitStopAnimationController::Timing(float totalPredicted, float repair) {
    PitCrewTiming timing;
    timing.m_pitTime = std::max(totalPredicted - repair - k_introDuration, 2.0f);
    timing.m_pitTimeRepair = repair;
    if (timing.m_pitTime < 3.0f) {
        timing.SpeedSelect = 0;
        timing.Multiplier = k_fastDuration / timing.m_pitTime;
    } else if (timing.m_pitTime < 5.0f) {
        timing.SpeedSelect = 1;
        timing.Multiplier = k_mediumDuration / timing.m_pitTime;
    } else {
        timing.SpeedSelect = 2;
        timing.Multiplier = k_slowDuration / timing.m_pitTime;
    }
    return timing;
}

PitStopAnimationController::PitStopAnimationController() {
    CrewCameraTypes().Join(this, [this](CameraType type) {
        LastCameraType = type;
        Visible = type == CameraType::pitStop;
    });
}

PitStopAnimationController::~PitStopAnimationController() { CrewCameraTypes().Leave(this); }

void PitStopAnimationController::SetCameraTypeAll(CameraType type) { CrewCameraTypes().Raise(type); }

void PitStopAnimationController::OnCarStop(int32_t car, float totalPredicted, float repair, float gameTime) {
    if ((m_activeCar || m_waitingCar) && m_queuedCar != car && m_waitingCar != car) {
        m_queuedCar = car;  // one car waits; a later one replaces it
        return;
    }
    if (m_waitingCar == car) return;
    SetupAnimation(car, totalPredicted, repair, gameTime);
}

void PitStopAnimationController::SetupAnimation(int32_t car, float total, float repair, float gameTime) {
    m_timing = Timing(total, repair);
    Parameters["SpeedSelect"] = static_cast<float>(m_timing.SpeedSelect);
    static constexpr const char* kMultipliers[] = {"MultiplierFast", "MultiplierMedium", "MultiplierSlow"};
    Parameters[kMultipliers[m_timing.SpeedSelect]] = m_timing.Multiplier;
    Triggers.emplace_back("Reset");
    Triggers.emplace_back("Intro");
    m_waitingCar = car;
    m_state = AnimationState::Intro;
    m_currentStateStartTime = gameTime;
}

void PitStopAnimationController::IntroFinished(float gameTime) {
    if (!m_waitingCar) return;
    m_activeCar = m_waitingCar;
    m_waitingCar.reset();
    m_state = AnimationState::TyreChange;
    m_currentStateStartTime = gameTime;
}

void PitStopAnimationController::ChangeFinished(float gameTime, float realTime) {
    if (m_timing.m_pitTimeRepair > 0.0f) {
        if (m_timing.m_pitTimeRepair > k_breakdownIntroDuration + k_breakdownOutroDuration) {
            Triggers.emplace_back("BreakdownIntro");
            m_timing.m_pitTimeRepair -= k_breakdownOutroDuration;
        }
        m_pitRepairStartTime = realTime;
        m_state = AnimationState::Repairing;
        m_currentStateStartTime = gameTime;
    } else {
        Triggers.emplace_back("Outro");
        m_state = AnimationState::TyreChangeOutro;
    }
}

void PitStopAnimationController::ReleaseCar(float gameTime) {
    if (m_activeCar) m_released[*m_activeCar] = gameTime;
    m_activeCar.reset();
    m_state = AnimationState::None;
    if (m_queuedCar) {
        const int32_t next = *m_queuedCar;
        m_queuedCar.reset();
        const auto times = carStopTimes ? carStopTimes(next) : std::make_pair(0.0f, 0.0f);
        SetupAnimation(next, times.first, times.second, gameTime);
    }
}

void PitStopAnimationController::LateUpdate(float gameTime, float realTime) {
    if (m_state == AnimationState::Repairing && realTime - m_pitRepairStartTime >= m_timing.m_pitTimeRepair) {
        Triggers.emplace_back("Outro");
        m_state = AnimationState::RepairingOutro;
        m_pitRepairStartTime = std::numeric_limits<float>::infinity();
    }
    if (!m_activeCar && m_queuedCar && !m_waitingCar) {
        const int32_t next = *m_queuedCar;
        m_queuedCar.reset();
        const auto times = carStopTimes ? carStopTimes(next) : std::make_pair(0.0f, 0.0f);
        SetupAnimation(next, times.first, times.second, gameTime);
    }
}

float PitStopAnimationController::TimeReleased(int32_t car) const {
    auto it = m_released.find(car);
    return it == m_released.end() ? -1.0f : it->second;
}

// ---- ticker tape ----

TickerTapeController::TickerTapeController(std::vector<Particles> particles, bool isPitStop, int32_t qualityLevel,
                                           const std::function<float()>& random01, bool renderAllForTesting)
    : m_particles(std::move(particles)), m_isPitStop(isPitStop), m_renderAllParticlesForTesting(renderAllForTesting) {
    for (Particles& system : m_particles) {
        for (float& key : system.emissionKeys) {
            if (qualityLevel < 1) key *= 0.3f;
            if (qualityLevel <= 1) key *= 0.5f;
        }
        if (!m_isPitStop) system.startDelay = random01 ? random01() * 8.0f : 0.0f;
        system.playing = true;
        system.withChildren = true;
    }
    SetVisible(CameraType::entireTrack);
    TapeCameraTypes().Join(this, [this](CameraType type) {
        LastCameraType = type;
        SetVisible(type);
    });
    if (m_isPitStop) TapePitStopIntro().Join(this, [this](AnimationState state) { SetToPlay(state); });
}

TickerTapeController::~TickerTapeController() {
    // Only this tape's own handler leaves: the other tapes keep answering the pit-stop intro.
    TapePitStopIntro().Leave(this);
    TapeCameraTypes().Leave(this);
}

void TickerTapeController::SetCameraTypeAll(CameraType type) { TapeCameraTypes().Raise(type); }
void TickerTapeController::SetPitStopAnimationTypeIntro() { TapePitStopIntro().Raise(AnimationState::Intro); }
std::size_t TickerTapeController::PitStopIntroHandlerCount() { return TapePitStopIntro().Count(); }

void TickerTapeController::SetVisible(CameraType type) {
    if (m_renderAllParticlesForTesting) return;
    const bool show = m_isPitStop ? type == CameraType::pitStop : type != CameraType::entireTrack;
    for (Particles& system : m_particles) system.rendered = show;
}

void TickerTapeController::SetToPlay(AnimationState state) {
    if (state == AnimationState::Intro) ++m_introPlays;
    for (Particles& system : m_particles) {
        system.playing = true;
        system.withChildren = state == AnimationState::Intro;
    }
}

// ---- crowd and trees ----

CrowdGenerator::CrowdGenerator() {
    CrowdCameraTypes().Join(this, [this](CameraType type) {
        LastCameraType = type;
        Visible = type != CameraType::entireTrack;
    });
}
CrowdGenerator::~CrowdGenerator() { CrowdCameraTypes().Leave(this); }
void CrowdGenerator::SetCameraTypeAll(CameraType type) { CrowdCameraTypes().Raise(type); }

TreeVisibilityController::TreeVisibilityController() {
    TreeCameraTypes().Join(this, [this](CameraType type) {
        LastCameraType = type;
        Visible = type != CameraType::entireTrack;
    });
}
TreeVisibilityController::~TreeVisibilityController() { TreeCameraTypes().Leave(this); }
void TreeVisibilityController::SetCameraTypeAll(CameraType type) { TreeCameraTypes().Raise(type); }

void SetDressingCameraType(CameraType type) {
    PitStopAnimationController::SetCameraTypeAll(type);
    CrowdGenerator::SetCameraTypeAll(type);
    TickerTapeController::SetCameraTypeAll(type);
    TreeVisibilityController::SetCameraTypeAll(type);
}

}  // namespace QZSimulation
