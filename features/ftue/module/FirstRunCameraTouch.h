#pragma once
// The practice race's aerial camera under the player's fingers, in the program. The program
// composes no race scene, so the first-run row runs the race camera's touch control itself while
// the practice race is on: each frame the engine's touches that are not over the UI move the
// camera's orbit and zoom, as far as the flow allows (rotate, zoom and toggle are granted by the
// camera steps), and the flow's camera goals read the pose. The camera steps end on the goal's
// event (PlayerRotatedCamera, PlayerZoomedCamera), routed on the global router.
// Main thread only.

#include "engine/CameraRig.h"
#include "engine/ui/EventSystem.h"
#include "features/ftue/FTUEManager.h"
#include "race/live/scene/CameraTouch.h"

#include <vector>

namespace kiln {
class Engine;
}

namespace pitlune {

class PracticeRaceCameraTouch {
public:
    PracticeRaceCameraTouch();

    // One frame. While the practice race runs the touches move the camera; when it starts, the
    // camera takes its default pose again.
    void Update(kiln::Engine& engine, const FTUEManager& flow, bool practiceRaceRuns, float deltaTime);
    float CurrentYaw() const { return m_touch.CurrentYaw; }
    float CurrentZoom() const { return m_touch.CurrentZoom; }
    const QZSimulation::CameraTouch& Touch() const { return m_touch; }

private:
    kiln::VirtualCamera m_camera{"FTUEPracticeAerialCamera"};
    QZSimulation::CameraTouch m_touch;
    // Reused each frame, so a frame with fingers down allocates nothing once they have grown.
    std::vector<QZSimulation::CameraTouch::Touch> m_fingers;
    std::vector<kiln::RaycastResult> m_hits;
    bool m_running = false;
};

// The flow's camera members over the row's camera: the pose its goals read, the goal events on
// the global router, and the default camera's cinematic mode (the feature flag
// UseCinematicCameraAsDefault), under which the camera steps are skipped.
void FillPracticeCameraServices(FTUEManagerServices& services, const PracticeRaceCameraTouch& camera);

}  // namespace pitlune
