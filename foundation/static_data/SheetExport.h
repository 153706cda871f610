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
// One table per language, entries in row order; rows without a key are skipped.
std::vector<TranslationTable> ExportTranslations(const std::vector<LocalisationData>& rows);

// The simulation's track record of a track row: id = the row's guid, the seven weather
// settings as floats, and the times, AI chances and stats configuration names as they are.
ServerTrackData ToServerTrackData(const SheetsTrackData& row);
QZSimulation::Weather GetWeather(const SheetsTrackData& row);
// Junior, challenger, contender, champion.
std::vector<std::string> GetGPAiLoadoutNames(const SheetsTrackData& row);

}  // namespace pitlune::SheetExport
