#pragma once
// Where one car of the client race stands, as the HUD's adjacent-car choice reads it. The car
// manager keeps one a car in a contiguous array, refreshed after each race step, so the HUD walks
// plain values instead of the cars.

#include <cstdint>

namespace QZSimulation {

struct ClientCarPlace {
    int32_t carIndex = 0;
    float trackDistance = 0.0f;
    int32_t raceRank = 0;
};

}  // namespace QZSimulation
