#pragma once
// The race scene's shot sets as designer content built in code for a circuit: four finish and
// cinematic cameras, each over a quarter of the lap beside the track, with a fallback above the
// start line; an establishing shot above the line and four start shots at the grid; the pit-stop
// shots at the player's bay (driving in, tyre change, repair, driving out), each moved by its own
// timeline over the shot's time (driving in it closes on the bay, the tyre change and the repair
// circle in on the car, driving out it falls back along the lane); the results orbit with its
// timeline. Every shot looks at the race cameras' follow target. Build hands the sets to the
// controller before its cameras are prepared. Main thread only.

#include "engine/CameraRig.h"
#include "engine/SceneEffects.h"

#include <array>
#include <cstdint>

namespace QZSimulation {

class CameraController;
class TrackLayout;

class RaceSceneCameras {
public:
    RaceSceneCameras() = default;
    RaceSceneCameras(const RaceSceneCameras&) = delete;
    RaceSceneCameras& operator=(const RaceSceneCameras&) = delete;

    // Places the shots over the layout (set up for racing) and gives the controller its finish,
    // start, pit-stop and results sets; the pit-stop shots stand at the player's bay (the first
    // team's bay for team index 0, the second's for 1). These cameras must outlive the
    // controller's use of them.
    void Build(CameraController& controller, const TrackLayout& layout, int32_t playerTeamIndex = 0);

    std::array<kiln::VirtualCamera, 4> Finish{kiln::VirtualCamera{"Finish 1"}, kiln::VirtualCamera{"Finish 2"},
                                              kiln::VirtualCamera{"Finish 3"}, kiln::VirtualCamera{"Finish 4"}};
    kiln::VirtualCamera FinishFallback{"Finish fallback"};
    kiln::VirtualCamera Establishing{"Establishing"};
    std::array<kiln::VirtualCamera, 4> Start{kiln::VirtualCamera{"Start 1"}, kiln::VirtualCamera{"Start 2"},
                                             kiln::VirtualCamera{"Start 3"}, kiln::VirtualCamera{"Start 4"}};
    kiln::VirtualCamera DrivingIn{"Pit driving in"}, TyreChange{"Pit tyre change"}, Repairing{"Pit repair"},
        DrivingOut{"Pit driving out"};
    kiln::TimelinePlayer DrivingInTimeline{"Pit driving in timeline"}, TyreChangeTimeline{"Pit tyre change timeline"},
        RepairingTimeline{"Pit repair timeline"}, DrivingOutTimeline{"Pit driving out timeline"};
    kiln::TimelinePlayer ResultsOrbit{"Results orbit"};
};

}  // namespace QZSimulation
