#pragma once
// Builds the track of a sample circuit's race scene from the circuit's design file, the file the
// race server's host reads too. The scene's AI track holds its own copy of the layout (the scene's
// set-up bakes it again) and the racing line the file carries, span by span, so the layout the
// scene hands the race after its set-up is the one the server races on. It also places the
// scene's whole-track camera over the circuit. Main thread only.

#include "race/live/scene/AITrack.h"
#include "race/live/scene/CameraController.h"

#include <memory>
#include <string>

namespace QZSimulation {

class TrackLayout;

class RaceSceneBuilder {
public:
    // The race scene's name of a circuit, as the loader swaps it in.
    static std::string SceneName(const std::string& layoutGuid) { return "Race_" + layoutGuid; }

    // The AI track of the circuit `layoutGuid` under the design-data root `designRoot` (ending in
    // '/'). A missing or malformed file fails as the design-file reader fails.
    static std::shared_ptr<AITrack> BuildTrack(const std::string& designRoot, const std::string& layoutGuid);

    // The AI track over an authored layout (read from a design file, not set up for racing): the
    // racing line is taken from its spans before any bake.
    static std::shared_ptr<AITrack> BuildTrack(std::shared_ptr<TrackLayout> authored, const std::string& layoutGuid);

    // The whole-track camera over a circuit: above the middle of the main loop's track points,
    // looking straight down with the track's +z up on screen, high enough that the loop and a
    // tenth more fills a screen of the given width over height at the camera's vertical field of
    // view. The controller's camera height (the icons' scale) becomes that height above the
    // loop's highest point.
    static void PlaceWholeTrackCamera(CameraController& controller, const TrackLayout& layout, float aspect);
};

}  // namespace QZSimulation
