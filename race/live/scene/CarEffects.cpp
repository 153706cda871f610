/*
 * Works out once a frame which particles, trails, lights and icons of a car are on, and stores
 * that as plain state. Init must bind a car before Update does anything. Update then passes a row
 * of gates (race mode, then whether the car is shown) and only past them runs the timers for
 * skids, sparks and the brake light. ShowAll reaches every living object through a shared list and
 * sets a flag that the next Update acts on.
 */
#include "race/live/scene/CarEffects.h"

#include "race/live/scene/ClientCar.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/ETyreTypeExtensions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace QZSimulation {

using Helpers::ETyreTypeExtensions;
using pitlune::RaceMode;
using pitlune::TrackWetness;

namespace {
// Every live car's effects, for ShowAll; each is listed once and leaves when destroyed.
std::vector<CarEffects*>& AllEffects() {
    static std::vector<CarEffects*> effects;
    return effects;
}
// Must equal the number of pointers listed in AllParticles: a larger value would leave null
// entries that the loops dereference.
constexpr std::size_t k_particleSystems = 8;
}  // namespace

CarEffects::CarEffects(const std::function<float()>& random01) {
    // The draws come in a fixed order, delay first and crash effect second, so swapping them
    // changes what a seeded source gives. A draw of 0.5 makes the delay 2.75 s.
    m_brakeLightWeatherDelay = 0.5f + 4.5f * random01();
    BrakeLightOn = false;
    m_sparksSpeedTime = -1.0f;
    for (std::size_t i = 0; i < k_particleSystems; ++i) AllParticles(i)->playing = false;
    ToggleQualifyingTrail(false);
    // Points at a member of this same object, so a copied object would still refer to the first
    // one's particles.
    m_crashed = random01() < k_engineFireChance ? &CrashFire : &CrashSmoke;
    AllEffects().push_back(this);
}

CarEffects::~CarEffects() {
    auto& all = AllEffects();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

CarEffects::Particles* CarEffects::AllParticles(std::size_t i) {
    std::array<Particles*, k_particleSystems> all{&SkidSmoke,  &EngineSmoke, &CrashSmoke, &CrashFire,
                                                 &SprayLight, &SprayHeavy,  &SprayMist,  &Sparks};
    return all[i];
}

// Keeps the car's address, so the car must outlive its use here. Without a layout or a matching
// point the pit span keeps its earlier value, at first -1.
void CarEffects::Init(const ClientCar& car, const TrackLayout* layout) {
    m_car = &car;
    if (layout) {
        using EType = AITrackPoint::EType;
        // Relies on the team bays following PitPlayer1 in one unbroken run of enum values: team 3
        // takes PitPlayer1 + 3, and an index outside 0..11 takes the nearest end.
        const EType bay = car.IsSafetyCar()
                              ? EType::PitSafety
                              : static_cast<EType>(static_cast<int32_t>(EType::PitPlayer1) + std::clamp(car.TeamIndex(), 0, 11));
        for (const AITrackPoint& point : layout->TrackPoints) {
            if (point.Type == bay) {
                m_pitStopSpan = point.FirstSpan;
                break;
            }
        }
    }
    PitStopIcon.Show = false;
    PitStopIcon.TyreChange = false;
    PitStopIcon.Repairing = false;
}

void CarEffects::StartSkid() {
    if (Skidding || !m_canSkid) return;
    Skidding = true;
    SkidTrails.clear();
    for (const kiln::Vector3& anchor : SkidTrailPositions) {
        // Stores indices, not pointers, because SkidMarks may move its elements as it grows. Marks
        // must therefore be flagged as gone rather than erased while they are being laid.
        SkidTrails.push_back(SkidMarks.size());
        SkidMarks.push_back({anchor, false});
    }
}

void CarEffects::UpdateSkidPosition() {
    if (!Skidding) return;
    for (std::size_t mark : SkidTrails) {
        if (SkidMarks[mark].gone) {
            Skidding = false;
            return;
        }
    }
    // Stops at the shorter list, in case the number of anchors has changed since the skid began.
    for (std::size_t i = 0; i < SkidTrails.size() && i < SkidTrailPositions.size(); ++i)
        SkidMarks[SkidTrails[i]].position = SkidTrailPositions[i];
}

void CarEffects::StopSkid() {
    Skidding = false;
    SkidTrails.clear();
}

void CarEffects::ShowAll(bool show) {
    for (CarEffects* effects : AllEffects()) effects->m_show = show;
}

std::size_t CarEffects::Listed() { return AllEffects().size(); }

void CarEffects::SetPlaying(Particles& particles, bool play, bool clear) {
    if (play) {
        particles.playing = true;
        return;
    }
    particles.playing = false;
    // Counts clears rather than setting a flag, so a reader can spot a new one by comparing with
    // the last count it saw.
    if (clear) ++particles.clears;
}

// Spray is left out: Update sets it only when the wetness changes, so stopping it here would keep
// it off until the next change.
void CarEffects::StopAndClearAll() {
    SetPlaying(SkidSmoke, false, true);
    SetPlaying(EngineSmoke, false, true);
    SetPlaying(*m_crashed, false, true);
    SetPlaying(Sparks, false, true);
}

void CarEffects::ToggleQualifyingTrail(bool visible) {
    QualifyingTrail.active = visible;
    ++QualifyingTrail.clears;
    QualifyingTrailActive = visible;
    // Takes the colour at this moment; a later change of TeamColour does not reach a trail already
    // shown.
    if (visible) QualifyingTrail.colour = TeamColour;
}

void CarEffects::SetVisible(bool visible, bool showPitIcon) {
    const bool v = visible && !showPitIcon;
    ModelActive = v;
    for (std::size_t i = 0; i < k_particleSystems; ++i) AllParticles(i)->active = v;
    if (!visible) QualifyingTrail.emitting = false;
}

void CarEffects::Update(float dt, const CarPresentationRace& race, const std::function<float()>& random01) {
    if (!m_car) return;
    const ClientCar& car = *m_car;
    const float speed = race.raceSpeed > 0.0f ? race.raceSpeed : 1.0f;
    // Trails shorten as the race runs faster: 0.2 s at speed 4 becomes 0.05 s.
    AttackTrail.time = trailTime / speed;
    DrsTrail.time = trailTime / speed;
    // In these modes everything else keeps the state of the last frame.
    if (race.mode == RaceMode::None || race.mode == RaceMode::Finished) return;
    if (!ETyreTypeExtensions::IsInRaceOrStartingRace(race.mode)) {
        for (Trail* trail : {&AttackTrail, &DrsTrail}) {
            trail->emitting = false;
            ++trail->clears;
        }
        if (car.IsPlayerOrRival()) return;
        SetVisible(false, false);
        return;
    }
    if (QualifyingTrailActive) ToggleQualifyingTrail(false);
    const bool pitIcon = CarIcons::WantsPitIcon(car.NextSpan, m_pitStopSpan, car.IsPlayerOrRival());
    // Overwrites whatever ShowAll set, so the safety car follows the race state alone.
    if (car.IsSafetyCar()) {
        m_show = race.safetyCarOnTrack && car.PitState == pitlune::EPitState::None;
        SafetyCarLights = m_show;
    }
    if (!m_show) {
        StopAndClearAll();
        BrakeLightOn = false;
        m_skidTime = 0.0f;
        m_sparksTime = 0.0f;
        // Blocks StartSkid until a frame in which the car is shown sets it again.
        m_canSkid = false;
        ModelActive = false;
        IconCanvasEnabled = false;
        return;
    }
    IconCanvasEnabled = true;
    PitStopIcon.canvasEnabled = car.InPitLane() && !car.IsPlayerOrRival();
    if (PitStopIcon.canvasEnabled) {
        PitStopIcon.Show = pitIcon;
        PitStopIcon.TyreChange = car.PitState == pitlune::EPitState::TyreChange;
    }
    EffectsEnabled = CarIcons::EffectsAllowed(car.NextSpan, m_pitStopSpan, car.RemovedFromTrack());
    m_canSkid = true;

    // Skids: marks start with a skid while skid time remains; the time runs down without a skid
    // or in rain, and is held at its delay otherwise.
    if (car.Skidding && m_skidTime > 0.0f) StartSkid();
    // The start test above reads the time before it is refilled, so in the dry the first skidding
    // frame only fills the timer and marks begin on the next. Rain never refills it, so no new
    // marks start once it has run out.
    if (!car.Skidding || race.raining) {
        m_skidTime = std::max(0.0f, m_skidTime - dt);
    } else {
        m_skidTime = k_skidSmokeDisableDelay;
        UpdateSkidPosition();
    }
    // The remaining time bridges short gaps: a skid that resumes within 0.2 s goes on with the
    // same marks.
    if (!car.Skidding && m_skidTime <= 0.0f) StopSkid();
    SetPlaying(SkidSmoke, m_skidTime > 0.0f && EffectsEnabled && !ETyreTypeExtensions::IsStartingRace(race.mode));

    // The extra flag makes the first frame count as a change, even when the track is Dry like the
    // stored default.
    if (!m_haveWetness || race.trackWetness != m_previousWetness) {
        m_haveWetness = true;
        m_previousWetness = race.trackWetness;
        SetPlaying(SprayLight, EffectsEnabled && race.trackWetness == TrackWetness::Damp);
        const bool wet = EffectsEnabled && race.trackWetness == TrackWetness::Wet;
        SetPlaying(SprayHeavy, wet);
        SetPlaying(SprayMist, wet);
    }
    SetPlaying(EngineSmoke, EffectsEnabled && !car.Crashed() && car.IsBrokenDown);
    SetPlaying(*m_crashed, EffectsEnabled && car.Crashed());

    bool ready = false;
    // Speed must hold above the threshold for 0.2 s. The first fast frame only arms the timer, and
    // -1 means not armed; at 0.1 s a frame, the third fast frame is ready.
    if (car.Speed() > SparksSpeedThreshold) {
        if (m_sparksSpeedTime < 0.0f) {
            m_sparksSpeedTime = k_sparksSpeedThresholdDelay;
        } else {
            m_sparksSpeedTime = std::max(0.0f, m_sparksSpeedTime - dt);
            ready = m_sparksSpeedTime <= 0.0f;
        }
    } else {
        m_sparksSpeedTime = -1.0f;
    }
    // No draw is made while sparks are running. A second draw, made only on a hit, picks the
    // length: 0.5 gives 0.02 + 0.08 * 0.5 = 0.06 s.
    if (ready && EffectsEnabled && m_sparksTime <= 0.0f && race.trackWetness == TrackWetness::Dry) {
        if (random01() < SparksEmitChance)
            m_sparksTime = SparksDurationMin + (SparksDurationMax - SparksDurationMin) * random01();
    } else if (m_sparksTime > 0.0f) {
        m_sparksTime = std::max(0.0f, m_sparksTime - dt);
    }
    SetPlaying(Sparks, m_sparksTime > 0.0f);

    if (car.InPitLane() || (race.raining && race.timeInCurrentWeather >= m_brakeLightWeatherDelay)) {
        m_brakeLightTimer -= dt;
        // The timer rests at -1, so the light comes on in the first flashing frame and then flips
        // about every 0.3 s. Near the pit bay it is held off.
        if (m_brakeLightTimer <= 0.0f) {
            BrakeLightOn = pitIcon ? false : !BrakeLightOn;
            m_brakeLightTimer = k_brakeLightFlashSpeed;
        }
    } else {
        BrakeLightOn = false;
        m_brakeLightTimer = -1.0f;
    }
    AttackTrail.emitting = EffectsEnabled && car.DrivingStyle == pitlune::EDrivingStyle::Attack;
    DrsTrail.emitting = car.Drs == ClientCar::DrsState::Active;
    // Comes last and turns the model back on after a hidden spell, unless the pit icon takes its
    // place.
    SetVisible(true, pitIcon);
}

}  // namespace QZSimulation
