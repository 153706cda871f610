/*
 * Gathers one frame's HUD inputs by calling optional service callbacks, then reading the race they
 * return.
 */
#include "race/ui/hud/HudFrame.h"

#include "foundation/EventRouter.h"
#include "race/live/ClientRace.h"
#include "sim/cars/TrackLayout.h"

namespace pitlune::hud {

pitlune::EventRouter& RaceRouter(const QZSimulation::ClientRace& race) {
    return race.Services().router ? *race.Services().router : pitlune::EventRouter::Global();
}

[[gnu::hot]] HudFrame ReadHudFrame(const HudServices& services) {
    HudFrame frame;
    frame.realTime = services.realTime ? services.realTime() : 0.0;
    frame.race = services.race ? services.race() : nullptr;
    frame.selectedDriver = services.selectedDriver ? services.selectedDriver() : 0;
    frame.entireTrackCamera = services.entireTrackCameraActive && services.entireTrackCameraActive();
    QZSimulation::ClientRace* race = frame.race;
    // The clock, selected driver and camera state are already filled, so they survive without a
    // race.
    if (!race) return frame;
    frame.mode = race->GetRaceMode();
    frame.playerCars = race->Cars.GetLocalPlayerCars();
    // Must follow the race and playerCars assignments: PlayerCar reads the array for 0 and 1, the
    // race otherwise.
    frame.selectedCar = frame.PlayerCar(frame.selectedDriver);
    const auto& track = race->Track();
    frame.lapLength = track && track->Layout() ? track->Layout()->TrackDistance : 0.0f;
    return frame;
}

QZSimulation::ClientCar* HudFrame::OtherPlayerCar(int32_t driverIndex) const {
    // Negative indices land here too, since PlayerCar's unsigned cast makes -1 huge.
    return race ? race->Cars.GetLocalPlayerCar(driverIndex) : nullptr;
}

}  // namespace pitlune::hud
