#pragma once
// Speed limits in km/h: straights, corners, rain, pit lane and behind the safety car. The
// ranges are shared with every copy of the record and absent when a document leaves them out.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/MinMaxFloat.h"

#include <memory>

namespace pitlune {

struct SpeedSettings {
    std::shared_ptr<MinMaxFloat> MaxOnStraightKph;  // by the speed stat
    float WideCornerRadiusThreshold = 0.0f;         // metres: below it a corner is narrow
    std::shared_ptr<MinMaxFloat> MaxOnWideCornerKph;
    std::shared_ptr<MinMaxFloat> MaxOnNarrowCornerKph;
    std::shared_ptr<MinMaxFloat> MultiplierWideCorner;
    std::shared_ptr<MinMaxFloat> MultiplierNarrowCorner;
    float MinCorneringSpeedKph = 0.0f;
    float BrokenDownMaxSpeedMultiplier = 0.0f;
    float WornTyresMaxSpeedMultiplier = 0.0f;
    float WrongTyresMaxSpeedMultiplier = 0.0f;
    std::shared_ptr<MinMax01> RainMaxSpeedMultiplier;  // by the track wetness
    bool SlowdownBeforeEnteringPitLane = false;
    std::shared_ptr<MinMaxFloat> PitLaneSpeedRangeKph;
    std::shared_ptr<MinMaxFloat> SafetyCarActiveRaceSpeedRangeKph;
    float SafetyCarSpeedReductionComparedToOtherCars = 0.0f;

    // The safety car's top speed: the other cars' safety-car maximum less the reduction; not
    // clamped, so it may be negative.
    float SafetyCarMaxSpeedKph() const;

    static SpeedSettings Defaults();

    BASE_RECORD(SpeedSettings, MaxOnStraightKph, WideCornerRadiusThreshold, MaxOnWideCornerKph, MaxOnNarrowCornerKph,
                MultiplierWideCorner, MultiplierNarrowCorner, MinCorneringSpeedKph, BrokenDownMaxSpeedMultiplier,
                WornTyresMaxSpeedMultiplier, WrongTyresMaxSpeedMultiplier, RainMaxSpeedMultiplier,
                SlowdownBeforeEnteringPitLane, PitLaneSpeedRangeKph, SafetyCarActiveRaceSpeedRangeKph,
                SafetyCarSpeedReductionComparedToOtherCars)
};

}  // namespace pitlune
