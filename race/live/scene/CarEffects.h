#pragma once
// The 3D dressing of a client car, as state a renderer reads: the attack and drag-reduction
// trails, the qualifying trail, skid smoke and skid marks, engine smoke, the crash effect (smoke,
// or fire for one car in ten), rain spray, sparks, the flashing brake light, the safety car's light
// bar, the pit icon of AI cars near their pit bay, and whether the model and its particles show
// at all. Every car's effects are on one process-wide list, so the race camera controller hides
// the models while icons replace them (ShowAll). The client car's set-up binds it; the race scene
// steps it each rendered frame. Random draws come from the injected source. Main thread only.

#include "race/live/scene/CarSprite.h"

#include "engine/Vector.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QZSimulation {

class ClientCar;
class TrackLayout;

class CarEffects {
public:
    static constexpr float k_brakeLightFlashSpeed = 0.3f;
    static constexpr float k_skidSmokeDisableDelay = 0.2f;
    static constexpr float k_sparksSpeedThresholdDelay = 0.2f;
    static constexpr float k_engineFireChance = 0.1f;

    // A particle system's state: playing, how often it was cleared, its object shown.
    struct Particles {
        bool playing = false;
        bool active = true;
        int32_t clears = 0;
    };
    // A trail renderer's state.
    struct Trail {
        bool emitting = false;
        bool active = true;
        float time = 0.0f;
        int32_t clears = 0;
        IconColor colour{1.0f, 1.0f, 1.0f, 1.0f};  // the vertex colour
    };
    // One skid mark laid on the track: where it stands; a mark that was removed is gone.
    struct SkidMark {
        kiln::Vector3 position;
        bool gone = false;
    };
    // The pit icon's canvas and animator bools.
    struct PitIcon {
        bool canvasEnabled = false;
        bool Show = false;
        bool TyreChange = false;
        bool Repairing = false;
    };

    // The car wakes: the brake light's weather delay (0.5..5 s) and the crash effect are drawn,
    // every effect stops, and the effects join the list for ShowAll.
    explicit CarEffects(const std::function<float()>& random01);
    CarEffects(const CarEffects&) = delete;
    CarEffects& operator=(const CarEffects&) = delete;
    ~CarEffects();

    // The car's set-up: the car and its own pit bay's first span on the layout (the safety car's
    // bay for it, else its team's bay), the pit icon's animator cleared.
    void Init(const ClientCar& car, const TrackLayout* layout);
    // Every listed car's model may show (true) or is replaced by its icon (false).
    static void ShowAll(bool show);
    static std::size_t Listed();
    // One rendered frame over dt seconds; random01 draws the sparks.
    void Update(float dt, const CarPresentationRace& race, const std::function<float()>& random01);
    // Shows (in the car's team colour) or hides the qualifying trail, cleared either way.
    void ToggleQualifyingTrail(bool visible);
    // The model and its particles show only when visible and no pit icon stands in for them.
    void SetVisible(bool visible, bool showPitIcon);
    // Skid marks: one per wheel anchor at its place (when not already skidding and skids may
    // start); the marks being laid follow their anchors, and skidding ends when one is gone; let
    // go, the marks stay where they are.
    void StartSkid();
    void UpdateSkidPosition();
    void StopSkid();

    // The state a renderer reads.
    bool ModelActive = true;
    bool IconCanvasEnabled = true;
    bool SafetyCarLights = false;
    bool BrakeLightOn = false;
    bool QualifyingTrailActive = false;
    bool EffectsEnabled = false;
    bool Skidding = false;
    // The wheel anchors' world places (the car's scene sets them each frame), the marks laid in
    // the race (they stay on the track) and the indices of those being laid now.
    std::vector<kiln::Vector3> SkidTrailPositions;
    std::vector<SkidMark> SkidMarks;
    std::vector<std::size_t> SkidTrails;
    Trail AttackTrail, DrsTrail, QualifyingTrail;
    Particles SkidSmoke, EngineSmoke, CrashSmoke, CrashFire, SprayLight, SprayHeavy, SprayMist, Sparks;
    PitIcon PitStopIcon;
    float trailTime = 0.2f;
    // The car's team colour (the palette's), for the qualifying trail.
    IconColor TeamColour{1.0f, 1.0f, 1.0f, 1.0f};
    float SparksSpeedThreshold = 100.0f;
    float SparksEmitChance = 0.05f;
    float SparksDurationMin = 0.02f;
    float SparksDurationMax = 0.1f;

    bool Show() const { return m_show; }
    int32_t PitStopSpan() const { return m_pitStopSpan; }
    float BrakeLightWeatherDelay() const { return m_brakeLightWeatherDelay; }
    const Particles& CrashEffect() const { return *m_crashed; }

private:
    void StopAndClearAll();
    void SetPlaying(Particles& particles, bool play, bool clear = false);
    Particles* AllParticles(std::size_t i);

    const ClientCar* m_car = nullptr;
    Particles* m_crashed = &CrashSmoke;
    bool m_show = true;
    int32_t m_pitStopSpan = -1;
    float m_skidTime = 0.0f;
    bool m_canSkid = true;
    float m_sparksTime = 0.0f;
    float m_sparksSpeedTime = -1.0f;
    float m_brakeLightWeatherDelay = 0.5f;
    float m_brakeLightTimer = -1.0f;
    bool m_haveWetness = false;
    pitlune::TrackWetness m_previousWetness = pitlune::TrackWetness::Dry;
};

}  // namespace QZSimulation
