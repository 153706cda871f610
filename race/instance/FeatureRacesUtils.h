#pragma once
// Feature-race checks that the race server compiles out: a failed condition changes nothing,
// so the simulation behaves the same with or without them.

#include "base/Determinism.h"

#include <string_view>

namespace QZSimulation::FeatureRaces {

struct FeatureRacesUtils {
    FeatureRacesUtils() = delete;
    static void Assert(bool /*condition*/, std::string_view /*message*/) {}
};

}  // namespace QZSimulation::FeatureRaces
