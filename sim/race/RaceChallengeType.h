/*
 * Numbers the challenge kinds; the number travels as one byte in a challenge's byte form, so
 * existing values must stay as they are and new ones must fit in 0 to 255.
 */
#pragma once
// The kinds of race challenge a feature race can set.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation::FeatureRaces::RaceChallenges {

enum class RaceChallengeType : int32_t {
    None = 0,
    FinishInTopXPlace = 1,
    FinishOnThePodium = 2,
    PerformXOvertakes = 3,
    DontLosePositions = 4,
    PerformXDefenses = 5,
    FinishAheadOfDriverX = 6,
    WinRace = 7,
    AchieveFastestLap = 8,
    AchieveLapTime = 9,
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges

// A new kind needs its name here and a case in GetInstance, which raises without one.
PITLUNE_ENUM_NAMES(QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType, "None", "FinishInTopXPlace",
                   "FinishOnThePodium", "PerformXOvertakes", "DontLosePositions", "PerformXDefenses",
                   "FinishAheadOfDriverX", "WinRace", "AchieveFastestLap", "AchieveLapTime")
