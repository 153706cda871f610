#pragma once
// The design-data records the card and boost worksheets export for the simulation's data
// service, and the translation tables of the localisation worksheet.

#include <string>
#include <utility>
#include <vector>

#include "foundation/localisation/TranslationTable.h"
#include "foundation/static_data/SheetRecords.h"
#include "sim/race/CarComponentExportData.h"
#include "sim/race/DriverExportData.h"
#include "sim/race/ServerTrackData.h"

namespace pitlune::SheetExport {

// Cards grouped by GUID in GUID order: the first row of a card gives its record, every row in
// row order appends its level's stats. Then one list per car part, Gearbox to RearWing, with
// the part's file name ("Gearbox" .. "Front Wing", "Rear Wing"). A row without GUID is
// skipped with an engine error.
std::vector<std::pair<std::string, std::vector<CarComponentExportData>>> ExportCarComponents(
    const std::vector<CarComponent>& rows);
std::vector<DriverExportData> ExportDrivers(const std::vector<DriversData>& rows);
// A boost row under its own property names, as the boost export writes it.
struct SheetsBoostExportRow {
    std::string Internalname, Guid, Namelocalisationkey, Description, Icon;
    int32_t Overtaketier = 0, Blocktier = 0, Griptier = 0, Speedtier = 0, Cornerstier = 0, Wetnesstier = 0,
            Tyreusetier = 0, Fuelusetier = 0, Consistencytier = 0, Pitstoptimetier = 0, Accelerationtier = 0;
    BASE_RECORD(SheetsBoostExportRow, Internalname, Guid, Namelocalisationkey, Description, Icon, Overtaketier,
                Blocktier, Griptier, Speedtier, Cornerstier, Wetnesstier, Tyreusetier, Fuelusetier, Consistencytier,
                Pitstoptimetier, Accelerationtier)
};
struct SheetsBoostExport {
    std::string Name;
    std::vector<SheetsBoostExportRow> Data;
    BASE_RECORD(SheetsBoostExport, Name, Data)
};
// The boost asset's design-data document: its name and its rows in row order. The simulation's
// boost record reads the members whose names it shares (names, GUID, icon and the overtake,
// block, tyre use, speed and corners tiers); its race start, power unit, pit stop and DRS
// tiers have no sheet column and read as 0.
SheetsBoostExport ExportBoosts(const std::string& assetName, const std::vector<SheetsBoostData>& rows);

// One table per language, entries in row order; rows without a key are skipped.
std::vector<TranslationTable> ExportTranslations(const std::vector<LocalisationData>& rows);

// The simulation's track record of a track row: id = the row's guid, the seven weather
// settings as floats, and the times, AI chances and stats configuration names as they are.
ServerTrackData ToServerTrackData(const SheetsTrackData& row);
QZSimulation::Weather GetWeather(const SheetsTrackData& row);
// Junior, challenger, contender, champion.
std::vector<std::string> GetGPAiLoadoutNames(const SheetsTrackData& row);

}  // namespace pitlune::SheetExport
