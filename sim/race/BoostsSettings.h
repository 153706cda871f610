#pragma once
// Boost limits.

#include "base/Determinism.h"
#include "base/Record.h"

#include <cstdint>

namespace pitlune {

struct BoostsSettings {
    // The pit-stop boost's modifier over this is its scale; below 1 the boost is disabled.
    int32_t PitStopTimeMaxBoostValue = 0;

    static BoostsSettings Defaults() {
        BoostsSettings s;
        s.PitStopTimeMaxBoostValue = 25;
        return s;
    }

    bool operator==(const BoostsSettings&) const = default;

    BASE_RECORD(BoostsSettings, PitStopTimeMaxBoostValue)
};

}  // namespace pitlune
