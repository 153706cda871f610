#pragma once
// One series of the design tables: its economy, its tracks in track order and its rival bot's
// loadout (zero-based card levels).

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/TeamLoadoutData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

struct SeriesExportData {
    int32_t version = 0;
    int32_t index = 0;
    int32_t entryFee = 0;
    int32_t winFlags = 0;
    int32_t winRep = 0;
    std::vector<int64_t> storeSoftCurrencyPayouts;
    int32_t lossFlags = 0;
    int32_t flagsToUnlock = 0;
    int32_t maxFlags = 0;
    std::vector<std::string> trackIds;  // position t is track index t
    std::vector<std::string> comingSoonTrackIds;
    TeamLoadoutData botLoadout;
    std::vector<int32_t> matchmakingBrackets;

    BASE_RECORD(SeriesExportData, version, index, entryFee, winFlags, winRep, storeSoftCurrencyPayouts, lossFlags,
                flagsToUnlock, maxFlags, trackIds, comingSoonTrackIds, botLoadout, matchmakingBrackets)
};

}  // namespace pitlune
