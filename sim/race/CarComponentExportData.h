#pragma once
// One component card of the design tables, with its stats per zero-based level. The
// simulation reads these records and never writes them.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/CarStats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

// One level of a component card.
struct CarComponentStats {
    int32_t speed = 0;
    int32_t cornering = 0;
    int32_t powerUnit = 0;
    int32_t qualifying = 0;
    int32_t drs = 0;
    float pitStopTime = 0.0f;
    int32_t cardsToUpgrade = 0;
    int32_t softCurrencyToUpgrade = 0;

    // The stats exactly as stored; the upgrade costs are not part of them.
    ComponentStats Convert() const {
        ComponentStats stats;
        stats.Speed = speed;
        stats.Cornering = cornering;
        stats.PowerUnit = powerUnit;
        stats.Qualifying = qualifying;
        stats.DRS = drs;
        stats.PitStopTime = pitStopTime;
        return stats;
    }

    BASE_RECORD(CarComponentStats, speed, cornering, powerUnit, qualifying, drs, pitStopTime, cardsToUpgrade,
                softCurrencyToUpgrade)
};

struct CarComponentExportData {
    static constexpr int32_t k_componentCardType = 0;

    std::string dataVersion = "0";
    std::string id;  // the card's GUID
    std::string name;
    int32_t rarity = 0;  // a Rarity code
    int32_t series = 0;
    int32_t season = 0;
    int32_t cardType = k_componentCardType;
    int32_t carPartType = 0;  // a CarComponentType code
    int32_t drs = 0;
    std::vector<CarComponentStats> carPartStatsPerLevel;

    // The number of levels; never read from a document.
    int32_t MaxLevel() const { return static_cast<int32_t>(carPartStatsPerLevel.size()); }

    BASE_RECORD(CarComponentExportData, dataVersion, id, name, rarity, series, season, cardType, carPartType, drs,
                carPartStatsPerLevel)
};

}  // namespace pitlune
