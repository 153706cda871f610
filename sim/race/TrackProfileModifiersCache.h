#pragma once
// One car's buffs from the track's strong stats, reset and recomputed whenever the field's
// stats change, and read by the car for speeds, duel scores, battery drain, tyre life and the
// race start.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

struct TrackProfileModifiersCache {
    float StrongStatBuff = 0.0f;            // performance bonus from the strong stats
    float PowerUnitPerformanceBuff = 0.0f;  // extra performance in the Attack style
    float PowerUnitDuelBuff = 0.0f;         // added to the duel score
    float PowerUnitDurationBuff = 0.0f;     // battery duration buff
    float RaceStartBonusMultiplier = 1.0f;
    float RaceStartDurationMultiplier = 1.0f;
    float RaceStartBadStartWaitSeconds = 0.0f;
    float TyreUseMultiplier = 1.0f;  // multiplier of tyre life

    // (the power-unit buff in the Attack style, else 0) + (StrongStatBuff + 1).
    float GetCarPerformanceBuff(EDrivingStyle drivingStyle) const;

    bool operator==(const TrackProfileModifiersCache&) const = default;
};

}  // namespace pitlune
