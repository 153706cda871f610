/*
 * Maps each car stat to its localisation key by a plain switch, with driver stats and car part
 * stats under different prefixes.
 */
#include "features/collection/cards/CarStatNames.h"

namespace pitlune {

std::string CarStatNameKey(ECarStat stat) {
    switch (stat) {
        case ECarStat::Speed: return "COMPONENT_STAT_SPEED";
        case ECarStat::Cornering: return "COMPONENT_STAT_CORNERING";
        case ECarStat::PowerUnit: return "COMPONENT_STAT_POWER_UNIT";
        case ECarStat::PitStopTime: return "COMPONENT_STAT_PIT_STOP_TIME";
        case ECarStat::Qualifying: return "DRIVER_STAT_QUALIFYING";
        case ECarStat::Overtaking: return "DRIVER_STAT_OVERTAKING";
        case ECarStat::Blocking: return "DRIVER_STAT_DEFENDING";
        case ECarStat::TyreUse: return "DRIVER_STAT_TYRE_MANAGEMENT";
        case ECarStat::RaceStart: return "DRIVER_STAT_RACE_START";
        case ECarStat::Drs: return "COMPONENT_STAT_DRS";
    }
    // Reached only by a number cast to ECarStat that matches no case; without a default, compilers
    // can warn about an unhandled new stat.
    return "";
}

}  // namespace pitlune
