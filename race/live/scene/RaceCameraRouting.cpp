/*
 * Fills the camera hooks with small lambdas that hold references, so nothing is routed or toggled
 * until the controller or the touch input calls them.
 */
#include "race/live/scene/RaceCameraRouting.h"

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"

namespace QZSimulation {

void RouteCameraEvents(CameraController::Services& services, pitlune::EventRouter& router) {
    services.cameraChanged = [&router](CameraController::CameraMode mode) {
        router.RouteEvent(pitlune::MultiplayerEventCode::CameraChanged, pitlune::EventParameter(mode));
    };
    services.playerToggledCamera = [&router] { router.RouteEvent(pitlune::MultiplayerEventCode::PlayerToggledCamera); };
}

void ConnectCameraTouch(CameraTouch& touch, CameraController& controller) {
    // Assigning replaces any earlier tap handler.
    touch.onTap = [&controller] { controller.OnTapScreen(); };
}

}  // namespace QZSimulation
