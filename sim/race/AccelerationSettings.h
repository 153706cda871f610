#pragma once
// Acceleration and braking per 100-kph mark (interpolated between the minimum and the maxed
// stats), the weighting formulas of the car's acceleration and deceleration factors, early
// braking and spacing, and the per-style acceleration and grip scales.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DrivingStyleValue.h"
#include "sim/race/LoadoutStatsValue.h"
#include "sim/race/TyreValue.h"

#include <cstdint>

namespace pitlune {

struct AccelerationSettings {
    KphValue AccelerationPerKphMin;  // a car with the minimum stats
    KphValue AccelerationPerKphMax;  // a car with the maxed stats
    LoadoutStatsValue AccelerationFactorFormula;

    static AccelerationSettings Defaults() {
        AccelerationSettings s;
        s.AccelerationPerKphMin = {1.0f, 2.5f, 4.0f, 6.0f};
        s.AccelerationPerKphMax = {1.0f, 2.0f, 3.0f, 4.0f};
        return s;
    }

    bool operator==(const AccelerationSettings&) const = default;

    BASE_RECORD(AccelerationSettings, AccelerationPerKphMin, AccelerationPerKphMax, AccelerationFactorFormula)
};

// The racing line has 30 spans; span 0 is the nearest.
struct BrakingSettings {
    KphValue BrakingPerKphMin;
    KphValue BrakingPerKphMax;
    int32_t FirstSpanForEarlyBrakingOnStraights = 0;
    int32_t SpansAheadForEarlyBrakingOnStraights = 0;
    int32_t FirstSpanForEarlyBrakingOnCorners = 0;
    int32_t SpansAheadForEarlyBrakingOnCorners = 0;
    float CarMinSpaceAheadLengthMultiplier = 0.0f;  // in car lengths of 5.5 metres
    float CarsMinSpacingDuringRace = 0.0f;
    float CarsMinSpacingDuringPitstop = 0.0f;
    float CarsMinSpacingDuringSafetyCar = 0.0f;
    DrivingStyleValue StopDistanceAggressiveness;  // 0 conservative to 1 aggressive
    LoadoutStatsValue DecelerationFactorFormula;

    static BrakingSettings Defaults() {
        BrakingSettings s;
        s.BrakingPerKphMin = {1.5f, 2.0f, 2.6f, 3.2f};
        s.BrakingPerKphMax = {1.0f, 1.5f, 1.75f, 1.9f};
        s.FirstSpanForEarlyBrakingOnStraights = 4;
        s.SpansAheadForEarlyBrakingOnStraights = 4;
        s.FirstSpanForEarlyBrakingOnCorners = 0;
        s.SpansAheadForEarlyBrakingOnCorners = 8;
        s.CarMinSpaceAheadLengthMultiplier = 1.25f;
        s.CarsMinSpacingDuringRace = 1.0f;
        s.CarsMinSpacingDuringPitstop = 2.0f;
        s.CarsMinSpacingDuringSafetyCar = 3.0f;
        return s;
    }

    bool operator==(const BrakingSettings&) const = default;

    BASE_RECORD(BrakingSettings, BrakingPerKphMin, BrakingPerKphMax, FirstSpanForEarlyBrakingOnStraights,
                SpansAheadForEarlyBrakingOnStraights, FirstSpanForEarlyBrakingOnCorners,
                SpansAheadForEarlyBrakingOnCorners, CarMinSpaceAheadLengthMultiplier, CarsMinSpacingDuringRace,
                CarsMinSpacingDuringPitstop, CarsMinSpacingDuringSafetyCar, StopDistanceAggressiveness,
                DecelerationFactorFormula)
};

struct DrivingStyleSettings {
    DrivingStyleValue DrivingStyleAccelerationScale;
    DrivingStyleValue DrivingStyleGripScale;

    static DrivingStyleSettings Defaults() {
        DrivingStyleSettings s;
        s.DrivingStyleAccelerationScale = {0.8f, 0.9f, 1.0f};
        s.DrivingStyleGripScale = {0.8f, 0.9f, 1.0f};
        return s;
    }

    bool operator==(const DrivingStyleSettings&) const = default;

    BASE_RECORD(DrivingStyleSettings, DrivingStyleAccelerationScale, DrivingStyleGripScale)
};

}  // namespace pitlune
