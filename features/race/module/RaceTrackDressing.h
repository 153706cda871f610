#pragma once
// The loaded track's dressing: the stands' crowds, the tree groups, the ticker tapes (one over the
// start line for the finish, one at the player's bay for the pit stops), the two start-line
// banners that a race weekend or another race keeps, and the start line's marshal. Placed from the
// track's layout at each race load (the stands beside the start line and opposite it, away from
// the garages; the trees in four groups round the lap; the banners beside the line) and gone with
// the race scene. Every piece hears the race cameras' camera-type broadcast; the pit-stop tape also
// hears the crew's intro, and its pieces are pulled towards the serviced car by a particle
// attractor that sounds as they appear. The race scene draws what each piece lets it. Main thread
// only.

#include "engine/Math.h"
#include "race/live/scene/SceneDressing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {
class TrackLayout;
}

namespace pitlune::rows {

class RaceTrackDressing {
public:
    // A stand: its crowd (baked in rows when the track is placed) and where it stands: its origin
    // at the front row's middle, its forward the way the crowd faces (towards the track) and its
    // right.
    struct Stand {
        std::unique_ptr<QZSimulation::CrowdGenerator> crowd;
        kiln::Vector3 origin{}, forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
    };
    struct TreeGroup {
        std::unique_ptr<QZSimulation::TreeVisibilityController> controller;
        std::vector<kiln::Vector3> trees;
    };
    // A ticker tape and its pieces in flight, per particle system.
    struct Tape {
        std::unique_ptr<QZSimulation::TickerTapeController> controller;
        kiln::Vector3 emitter{};
        bool pitStop = false;
        std::vector<std::vector<QZSimulation::DressingParticle>> pieces;
        std::vector<float> owed;       // pieces due but not yet emitted, per system
        std::vector<float> sincePlay;  // seconds since each system last played
        int32_t introPlaysSeen = 0;
        std::unique_ptr<QZSimulation::ParticleAttractor> attractor;
    };
    struct Banner {
        std::string name;
        QZSimulation::RaceTypeToggle toggle;
        kiln::Vector3 at{};
    };
    struct Marshal {
        bool animatorEnabled = true;
        std::unique_ptr<QZSimulation::CharacterController> character;
        kiln::Vector3 at{};
    };

    // Pieces in flight at most per ticker-tape system, and how long each falls.
    static constexpr std::size_t k_maxPiecesPerSystem = 48;
    static constexpr float k_pieceLife = 4.0f;
    // A pit-stop tape bursts for this long after each play; a finish tape emits all along.
    static constexpr float k_pitBurst = 2.5f;

    // `playerBay`: the player crew's car locator (none: no pit-stop tape). `raceWeekend`: whether
    // the race belongs to a race weekend (none without the game's series list). `random01`: the
    // scene's random values (the finish tapes' start delays, the pieces' spread).
    RaceTrackDressing(const QZSimulation::TrackLayout& layout, std::optional<kiln::Vector3> playerBay, int32_t qualityLevel,
                      std::optional<bool> raceWeekend, std::function<float()> random01);
    RaceTrackDressing(const RaceTrackDressing&) = delete;
    RaceTrackDressing& operator=(const RaceTrackDressing&) = delete;

    // One rendered frame: the tapes emit and their pieces fall, then the pit tape's attractor pulls
    // its pieces towards `pitTarget` (the serviced car; none: no car at the bay) and offers its
    // sound through `playSound`.
    void Frame(float dt, std::optional<kiln::Vector3> pitTarget, const std::function<void(int32_t)>& playSound);

    std::vector<Stand>& Stands() { return m_stands; }
    const std::vector<Stand>& Stands() const { return m_stands; }
    const std::vector<TreeGroup>& TreeGroups() const { return m_trees; }
    const std::vector<Tape>& Tapes() const { return m_tapes; }
    const std::vector<Banner>& Banners() const { return m_banners; }
    const Marshal& StartMarshal() const { return m_marshal; }

private:
    void StepTape(Tape& tape, float dt);

    std::vector<Stand> m_stands;
    std::vector<TreeGroup> m_trees;
    std::vector<Tape> m_tapes;
    std::vector<Banner> m_banners;
    Marshal m_marshal;
    std::function<float()> m_random;
};

}  // namespace pitlune::rows
