/*
 * Runs the scenery around the race: the pit crew, ticker tape, crowd, trees and small particle
 * helpers. Camera changes enter through SetDressingCameraType, which raises them on one static
 * list per kind; instances join their list when built and leave it when destroyed. For a pit stop,
 * PitStopAnimationController turns predicted times into a speed and sets triggers,
 * PitCrewAnimation plays the clips frame by frame, and the clips' events come back to move the
 * controller to its next state. The crew handles one car at a time and remembers one more. The
 * crowd is baked into four lists, and the one that suits the camera is enabled before each cull.
 */
#include "race/live/scene/SceneDressing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>

namespace QZSimulation {

namespace {
// A function-local static is built on first use, so an instance made during static start-up still
// finds its list. Each kind has its own list, so one kind can be told of a camera change without
// the others.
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
    // The time for the tyre change is what remains after the repair and the intro. The floor of 2
    // seconds keeps the divisions below finite when the prediction is short or zero.
    timing.m_pitTime = std::max(totalPredicted - repair - k_introDuration, 2.0f);
    timing.m_pitTimeRepair = repair;
    // The bands are 2 up to 3 seconds, 3 up to 5, and 5 or more; exactly 3 is already medium. The
    // multiplier is the clip's own length over the wanted time: a 4 second clip that must last 2.5
    // seconds would play at 1.6.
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

std::string PitStopAnimationController::CrewMeshTemplateName(int32_t qualityLevel) {
    // Levels above 1 take the LOD1 mesh, level 1 and below the LOD2 mesh.
    return std::string("PitStopAnimation_Mesh_LOD") + (qualityLevel > 1 ? "1" : "2");
}

std::optional<std::array<kiln::Color, 3>> PitStopAnimationController::CrewColours(const CrewLivery& livery) {
    if (!livery.hasMaterial) return std::nullopt;
    const auto colour = [&livery](std::string_view name) {
        // A colour the material doesn't carry comes out black, so the result always has three
        // entries.
        auto it = livery.materialColours.find(name);
        return it != livery.materialColours.end() ? it->second : kiln::Color::Black();
    };
    const bool customisable[] = {livery.canCustomiseColour1, livery.canCustomiseColour2, livery.canCustomiseColour3};
    // With nothing to customise, the crew wears the material's second to fourth colours instead of
    // its first three.
    if (!customisable[0] && !customisable[1] && !customisable[2])
        return std::array<kiln::Color, 3>{colour("_DecalDiffuse2"), colour("_DecalDiffuse3"), colour("_DecalDiffuse4")};
    static constexpr std::string_view kNames[] = {"_DecalDiffuse1", "_DecalDiffuse2", "_DecalDiffuse3"};
    std::array<kiln::Color, 3> list{kiln::Color::White(), kiln::Color::White(), kiln::Color::White()};
    std::size_t filled = 0;
    // Chosen colours are packed to the front and the rest stay white: with colours 1 and 3
    // customisable the result is _DecalDiffuse1, _DecalDiffuse3, white.
    for (std::size_t i = 0; i < 3; ++i)
        if (customisable[i]) list[filled++] = colour(kNames[i]);
    return list;
}

// The result says whether the crew can animate, not whether it is fully dressed: a missing mesh or
// livery still returns true, with the looks filled only as far as they were found. A missing
// animator returns false and makes the crew inert, and then pit-state changes, car stops and
// LateUpdate do nothing.
bool PitStopAnimationController::Start(bool hasAnimator, int32_t qualityLevel, const std::function<bool(std::string_view)>& meshExists,
                                       const CrewLivery* livery, const std::function<void(std::string_view)>& warn) {
    m_looks = {};
    if (!hasAnimator) {
        if (warn) warn(k_noAnimatorWarning);
        m_inert = true;
        CrewCameraTypes().Leave(this);
        return false;
    }
    m_inert = false;
    m_state = AnimationState::None;
    ResetAnimation();
    const std::string mesh = CrewMeshTemplateName(qualityLevel);
    if (!meshExists || !meshExists(mesh)) return true;
    m_looks.mesh = mesh;
    if (livery == nullptr) return true;
    m_looks.multicolours = CrewColours(*livery);
    // A livery without customisable colours still colours the crew, but the wheel covers stay out
    // of it.
    m_looks.wheelCoversInLivery =
        m_looks.multicolours && (livery->canCustomiseColour1 || livery->canCustomiseColour2 || livery->canCustomiseColour3);
    return true;
}

PitStopAnimationController::PitStopAnimationController() {
    // The handler holds `this`, so the destructor has to leave the list; otherwise the next camera
    // change would call into a destroyed crew.
    CrewCameraTypes().Join(this, [this](CameraType type) {
        LastCameraType = type;
        SetVisible(type);
    });
}

PitStopAnimationController::~PitStopAnimationController() { CrewCameraTypes().Leave(this); }

void PitStopAnimationController::SetCameraTypeAll(CameraType type) { CrewCameraTypes().Raise(type); }

bool PitStopAnimationController::OnPitStateChange(int32_t car, pitlune::EPitState oldState, pitlune::EPitState newState,
                                                  float totalPredicted, float repair, float gameTime) {
    using pitlune::EPitState;
    if (m_inert) return false;
    // A negative index is refused before the comparison, so it can't match a car slot that itself
    // holds a negative number.
    if (car < 0 || (car != m_car1 && car != m_car2)) return false;
    // A car coming out of its repair has had its stop, so the change doesn't start another one.
    if (oldState == EPitState::Repairing) return false;
    if (newState != EPitState::Queueing && newState != EPitState::TyreChange) return false;
    if (m_activeCar == car) return false;
    // True from here means the change was passed on. OnCarStop may still only queue the car, or
    // ignore it because its intro is already playing.
    OnCarStop(car, totalPredicted, repair, gameTime);
    return true;
}

// The three car slots stand for stages: the waiting car's intro is playing, the active car is
// being worked on, and the queued car has not been started. SetupAnimation fills the first,
// IntroFinished moves it to the second, and StartQueued empties the third.
void PitStopAnimationController::OnCarStop(int32_t car, float totalPredicted, float repair, float gameTime) {
    if (m_inert) return;
    if ((m_activeCar || m_waitingCar) && m_queuedCar != car && m_waitingCar != car) {
        m_queuedCar = car;  // one car waits; a later one replaces it
        return;
    }
    // A repeated notice for the car whose intro is playing must not restart that intro.
    if (m_waitingCar == car) return;
    SetupAnimation(car, totalPredicted, repair, gameTime);
}

void PitStopAnimationController::Trigger(std::string_view name) {
    // The name is recorded even when no animation is attached, so Triggers shows the full order of
    // decisions either way.
    Triggers.emplace_back(name);
    if (m_animation) m_animation->SetTrigger(name);
}

void PitStopAnimationController::ResetAnimation() {
    Trigger("Reset");
    if (m_animation) {
        m_animation->ResetTrigger("BreakdownIntro");
        m_animation->ResetTrigger("Outro");
    }
    // These are the flags' values before a stop. WheelsOff and WheelsOn each flip one of them, and
    // this puts both back for the next car.
    WheelsOffShown = false;
    WheelsOnShown = true;
}

void PitStopAnimationController::SetupAnimation(int32_t car, float total, float repair, float gameTime) {
    m_timing = Timing(total, repair);
    Parameters["SpeedSelect"] = static_cast<float>(m_timing.SpeedSelect);
    static constexpr const char* kMultipliers[] = {"MultiplierFast", "MultiplierMedium", "MultiplierSlow"};
    // Only the selected band's multiplier is written. The other two may keep values from earlier
    // stops, since the change clip's length is worked out from the selected one alone.
    Parameters[kMultipliers[m_timing.SpeedSelect]] = m_timing.Multiplier;
    if (m_animation) {
        m_animation->SetInteger("SpeedSelect", m_timing.SpeedSelect);
        m_animation->SetFloat(kMultipliers[m_timing.SpeedSelect], m_timing.Multiplier);
    }
    // Reset must come before Intro: the animation drops a pending intro when it is reset, so in
    // the other order the crew would stay at rest. The speed is set first so that it is in place
    // when the change clip starts.
    ResetAnimation();
    Trigger("Intro");
    m_waitingCar = car;
    m_state = AnimationState::Intro;
    m_currentStateStartTime = gameTime;
}

void PitStopAnimationController::IntroFinished(float gameTime) {
    // Without a waiting car the event is ignored. Otherwise the car moves from waiting to active,
    // which has to happen before WheelsOff, because that takes the car whose wheels it hides from
    // the active slot.
    if (!m_waitingCar) return;
    m_activeCar = m_waitingCar;
    m_waitingCar.reset();
    m_state = AnimationState::TyreChange;
    m_currentStateStartTime = gameTime;
}

void PitStopAnimationController::WheelsOff() {
    // When the crew isn't shown, nobody is seen taking the wheels, so the car keeps its own.
    if (!m_showCharacters) return;
    WheelsOffShown = true;
    WheelsHiddenCar = m_activeCar;
}

void PitStopAnimationController::WheelsOn() {
    // If m_showCharacters turns false after WheelsOff, this call does nothing and the car's wheels
    // stay hidden until ReleaseCar gives them back.
    if (!m_showCharacters) return;
    WheelsOnShown = false;
    WheelsHiddenCar.reset();
}

void PitStopAnimationController::PlayWheelGunSparksSingle(int32_t index) {
    // An index outside the array is ignored; the sign is tested first because the cast would turn
    // -1 into a huge number.
    if (index >= 0 && static_cast<std::size_t>(index) < SparksPlayed.size()) ++SparksPlayed[static_cast<std::size_t>(index)];
}

void PitStopAnimationController::PlayWheelGunSparksAll() {
    for (int32_t& plays : SparksPlayed) ++plays;
}

void PitStopAnimationController::ChangeFinished(float gameTime, float realTime) {
    if (m_timing.m_pitTimeRepair > 0.0f) {
        // The breakdown clips are used only if both fit into the repair. The outro is then taken
        // off the wait so that it ends with the repair: for a 10 second repair and a 2 second
        // outro, the wait is 8 seconds and the outro fills the rest. A shorter repair sets no
        // trigger, and the animation goes straight to its repair loop.
        if (m_timing.m_pitTimeRepair > k_breakdownIntroDuration + k_breakdownOutroDuration) {
            Trigger("BreakdownIntro");
            m_timing.m_pitTimeRepair -= k_breakdownOutroDuration;
        }
        // The repair is measured on the real-time clock that LateUpdate compares against, while
        // the state's start is stamped in game time. The two must not be mixed.
        m_pitRepairStartTime = realTime;
        m_state = AnimationState::Repairing;
        m_currentStateStartTime = gameTime;
    } else {
        Trigger("Outro");
        m_state = AnimationState::TyreChangeOutro;
    }
}

void PitStopAnimationController::StartQueued(float gameTime) {
    // The caller must have checked that a car is queued. The slot is emptied before the set-up so
    // the same car isn't started twice.
    const int32_t next = *m_queuedCar;
    m_queuedCar.reset();
    // Without carStopTimes both times are zero, which Timing turns into a 2 second change with no
    // repair.
    const auto times = carStopTimes ? carStopTimes(next) : std::make_pair(0.0f, 0.0f);
    SetupAnimation(next, times.first, times.second, gameTime);
}

void PitStopAnimationController::ReleaseCar(float gameTime) {
    // A later stop of the same car overwrites its earlier release time.
    if (m_activeCar) m_released[*m_activeCar] = gameTime;
    // A car leaving with its wheels still off the crew's rack shows its own again.
    if (WheelsHiddenCar && WheelsHiddenCar == m_activeCar) WheelsHiddenCar.reset();
    // The active slot and the state are cleared before the queued car starts, because StartQueued
    // sets the state to Intro; clearing afterwards would wipe the new stop.
    m_activeCar.reset();
    m_state = AnimationState::None;
    if (m_queuedCar) StartQueued(gameTime);
}

void PitStopAnimationController::LateUpdate(float gameTime, float realTime) {
    if (m_inert) return;
    // Raises the outro once, when the repair's wait is over. The change of state stops a second
    // trigger, and with an infinite start time the elapsed time can't reach the wait again.
    if (m_state == AnimationState::Repairing && realTime - m_pitRepairStartTime >= m_timing.m_pitTimeRepair) {
        Trigger("Outro");
        m_state = AnimationState::RepairingOutro;
        m_pitRepairStartTime = std::numeric_limits<float>::infinity();
    }
    // Starts a queued car when the crew is free, for the case where no release has done so.
    if (!m_activeCar && m_queuedCar && !m_waitingCar) StartQueued(gameTime);
}

float PitStopAnimationController::TimeReleased(int32_t car) const {
    // A car that was never released gives -1, which can't be mistaken for a game time of zero or
    // more.
    auto it = m_released.find(car);
    return it == m_released.end() ? -1.0f : it->second;
}

// ---- the crew's animation ----

void PitCrewAnimation::SetTrigger(std::string_view name) {
    // Reset acts at once: it cancels every pending trigger and puts the crew at rest. The other
    // triggers only set a flag, which Advance uses up when it reaches a clip that waits for it.
    // Unknown names are ignored.
    if (name == "Reset") {
        m_intro = m_outro = m_breakdown = m_brokeDown = false;
        Enter(Clip::Rest);
    } else if (name == "Intro") {
        m_intro = true;
    } else if (name == "Outro") {
        m_outro = true;
    } else if (name == "BreakdownIntro") {
        m_breakdown = true;
    }
}

void PitCrewAnimation::ResetTrigger(std::string_view name) {
    if (name == "Intro") m_intro = false;
    if (name == "Outro") m_outro = false;
    if (name == "BreakdownIntro") m_breakdown = false;
}

void PitCrewAnimation::SetInteger(std::string_view name, int32_t value) {
    // The value indexes arrays of three, so it is clamped to 0..2.
    if (name == "SpeedSelect") m_speedSelect = std::clamp(value, 0, 2);
}

void PitCrewAnimation::SetFloat(std::string_view name, float value) {
    static constexpr std::string_view kNames[] = {"MultiplierFast", "MultiplierMedium", "MultiplierSlow"};
    // Zero and negative multipliers are ignored because ChangeLength divides by them.
    for (std::size_t i = 0; i < 3; ++i)
        if (name == kNames[i] && value > 0.0f) m_multipliers[i] = value;
}

float PitCrewAnimation::ChangeLength() const {
    static constexpr float kLengths[] = {PitStopAnimationController::k_fastDuration, PitStopAnimationController::k_mediumDuration,
                                         PitStopAnimationController::k_slowDuration};
    // This undoes the division in Timing: a multiplier of clip length over 2.5 seconds gives back
    // a length of 2.5 seconds, so the change lasts exactly the time planned for it.
    const auto i = static_cast<std::size_t>(m_speedSelect);
    return kLengths[i] / m_multipliers[i];
}

void PitCrewAnimation::Enter(Clip clip) {
    m_clip = clip;
    m_time = 0.0f;
    // The two wheel events fire once per change, so their flags are cleared on entering that clip
    // and kept through the later ones.
    if (clip == Clip::Change) m_wheelsOff = m_wheelsOn = false;
}

void PitCrewAnimation::Advance(float dt) {
    // A long frame may run through several clips: each step spends the time its clip has left.
    float left = std::max(dt, 0.0f);
    // Each pass either returns or moves to another clip, with `continue` starting the next pass.
    // The limit of eight bounds the number of clip changes in one call, however long the frame.
    for (int32_t guard = 0; guard < 8; ++guard) {
        switch (m_clip) {
            case Clip::Rest:
                // Rest uses no time, so an intro set since the last frame starts with the whole of
                // this one.
                if (!m_intro) return;
                m_intro = false;
                Enter(Clip::Intro);
                continue;
            case Clip::Intro:
                if (m_time + left < PitStopAnimationController::k_introDuration) {
                    m_time += left;
                    return;
                }
                // Only the rest of the intro is spent: if it lasted 1 second, with 0.9 played and
                // 0.3 in hand, the change would start with 0.2. The controller is told before the
                // change is entered, so the car is active when the wheel events come.
                left -= PitStopAnimationController::k_introDuration - m_time;
                m_forwarder.IntroFinished();
                Enter(Clip::Change);
                continue;
            case Clip::Change: {
                const float length = ChangeLength();
                m_time += left;
                left = 0.0f;
                // For a 2.5 second change the wheels come off at 0.25 seconds and go on at 1.875.
                // The two tests are independent and in this order, so a frame that jumps past both
                // still fires both, off before on.
                if (!m_wheelsOff && m_time >= 0.1f * length) {
                    m_wheelsOff = true;
                    m_forwarder.PlayWheelGunSparksAll();
                    m_forwarder.WheelsOff();
                    if (m_named) m_named->PlayParticles(k_wheelGunSmoke);
                }
                if (!m_wheelsOn && m_time >= 0.75f * length) {
                    m_wheelsOn = true;
                    m_forwarder.PlayWheelGunSparksAll();
                    m_forwarder.WheelsOn();
                }
                if (m_time < length) return;
                // The overshoot goes to the next clip: at 2.8 seconds of a 2.5 second change, 0.3
                // is passed on.
                left = m_time - length;
                m_forwarder.ChangeFinished();
                // The controller has chosen: the outro, the breakdown, or the repair loop.
                if (m_outro) {
                    m_outro = false;
                    Enter(Clip::ChangeOutro);
                } else if (m_breakdown) {
                    m_breakdown = false;
                    m_brokeDown = true;
                    Enter(Clip::BreakdownIntro);
                } else {
                    // No trigger means a repair too short for the breakdown clips, so the crew
                    // goes straight to the loop.
                    Enter(Clip::RepairLoop);
                }
                continue;
            }
            case Clip::BreakdownIntro:
                if (m_time + left < PitStopAnimationController::k_breakdownIntroDuration) {
                    m_time += left;
                    return;
                }
                left -= PitStopAnimationController::k_breakdownIntroDuration - m_time;
                Enter(Clip::RepairLoop);
                continue;
            case Clip::RepairLoop:
                // The loop has no length of its own. It runs until the controller's LateUpdate
                // raises Outro when the repair's wait is over.
                if (!m_outro) {
                    m_time += left;
                    return;
                }
                m_outro = false;
                Enter(Clip::RepairOutro);
                continue;
            case Clip::ChangeOutro:
            case Clip::RepairOutro: {
                // The breakdown's outro plays only after its intro did; a plain change or a short
                // repair ends with the step back.
                const float length = m_clip == Clip::RepairOutro && m_brokeDown ? PitStopAnimationController::k_breakdownOutroDuration
                                                                                : k_stepBackDuration;
                if (m_time + left < length) {
                    m_time += left;
                    return;
                }
                m_brokeDown = false;
                if (m_named) m_named->StopAllParticles();
                // Releasing the car may start the queued one at once, which resets this animation
                // and sets its intro flag. Entering Rest afterwards leaves that flag alone, so the
                // next pass picks up the new intro, and with no time left it begins at zero.
                m_forwarder.ReleaseCar();
                Enter(Clip::Rest);
                left = 0.0f;
                continue;
            }
        }
    }
}

// ---- ticker tape ----

TickerTapeController::TickerTapeController(std::vector<Particles> particles, bool isPitStop, int32_t qualityLevel,
                                           const std::function<float()>& random01, bool renderAllForTesting)
    : m_particles(std::move(particles)), m_isPitStop(isPitStop), m_renderAllParticlesForTesting(renderAllForTesting) {
    for (Particles& system : m_particles) {
        // The two cuts add up at the lowest quality: below level 1 the emission falls to 0.3 * 0.5
        // = 0.15 of its value, at level 1 to half, and above that it is unchanged.
        for (float& key : system.emissionKeys) {
            if (qualityLevel < 1) key *= 0.3f;
            if (qualityLevel <= 1) key *= 0.5f;
        }
        // With random01 giving 0 to 1, trackside tape starts up to 8 seconds late. Pit-stop tape
        // keeps the delay it came with.
        if (!m_isPitStop) system.startDelay = random01 ? random01() * 8.0f : 0.0f;
        system.playing = true;
        system.withChildren = true;
    }
    // Both kinds of tape are hidden for the whole-track view, so this starts them unseen until
    // another camera type arrives, unless the testing flag is set.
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
    // Pit-stop tape shows only in the pit-stop shots; the other tape shows in every view but the
    // whole track.
    const bool show = m_isPitStop ? type == CameraType::pitStop : type != CameraType::entireTrack;
    for (Particles& system : m_particles) system.rendered = show;
}

void TickerTapeController::SetToPlay(AnimationState state) {
    // Any state sets the systems playing, but only the intro includes their children and is
    // counted.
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

int32_t CrowdGenerator::ChooseList(float df, float dr) {
    // The stronger axis wins: df 0.9 with dr -0.3 picks list 0, df -0.2 with dr -0.8 picks list 3.
    // Equal strengths go to the right axis, and zero on both gives list 3.
    if (std::abs(df) > std::abs(dr)) return df > 0.0f ? 0 : 1;
    return dr > 0.0f ? 2 : 3;
}

void CrowdGenerator::CreateMeshes() {
    m_meshRenderers.clear();
    m_normals.clear();
    m_triangles.clear();
    m_active = false;
    // Anything but exactly four lists leaves the crowd inactive, with the old meshes already
    // cleared.
    if (m_crowdMeshes.size() != 4 || !m_serialised) return;
    // The first list sets the member count for all four, because they share one set of normals and
    // triangles. Members beyond it in a longer list are not built.
    const std::size_t n = m_crowdMeshes[0].m_vertices.size();
    m_normals.assign(4 * n, kiln::Vector3{0.0f, 1.0f, 0.0f});
    m_triangles.reserve(6 * n);
    for (std::size_t k = 0; k < n; ++k) {
        // Each member owns four vertices in a row: k = 1 gives the triangles 4, 5, 6 and 6, 5, 7.
        const auto v = static_cast<int32_t>(4 * k);
        for (int32_t index : {v, v + 1, v + 2, v + 2, v + 1, v + 3}) m_triangles.push_back(index);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const CrowdMesh& list = m_crowdMeshes[i];
        BuiltMesh mesh;
        mesh.name = "CrowdMesh" + std::to_string(i);
        mesh.vertices.reserve(4 * n);
        for (std::size_t k = 0; k < n; ++k) {
            // A list shorter than the first gives its missing members the crowd's origin.
            const kiln::Vector3 at = k < list.m_vertices.size() ? list.m_vertices[k] : kiln::Vector3{};
            const kiln::Vector2 xz = k < list.m_tangentsXZ.size() ? list.m_tangentsXZ[k] : kiln::Vector2{};
            const int32_t id = k < list.m_imposterIDs.size() ? list.m_imposterIDs[k] : 0;
            const kiln::Color32 colour = k < list.m_colours32.size() ? list.m_colours32[k] : kiln::Color32{};
            float u = 0.0f, w = 0.0f;
            // The id picks the corner of the picture's uv square, which is one unit wide: id 2
            // runs from (8, 8) to (9, 9). Ids other than 1 to 3 use the square at zero.
            switch (id) {
                case 1: u = 0.0f, w = 8.0f; break;
                case 2: u = 8.0f, w = 8.0f; break;
                case 3: u = 8.0f, w = 0.0f; break;
                default: break;
            }
            const kiln::Vector2 corners[] = {{u, w}, {u, w + 1.0f}, {u + 1.0f, w}, {u + 1.0f, w + 1.0f}};
            for (const kiln::Vector2& uv : corners) {
                // All four corners get the same position and differ only in uv, so the mesh itself
                // has no area; the tangent carries the facing.
                mesh.vertices.push_back(at);
                mesh.tangents.push_back({xz.x, 0.0f, xz.y, 0.0f});
                mesh.uvs.push_back(uv);
                mesh.colours.push_back(colour);
            }
        }
        m_meshRenderers.push_back(std::move(mesh));
    }
    m_active = true;
}

void CrowdGenerator::BeforeCameraCull(kiln::Vector3 crowdForward, kiln::Vector3 crowdRight, kiln::Vector3 cameraForward) {
    // This comes before the active test, as its counterpart does in AfterCameraRender, so the
    // lightmapping renderer is switched off and on in pairs for an inactive crowd too.
    if (m_lightmappingRendererEnabled) *m_lightmappingRendererEnabled = false;
    if (!m_active) return;
    const float df = crowdForward.x * cameraForward.x + crowdForward.y * cameraForward.y + crowdForward.z * cameraForward.z;
    const float dr = crowdRight.x * cameraForward.x + crowdRight.y * cameraForward.y + crowdRight.z * cameraForward.z;
    const int32_t chosen = ChooseList(df, dr);
    // At most one list is drawn for a camera, and none while the crowd is hidden.
    for (std::size_t i = 0; i < m_meshRenderers.size(); ++i) m_meshRenderers[i].enabled = static_cast<int32_t>(i) == chosen && Visible;
}

void CrowdGenerator::AfterCameraRender() {
    if (m_lightmappingRendererEnabled) *m_lightmappingRendererEnabled = true;
    if (!m_active) return;
    // All lists are enabled again after the render, so the choice made for one camera doesn't last
    // beyond it.
    for (BuiltMesh& mesh : m_meshRenderers) mesh.enabled = true;
}
void CrowdGenerator::SetCameraTypeAll(CameraType type) { CrowdCameraTypes().Raise(type); }

std::vector<CrowdGenerator::CrowdMesh> CrowdGenerator::BakeRows(const Rows& rows) {
    // A small deterministic generator per seed, so a stand bakes the same members every time.
    struct Random {
        uint32_t state;
        float Next() {
            // Unsigned arithmetic wraps, which the generator relies on. The top 24 bits are
            // divided by 2^24, which a float holds exactly, so the result runs from 0 up to but
            // never reaching 1.
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / 16777216.0f;
        }
    };
    // Positions and colours draw from separate generators, so a new colour seed repaints the stand
    // without moving anyone.
    Random position{static_cast<uint32_t>(rows.m_randomSeedPosition) * 2654435761u + 1u};
    Random colour{static_cast<uint32_t>(rows.m_randomSeedColour) * 2246822519u + 7u};
    static constexpr std::array<kiln::Color32, 6> kShirts{{{200, 40, 40, 255},
                                                           {240, 200, 40, 255},
                                                           {40, 90, 200, 255},
                                                           {235, 235, 235, 255},
                                                           {40, 150, 70, 255},
                                                           {240, 120, 30, 255}}};
    // A density of 2 asks for 0.5 between members; with a least spacing of 0.4 that stands, and a
    // row of 10 holds 20. Without a density the spacing is at least the row's length, so each row
    // gets one member.
    const float spacing = std::max(rows.m_minSpacing, rows.m_density > 0.0f ? 1.0f / rows.m_density : rows.m_rowLength);
    const int32_t perRow = spacing > 0.0f ? std::max(1, static_cast<int32_t>(std::floor(rows.m_rowLength / spacing))) : 1;
    std::vector<kiln::Vector3> at;
    std::vector<kiln::Color32> colours;
    for (int32_t r = 0; r < std::max(rows.m_rows, 0); ++r) {
        // The limit counts members over all rows, so once it is reached the rows behind stay
        // empty.
        for (int32_t k = 0; k < perRow && static_cast<int32_t>(at.size()) < k_maxImposters; ++k) {
            // Each member moves at most half of what the spacing leaves over the least spacing, so
            // neighbours keep at least that.
            const float room = std::max((spacing - rows.m_minSpacing) * 0.5f, 0.0f);
            const float jitter = std::min(rows.m_randomPositionOffset, room) * (position.Next() * 2.0f - 1.0f);
            // Members stand in the middle of their slots, centred on the origin: with a row of 10
            // and a spacing of 0.5 the first is at -5 + 0.25 = -4.75 before its jitter.
            const float x = -rows.m_rowLength * 0.5f + spacing * (static_cast<float>(k) + 0.5f) + jitter;
            // Each row is one unit higher than the last and m_rowSpacing further back along -z.
            at.push_back({x, static_cast<float>(r), -rows.m_rowSpacing * static_cast<float>(r)});
            colours.push_back(kShirts[static_cast<std::size_t>(colour.Next() * static_cast<float>(kShirts.size())) % kShirts.size()]);
        }
    }
    // Per list: the picture seen from its camera and the way the quads face (towards it).
    static constexpr std::array<int32_t, 4> kPicture{1, 0, 2, 3};
    static constexpr std::array<kiln::Vector2, 4> kFacing{{{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}}};
    std::vector<CrowdMesh> lists;
    // All four lists hold the same members in the same order, so changing the list changes only
    // their picture and facing.
    for (std::size_t i = 0; i < 4; ++i) {
        CrowdMesh list(at.size());
        for (std::size_t k = 0; k < at.size(); ++k) {
            list.m_vertices[k] = at[k];
            list.m_tangentsXZ[k] = kFacing[i];
            // With fewer than four pictures the ids wrap: two pictures give the lists 1, 0, 0, 1.
            // With none, every id is 0.
            list.m_imposterIDs[k] = rows.m_numImposters > 0 ? kPicture[i] % std::max(rows.m_numImposters, 1) : 0;
            list.m_colours32[k] = colours[k];
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

TreeVisibilityController::TreeVisibilityController() {
    TreeCameraTypes().Join(this, [this](CameraType type) {
        LastCameraType = type;
        Visible = type != CameraType::entireTrack;
    });
}
TreeVisibilityController::~TreeVisibilityController() { TreeCameraTypes().Leave(this); }
void TreeVisibilityController::SetCameraTypeAll(CameraType type) { TreeCameraTypes().Raise(type); }

// ---- particle attractor, named particles, race-type toggle ----

ParticleAttractor::ParticleAttractor(std::optional<System> system) : m_enabled(system.has_value()), m_particleSystem(system) {}

void ParticleAttractor::Offer(int32_t clip, int64_t& cooldown, int64_t interval, const std::function<float()>& random01,
                              const std::function<void(int32_t)>& playSound) const {
    // Clip 0 means no sound is set. The cooldown counts milliseconds and belongs to the caller,
    // which is why a const method can restart it.
    if (clip == 0 || cooldown >= 1) return;
    const float spread = m_intervalRandomBorderValue;
    const float r = random01 ? random01() : 0.5f;
    // An interval of 100 with a spread of 20 and r = 0.75 gives 100 + (-20 + 30) = 110. Without a
    // random source r is 0.5 and the interval is exact. A spread wider than the interval can't
    // take the result below zero.
    cooldown = std::max<int64_t>(interval + static_cast<int64_t>(std::trunc(-spread + 2.0f * spread * r)), 0);
    if (playSound) playSound(clip);
}

void ParticleAttractor::LateUpdate(float dt, const std::function<float()>& random01, const std::function<void(int32_t)>& playSound) {
    if (!m_enabled || !m_target || !m_particleSystem || !m_particleSystem->playing || !m_particleSystem->particles) return;
    std::vector<DressingParticle>& live = *m_particleSystem->particles;
    if (m_particles.capacity() < m_particleSystem->maxParticles) m_particles.reserve(m_particleSystem->maxParticles);
    const auto ms = static_cast<int64_t>(std::max(dt, 0.0f) * 1000.0f);
    m_createSoundCooldown = std::max<int64_t>(m_createSoundCooldown - ms, 0);
    m_destroySoundCooldown = std::max<int64_t>(m_destroySoundCooldown - ms, 0);
    // The system never holds more than its maximum: a larger live list is read up to it.
    const std::size_t cap = m_particleSystem->maxParticles > 0 ? m_particleSystem->maxParticles : live.size();
    const std::size_t count = std::min(live.size(), cap);
    // The work is done on a copy, which is written back at the end; live particles beyond the
    // maximum are left as they were.
    m_particles.assign(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(count));
    const auto alive = static_cast<int32_t>(count);
    // A fall in the count since the last frame offers the destroyed sound, otherwise the created
    // one is offered; the cooldowns space the repeats.
    if (alive < m_prevFrameNumParticlesAlive)
        Offer(m_particleDestroyedSoundClip, m_destroySoundCooldown, m_playDestroySoundInterval, random01, playSound);
    else
        Offer(m_particleCreatedSoundClip, m_createSoundCooldown, m_playCreateSoundInterval, random01, playSound);
    m_prevFrameNumParticlesAlive = alive;
    const kiln::Vector3 target =
        m_space == Space::Self ? m_target->position + m_target->rotation * m_offset : m_target->position + m_offset;
    const kiln::Vector3 angles = m_target->rotation.EulerAngles();
    for (DressingParticle& p : m_particles) {
        // A particle born with 4 seconds that has 1 left is at 0.75. One without a lifetime counts
        // as finished and goes by the blend's end value.
        const float t = p.startLifetime > 0.0f ? std::clamp((p.startLifetime - p.remainingLifetime) / p.startLifetime, 0.0f, 1.0f) : 1.0f;
        const float f = std::clamp(m_blendOverLifetime ? m_blendOverLifetime(t) : t, 0.0f, 1.0f);
        // The pull starts from where the particle is now, so it builds up over frames: a blend of
        // 0.5 leaves half the distance after one frame and a quarter after two.
        p.position = p.position + (target - p.position) * f;
        if (m_blendRotation) p.rotation3D = p.rotation3D + (angles - p.rotation3D) * f;
    }
    std::copy(m_particles.begin(), m_particles.end(), live.begin());
}

void AnimationEventParticles::PlayParticles(std::string_view name) {
    // Several systems may share a name, and all of them play.
    for (System& system : m_allParticles) {
        if (system.objectName != name) continue;
        system.playing = true;
        system.emitting = true;
        ++system.plays;
    }
}

void AnimationEventParticles::Stop(System& system) {
    // Live particles are dropped at once, not left to fade.
    system.playing = false;
    system.emitting = false;
    system.particles = 0;
}

void AnimationEventParticles::StopParticles(std::string_view name) {
    if (name.empty()) return;
    for (System& system : m_allParticles)
        if (system.objectName == name) Stop(system);
}

void AnimationEventParticles::StopAllParticles() {
    for (System& system : m_allParticles) Stop(system);
}

int32_t AnimationEventParticles::Playing() const {
    return static_cast<int32_t>(std::count_if(m_allParticles.begin(), m_allParticles.end(), [](const System& s) { return s.playing; }));
}

void RaceTypeToggle::Start(std::optional<bool> raceWeekend) {
    // While the race type is unknown, the visibility stays as it was set.
    if (!raceWeekend) return;
    // Each mode shows in its own race type only, and a mode that is neither of these two ends up
    // hidden.
    m_visibility = (*raceWeekend && m_visibilityMode == VisibilityMode::GrandPrix) ||
                   (!*raceWeekend && m_visibilityMode == VisibilityMode::Standard);
}

// The one call that tells all four kinds of dressing about a camera change, so they can't disagree
// about the view; a new kind with its own list has to be added here.
void SetDressingCameraType(CameraType type) {
    PitStopAnimationController::SetCameraTypeAll(type);
    CrowdGenerator::SetCameraTypeAll(type);
    TickerTapeController::SetCameraTypeAll(type);
    TreeVisibilityController::SetCameraTypeAll(type);
}

}  // namespace QZSimulation
