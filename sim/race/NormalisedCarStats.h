#pragma once
// A car's stats divided by their caps: 0 at the minimum, 1 at the maxed value. The car's
// performance cache and the rules' weighting formulas read it; it has no pit-stop or
// drag-reduction member.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

struct NormalisedCarStats {
    float Speed = 0.0f;
    float Cornering = 0.0f;
    float PowerUnit = 0.0f;
    float Overtaking = 0.0f;
    float Blocking = 0.0f;
    float TyreUse = 0.0f;
    float RaceStart = 0.0f;
    float Qualifying = 0.0f;

    static const NormalisedCarStats Max;
    static const NormalisedCarStats Min;

    // PitStopTime, Drs and values outside the enumeration are ignored.
    void SetStat(ECarStat type, float value);
    // PitStopTime, Drs and values outside the enumeration read as 0.
    float GetStat(ECarStat type) const;

    bool operator==(const NormalisedCarStats&) const = default;

    BASE_RECORD(NormalisedCarStats, Speed, Cornering, PowerUnit, Overtaking, Blocking, TyreUse, RaceStart,
                Qualifying)
};

inline constexpr NormalisedCarStats kNormalisedCarStatsMax{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
inline const NormalisedCarStats NormalisedCarStats::Max = kNormalisedCarStatsMax;
inline const NormalisedCarStats NormalisedCarStats::Min{};

}  // namespace pitlune
