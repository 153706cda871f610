#pragma once
// One driver card of the design tables, with its stats per zero-based level and its
// biography. The simulation reads these records and never writes them.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/CarStats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pitlune {

// One level of a driver card.
struct DriverCardStats {
    int32_t overtaking = 0;
    int32_t blocking = 0;
    int32_t qualifying = 0;
    int32_t tyreUse = 0;
    int32_t raceStart = 0;
    int32_t cardsToUpgrade = 0;
    int32_t softCurrencyToUpgrade = 0;

    DriverStats Convert() const {
        DriverStats stats;
        stats.Overtaking = overtaking;
        stats.Blocking = blocking;
        stats.Qualifying = qualifying;
        stats.TyreUse = tyreUse;
        stats.RaceStart = raceStart;
        return stats;
    }

    BASE_RECORD(DriverCardStats, overtaking, blocking, qualifying, tyreUse, raceStart, cardsToUpgrade,
                softCurrencyToUpgrade)
};

struct DriverExportData {
    static constexpr int32_t k_driverCardType = 1;

    std::string dataVersion = "0";
    std::string id;  // the card's GUID
    std::string name;
    int32_t rarity = 0;
    int32_t series = 0;
    int32_t season = 0;
    int32_t cardType = k_driverCardType;
    std::string icon;
    std::vector<DriverCardStats> driverStatsPerLevel;
    std::string country;
    std::string birthday;
    std::string team;
    int32_t numPodiums = 0;
    int32_t numChampionships = 0;
    int32_t highestRaceFinish = 0;
    int32_t highestGridPosition = 0;
    std::string bio;

    // The number of levels; never read from a document.
    int32_t MaxLevel() const { return static_cast<int32_t>(driverStatsPerLevel.size()); }

    BASE_RECORD(DriverExportData, dataVersion, id, name, rarity, series, season, cardType, icon, driverStatsPerLevel,
                country, birthday, team, numPodiums, numChampionships, highestRaceFinish, highestGridPosition, bio)
};

}  // namespace pitlune
