/*
 * Reads the CSV files of a folder, picks a row type and conversion by file name, and collects the
 * finished JSON texts in a map from relative path to bytes. Control passes through three stages:
 * list and sort the sheets, convert them, then write the map out. SheetExport supplies the derived
 * records, while the row asset is serialised straight from the parsed rows. An exception from
 * reading or parsing leaves Import before the write stage begins.
 */
#include "foundation/static_data/SheetImporter.h"


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "base/DurableFile.h"
#include "base/JsonWriter.h"
#include "foundation/static_data/SheetExport.h"
#include "foundation/static_data/SheetRows.h"

namespace pitlune::SheetImporter {

namespace {

namespace fs = std::filesystem;

// Binary mode hands the bytes over unchanged, line endings included. For an empty file the copy
// sets the failbit on text, but str() still returns an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaced in one step, so a crash never leaves a half-written asset for the game to read.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    base::WriteFileDurably(path, bytes);
}

template <typename Row>
RowAsset<Row> ReadAsset(const fs::path& file, const std::string& worksheet) {
    const std::string name = file.filename().string();
    RowAsset<Row> asset;
    asset.WorksheetName = worksheet;
    // The file name goes along with the text so that a parse error can say which sheet it came
    // from.
    asset.dataArray = ReadRows<Row>(ReadCsv(ReadFile(file), name), name);
    return asset;
}

}  // namespace

// Import does not consult this list but has its own chain of name tests, so a new worksheet needs
// an entry here and a branch there.
const std::vector<std::string>& KnownWorksheets() {
    static const std::vector<std::string> kKnown{"CarComponentList", "Drivers",        "Boosts",        "Tracks",
                                                 "Localisation",     "Series",         "TrackRotations", "AiStatsConfigs"};
    return kKnown;
}

Result Import(const std::string& sheetsFolder, const std::string& outFolder,
              const std::function<void(const std::string&)>& progress) {
    if (!fs::is_directory(sheetsFolder)) throw std::runtime_error("no sheets folder " + sheetsFolder);
    std::vector<fs::path> sheets;
    for (const auto& entry : fs::directory_iterator(sheetsFolder)) {
        // The comparison is case-sensitive: "Drivers.CSV" is passed over and does not appear in
        // skipped either.
        if (entry.is_regular_file() && entry.path().extension() == ".csv") sheets.push_back(entry.path());
    }
    // directory_iterator gives no fixed order; sorting makes the progress messages, the skipped
    // list and the choice of the first reported error repeatable.
    std::sort(sheets.begin(), sheets.end());

    // Everything is built in memory first: a bad sheet stops the import before any write.
    Result result;
    // Being a sorted map, it also fixes the order of writing and of result.written: Assets, then
    // JSON, then Localisation.
    std::map<std::string, std::string> outputs;
    for (const fs::path& file : sheets) {
        const std::string worksheet = file.stem().string();
        if (progress) progress("reading " + file.filename().string());
        // Names must match exactly; a file called "drivers.csv" falls through to skipped.
        if (worksheet == "CarComponentList") {
            const auto asset = ReadAsset<CarComponent>(file, worksheet);
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(asset);
            for (const auto& [part, cards] : SheetExport::ExportCarComponents(asset.dataArray)) {
                outputs["JSON/CarComponentList/" + part + ".json"] = base::WriteJson(cards);
            }
        } else if (worksheet == "Drivers") {
            const auto asset = ReadAsset<DriversData>(file, worksheet);
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(asset);
            outputs["JSON/Drivers/" + worksheet + ".json"] = base::WriteJson(SheetExport::ExportDrivers(asset.dataArray));
        } else if (worksheet == "Boosts") {
            const auto asset = ReadAsset<SheetsBoostData>(file, worksheet);
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(asset);
            // Under the asset's name as it stands: the data service reads "Boosts/Boosts.json",
            // and file names are case-sensitive here.
            outputs["JSON/Boosts/" + worksheet + ".json"] = base::WriteJson(SheetExport::ExportBoosts(worksheet, asset.dataArray));
        } else if (worksheet == "Series") {
            auto asset = ReadAsset<SheetsSeriesData>(file, worksheet);
            // Runs on each row before the asset is serialised, so that what it sets from the row's
            // own ids is in the row by then; hence the asset is not const here.
            for (SheetsSeriesData& row : asset.dataArray) row.SetTrackRotationGroups(row.trackRotationIds);
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(asset);
        } else if (worksheet == "TrackRotations") {
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(ReadAsset<SheetsTrackRotationData>(file, worksheet));
        } else if (worksheet == "AiStatsConfigs") {
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(ReadAsset<SheetsAiStatsConfig>(file, worksheet));
        } else if (worksheet == "Tracks") {
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(ReadAsset<SheetsTrackData>(file, worksheet));
        } else if (worksheet == "Localisation") {
            const auto asset = ReadAsset<LocalisationData>(file, worksheet);
            outputs["Assets/" + worksheet + ".json"] = base::WriteJson(asset);
            for (const TranslationTable& table : SheetExport::ExportTranslations(asset.dataArray)) {
                // The language code becomes the file name, giving for example
                // "Localisation/PT-BR.json".
                outputs["Localisation/" + table.m_language + ".json"] = base::WriteJson(table);
            }
        } else {
            result.skipped.push_back(file.filename().string());
        }
    }
    // Each file is replaced whole, but the set is not: if one write throws, the files before it
    // are already new, those after it are still old, and no Result is returned.
    for (const auto& [relative, bytes] : outputs) {
        if (progress) progress("writing " + relative);
        WriteFileAtomically(fs::path(outFolder) / relative, bytes);
        result.written.push_back(relative);
    }
    return result;
}

}  // namespace pitlune::SheetImporter
