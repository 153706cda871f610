/*
 * Holds the steering tunables as a plain record with two starting states: a newly made one has its
 * members at zero or false, while Defaults returns the tuned values. The static constants stand
 * apart, the same for every instance and absent from the BASE_RECORD list.
 */
#pragma once
// Racing-line noise, friction, congestion, obstacle detection and corner speed variance.

#include "base/Determinism.h"
#include "base/Record.h"

#include <cstdint>

namespace pitlune {

// A new tunable needs an entry in three places: the member with its zero value, Defaults, and the
// BASE_RECORD list that ties it to documents.
struct GeneralSteeringSettings {
    // Fixed, not read from documents.
    static constexpr float BrokenCarsTargetLine = 0.0f;
    static constexpr bool EasyOvertakesAreAggressive = true;
    static constexpr bool EnableSafetyCarSneaking = true;
    static constexpr float MinDistanceToSafetyCarSneaking = 1.0f;
    static constexpr float MaxRadiusForSpeedVariance = 300.0f;
    static constexpr float MinRadiusForSpeedVariance = 5.0f;
    static constexpr float WetnessValueForCarOnDryToPullOver = 1.0f;

    // These zeros matter when a document gives this record only in part: one that names just
    // LineNoiseAmount leaves TotalFrictionMultiplier at 0, not at the 0.5 of Defaults.
    float LineNoiseAmount = 0.0f;
    float NormalLineClamp = 0.0f;  // in car widths
    bool AddLineNoiseToSpans = false;
    float TotalFrictionMultiplier = 0.0f;
    bool DisableEarlyBrakingAtPitstop = false;
    int32_t HighCongestionThreshold = 0;  // cars
    int32_t CongestionSpansAhead = 0;
    int32_t FutureCarSpansToTrackDuringObstacleDetection = 0;  // 0 or less: off
    bool CarsIgnoreOtherCarsMovingFaster = false;
    // The spelling is part of the record's interface, as BASE_RECORD lists the member by this
    // name; renaming it would change the name documents must use.
    bool BlockSideOfAlongisdeCars = false;
    bool EnableCornerSpeedVariance = false;
    float MaxCornerPositiveSpeedVariance = 0.0f;
    // Its default is a positive 0.5, so the direction lies in the name and not in the sign.
    float MaxCornerNegativeSpeedVariance = 0.0f;
    bool UseNewSpeedStrategyForObstacleAvoidance = false;
    bool UseNewDuelWinnerStoppingStrategy = false;
    bool UseNewStrictDuelFinishingStrategy = false;

    // Assigns every member, including those that stay at 0 or false, so the full set of tuned
    // values can be read here.
    static GeneralSteeringSettings Defaults() {
        GeneralSteeringSettings s;
        s.LineNoiseAmount = 0.2f;
        s.NormalLineClamp = 0.5f;
        s.AddLineNoiseToSpans = false;
        s.TotalFrictionMultiplier = 0.5f;
        s.DisableEarlyBrakingAtPitstop = false;
        s.HighCongestionThreshold = 1;
        s.CongestionSpansAhead = 2;
        s.FutureCarSpansToTrackDuringObstacleDetection = 0;
        s.CarsIgnoreOtherCarsMovingFaster = true;
        s.BlockSideOfAlongisdeCars = false;
        s.EnableCornerSpeedVariance = true;
        s.MaxCornerPositiveSpeedVariance = 0.2f;
        s.MaxCornerNegativeSpeedVariance = 0.5f;
        s.UseNewSpeedStrategyForObstacleAvoidance = true;
        s.UseNewDuelWinnerStoppingStrategy = true;
        s.UseNewStrictDuelFinishingStrategy = false;
        return s;
    }

    // Compares member by member with exact float equality, so a record holding a NaN is not even
    // equal to itself. The static constants take no part.
    bool operator==(const GeneralSteeringSettings&) const = default;

    BASE_RECORD(GeneralSteeringSettings, LineNoiseAmount, NormalLineClamp, AddLineNoiseToSpans, TotalFrictionMultiplier,
                DisableEarlyBrakingAtPitstop, HighCongestionThreshold, CongestionSpansAhead,
                FutureCarSpansToTrackDuringObstacleDetection, CarsIgnoreOtherCarsMovingFaster,
                BlockSideOfAlongisdeCars, EnableCornerSpeedVariance, MaxCornerPositiveSpeedVariance,
                MaxCornerNegativeSpeedVariance, UseNewSpeedStrategyForObstacleAvoidance,
                UseNewDuelWinnerStoppingStrategy, UseNewStrictDuelFinishingStrategy)
};

}  // namespace pitlune
