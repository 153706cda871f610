/*
 * Looks up the bonus of one stat and collects the stats whose bonus is above 0, for drivers and
 * for components. The two answers differ for negative values: GetStatBonus returns -3 as it is,
 * but the set leaves that stat out.
 */
#include "wire/core/messages/StatBonusRecords.h"

namespace pitlune {

namespace {

CardStatFlag IfPositive(int32_t bonus, CardStatFlag flag) {
    return bonus > 0 ? flag : CardStatFlag::None;
}

}  // namespace

int32_t DriverStatPercentageBonuses::GetStatBonus(ECarStat stat) const {
    switch (stat) {
    case ECarStat::Qualifying: return QualifyingBonus;
    case ECarStat::Overtaking: return OvertakingBonus;
    case ECarStat::Blocking: return BlockingBonus;
    case ECarStat::TyreUse: return TyreUseBonus;
    case ECarStat::RaceStart: return RaceStartBonus;
    default: return 0;
    }
}

CardStatFlag DriverStatPercentageBonuses::GetStatsWithPositiveValue() const {
    return IfPositive(OvertakingBonus, CardStatFlag::Overtaking) | IfPositive(BlockingBonus, CardStatFlag::Blocking) |
           IfPositive(QualifyingBonus, CardStatFlag::Qualifying) | IfPositive(TyreUseBonus, CardStatFlag::TyreUse) |
           IfPositive(RaceStartBonus, CardStatFlag::RaceStart);
}

// Returns float because PitStopTimeBonus can hold a fraction; the integer bonuses convert exactly
// up to 16777216.
float ComponentStatPercentageBonuses::GetStatBonus(ECarStat stat) const {
    switch (stat) {
    case ECarStat::Speed: return static_cast<float>(SpeedBonus);
    case ECarStat::Cornering: return static_cast<float>(CorneringBonus);
    case ECarStat::PowerUnit: return static_cast<float>(PowerUnitBonus);
    case ECarStat::PitStopTime: return PitStopTimeBonus;
    case ECarStat::Qualifying: return static_cast<float>(QualifyingBonus);
    default: return 0.0f;
    }
}

CardStatFlag ComponentStatPercentageBonuses::GetStatsWithPositiveValue() const {
    return IfPositive(SpeedBonus, CardStatFlag::Speed) | IfPositive(CorneringBonus, CardStatFlag::Cornering) |
           IfPositive(PowerUnitBonus, CardStatFlag::PowerUnit) | IfPositive(QualifyingBonus, CardStatFlag::Qualifying) |
           (PitStopTimeBonus > 0.0f ? CardStatFlag::PitStopTime : CardStatFlag::None);
}

}  // namespace pitlune
