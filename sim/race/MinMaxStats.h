#pragma once
// The bounds and caps of card stats. The rules' defaults are in MinMaxStats::Defaults(); a
// record built empty (as a design document that gives the record builds it) holds zeros.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/MaxedLoadoutSetting.h"

#include <cstdint>

namespace pitlune {

struct MinMaxStats {
    int32_t MinimumSingleComponentStat = 0;  // one stat on one component
    int32_t MaximumSingleComponentStat = 0;
    int32_t MinimumComponentStat = 0;  // one stat summed over all six components
    int32_t MinimumDriverStat = 0;
    // The value at which each stat normalises to 1: base + grand-prix buff + boost + race start.
    MaxedLoadoutSetting MaxedStatValues;

    static MinMaxStats Defaults() {
        MinMaxStats stats;
        stats.MinimumSingleComponentStat = 1;
        stats.MaximumSingleComponentStat = 50;
        stats.MinimumComponentStat = 6;
        stats.MinimumDriverStat = 3;
        return stats;
    }

    bool operator==(const MinMaxStats&) const = default;

    BASE_RECORD(MinMaxStats, MinimumSingleComponentStat, MaximumSingleComponentStat, MinimumComponentStat,
                MinimumDriverStat, MaxedStatValues)
};

}  // namespace pitlune
