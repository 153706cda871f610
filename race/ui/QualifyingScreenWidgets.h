#pragma once
// The qualifying screen's remaining pieces, each a widget of its own over a small services
// struct, kept as state the captures and tests read:
//   UIQualifyingLap                  a lap row's texts and tyre icon (filled by its owner);
//   UIQualifyingStrongStatsDisplay   the track's two strong car stats, shown once the player has
//                                    seen the track profiles' onboarding;
//   UIQualifyingRivalMarks           the rival's ready and not-ready marks: present while the race
//                                    has a rival car, the animator's "IsRivalReady" picks one;
//   UIQualifyingLapStartBanner       the banner that comes in once the qualifying cameras reach
//                                    the flying lap;
//   UIQualifyingCameras              the qualifying cameras as the screen drives them: switched
//                                    on with their sequence started, stepped each frame (the
//                                    sequence, the cameras, their mix and brain), off as the
//                                    screen leaves; the view the driver labels project through.
// And, beside qualifying, the race screen's waiting-for-rival indicator
// (UIWaitingForRivalIndicator): the player's cars are done while the race goes on.

#include "race/live/scene/QualifyingCameras.h"
#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/RaceControls.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune {

struct ServerTrackData;

// A lap row of the qualifying results: lap, aero, gears and gap texts and the lap's compound.
struct UIQualifyingLap {
    explicit UIQualifyingLap(const Palette& palette, hud::HudLocalise localise = {}) : m_tyreIcon(palette, std::move(localise)) {}
    std::string m_lap;
    std::string m_aero;
    std::string m_gears;
    std::string m_gap;
    hud::UITyreIcon m_tyreIcon;
};

class UIQualifyingStrongStatsDisplay {
public:
    struct Services {
        // The save's track-profiles onboarding flag (empty: not seen).
        std::function<bool()> hasSeenTrackProfilesOnboarding;
        // The race's track (none: no track data yet).
        std::function<const ServerTrackData*()> trackData;
        // A car stat's localised name (empty: the stat's name).
        std::function<std::string(ECarStat)> statName;
        const Palette* palette = nullptr;
    };
    struct Stat {
        std::string text;
        SpritePtr icon;
    };
    explicit UIQualifyingStrongStatsDisplay(Services services) : m_services(std::move(services)) {}
    // The qualifying screen's coming in: hidden, unless the player has seen the onboarding; then
    // filled from the race's track.
    void TransitionIn();
    // Each strong stat whose text names a car stat shows that stat's name and icon; one that does
    // not keeps what it showed.
    void SetUp(const ServerTrackData& trackData);
    bool Shown() const { return m_shown; }
    const Stat& StatA() const { return m_statA; }
    const Stat& StatB() const { return m_statB; }

private:
    void SetStat(std::string_view name, Stat& stat) const;
    Services m_services;
    bool m_shown = false;
    Stat m_statA;
    Stat m_statB;
};

class UIQualifyingRivalMarks {
public:
    enum class Mark : int32_t { None = 0, Ready = 1, NotReady = 2 };
    // The button state's part: both marks present exactly while the race has a rival car 0 or 1.
    void Refresh(const QZSimulation::ClientRace* race);
    // The animator's "IsRivalReady".
    void SetRivalReady(bool ready) { m_isRivalReady = ready; }
    bool Present() const { return m_present; }
    bool IsRivalReady() const { return m_isRivalReady; }
    // The mark the player sees.
    Mark Visible() const { return !m_present ? Mark::None : m_isRivalReady ? Mark::Ready : Mark::NotReady; }

private:
    bool m_present = false;
    bool m_isRivalReady = false;
};

class UIQualifyingLapStartBanner {
public:
    // Hidden as the screen comes in and as the start-race panel replaces the results.
    void Hide() { m_shown = false; }
    // Each frame: shown from the frame the cameras are in their flying lap on (none: no cameras).
    void Update(const QZSimulation::QualifyingCameraManager* cameras);
    bool Shown() const { return m_shown; }

private:
    bool m_shown = false;
};

class UIQualifyingCameras {
public:
    struct Services {
        // The race scene's qualifying cameras (null: none; the operations then do nothing).
        std::function<QZSimulation::QualifyingCameraManager*()> cameras;
        // The track's camera-angle curve (null: the manager's own) and start rotation.
        std::function<const kiln::AnimationCurve*()> trackAngleCurve;
        std::function<kiln::Vector3()> startRotation;
        // The sequence the cameras play (empty: the sample sequence).
        std::function<QZSimulation::QualifyingSequence()> sequence;
    };
    explicit UIQualifyingCameras(Services services) : m_services(std::move(services)) {}
    // The designers' animation event: the cameras on and their sequence started from its beginning.
    void EnableQualifyingCamera();
    // The screen leaves: the cameras off; the sequence stops.
    void Disable();
    // Each rendered frame (unscaled seconds) while enabled: the sequence, the cameras, then their
    // mixing camera and brain.
    void Update(float unscaledDeltaTime);
    // After all frame updates: the cars placed and the leading car's marker.
    void LateUpdate();
    bool Enabled() const { return m_sequence != nullptr; }
    bool InFlyingLap() const;
    // The race scene's qualifying cameras (null: none), for the flying-lap banner.
    const QZSimulation::QualifyingCameraManager* Manager() const { return Cameras(); }
    // The qualifying camera's blended pose as the driver labels' world camera, over width x height
    // pixels; invalid while the cameras are off or show nothing yet.
    hud::CameraView View(float width, float height) const;
    const QZSimulation::QualifyingSequence* Sequence() const { return m_sequence.get(); }

private:
    QZSimulation::QualifyingCameraManager* Cameras() const { return m_services.cameras ? m_services.cameras() : nullptr; }
    Services m_services;
    std::unique_ptr<QZSimulation::QualifyingSequence> m_sequence;
};

// The race screen's indicator that the player's cars are done (finished or retired) while the
// race goes on; never during a first-run tutorial. A change plays the race-ended music on the
// race's router; while it shows the camera button fades out (its owner fires "FadeOut").
class UIWaitingForRivalIndicator {
public:
    struct Services {
        std::function<bool()> ftueRunning;
    };
    explicit UIWaitingForRivalIndicator(Services services = {}) : m_services(std::move(services)) {}
    // Every present player car has finished or retired (a single-driver race: its one car), and
    // the race still runs (its race or feature race mode).
    static bool ShouldShow(const hud::HudFrame& frame, bool ftueRunning);
    // The race screen's coming in.
    void Hide() { m_shown = false; }
    // Each frame of the race: the rule; true while it shows (the camera button's "FadeOut").
    bool Update(const hud::HudFrame& frame);
    bool Shown() const { return m_shown; }

private:
    Services m_services;
    bool m_shown = false;
};

}  // namespace pitlune
