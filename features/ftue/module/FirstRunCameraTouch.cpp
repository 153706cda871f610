/*
 * Feeds the engine's touches to a race camera control that owns no scene, and lends its pose to
 * the first-run flow. Update runs once per frame: it copies the flow's permissions, gathers the
 * usable fingers and then advances the control, in that order, so a permission applies in the
 * frame it is granted. FillPracticeCameraServices gives the flow read access to the same object.
 */
#include "features/ftue/module/FirstRunCameraTouch.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "foundation/EventRouter.h"
#include "platform/data/IPlatformDataServices.h"

namespace pitlune {

PracticeRaceCameraTouch::PracticeRaceCameraTouch() {
    m_camera.UseOrbit = true;
    // The control points at this object's own camera member, so the object must stay where it was
    // built.
    m_touch.Camera = &m_camera;
    m_touch.Restart();
}

void PracticeRaceCameraTouch::Update(kiln::Engine& engine, const FTUEManager& flow, bool practiceRaceRuns, float deltaTime) {
    if (!practiceRaceRuns) {
        m_running = false;
        return;
    }
    if (!m_running) {
        m_running = true;
        m_touch.Restart();
    }
    m_touch.CanRotate = flow.CanRotateRaceCamera();
    m_touch.CanZoom = flow.CanZoomRaceCamera();
    m_touch.CanToggle = flow.CanToggleRaceCamera();
    m_fingers.clear();
    for (const kiln::Touch& touch : engine.GetInput().GetTouches()) {
        if (touch.phase == kiln::TouchPhase::Ended || touch.phase == kiln::TouchPhase::Canceled) continue;
        m_hits.clear();
        // The test uses each finger's present position, so a finger that slides onto the UI drops
        // out and counts again once it leaves.
        kiln::UIRaycast(engine, touch.position, m_hits);
        if (!m_hits.empty()) continue;  // the UI takes it
        m_fingers.push_back({touch.fingerId, touch.position});
    }
    m_touch.GameUpdate(m_fingers, deltaTime);
}

void FillPracticeCameraServices(FTUEManagerServices& services, const PracticeRaceCameraTouch& camera) {
    // The camera is captured by reference and must outlive the services.
    services.race.currentYaw = [&camera] { return camera.CurrentYaw(); };
    services.race.currentZoom = [&camera] { return camera.CurrentZoom(); };
    services.race.playerRotatedCamera = [] { EventRouter::Global().RouteEvent(MultiplayerEventCode::PlayerRotatedCamera); };
    services.race.playerZoomedCamera = [] { EventRouter::Global().RouteEvent(MultiplayerEventCode::PlayerZoomedCamera); };
    services.defaultCameraIsCinematic = [] {
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::UseCinematicCameraAsDefault);
    };
}

}  // namespace pitlune
