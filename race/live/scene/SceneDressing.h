#pragma once
// The race scene's dressing that follows the live camera and the pit stops: the animated pit crew
// of a pit box (its timing and the one car it keeps queued), the ticker tapes (finish and pit
// stop), the stands' crowd and the trees. Each class keeps a process-wide list of its live
// instances' camera-type handlers; the race cameras call SetCameraTypeAll after every switch.
// The pit-stop ticker tapes also answer the pit-stop-intro broadcast. Main thread only.

#include "engine/Component.h"
#include "engine/Math.h"
#include "race/live/scene/CameraController.h"
#include "sim/race/RaceEnums.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

class PitCrewAnimation;
class AnimationEventParticles;

// The player's livery as the crew reads it: whether its built material exists, which of its
// three colours the decals let the player customise, and the material's colours by name
// ("_DecalDiffuse1" .. "_DecalDiffuse4"; a colour the material lacks reads as black).
struct CrewLivery {
    bool hasMaterial = false;
    bool canCustomiseColour1 = false, canCustomiseColour2 = false, canCustomiseColour3 = false;
    std::map<std::string, kiln::Color, std::less<>> materialColours;
};

// What the crew's set-up chose: the crew mesh it took (empty: it keeps its designed mesh), the
// crew's three livery colours ("_Multicolour1" .. "_Multicolour3"; none: the designed colours
// stay), and whether the wheel covers wear the livery material.
struct CrewLooks {
    std::string mesh;
    std::optional<std::array<kiln::Color, 3>> multicolours;
    bool wheelCoversInLivery = false;
};

class PitStopAnimationController {
public:
    static constexpr float k_introDuration = 0.867f;
    static constexpr float k_fastDuration = 2.5f;
    static constexpr float k_mediumDuration = 4.267f;
    static constexpr float k_slowDuration = 6.267f;
    static constexpr float k_breakdownIntroDuration = 2.033f;
    static constexpr float k_breakdownOutroDuration = 1.3f;

    static constexpr std::string_view k_noAnimatorWarning = "No animator attached to PitStopAnimationController";

    // max(total − repair − 0.867, 2.0) and its speed choice.
    static PitCrewTiming Timing(float totalPredicted, float repair);
    // The crew mesh template for the engine's quality level: "PitStopAnimation_Mesh_LOD1" above
    // level 1, else "PitStopAnimation_Mesh_LOD2".
    static std::string CrewMeshTemplateName(int32_t qualityLevel);
    // The crew's three colours from the player's livery (none without a livery material): a
    // livery that lets no colour be customised gives its material's "_DecalDiffuse2" to
    // "_DecalDiffuse4"; otherwise each customisable colour n in order gives "_DecalDiffuse<n>",
    // and white fills the list up to three.
    static std::optional<std::array<kiln::Color, 3>> CrewColours(const CrewLivery& livery);

    PitStopAnimationController();
    ~PitStopAnimationController();
    PitStopAnimationController(const PitStopAnimationController&) = delete;
    PitStopAnimationController& operator=(const PitStopAnimationController&) = delete;

    static void SetCameraTypeAll(CameraType type);

    // The crew's set-up once it is placed. Without an animator it logs k_noAnimatorWarning
    // through `warn`, leaves the camera broadcast and stays inert (no stop ever starts).
    // Otherwise it is reset, then takes the crew mesh of the quality level when that template
    // exists (`meshExists`), then the livery's colours when a livery with a material is given;
    // a missing mesh or material ends the set-up there. False when inert.
    bool Start(bool hasAnimator, int32_t qualityLevel, const std::function<bool(std::string_view)>& meshExists,
               const CrewLivery* livery, const std::function<void(std::string_view)>& warn);
    bool Inert() const { return m_inert; }
    const CrewLooks& Looks() const { return m_looks; }

    // Its racing team's two cars (car indices; -1: none), given once the cars exist.
    void SetCars(int32_t car1, int32_t car2) {
        m_car1 = car1;
        m_car2 = car2;
    }
    int32_t Car1() const { return m_car1; }
    int32_t Car2() const { return m_car2; }
    // The race's pit-state change of a car: only its own two cars entering the pit (queueing or
    // changing tyres, not coming out of a repair), and not the car already serviced, start or
    // queue a stop. False when the change was ignored.
    bool OnPitStateChange(int32_t car, pitlune::EPitState oldState, pitlune::EPitState newState, float totalPredicted,
                          float repair, float gameTime);
    // A car of this box entered its stop: it starts now, or waits as the one queued car while
    // another is serviced or waits for its intro.
    void OnCarStop(int32_t car, float totalPredicted, float repair, float gameTime);
    // The crew animation's events.
    void IntroFinished(float gameTime);
    void ChangeFinished(float gameTime, float realTime);
    void ReleaseCar(float gameTime);
    void WheelsOff();
    void WheelsOn();
    void PlayWheelGunSparksSingle(int32_t index);
    void PlayWheelGunSparksAll();
    // After all frame updates: the repair's end, then a queued car starts when the box is free.
    void LateUpdate(float gameTime, float realTime);
    // Right after it is placed (with false), and from the camera broadcast: the crew is drawn
    // only when shown and m_showCharacters holds.
    void SetVisible(bool visible) { Visible = visible && m_showCharacters; }
    void SetVisible(CameraType type) { SetVisible(type == CameraType::pitStop); }
    // The rival's crew wears the rival's body and helmet materials.
    void SetRivalMaterials() { RivalMaterials = true; }
    // The animator back to its start: "Reset" set, "BreakdownIntro" and "Outro" cleared, the
    // loose wheels hidden and the fitted ones shown.
    void ResetAnimation();
    // The crew's animation, told of every trigger and parameter (none: they are only recorded).
    void SetAnimation(PitCrewAnimation* animation) { m_animation = animation; }

    std::optional<int32_t> ActiveCar() const { return m_activeCar; }
    std::optional<int32_t> WaitingCar() const { return m_waitingCar; }
    std::optional<int32_t> QueuedCar() const { return m_queuedCar; }
    AnimationState State() const { return m_state; }
    // Game time in the current state, never below 0 (0 before the first stop).
    float CurrentStateTime(float gameTime) const { return std::max(gameTime - m_currentStateStartTime, 0.0f); }
    const PitCrewTiming& Timing() const { return m_timing; }
    // When a car was last released (-1: never).
    float TimeReleased(int32_t car) const;
    float TimeReleasedCar1() const { return TimeReleased(m_car1); }
    float TimeReleasedCar2() const { return TimeReleased(m_car2); }
    // The animator is kept running while a car is serviced or waits for its intro; otherwise it
    // may be culled while not seen.
    bool AlwaysAnimate() const { return m_activeCar.has_value() || m_waitingCar.has_value(); }
    // The animator is culled (not advanced) while it may be and the crew is not drawn.
    bool AnimatorCulled() const { return !AlwaysAnimate() && !Visible; }
    // The animator's parameters and the triggers set, in order.
    std::map<std::string, float> Parameters;
    std::vector<std::string> Triggers;
    bool Visible = false;
    bool RivalMaterials = false;
    // Designer-set: the crew is drawn and the wheel swaps happen at all.
    bool m_showCharacters = true;
    // The loose wheels (shown from the wheels coming off) and the fitted ones; the car whose
    // own wheels are hidden meanwhile (none: every car shows its wheels).
    bool WheelsOffShown = false;
    bool WheelsOnShown = true;
    std::optional<int32_t> WheelsHiddenCar;
    // How many times each of the four wheel guns sparked.
    std::array<int32_t, 4> SparksPlayed{};
    // The camera type the last broadcast told this instance (none before the first).
    std::optional<CameraType> LastCameraType;
    // The cars' stop figures the queue starts from.
    std::function<std::pair<float, float>(int32_t)> carStopTimes;

private:
    void SetupAnimation(int32_t car, float total, float repair, float gameTime);
    void StartQueued(float gameTime);
    void Trigger(std::string_view name);

    PitCrewTiming m_timing;
    int32_t m_car1 = -1;
    int32_t m_car2 = -1;
    std::optional<int32_t> m_activeCar;
    std::optional<int32_t> m_waitingCar;
    std::optional<int32_t> m_queuedCar;
    AnimationState m_state = AnimationState::None;
    float m_currentStateStartTime = std::numeric_limits<float>::infinity();
    float m_pitRepairStartTime = std::numeric_limits<float>::infinity();
    std::map<int32_t, float> m_released;
    PitCrewAnimation* m_animation = nullptr;
    bool m_inert = false;
    CrewLooks m_looks;
};

// On the animated crew: the animation's events, each passed on unchanged to the controller found
// among its parents (none: they go nowhere). The clocks are the controller's game time and real
// time since start-up.
class PitStopAnimationTriggerForwarder {
public:
    PitStopAnimationTriggerForwarder(PitStopAnimationController* controller, std::function<float()> gameTime,
                                     std::function<float()> realTime)
        : m_pitStopAnimationController(controller), m_gameTime(std::move(gameTime)), m_realTime(std::move(realTime)) {}
    void PlayWheelGunSparksSingle(int32_t index) {
        if (m_pitStopAnimationController) m_pitStopAnimationController->PlayWheelGunSparksSingle(index);
    }
    void PlayWheelGunSparksAll() {
        if (m_pitStopAnimationController) m_pitStopAnimationController->PlayWheelGunSparksAll();
    }
    void WheelsOff() {
        if (m_pitStopAnimationController) m_pitStopAnimationController->WheelsOff();
    }
    void WheelsOn() {
        if (m_pitStopAnimationController) m_pitStopAnimationController->WheelsOn();
    }
    void IntroFinished() {
        if (m_pitStopAnimationController) m_pitStopAnimationController->IntroFinished(Game());
    }
    void ChangeFinished() {
        if (m_pitStopAnimationController) m_pitStopAnimationController->ChangeFinished(Game(), Real());
    }
    void ReleaseCar() {
        if (m_pitStopAnimationController) m_pitStopAnimationController->ReleaseCar(Game());
    }

private:
    float Game() const { return m_gameTime ? m_gameTime() : 0.0f; }
    float Real() const { return m_realTime ? m_realTime() : 0.0f; }
    PitStopAnimationController* m_pitStopAnimationController;
    std::function<float()> m_gameTime;
    std::function<float()> m_realTime;
};

// The crew's animation as the app's content plays it: the intro (0.867 s), the tyre change at the
// chosen speed ("SpeedSelect" and its multiplier, so it lasts the controller's m_pitTime), the
// breakdown intro (2.033 s) and the repair loop, and the outros. Its events reach the controller
// through the forwarder: the wheel guns spark and the wheels come off a tenth into the change and
// go on at three quarters; the change's end tells ChangeFinished; each outro releases the car at
// its end: 1.3 s after a breakdown (the repair's outro the controller allowed for), otherwise the
// crew's step back (0.3 s).
// Advanced by game time each frame. "Reset" returns it to rest; an "Intro" trigger starts it.
class PitCrewAnimation {
public:
    enum class Clip : int32_t { Rest, Intro, Change, ChangeOutro, BreakdownIntro, RepairLoop, RepairOutro };
    static constexpr float k_stepBackDuration = 0.3f;
    // The wheel guns' smoke among the crew's particle systems: its events play it as the wheels
    // come off and stop every named system as the car is released.
    static constexpr std::string_view k_wheelGunSmoke = "WheelGunSmoke";
    explicit PitCrewAnimation(PitStopAnimationTriggerForwarder& forwarder) : m_forwarder(forwarder) {}
    // The crew's named particles its events play and stop (none: the events play none).
    void SetNamedParticles(AnimationEventParticles* particles) { m_named = particles; }
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetInteger(std::string_view name, int32_t value);
    void SetFloat(std::string_view name, float value);
    void Advance(float dt);
    Clip Playing() const { return m_clip; }
    float ClipTime() const { return m_time; }

private:
    void Enter(Clip clip);
    float ChangeLength() const;
    PitStopAnimationTriggerForwarder& m_forwarder;
    AnimationEventParticles* m_named = nullptr;
    Clip m_clip = Clip::Rest;
    float m_time = 0.0f;
    int32_t m_speedSelect = 0;
    std::array<float, 3> m_multipliers{1.0f, 1.0f, 1.0f};
    bool m_intro = false, m_outro = false, m_breakdown = false, m_brokeDown = false;
    bool m_wheelsOff = false, m_wheelsOn = false;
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
// The crowd is four static meshes of camera-facing quads, one per viewing direction, built once
// from the baked member lists; before each camera culls, only the list facing it is enabled.
class CrowdGenerator {
public:
    // One baked member list: each member's position in the crowd's space, its facing in the XZ
    // plane, its picture and its colour (the other three arrays are authoring data, absent here).
    struct CrowdMesh {
        CrowdMesh() = default;
        explicit CrowdMesh(std::size_t count) : m_vertices(count), m_tangentsXZ(count), m_imposterIDs(count), m_colours32(count) {}
        std::vector<kiln::Vector3> m_vertices;
        std::optional<std::vector<kiln::Vector4>> m_tangents;
        std::vector<kiln::Vector2> m_tangentsXZ;
        std::optional<std::vector<kiln::Vector2>> m_uvs;
        std::vector<int32_t> m_imposterIDs;
        std::optional<std::vector<kiln::Color>> m_colours;
        std::vector<kiln::Color32> m_colours32;
    };
    // A built crowd mesh: four vertices per member (the quad's corners, all at the member's
    // position), its tangents, texture coordinates and colours; normals and triangles are shared
    // by the four meshes.
    struct BuiltMesh {
        std::string name;
        std::vector<kiln::Vector3> vertices;
        std::vector<kiln::Vector4> tangents;
        std::vector<kiln::Vector2> uvs;
        std::vector<kiln::Color32> colours;
        bool enabled = true;
    };

    // The authoring parameters of a crowd in rows (the stand's rows, front row first, each
    // `m_rowLength` metres long, `m_rowSpacing` metres behind the one before and one metre higher).
    struct Rows {
        int32_t m_rows = 10;
        float m_rowLength = 30.0f;
        float m_rowSpacing = 3.0f;
        float m_density = 1.0f;       // members per metre of row
        float m_minSpacing = 0.5f;    // metres between neighbours at least
        float m_randomPositionOffset = 0.5f;
        int32_t m_numImposters = 4;
        int32_t m_randomSeedPosition = 1;
        int32_t m_randomSeedColour = 1;
    };
    static constexpr int32_t k_maxImposters = 16383;
    // The authoring step: the four member lists of a stand in rows, in the crowd's space (x its
    // right, z its forward, the way the members face). The lists hold the same members; list i
    // is the one a camera looking along direction i sees (0 along forward, so the members' backs;
    // 1 against it, their faces; 2 along right; 3 against it): each member's picture is the view
    // from there, and its XZ direction the way its quad faces (towards such a camera). At most
    // k_maxImposters members; the colours are drawn from `m_randomSeedColour`.
    static std::vector<CrowdMesh> BakeRows(const Rows& rows);

    CrowdGenerator();
    ~CrowdGenerator();
    CrowdGenerator(const CrowdGenerator&) = delete;
    CrowdGenerator& operator=(const CrowdGenerator&) = delete;
    static void SetCameraTypeAll(CameraType type);
    // The list a camera draws: with df = crowd forward · camera forward and dr = crowd right ·
    // camera forward, 0 when |df| > |dr| and df > 0, 1 when |df| > |dr| otherwise, 2 when
    // |df| <= |dr| and dr > 0, else 3 (at an exact diagonal the right axis decides).
    static int32_t ChooseList(float df, float dr);
    // The four meshes from the baked lists, replacing any built before; none (and inactive)
    // unless exactly four lists are baked and the crowd is marked as baked.
    void CreateMeshes();
    // Before a camera culls: the lightmapping renderer off; when built, only the list facing the
    // camera is enabled, and only while the crowd may be drawn. After it renders: the
    // lightmapping renderer on, all four enabled again.
    void BeforeCameraCull(kiln::Vector3 crowdForward, kiln::Vector3 crowdRight, kiln::Vector3 cameraForward);
    void AfterCameraRender();

    std::vector<CrowdMesh> m_crowdMeshes;
    bool m_serialised = false;
    std::optional<bool> m_lightmappingRendererEnabled;  // none: no lightmapping renderer
    bool Active() const { return m_active; }
    const std::vector<BuiltMesh>& Meshes() const { return m_meshRenderers; }
    const std::vector<kiln::Vector3>& SharedNormals() const { return m_normals; }
    const std::vector<int32_t>& SharedTriangles() const { return m_triangles; }
    bool Visible = true;
    // The camera type the last broadcast told this instance (none before the first).
    std::optional<CameraType> LastCameraType;

private:
    std::vector<BuiltMesh> m_meshRenderers;
    std::vector<kiln::Vector3> m_normals;
    std::vector<int32_t> m_triangles;
    bool m_active = false;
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

// A particle of a particle system as the attractor reads and writes it.
struct DressingParticle {
    kiln::Vector3 position{};
    kiln::Vector3 rotation3D{};  // Euler angles, degrees
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
};

// Pulls the live particles of the particle system on its object towards a target, more as they
// age (the blend curve over normalised age), and offers a sound when particles appear or vanish.
// Run after all frame updates.
class ParticleAttractor {
public:
    enum class Space : int32_t { World = 0, Self = 1 };
    // Where the particles go: the target's transform.
    struct Target {
        kiln::Vector3 position{};
        kiln::Quaternion rotation{};
    };
    // The particle system on its object (none: the attractor switches itself off).
    struct System {
        std::vector<DressingParticle>* particles = nullptr;  // the live particles
        std::size_t maxParticles = 0;
        bool playing = false;
    };

    explicit ParticleAttractor(std::optional<System> system);
    bool Enabled() const { return m_enabled; }
    void SetSystem(System system) { m_particleSystem = system; }

    // After all frame updates: `dt` the frame's time (seconds); `random01` a value in [0, 1) for
    // the interval's spread; `playSound` plays a clip (the event router's PlayOneShotSound).
    void LateUpdate(float dt, const std::function<float()>& random01, const std::function<void(int32_t)>& playSound);

    std::optional<Target> m_target;
    kiln::Vector3 m_offset{};
    Space m_space = Space::World;
    bool m_blendRotation = false;
    // Pull strength over normalised age; linear from (0, 0) to (1, 1) unless the scene sets one.
    std::function<float(float)> m_blendOverLifetime = [](float t) { return t; };
    // Clips (SoundClipNames; 0 None is silent) and the least time between two plays, ms.
    int32_t m_particleCreatedSoundClip = 0;
    int32_t m_particleDestroyedSoundClip = 0;
    int64_t m_playCreateSoundInterval = 0;
    int64_t m_playDestroySoundInterval = 0;
    float m_intervalRandomBorderValue = 0.0f;
    int64_t CreateSoundCooldown() const { return m_createSoundCooldown; }
    int64_t DestroySoundCooldown() const { return m_destroySoundCooldown; }

private:
    void Offer(int32_t clip, int64_t& cooldown, int64_t interval, const std::function<float()>& random01,
               const std::function<void(int32_t)>& playSound) const;
    bool m_enabled = true;
    std::optional<System> m_particleSystem;
    std::vector<DressingParticle> m_particles;
    int32_t m_prevFrameNumParticlesAlive = 0;
    int64_t m_createSoundCooldown = 0;
    int64_t m_destroySoundCooldown = 0;
};

// Particle systems among an object's children that the object's animation plays and stops by
// name through its events.
class AnimationEventParticles {
public:
    struct System {
        std::string objectName;
        bool playing = false;
        bool emitting = false;
        int32_t particles = 0;  // live particles (cleared when stopped)
        int32_t plays = 0;
    };
    explicit AnimationEventParticles(std::vector<System> allParticles) : m_allParticles(std::move(allParticles)) {}
    // Plays, with their children, the systems whose object is named exactly `name`.
    void PlayParticles(std::string_view name);
    // Stops the systems named `name` (nothing for an empty name): emission stops, particles clear.
    void StopParticles(std::string_view name);
    void StopAllParticles();
    const std::vector<System>& AllParticles() const { return m_allParticles; }
    int32_t Playing() const;

private:
    static void Stop(System& system);
    std::vector<System> m_allParticles;
};

// Keeps an object only in race-weekend races (GrandPrix) or only in the other races (Standard).
class RaceTypeToggle {
public:
    enum class VisibilityMode : int32_t { Standard = 0, GrandPrix = 1 };
    explicit RaceTypeToggle(VisibilityMode mode) : m_visibilityMode(mode) {}
    // When created: with the game's series list (`raceWeekend`: whether the current race belongs
    // to a race weekend), the visibility follows the mode; without one it stays as the scene set
    // it (hidden unless set).
    void Start(std::optional<bool> raceWeekend);
    // Whether the object is shown once enabled.
    bool Shown() const { return m_visibility; }
    VisibilityMode Mode() const { return m_visibilityMode; }
    bool m_visibility = false;

private:
    VisibilityMode m_visibilityMode;
};

// The program's own character component: when created it switches off the animator on its own
// object (when there is one); Enable shows or hides its object.
class CharacterController {
public:
    explicit CharacterController(bool* animatorEnabled) {
        if (animatorEnabled) *animatorEnabled = false;
    }
    void Enable(bool value) { m_shown = value; }
    bool Shown() const { return m_shown; }

private:
    bool m_shown = true;
};

// A marker on a car's visual object (the race scene's car boards carry it); it does nothing by
// itself.
class CarVisuals final : public kiln::Component {};

// The camera-type broadcast in its order: crews, crowds, ticker tapes, trees.
void SetDressingCameraType(CameraType type);

}  // namespace QZSimulation
