/*
 * Converts worksheet rows into the records that the importer serialises. Car components and
 * drivers hold one row per level, so both go through GroupByGuid, which folds the rows sharing a
 * GUID into one card; boosts stay one record per row, and translations turn language columns into
 * tables. The track functions are plain field copies from a single row. Nothing here reads or
 * writes files, and no state is kept between calls.
 */
#include "foundation/static_data/SheetExport.h"

#include <map>

#include "engine/Log.h"

namespace pitlune::SheetExport {

namespace {

// Indexed by the carPart number, so the order is part of the data: a card with part 4 goes to
// "Front Wing". The loop in ExportCarComponents counts to the same six entries.
constexpr const char* kPartFiles[] = {"Gearbox", "Brakes", "Engine", "Suspension", "Front Wing", "Rear Wing"};

// Cards by GUID, in GUID order: the first row of a GUID starts the card, every row of it (in
// row order) adds its level. A row without GUID is skipped with an engine error.
template <typename Card, typename Row, typename Start, typename AddLevel>
std::map<std::string, Card> GroupByGuid(const std::vector<Row>& rows, std::string_view asset, Start start,
                                        AddLevel addLevel) {
    // Ordering by GUID text makes the output independent of how the cards are arranged in the
    // sheet; only the order of a card's own rows matters, since it sets the order of its levels.
    std::map<std::string, Card> cards;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.guid.empty()) {
            // The index counts data rows from 0 within the vector, so it is not the line number in
            // the sheet.
            kiln::Debug::LogError(std::string(asset) + " Export Error: Element at [" + std::to_string(i) + "] (" +
                                  row.name + ") has a null Guid!");
            continue;
        }
        // try_emplace creates an empty card only for a new GUID and otherwise returns the existing
        // one. For rows A, B, A, start runs for the first two and addLevel for all three, so A
        // ends with two levels, from rows 0 and 2.
        auto [at, added] = cards.try_emplace(row.guid);
        if (added) start(at->second, row);
        addLevel(at->second, row);
    }
    return cards;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<CarComponentExportData>>> ExportCarComponents(
    const std::vector<CarComponent>& rows) {
    const auto cards = GroupByGuid<CarComponentExportData>(
        rows, "CarComponentList",
        [](CarComponentExportData& card, const CarComponent& row) {
            // These fields come from the card's first row alone; a different name or rarity on a
            // later row of the same GUID has no effect.
            card.id = row.guid;
            card.name = row.name;
            card.rarity = row.rarity;
            card.series = row.series;
            card.season = row.season;
            card.cardType = CarComponent::k_carPartCardType;
            card.carPartType = row.carPart;
            card.drs = row.drs;
        },
        [](CarComponentExportData& card, const CarComponent& row) {
            // The values are matched by position, so their order must follow the member order of
            // the stats record. Swapping two numbers of the same type would still compile and
            // export wrong stats.
            card.carPartStatsPerLevel.push_back({row.speed, row.cornering, row.powerUnit, row.qualifying, row.drs,
                                                 row.pitStopTime, row.cardsToUpgrade, row.coinsToUpgrade});
        });
    std::vector<std::pair<std::string, std::vector<CarComponentExportData>>> files;
    // A part without cards still yields an entry with an empty list, so the result has six entries
    // in kPartFiles order whatever the rows hold. A card reaches a list only if its part number is
    // 0 to 5.
    for (int32_t part = 0; part < 6; ++part) {
        std::vector<CarComponentExportData> ofPart;
        for (const auto& [guid, card] : cards) {
            if (card.carPartType == part) ofPart.push_back(card);
        }
        files.emplace_back(kPartFiles[part], std::move(ofPart));
    }
    return files;
}

std::vector<DriverExportData> ExportDrivers(const std::vector<DriversData>& rows) {
    // Not const, unlike the component cards, because the finished cards are moved out of the map
    // below.
    auto cards = GroupByGuid<DriverExportData>(
        rows, "Drivers",
        [](DriverExportData& card, const DriversData& row) {
            card.id = row.guid;
            card.name = row.name;
            card.rarity = row.rarity;
            card.series = row.series;
            card.season = row.season;
            card.cardType = DriversData::k_driversCardType;
            card.icon = row.icon;
        },
        [](DriverExportData& card, const DriversData& row) {
            // Positional as well: overtaking first, the upgrade costs last.
            card.driverStatsPerLevel.push_back({row.overtaking, row.blocking, row.qualifying, row.tyreuse,
                                                row.raceStart, row.cardstoupgrade, row.coinstoupgrade});
        });
    std::vector<DriverExportData> out;
    for (auto& [guid, card] : cards) out.push_back(std::move(card));
    return out;
}

SheetsBoostExport ExportBoosts(const std::string& assetName, const std::vector<SheetsBoostData>& rows) {
    SheetsBoostExport out;
    out.Name = assetName;
    for (const SheetsBoostData& row : rows) {
        // Positional again, in the order SheetsBoostExportRow declares its members. Rows are
        // neither grouped nor checked, so duplicates and rows without a GUID are exported too.
        out.Data.push_back({row.internalname, row.guid, row.namelocalisationkey, row.description, row.icon,
                            row.overtaketier, row.blocktier, row.griptier, row.speedtier, row.cornerstier,
                            row.wetnesstier, row.tyreusetier, row.fuelusetier, row.consistencytier,
                            row.pitstoptimetier, row.accelerationttier});
    }
    return out;
}

std::vector<TranslationTable> ExportTranslations(const std::vector<LocalisationData>& rows) {
    using Text = std::string LocalisationData::*;
    // Pairs each language code with a pointer to the column that holds its text. Adding a language
    // takes one more line here, and the code also becomes the name of the table's output file.
    const std::pair<const char*, Text> languages[] = {
        {"EN", &LocalisationData::en},       {"FR", &LocalisationData::fr},       {"DE", &LocalisationData::de},
        {"IT", &LocalisationData::it},       {"ES", &LocalisationData::es},       {"ES-MX", &LocalisationData::esmx},
        {"PT-BR", &LocalisationData::ptbr},  {"JA", &LocalisationData::ja},       {"KO", &LocalisationData::ko},
        {"RU", &LocalisationData::ru},       {"ZH-CN", &LocalisationData::zhcn},  {"ZH-TW", &LocalisationData::zhtw},
        {"FI", &LocalisationData::fi},       {"NL", &LocalisationData::nl},       {"HU", &LocalisationData::hu},
        {"PL", &LocalisationData::pl},       {"SV", &LocalisationData::sv},       {"TR", &LocalisationData::tr},
    };
    std::vector<TranslationTable> tables;
    for (const auto& [language, text] : languages) {
        TranslationTable table;
        table.m_language = language;
        for (const LocalisationData& row : rows) {
            // Only the key is tested. A missing translation is exported as an empty text, so the
            // tables have the same keys in the same order; a repeated key is repeated in each
            // table.
            if (!row.key.empty()) table.m_translations.push_back({row.key, row.*text});
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

QZSimulation::Weather GetWeather(const SheetsTrackData& row) {
    QZSimulation::Weather weather;
    weather.MinWeatherFactor = static_cast<float>(row.minweatherfactor);
    weather.MaxWeatherFactor = static_cast<float>(row.maxweatherfactor);
    weather.Frequency = static_cast<float>(row.frequency);
    weather.FrequencyVariation = static_cast<float>(row.frequencyvariation);
    weather.RateOfChange = static_cast<float>(row.rateofchange);
    weather.MinTemperature = static_cast<float>(row.mintemperature);
    weather.MaxTemperature = static_cast<float>(row.maxtemperature);
    return weather;
}

ServerTrackData ToServerTrackData(const SheetsTrackData& row) {
    ServerTrackData data;
    // Two separate columns: guid identifies this row's record, trackguid the track it refers to.
    data.id = row.guid;
    data.trackGuid = row.trackguid;
    data.lapcount = row.lapcount;
    // Each call allocates its own Weather, so two records made from the same row do not share one.
    data.weather = std::make_shared<QZSimulation::Weather>(GetWeather(row));
    data.gameRules = row.gameRules;
    data.bestSoftTime = row.bestsofttime;
    data.bestHardTime = row.besthardtime;
    data.bestWetTime = row.bestwettime;
    data.bestMediumTime = row.bestmediumtime;
    data.worstSoftTime = row.worstsofttime;
    data.worstHardTime = row.worsthardtime;
    data.worstWetTime = row.worstwettime;
    data.worstMediumTime = row.worstmediumtime;
    data.aiCarCrashChance = row.aiCrashChance;
    data.maxAICarCrashes = row.aiMaxCarCrashes;
    data.aiCarBreakdownChance = row.aiBreakdownChance;
    data.maxAICarBreakdowns = row.aiMaxCarBreakdowns;
    data.corneringXSpeed = row.corneringXSpeed;
    data.strongStatA = row.strongStatA;
    data.strongStatB = row.strongStatB;
    data.strongStatBalance = row.strongStatBalance;
    data.safetyCarPrefabIndex = row.safetyCarPrefabIndex;
    // The configurations are carried over as names and are not looked up here.
    data.aiStatsConfigDuels = row.duelsAILoadouts;
    data.aiStatsConfigJunior = row.juniorAILoadouts;
    data.aiStatsConfigChallenger = row.challengerAILoadouts;
    data.aiStatsConfigContender = row.contenderAILoadouts;
    data.aiStatsConfigChampion = row.championAILoadouts;
    return data;
}

std::vector<std::string> GetGPAiLoadoutNames(const SheetsTrackData& row) {
    // The duels loadout is not part of this list.
    return {row.juniorAILoadouts, row.challengerAILoadouts, row.contenderAILoadouts, row.championAILoadouts};
}

}  // namespace pitlune::SheetExport
