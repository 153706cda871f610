#pragma once
// One value per tyre compound, and one per 100-kph speed mark. The compound members follow
// the tyre enumeration's numbering (Soft 1, Hard 2, Wet 3, Medium 4), not the hardness.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

struct TyreValue {
    float Soft = 0.0f;
    float Hard = 0.0f;
    float Wet = 0.0f;
    float Medium = 0.0f;

    // None and values outside the compounds raise an argument error.
    float GetValueForTyreType(ETyreType type) const;

    bool operator==(const TyreValue&) const = default;

    BASE_RECORD(TyreValue, Soft, Hard, Wet, Medium)
};

struct KphValue {
    float Kph_100 = 0.0f;
    float Kph_200 = 0.0f;
    float Kph_300 = 0.0f;
    float Kph_400 = 0.0f;

    bool operator==(const KphValue&) const = default;

    BASE_RECORD(KphValue, Kph_100, Kph_200, Kph_300, Kph_400)
};

}  // namespace pitlune
