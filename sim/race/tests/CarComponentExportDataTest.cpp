/*
 * Checks how the exported JSON tables for car components, drivers and series are read into their
 * data types. Keys present in the text fill their members, and absent ones leave the defaults in
 * place. Entries of the per-level lists are then converted into the stat types, and the length of
 * such a list is what gives a card its highest level.
 */
#include "sim/race/CarComponentExportData.h"
#include "sim/race/DriverExportData.h"
#include "sim/race/SeriesExportData.h"

#include "base/JsonReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pitlune::CarComponentExportData;
using pitlune::DriverExportData;
using pitlune::SeriesExportData;

TEST(CarComponentExportDataTest, DocumentsFillTheirKeysAndKeepTheDefaults) {
    const auto components = base::ReadJson<std::vector<CarComponentExportData>>(
        R"([{"id": "c1", "name": "Wing", "carPartType": 4, "MaxLevel": 9,
             "carPartStatsPerLevel": [{"speed": 3, "cornering": -2, "pitStopTime": 0.25, "drs": 1,
                                       "cardsToUpgrade": 10}, {}]},
            {"id": "c2"}])",
        "CarComponentList/Front Wing");
    // The checks below index into the list, so a wrong size has to end the test here.
    ASSERT_EQ(components.size(), 2u);
    // The level count comes from carPartStatsPerLevel, which has two entries, the second of them
    // empty; the 9 in the text has no effect.
    EXPECT_EQ(components[0].MaxLevel(), 2);  // the document's own MaxLevel key is not a member
    EXPECT_EQ(components[0].carPartType, 4);
    EXPECT_EQ(components[0].dataVersion, "0");
    EXPECT_EQ(components[1].MaxLevel(), 0);
    // This entry gives nothing but an id, so the card type is the default.
    EXPECT_EQ(components[1].cardType, CarComponentExportData::k_componentCardType);

    const pitlune::ComponentStats level0 = components[0].carPartStatsPerLevel[0].Convert();
    EXPECT_EQ(level0.Speed, 3);
    EXPECT_EQ(level0.Cornering, -2);  // copied exactly, a negative stat stays negative
    EXPECT_EQ(level0.DRS, 1);
    EXPECT_EQ(level0.PitStopTime, 0.25f);
}

TEST(CarComponentExportDataTest, DriverCardsDefaultToTheDriverCardType) {
    const auto drivers = base::ReadJson<std::vector<DriverExportData>>(
        R"([{"id": "d1", "Name": "Ace", "driverStatsPerLevel": [{"overtaking": 7, "raceStart": 2}]}])",
        "Drivers/Drivers");
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0].cardType, DriverExportData::k_driverCardType);
    EXPECT_EQ(drivers[0].name, "Ace");  // a key differing only in letter case still matches
    EXPECT_EQ(drivers[0].MaxLevel(), 1);
    const pitlune::DriverStats stats = drivers[0].driverStatsPerLevel[0].Convert();
    EXPECT_EQ(stats.Overtaking, 7);
    EXPECT_EQ(stats.RaceStart, 2);
    // A stat the level doesn't mention converts to 0.
    EXPECT_EQ(stats.Blocking, 0);
}

TEST(CarComponentExportDataTest, SeriesCarriesTracksAndBotLoadout) {
    const auto series = base::ReadJson<std::vector<SeriesExportData>>(
        R"([{"index": 1, "trackIds": ["t0", "t1"], "storeSoftCurrencyPayouts": [5000000000],
             "botLoadout": {"m_brakesComponent": {"Guid": "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5", "Level": 2}}}])",
        "Series/Series");
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].trackIds, (std::vector<std::string>{"t0", "t1"}));
    // 5000000000 is beyond the 32-bit limit of 2147483647, so the payouts have to be read as
    // 64-bit numbers.
    EXPECT_EQ(series[0].storeSoftCurrencyPayouts, (std::vector<int64_t>{5000000000}));
    EXPECT_EQ(series[0].botLoadout.m_brakesComponent.Level, 2);
    // The text fills one slot of the loadout only; the others keep their default state.
    EXPECT_TRUE(series[0].botLoadout.m_engineComponent.Guid.empty());
}

}  // namespace
