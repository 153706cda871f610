#pragma once
// What the race HUD's parts read of the game in one frame: the clock, the race (`Game.Race`), its
// mode, the local player's two cars, the selected driver and its car, the lap length and the race
// camera's whole-track state. The HUD's owner reads it once a frame, after the race's step and
// before the parts run, and hands the same frame to every part; no part keeps it past the frame.

#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <functional>

namespace QZSimulation {
class ClientCar;
class ClientRace;
}  // namespace QZSimulation

namespace pitlune {
class EventRouter;
}

namespace pitlune::hud {

// The router the race routes its events on (its services' router, else the process-wide one).
pitlune::EventRouter& RaceRouter(const QZSimulation::ClientRace& race);

// Where the HUD's frame comes from: the real-time clock, `Game.Race` (null between races), the
// selected player driver (0 when empty) and whether the race camera shows the whole track (false
// when empty).
struct HudServices {
    std::function<double()> realTime;
    std::function<QZSimulation::ClientRace*()> race;
    std::function<int32_t()> selectedDriver;
    std::function<bool()> entireTrackCameraActive;
};

struct HudFrame {
    double realTime = 0.0;
    // Null between races; then every other field keeps its empty value.
    QZSimulation::ClientRace* race = nullptr;
    RaceMode mode = RaceMode::None;
    // The local player's cars of driver index 0 and 1 (null: none).
    std::array<QZSimulation::ClientCar*, 2> playerCars{};
    int32_t selectedDriver = 0;
    // The local player's car of the selected driver (null: none).
    QZSimulation::ClientCar* selectedCar = nullptr;
    // The track layout's lap length (0: no track or layout).
    float lapLength = 0.0f;
    bool entireTrackCamera = false;

    // The local player's car of the driver index: the frame's for 0 and 1, else the race's.
    QZSimulation::ClientCar* PlayerCar(int32_t driverIndex) const {
        if (static_cast<uint32_t>(driverIndex) < playerCars.size()) [[likely]]
            return playerCars[static_cast<std::size_t>(driverIndex)];
        return OtherPlayerCar(driverIndex);
    }

private:
    QZSimulation::ClientCar* OtherPlayerCar(int32_t driverIndex) const;
};

// The frame as the services give it now: each service asked once.
HudFrame ReadHudFrame(const HudServices& services);

}  // namespace pitlune::hud
