#pragma once
// The race scene's two garage crews: the player team's and the rival team's pit-stop animation,
// placed at their bays of the loaded track (the "PitStopAnimation" template), hidden until a
// pit-stop camera shows them, the rival's in the rival's colours. Each crew serves its racing
// team's two cars: the race's pit-state changes start and queue its stops, its animation plays
// on the race's time, and the race cameras read its state for the selected car. The crowds,
// ticker tapes and trees of the track scene hear the same camera broadcast. Made by the track
// loader at each race load, gone with the race scene. Main thread only.

#include "base/Event.h"
#include "engine/Math.h"
#include "race/live/scene/SceneDressing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace QZSimulation {
class ClientCar;
class ClientRace;
class ClientTrack;
}  // namespace QZSimulation

namespace pitlune::rows {

class RacePitCrews {
public:
    // One crew: its controller, the forwarder of its animation's events and the animation, and
    // where it stands: its car locator at the bay (where the serviced car is held) and the pit
    // lane's direction there.
    struct Crew {
        QZSimulation::PitStopAnimationController controller;
        std::unique_ptr<QZSimulation::PitStopAnimationTriggerForwarder> forwarder;
        std::unique_ptr<QZSimulation::PitCrewAnimation> animation;
        // The crew's particle systems its animation plays by name: the four wheel guns' smoke.
        std::unique_ptr<QZSimulation::AnimationEventParticles> particles;
        kiln::Vector3 carLocator{};
        kiln::Vector3 forward{0.0f, 0.0f, 1.0f};
        bool rival = false;
    };

    // The crew meshes the program carries (both levels of detail; the race scene draws them).
    static bool CrewMeshExists(std::string_view name);

    // The crews at the track's bays for the race's player team (the track places them); a bay
    // the track lacks has no crew. The race's start and pit-state changes reach them from here
    // on; the crews read the race itself through the game (it may go before the race scene).
    // `qualityLevel`: the engine's, for the crew mesh; `livery`: the player's livery as the crew
    // reads it (none: the crews keep their designed colours); `warn`: the engine's warnings.
    RacePitCrews(QZSimulation::ClientRace& race, QZSimulation::ClientTrack& track, int32_t qualityLevel = 2,
                 const QZSimulation::CrewLivery* livery = nullptr, std::function<void(std::string_view)> warn = {});
    RacePitCrews(const RacePitCrews&) = delete;
    RacePitCrews& operator=(const RacePitCrews&) = delete;

    // The race started: each crew is given its team's two cars.
    void OnRaceStarted(const QZSimulation::ClientRace& race);
    // One rendered frame of the race scene, before the cameras choose their shot: the crews'
    // animations run on by the race's time since the last frame (a crew's animator is culled,
    // and holds, while no car is at its bay and it is not drawn), then each crew's after-frame
    // step (the repair's end on real time, a queued car's start).
    void Frame(float realDt);
    // What the pit-stop cameras read for a car: whether it is the player crew's serviced car,
    // and that crew's state.
    std::pair<bool, QZSimulation::AnimationState> ForCar(int32_t carIndex) const;

    const Crew* Player() const { return m_player.get(); }
    const Crew* Rival() const { return m_rival.get(); }
    // The car locator holding a car now (the crew's serviced car), if one does.
    std::optional<kiln::Vector3> HeldAt(int32_t carIndex) const;

private:
    std::unique_ptr<Crew> MakeCrew(bool rival, const QZSimulation::ClientTrack& track, int32_t qualityLevel,
                                   const QZSimulation::CrewLivery* livery, const std::function<void(std::string_view)>& warn);
    void OnPitStateChange(QZSimulation::ClientCar& car, pitlune::EPitState oldState, pitlune::EPitState newState);
    float GameTime() const;

    std::unique_ptr<Crew> m_player;
    std::unique_ptr<Crew> m_rival;
    float m_realTime = 0.0f;
    std::optional<float> m_lastGameTime;
    base::ScopedEventHandle m_pitStates;
    base::ScopedEventHandle m_raceStarted;
};

}  // namespace pitlune::rows
