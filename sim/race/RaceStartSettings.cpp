/*
 * Turns a car's place in the start ranking into stat points and supplies the built-in tuning
 * values. GetRaceStartStatBuff takes the index's share from GetRaceStartStatBuffAmount and scales
 * it by the stat's own buff. The methods read the settings without changing them.
 */
#include "sim/race/RaceStartSettings.h"

#include "sim/math/HMathf.h"
#include "sim/race/WrappingInt.h"

namespace pitlune {

using KilnEngineNetStandard::HMathf;

// With no cars to buff the share is 0, which also keeps the division below from dividing by zero.
float RaceStartSettings::GetRaceStartStatBuffAmount(int32_t raceStartIndex) const {
    const int32_t n = NumberOfCarsToGiveStatBuffs;
    if (n < 1) return 0.0f;
    // With n = 12, index 3 gives 9 / 12 = 0.75, and index 12 or later is held at 0. There is no
    // upper limit, so a negative index would give more than 1.
    return HMathf::Max(0.0f, static_cast<float>(WrapSub(n, raceStartIndex)) / static_cast<float>(n));
}

float RaceStartSettings::GetRaceStartStatBuff(int32_t raceStartIndex, ECarStat stat) const {
    const float amount = GetRaceStartStatBuffAmount(raceStartIndex);
    if (amount > 0.0f) return amount * RaceStartBuffs.Get(stat);
    return 0.0f;
}

RaceStartSettings RaceStartSettings::Defaults() {
    RaceStartSettings s;
    s.RandomScale = 0.1f;
    // One factor per index, 24 in all, the same length as RaceStartGrades below; keep both
    // covering the same indices.
    s.CarDuelBuff = {10.0f, 9.0f, 8.0f, 7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f, -1.0f,
                     -2.0f, -3.0f, -4.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f};
    s.NumberOfCarsToGiveStatBuffs = 12;
    s.RaceStartBuffs.OvertakingScale = 100.0f;
    s.RaceStartBuffs.DefendingScale = 100.0f;
    s.RaceStartBuffs.SpeedScale = 10.0f;
    s.RaceStartBuffs.CorneringScale = 10.0f;
    s.BuffDurationThreshold = {1.0f, 0.0f, 0.0f};
    s.ScaleBuffWithDistance = false;
    s.RankScaledTimeToFullGrip = 1.0f;
    s.RankScaledTimeToFullSpeed = 1.25f;
    s.RaceStartScaledTimeToFullSpeed = 0.2f;
    s.RaceStartScaledTimeToFullGrip = 0.2f;
    s.NumberOfCarsToSkidWithBadStart = 0;
    s.RaceStartSkidFXDuration = 2.0f;
    s.RaceStartLineChangeSpeed = 0.1f;
    s.StartingStraightAmountForward = 0.15f;
    s.RaceStartGrades = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
    return s;
}

}  // namespace pitlune
