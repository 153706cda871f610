#pragma once
// The localisation key of a car stat's name: a driver stat's or a car part's. The card stats
// popup's rows, the race weekend's stat bonus texts and the qualifying panels name stats by it.

#include "sim/race/RaceEnums.h"

#include <string>

namespace pitlune {

// "" for a value outside the stats.
std::string CarStatNameKey(ECarStat stat);

}  // namespace pitlune
