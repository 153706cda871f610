#pragma once
// Which of the player's two cars may complete a race challenge.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace pitlune {

enum class RaceChallengeDriverRestriction : int32_t {
    AnyDriver = 0,
    Driver1 = 1,  // driver index 0
    Driver2 = 2,  // driver index 1
    NoDriver = 3, // neither: the challenge cannot be done with this loadout
};

struct RaceChallengeDriverRestrictionExtensions {
    // Any value outside the four members (one that arrived in a byte form) allows no driver.
    static constexpr bool IsAvailableForDriver(RaceChallengeDriverRestriction restriction, int32_t driverIndex) {
        switch (restriction) {
            case RaceChallengeDriverRestriction::AnyDriver: return true;
            case RaceChallengeDriverRestriction::Driver1: return driverIndex == 0;
            case RaceChallengeDriverRestriction::Driver2: return driverIndex == 1;
            default: return false;
        }
    }
};

}  // namespace pitlune

PITLUNE_ENUM_NAMES(pitlune::RaceChallengeDriverRestriction, "AnyDriver", "Driver1", "Driver2",
                   "NoDriver")
