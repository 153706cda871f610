/*
 * Turns one weight per stat into a single score for a car, as a plain weighted sum or divided by
 * the sum of the weights. The overload that takes normalised stats reads the values and passes
 * them to the nine-float overload, which does the arithmetic; the variant with a minimum puts a
 * floor under that result. Looking up a single weight is separate from this path, so the fixed DRS
 * weight enters no total.
 */
#include "sim/race/LoadoutStatsValue.h"

#include "base/Exceptions.h"

namespace pitlune {

LoadoutStatsValue::LoadoutStatsValue(float value)
    : OvertakingScale(value),
      DefendingScale(value),
      TyreManagementScale(value),
      RaceStartScale(value),
      SpeedScale(value),
      CorneringScale(value),
      PowerUnitScale(value),
      PitStopTimeScale(value),
      QualifyingScale(value) {}

float LoadoutStatsValue::Get(ECarStat statType) const {
    switch (statType) {
        case ECarStat::Speed: return SpeedScale;
        case ECarStat::Cornering: return CorneringScale;
        case ECarStat::PowerUnit: return PowerUnitScale;
        case ECarStat::PitStopTime: return PitStopTimeScale;
        case ECarStat::Qualifying: return QualifyingScale;
        case ECarStat::Overtaking: return OvertakingScale;
        case ECarStat::Blocking: return DefendingScale;
        case ECarStat::TyreUse: return TyreManagementScale;
        case ECarStat::RaceStart: return RaceStartScale;
        case ECarStat::Drs: return 1.0f;
    }
    // The switch has no default, so a value matching no case drops out of it and ends here.
    throw base::ArgumentException("Could not find value for provided ECarStat!");
}

float LoadoutStatsValue::GetTotal(float overtaking, float blocking, float qualifying, float tyreUse, float raceStart,
                                  float speed, float cornering, float powerUnit, float pitStopTime,
                                  bool normalized) const {
    float total = 0.0f;
    total = total + OvertakingScale * overtaking;
    total = total + DefendingScale * blocking;
    total = total + QualifyingScale * qualifying;
    total = total + TyreManagementScale * tyreUse;
    total = total + RaceStartScale * raceStart;
    total = total + SpeedScale * speed;
    total = total + CorneringScale * cornering;
    total = total + PowerUnitScale * powerUnit;
    total = total + PitStopTimeScale * pitStopTime;
    if (!normalized) return total;

    float weights = 0.0f;
    weights = weights + OvertakingScale;
    weights = weights + DefendingScale;
    weights = weights + QualifyingScale;
    weights = weights + TyreManagementScale;
    weights = weights + RaceStartScale;
    weights = weights + SpeedScale;
    weights = weights + CorneringScale;
    weights = weights + PowerUnitScale;
    weights = weights + PitStopTimeScale;
    // All-zero weights would divide by zero, so the mean is 0 then, as it is for a negative sum.
    // Otherwise nine weights of 2 and nine values of 0.5 give 9 / 18 = 0.5.
    if (weights <= 0.0f) return 0.0f;
    return total / weights;
}

float LoadoutStatsValue::GetTotal(const NormalisedCarStats& stats, bool isNormalised) const {
    // All nine arguments are floats, so a swapped pair would still compile and silently weigh the
    // wrong stat; the order must match the parameter list.
    return GetTotal(stats.GetStat(ECarStat::Overtaking), stats.GetStat(ECarStat::Blocking),
                    stats.GetStat(ECarStat::Qualifying), stats.GetStat(ECarStat::TyreUse),
                    stats.GetStat(ECarStat::RaceStart), stats.GetStat(ECarStat::Speed),
                    stats.GetStat(ECarStat::Cornering), stats.GetStat(ECarStat::PowerUnit),
                    stats.GetStat(ECarStat::PitStopTime), isNormalised);
}

float LoadoutStatsValue::GetTotal(const NormalisedCarStats& stats, bool isNormalised, float minValue) const {
    const float total = GetTotal(stats, isNormalised);
    // The floor applies after the division, so the 0 returned for weights without a positive sum
    // is also raised to a positive minValue.
    return total < minValue ? minValue : total;
}

}  // namespace pitlune
