/*
 * Groups the battery rules in one record. Drain is a range for each driving style, so the rate
 * follows from the style first and then from the stat's position in that range.
 */
#pragma once
// The power unit's battery: drain per lap by driving style, recharge, and what the safety car
// does to it.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DrivingStyleValue.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>

namespace pitlune {

// The values run from 0 without gaps, in the same order as the name list at the end.
enum class PowerUnitPrototypeSafetyCarOptions : int32_t {
    RechargeWhenSafetyCarInTrack = 0,
    FreezeWhenSafetyCarInTrack = 1,
    IgnoreSafetyCar = 2,
};

struct PowerUnitSettings {
    // Batteries per lap by the power-unit stat; negative values recharge.
    DrivingStyleMinMaxValue DrainagePerLapScale;
    bool RechargeBatteryAtPitstop = false;
    PowerUnitPrototypeSafetyCarOptions SafetyCarInteraction = PowerUnitPrototypeSafetyCarOptions::RechargeWhenSafetyCarInTrack;
    float BatteryAmountAtRaceStart = 0.0f;  // 0 to 1
    bool DisableDrainageAndRecharge = false;

    // Each call makes new range objects, so two results share none, while copies of one result do.
    static PowerUnitSettings Defaults() {
        PowerUnitSettings s;
        // Max lies below Min in all three ranges, so a better stat costs less: Attack drains 1.0
        // battery a lap at position 0 and 0.7 at 1, and Conserve regains 0.5 and 0.7.
        s.DrainagePerLapScale.Conserve = std::make_shared<MinMaxFloat>(-0.5f, -0.7f);
        s.DrainagePerLapScale.Neutral = std::make_shared<MinMaxFloat>(-0.1f, -0.2f);
        s.DrainagePerLapScale.Attack = std::make_shared<MinMaxFloat>(1.0f, 0.7f);
        s.RechargeBatteryAtPitstop = true;
        s.SafetyCarInteraction = PowerUnitPrototypeSafetyCarOptions::RechargeWhenSafetyCarInTrack;
        s.BatteryAmountAtRaceStart = 0.5f;
        s.DisableDrainageAndRecharge = false;
        return s;
    }

    BASE_RECORD(PowerUnitSettings, DrainagePerLapScale, RechargeBatteryAtPitstop, SafetyCarInteraction,
                BatteryAmountAtRaceStart, DisableDrainageAndRecharge)
};

}  // namespace pitlune

PITLUNE_ENUM_NAMES(pitlune::PowerUnitPrototypeSafetyCarOptions, "RechargeWhenSafetyCarInTrack",
                   "FreezeWhenSafetyCarInTrack", "IgnoreSafetyCar")
