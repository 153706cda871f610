#pragma once
// The orders of the drivers tab: four sort methods in two directions. Default sorts everyone
// together (Descending is the exact reverse); the other three sort owned and unowned drivers
// apart and keep the owned ones first in both directions. During the first run the default
// loadout's two drivers lead. Every order is stable.

#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

enum class DriverSortMethod { Default = 0, UnlockSeries = 1, Rarity = 2, Level = 3 };
enum class DriverSortDirection { Ascending = 0, Descending = 1 };

// What the sorts read of one driver card and the player's record of it.
struct DriverSortEntry {
    std::string guid;
    int32_t series = 0;
    Rarity rarity = Rarity::Common;
    float powerLevelUnbuffed = 0.0f;
    int32_t sortPriority = 0;
    bool owned = false;
    int32_t level = 1;
};

DriverSortMethod NextSortMethod(DriverSortMethod method);
// `ftueDefaults`: the default loadout's two drivers while the first run is in progress.
std::vector<DriverSortEntry> SortDriversList(std::vector<DriverSortEntry> drivers, DriverSortMethod method,
                                             DriverSortDirection direction,
                                             const std::optional<std::pair<std::string, std::string>>& ftueDefaults = {});
// The legendary list: by sort priority only.
std::vector<DriverSortEntry> SortLegendaryDrivers(std::vector<DriverSortEntry> drivers);

}  // namespace pitlune
