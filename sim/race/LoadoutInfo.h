#pragma once
// A named loadout summary of the balancing tools: the name their reports print and the car
// stats the loadout races with. The match data provider fills both fields.

#include "base/Determinism.h"
#include "sim/race/CarStats.h"

#include <string>

namespace pitlune {

struct LoadoutInfo {
    std::string LoadoutName;
    pitlune::CarStats CarStats;
};

}  // namespace pitlune
