#pragma once
// A weighting formula over a car's stats: one weight per stat, summed plainly or as a
// weighted mean. The sums run left to right in float, in the order the server adds them.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/NormalisedCarStats.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

struct LoadoutStatsValue {
    float OvertakingScale = 0.0f;
    float DefendingScale = 0.0f;
    float TyreManagementScale = 0.0f;
    float RaceStartScale = 0.0f;
    float SpeedScale = 0.0f;
    float CorneringScale = 0.0f;
    float PowerUnitScale = 0.0f;
    float PitStopTimeScale = 0.0f;
    float QualifyingScale = 0.0f;

    LoadoutStatsValue() = default;
    // Every weight the same.
    explicit LoadoutStatsValue(float value);

    // The weight of a stat; Drs weighs 1 always. Values outside the stats raise.
    float Get(ECarStat statType) const;

    float GetTotal(float overtaking, float blocking, float qualifying, float tyreUse, float raceStart, float speed,
                   float cornering, float powerUnit, float pitStopTime, bool normalized) const;
    // The normalised stats carry no pit-stop value: that term is 0 while its weight still
    // counts in the mean.
    float GetTotal(const NormalisedCarStats& normalisedCarStats, bool isNormalised) const;
    float GetTotal(const NormalisedCarStats& normalisedCarStats, bool isNormalised, float minValue) const;

    bool operator==(const LoadoutStatsValue&) const = default;

    BASE_RECORD(LoadoutStatsValue, OvertakingScale, DefendingScale, TyreManagementScale, RaceStartScale, SpeedScale,
                CorneringScale, PowerUnitScale, PitStopTimeScale, QualifyingScale)
};

}  // namespace pitlune
