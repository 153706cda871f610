#pragma once
// The race scene's two garage crews: the player team's and the rival team's pit-stop animation,
// placed at their bays of the loaded track (the "PitStopAnimation" template), hidden until a
// pit-stop camera shows them, the rival's in the rival's colours. Each crew serves its racing
// team's two cars: the race's pit-state changes start and queue its stops, its animation plays
// on the race's time, and the race cameras read its state for the selected car. The crowds,
// ticker tapes and trees of the track scene hear the same camera broadcast. Made by the track
// loader at each race load, gone with the race scene. Main thread only.

#include "base/Event.h"
#include "race/live/scene/SceneDressing.h"

#include <memory>
#include <optional>
#include <utility>

namespace QZSimulation {
class ClientCar;
class ClientRace;
class ClientTrack;
}  // namespace QZSimulation

namespace pitlune::rows {

class RacePitCrews {
public:
    // One crew: its controller, the forwarder of its animation's events and the animation.
    struct Crew {
        QZSimulation::PitStopAnimationController controller;
        std::unique_ptr<QZSimulation::PitStopAnimationTriggerForwarder> forwarder;
        std::unique_ptr<QZSimulation::PitCrewAnimation> animation;
    };

    // The crews at the track's bays for the race's player team (the track places them); a bay
    // the track lacks has no crew. The race's start and pit-state changes reach them from here
    // on; the crews read the race itself through the game (it may go before the race scene).
    RacePitCrews(QZSimulation::ClientRace& race, QZSimulation::ClientTrack& track);
    RacePitCrews(const RacePitCrews&) = delete;
    RacePitCrews& operator=(const RacePitCrews&) = delete;

    // The race started: each crew is given its team's two cars.
    void OnRaceStarted(const QZSimulation::ClientRace& race);
    // One rendered frame of the race scene, before the cameras choose their shot: the crews'
    // animations run on by the race's time since the last frame, then each crew's after-frame
    // step (the repair's end on real time, a queued car's start).
    void Frame(float realDt);
    // What the pit-stop cameras read for a car: whether it is the player crew's serviced car,
    // and that crew's state.
    std::pair<bool, QZSimulation::AnimationState> ForCar(int32_t carIndex) const;

    const Crew* Player() const { return m_player.get(); }
    const Crew* Rival() const { return m_rival.get(); }

private:
    std::unique_ptr<Crew> MakeCrew(bool rival);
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
