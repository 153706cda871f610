/*
 * Derives race values from the rule members by interpolating, looking up tables, converting units
 * and clamping. The methods are const and read the members at the time of the call, so a changed
 * member shows in the next result. Both season loadouts pass through the CreateLoadout overloads
 * and end in CarStats::CreateLoadout with this object's stat bounds.
 */
#include "sim/race/GameRules.h"

#include "base/Exceptions.h"
#include "sim/math/HMathf.h"

namespace pitlune {

using KilnEngineNetStandard::HMathf;

float GameRules::TyreWearAndGripAtTemperature(float temperature) const {
    // With the default members, 35 degrees lies halfway between 30 and 40, so t is 0.5 and the
    // scale 1.5.
    const float t = HMathf::InverseLerp(ColdTyreTemperature, HotTyreTemperature, temperature);
    return HMathf::Lerp(TyreGripWearScaleAtLowTemperatures, TyreGripWearScaleAtHighTemperatures, t);
}

int32_t GameRules::GetScoreForRank(int32_t rank) const {
    // With the default 15 entries, rank 20 reads element 14 and rank -3 reads element 0.
    const int32_t index = HMathf::Clamp(rank, 0, static_cast<int32_t>(RankScores.size()) - 1);
    if (index < 0) throw base::IndexOutOfRangeException();  // a document gave an empty table
    return RankScores[static_cast<std::size_t>(index)];
}

float GameRules::GetTyreRangeMeters(ETyreType tyreType, EDrivingStyle drivingStyle, float tyreWearScale) const {
    const TyreValue* ranges = nullptr;
    switch (drivingStyle) {
        case EDrivingStyle::Conserve: ranges = &TyreRangeKM_DrivingConserve; break;
        case EDrivingStyle::Neutral: ranges = &TyreRangeKM_DrivingNeutral; break;
        case EDrivingStyle::Attack: ranges = &TyreRangeKM_DrivingAttack; break;
        default: return 0.0f;
    }
    // The tables are in kilometres: an entry of 10 with a tyreWearScale of 0.5 gives 5000 metres,
    // so a larger scale means a longer life. The default case has returned, so ranges is set here.
    const float meters = ranges->GetValueForTyreType(tyreType) * 1000.0f;
    return meters * tyreWearScale;
}

WeatherWetnessRates GameRules::GetWetnessRates() const {
    return {SunnyWetnessRate, PartlyCloudyWetnessRate, CloudyWetnessRate, LightRainWetnessRate, HeavyRainWetnessRate};
}

CarStats GameRules::CreateMaximumLoadoutForSeason(bool withBuffs) const { return CreateLoadout(1.0f, withBuffs); }

CarStats GameRules::CreateMinimumLoadoutForSeason() const { return CreateLoadout(0.0f, false); }

CarStats GameRules::CreateLoadout(float normalisedStat, bool withBuffs) const {
    // The getter ignores both of its arguments, which puts every stat it is asked for at the same
    // position.
    return CreateLoadout([normalisedStat](int32_t, ECarStat) { return normalisedStat; }, withBuffs);
}

CarStats GameRules::CreateLoadout(const CarStats::StatGetter& getter, bool withBuffs) const {
    // Inside the class the bare name MinMaxStats is the member, so the type needs its namespace.
    const pitlune::MinMaxStats bounds = MinMaxStats;
    return CarStats::CreateLoadout(getter, bounds, withBuffs);
}

int32_t GameRules::ClampDriverCardStat(int32_t value, ECarStat type) const {
    return HMathf::Clamp(value, MinMaxStats.MinimumDriverStat, MinMaxStats.MaxedStatValues.GetForDriverCard(type));
}

int32_t GameRules::ClampComponentCardStat(int32_t value, ECarStat type) const {
    // Only the lower bound depends on the stat here; in ClampDriverCardStat it is the upper one.
    const int32_t lower = ECarStatExtensions::IsZeroBasedStat(type) ? 0 : MinMaxStats.MinimumSingleComponentStat;
    return HMathf::Clamp(value, lower, MinMaxStats.MaximumSingleComponentStat);
}

int32_t GameRules::GetMaximumComponentStatValue(ECarStat statType) const {
    return MinMaxStats.MaxedStatValues.GetForComponentCard(statType);
}

int32_t GameRules::GetMaximumDriverStatValue(ECarStat statType) const {
    return MinMaxStats.MaxedStatValues.GetForDriverCard(statType);
}

}  // namespace pitlune
