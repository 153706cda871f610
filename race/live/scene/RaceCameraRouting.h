#pragma once
// The race cameras' events on the client's event bus and the aerial camera's tap. After every
// camera switch the controller's CameraChanged goes out with the current camera mode as its
// payload; PlayerToggledCamera (no payload) follows a switch to the player's mode and each toggle
// of a tap. The race HUD, the scene's shader constants and the reflections listen for them. The
// aerial camera's short tap reaches the controller's whole-track toggle. The race scene wires
// these when it builds its camera controller. Main thread only.

#include "race/live/scene/CameraController.h"
#include "race/live/scene/CameraTouch.h"

namespace pitlune {
class EventRouter;
}

namespace QZSimulation {

// Points the controller's two routed events at the router (replacing what the services held).
// The router must outlive the controller built from these services.
void RouteCameraEvents(CameraController::Services& services, pitlune::EventRouter& router);

// Hands the touch input's taps to the controller; the controller must outlive the touch input's
// use of it.
void ConnectCameraTouch(CameraTouch& touch, CameraController& controller);

}  // namespace QZSimulation
