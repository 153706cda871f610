/*
 * Supplies a stock set of speed limits and derives the safety car's own top speed from whichever
 * set is in use.
 */
#include "sim/race/SpeedSettings.h"

namespace pitlune {

float SpeedSettings::SafetyCarMaxSpeedKph() const {
    // With the default figures this is 100 - 30 = 70 km/h.
    return RequireRange(SafetyCarActiveRaceSpeedRangeKph).Max - SafetyCarSpeedReductionComparedToOtherCars;
}

SpeedSettings SpeedSettings::Defaults() {
    SpeedSettings s;
    // Every call allocates new ranges, so changing one through a result leaves other calls'
    // results alone, though copies of that result still share it.
    s.MaxOnStraightKph = std::make_shared<MinMaxFloat>(300.0f, 400.0f);
    s.WideCornerRadiusThreshold = 60.0f;
    s.MaxOnWideCornerKph = std::make_shared<MinMaxFloat>(140.0f, 300.0f);
    s.MaxOnNarrowCornerKph = std::make_shared<MinMaxFloat>(70.0f, 150.0f);
    s.MultiplierWideCorner = std::make_shared<MinMaxFloat>(0.6f, 1.0f);
    s.MultiplierNarrowCorner = std::make_shared<MinMaxFloat>(0.8f, 1.0f);
    s.MinCorneringSpeedKph = 50.0f;
    s.BrokenDownMaxSpeedMultiplier = 0.35f;
    s.WornTyresMaxSpeedMultiplier = 0.5f;
    s.WrongTyresMaxSpeedMultiplier = 0.9f;
    // This pair runs downwards, from 1.0 to 0.75, so code reading it must not assume the first
    // value is the smaller.
    s.RainMaxSpeedMultiplier = std::make_shared<MinMax01>(1.0f, 0.75f);
    s.SlowdownBeforeEnteringPitLane = false;
    s.PitLaneSpeedRangeKph = std::make_shared<MinMaxFloat>(36.0f, 150.0f);
    s.SafetyCarActiveRaceSpeedRangeKph = std::make_shared<MinMaxFloat>(36.0f, 100.0f);
    s.SafetyCarSpeedReductionComparedToOtherCars = 30.0f;
    return s;
}

}  // namespace pitlune
