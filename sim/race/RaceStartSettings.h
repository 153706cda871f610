#pragma once
// The race start: random part of the start score, stat and duel buffs by race-start index
// (a car's place in the start ranking, 0 for the best start), grip and speed ramps, skids
// and the grade shown for each index.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/LoadoutStatsValue.h"
#include "sim/race/RaceDurationValue.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <vector>

namespace pitlune {

struct RaceStartSettings {
    float RandomScale = 0.0f;
    std::vector<float> CarDuelBuff;  // duel factor while the buff lasts, by race-start index
    int32_t NumberOfCarsToGiveStatBuffs = 0;
    LoadoutStatsValue RaceStartBuffs;  // stat points for the best start
    RaceDurationValue BuffDurationThreshold;
    bool ScaleBuffWithDistance = false;
    float RankScaledTimeToFullGrip = 0.0f;   // seconds per race rank
    float RankScaledTimeToFullSpeed = 0.0f;  // seconds per race rank
    float RaceStartScaledTimeToFullSpeed = 0.0f;  // seconds per race-start index
    float RaceStartScaledTimeToFullGrip = 0.0f;   // seconds per race-start index
    int32_t NumberOfCarsToSkidWithBadStart = 0;
    float RaceStartSkidFXDuration = 0.0f;
    float RaceStartLineChangeSpeed = 0.0f;
    float StartingStraightAmountForward = 0.0f;  // fraction of the starting straight driven aggressively
    std::vector<int32_t> RaceStartGrades;        // RaceStartGrade values, by race-start index

    // The stat points of a car with this race-start index: the buff's share for the index
    // times the stat's weight (1 for the drag-reduction stat).
    float GetRaceStartStatBuff(int32_t raceStartIndex, ECarStat stat) const;

    static RaceStartSettings Defaults();

    bool operator==(const RaceStartSettings&) const = default;

    BASE_RECORD(RaceStartSettings, RandomScale, CarDuelBuff, NumberOfCarsToGiveStatBuffs, RaceStartBuffs,
                BuffDurationThreshold, ScaleBuffWithDistance, RankScaledTimeToFullGrip, RankScaledTimeToFullSpeed,
                RaceStartScaledTimeToFullSpeed, RaceStartScaledTimeToFullGrip, NumberOfCarsToSkidWithBadStart,
                RaceStartSkidFXDuration, RaceStartLineChangeSpeed, StartingStraightAmountForward, RaceStartGrades)

private:
    // 1 for the best start, falling linearly to 0 at NumberOfCarsToGiveStatBuffs.
    float GetRaceStartStatBuffAmount(int32_t raceStartIndex) const;
};

}  // namespace pitlune
