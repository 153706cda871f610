#pragma once
// The weather message of a race in progress: the forecast of the race's weather from now,
// numbered with the race's next server nonce.

#include "base/Determinism.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/WeatherSystem.h"

#include <memory>

namespace QZSimulation {

std::shared_ptr<Messages::WeatherUpdate> NextRaceWeatherUpdate(const WeatherSystem& weather, SharedRaceState& raceState);

}  // namespace QZSimulation
