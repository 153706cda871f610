#include "foundation/static_data/SheetExport.h"

#include <map>

#include "engine/Log.h"

namespace pitlune::SheetExport {

namespace {

constexpr const char* kPartFiles[] = {"Gearbox", "Brakes", "Engine", "Suspension", "Front Wing", "Rear Wing"};

}  // namespace

std::vector<std::pair<std::string, std::vector<CarComponentExportData>>> ExportCarComponents(
    const std::vector<CarComponent>& rows) {
    std::map<std::string, CarComponentExportData> cards;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CarComponent& row = rows[i];
        if (row.guid.empty()) {
            kiln::Debug::LogError("CarComponentList Export Error: Element at [" + std::to_string(i) + "] (" + row.name +
                                  ") has a null Guid!");
            continue;
        }
        auto [at, added] = cards.try_emplace(row.guid);
        CarComponentExportData& card = at->second;
        if (added) {
            card.id = row.guid;
            card.name = row.name;
            card.rarity = row.rarity;
            card.series = row.series;
            card.season = row.season;
            card.cardType = CarComponent::k_carPartCardType;
            card.carPartType = row.carPart;
            card.drs = row.drs;
        }
        card.carPartStatsPerLevel.push_back({row.speed, row.cornering, row.powerUnit, row.qualifying, row.drs,
                                             row.pitStopTime, row.cardsToUpgrade, row.coinsToUpgrade});
    }
    std::vector<std::pair<std::string, std::vector<CarComponentExportData>>> files;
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
    std::map<std::string, DriverExportData> cards;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DriversData& row = rows[i];
        if (row.guid.empty()) {
            kiln::Debug::LogError("Drivers Export Error: Element at [" + std::to_string(i) + "] (" + row.name +
                                  ") has a null Guid!");
            continue;
        }
        auto [at, added] = cards.try_emplace(row.guid);
        DriverExportData& card = at->second;
        if (added) {
            card.id = row.guid;
            card.name = row.name;
            card.rarity = row.rarity;
            card.series = row.series;
            card.season = row.season;
            card.cardType = DriversData::k_driversCardType;
            card.icon = row.icon;
        }
        card.driverStatsPerLevel.push_back({row.overtaking, row.blocking, row.qualifying, row.tyreuse, row.raceStart,
                                            row.cardstoupgrade, row.coinstoupgrade});
    }
    std::vector<DriverExportData> out;
    for (auto& [guid, card] : cards) out.push_back(std::move(card));
    return out;
}

std::vector<TranslationTable> ExportTranslations(const std::vector<LocalisationData>& rows) {
    using Text = std::string LocalisationData::*;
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
            if (!row.key.empty()) table.m_translations.push_back({row.key, row.*text});
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

}  // namespace pitlune::SheetExport
