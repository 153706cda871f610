#pragma once
// The percentage bonuses a race-weekend loadout challenge grants to the stats of drivers and
// car parts: the wire records and the values the race setup asks per stat.

#include "base/JsonWire.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

struct DriverStatPercentageBonuses {
    int32_t OvertakingBonus = 0;
    int32_t BlockingBonus = 0;
    int32_t QualifyingBonus = 0;
    int32_t TyreUseBonus = 0;
    int32_t RaceStartBonus = 0;

    // The bonus of a driver stat; 0 for every other stat.
    int32_t GetStatBonus(ECarStat stat) const;
    // The driver stats whose bonus is above 0.
    CardStatFlag GetStatsWithPositiveValue() const;
};

struct ComponentStatPercentageBonuses {
    int32_t SpeedBonus = 0;
    int32_t CorneringBonus = 0;
    int32_t PowerUnitBonus = 0;
    int32_t QualifyingBonus = 0;
    float PitStopTimeBonus = 0.0f;

    // The bonus of a component stat; 0 for every other stat.
    float GetStatBonus(ECarStat stat) const;
    // The component stats whose bonus is above 0.
    CardStatFlag GetStatsWithPositiveValue() const;
};

class DriverStatPercentageBonusesDTO {
public:
    int32_t overtaking = 0;
    int32_t blocking = 0;
    int32_t qualifying = 0;
    int32_t tyreUse = 0;
    int32_t raceStart = 0;

    DriverStatPercentageBonuses ToDriverStatPercentageBonuses() const {
        return {overtaking, blocking, qualifying, tyreUse, raceStart};
    }

    BASE_WIRE(DriverStatPercentageBonusesDTO, void, ReceiveOnly, (overtaking, blocking, qualifying, tyreUse, raceStart),
              ())
};

class ComponentStatPercentageBonusesDTO {
public:
    int32_t speed = 0;
    int32_t cornering = 0;
    int32_t powerUnit = 0;
    int32_t qualifying = 0;
    float pitStopTime = 0.0f;

    ComponentStatPercentageBonuses ToComponentStatPercentageBonuses() const {
        return {speed, cornering, powerUnit, qualifying, pitStopTime};
    }

    BASE_WIRE(ComponentStatPercentageBonusesDTO, void, ReceiveOnly, (speed, cornering, powerUnit, qualifying, pitStopTime),
              ())
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in StatBonusRecordsWire.cpp,
// and the tests' helpers in StatBonusRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_STAT_BONUS_RECORDS \
    pitlune::DriverStatPercentageBonusesDTO, \
    pitlune::ComponentStatPercentageBonusesDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_STAT_BONUS_RECORDS)
