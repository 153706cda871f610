#pragma once
// The season schedule `Game` holds for the life of the process (Game::SeasonSchedule()); the
// season score popups read it and the debug panel's season page sets it.

#include "base/DateTime.h"

#include <cstdint>

namespace pitlune {

// The current season number and the next season's start (a plain value the game holds for the
// life of the process, so it survives session restarts); unknown until the first sync.
struct SeasonSchedule {
    static constexpr int32_t k_nullSeason = -1;
    int32_t CurrentSeason = k_nullSeason;
    base::DateTime NextSeasonStart = base::DateTime::MinValue;
};

}  // namespace pitlune
