#pragma once
// The reader of the design data folder: game rules, track data, track layouts, series, AI
// stats configurations, component and driver cards, boosts and test loadouts, each a JSON
// document under one root. Every call reads its documents again and returns fresh records;
// nothing is cached (the match data provider reads every table once and keeps it).
//
// Paths are the folder setting followed by the relative path, so the setting ends with "/".
// Folders are listed in ordinal order of their file names, so every listing, and everything
// built from one, comes out the same on every machine; a listed document is read under the
// name it is listed with ("Hard.JSON" stays "Hard.JSON"). Names that reach a path from a
// caller or from another document (a track data name, a layout GUID, a configuration name)
// may not leave the folder: a name holding "/", "\", ".." or a NUL character is refused.
//
// Failures: a missing document is a FileNotFoundException, a missing folder a
// DirectoryNotFoundException; a document that does not fit its record is a
// base::FormatException naming the document's path and the key.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/CarComponentExportData.h"
#include "sim/race/CarStats.h"
#include "sim/race/DesignDataCheck.h"
#include "sim/race/DriverExportData.h"
#include "sim/race/GameRules.h"
#include "sim/race/SeriesExportData.h"
#include "sim/race/ServerBoostData.h"
#include "sim/race/ServerTrackData.h"
#include "sim/race/TeamLoadoutData.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune {

// One document of a listed folder: its table name (the file name without its last
// extension) and its file name as the folder lists it.
struct DesignDocument {
    std::string TableName;
    std::string FileName;

    bool operator==(const DesignDocument&) const = default;
};

namespace data_service_detail {

// How a document's text becomes a value: by the JSON reading rules, except for layouts,
// which their own strict reader builds. A shared record may not be null.
template <typename T>
struct DocumentReader {
    static T Read(std::string_view text, const std::string& documentName) {
        T value = base::ReadJson<T>(text, documentName);
        CheckDesignDocument(value, documentName);
        return value;
    }
};

template <typename R>
struct DocumentReader<std::shared_ptr<R>> {
    static std::shared_ptr<R> Read(std::string_view text, const std::string& documentName) {
        auto record = base::ReadJson<std::shared_ptr<R>>(text, documentName);
        if (!record) throw base::FormatException(documentName + ": the document holds null instead of a record");
        CheckDesignDocument(*record, documentName);
        return record;
    }
};

template <>
struct DocumentReader<std::shared_ptr<QZSimulation::TrackLayout>> {
    static std::shared_ptr<QZSimulation::TrackLayout> Read(std::string_view text, const std::string& documentName) {
        return QZSimulation::TrackLayout::FromDesignJson(text, documentName);
    }
};

}  // namespace data_service_detail

class DataService {
public:
    using TrackLayout = QZSimulation::TrackLayout;

    static constexpr std::string_view k_gameRulesJSONFolderName = "QZGameRulesData";

    DataService() = default;

    // The root of the design data folder, a path prefix ending in "/"; empty (the working
    // directory) until set. Process-wide; set it before loads begin.
    static std::string JSONFolder();
    static void SetJSONFolder(std::string folder);

    // Whether JSONFolder + path + ".json" exists. A path that would leave the folder (an
    // absolute path or a ".." step) exists for no one.
    static bool Exists(const std::string& path);
    // False for a GUID without a layout document, and for one that is no safe name.
    static bool HasTrackLayout(const std::string& guid);

    static std::shared_ptr<TrackLayout> GetTrackLayoutByGUID(const std::string& guid);
    // By document name, not by the record's id.
    static std::shared_ptr<ServerTrackData> GetTrackData(const std::string& trackname);
    // The one record of "ServerTrackData" whose id equals id; none, or several, fail with
    // base::InvalidOperationException naming the documents.
    static std::shared_ptr<ServerTrackData> GetTrackDataById(const std::string& id);
    static std::vector<CarStats> GetAiStatsByStatsConfigName(const std::string& statsConfigName);

    // The documents directly in a sub-folder whose extension is ".json" in any letter case,
    // in ordinal order of their file names.
    static std::vector<DesignDocument> ListDocuments(const std::string& folder);
    // The table names of ListDocuments.
    static std::vector<std::string> GetFileList(const std::string& folder);

    // Every table of a sub-folder, in listing order.
    template <typename T>
    static std::vector<T> GetAll(const std::string& folder) {
        const std::string root = JSONFolder();
        std::vector<T> tables;
        for (const DesignDocument& document : ListDocumentsUnder(root, folder)) {
            tables.push_back(LoadListedUnder<T>(root, folder, document));
        }
        return tables;
    }

    // Every table of a sub-folder keyed by its table name with every ".json" removed; two
    // documents that give the same key fail with base::ArgumentException naming both.
    template <typename T>
    static std::map<std::string, T> GetAllWithFilenames(const std::string& folder) {
        const std::string root = JSONFolder();
        std::map<std::string, T> tables;
        std::map<std::string, std::string> fileOfKey;
        for (const DesignDocument& document : ListDocumentsUnder(root, folder)) {
            std::string key = KeyOfTableName(document.TableName);
            const auto [taken, inserted] = fileOfKey.emplace(key, document.FileName);
            if (!inserted) FailDuplicateKey(root, folder, key, taken->second, document.FileName);
            tables.emplace(std::move(key), LoadListedUnder<T>(root, folder, document));
        }
        return tables;
    }

    // A listed document of a sub-folder, read under its listed file name.
    template <typename T>
    static T LoadListed(const std::string& folder, const DesignDocument& document) {
        return LoadListedUnder<T>(JSONFolder(), folder, document);
    }

    static std::shared_ptr<GameRules> GetRules();
    static std::vector<SeriesExportData> GetSeriesList();
    static std::map<std::string, TeamLoadoutData> GetAllTestLoadouts();
    static std::vector<CarComponentExportData> GetBrakeComponents();
    static std::vector<CarComponentExportData> GetEngineComponents();
    static std::vector<CarComponentExportData> GetFrontWingComponents();
    static std::vector<CarComponentExportData> GetGearBoxComponents();
    static std::vector<CarComponentExportData> GetRearWingComponents();
    static std::vector<CarComponentExportData> GetSuspensionComponents();
    static std::vector<DriverExportData> GetDrivers();
    static ServerBoostDataCollection GetBoostData();

    // Fails with base::ArgumentException (for the parameter named) when the name holds a
    // path separator, ".." or a NUL character, or is empty.
    static void CheckName(const std::string& name, const std::string& paramName);

private:
    // A listed file name names a file directly in its folder.
    static void CheckListedFileName(const std::string& fileName);
    static std::vector<DesignDocument> ListDocumentsUnder(const std::string& root, const std::string& folder);
    static std::string ReadDocumentText(const std::string& filePath);
    static std::string KeyOfTableName(const std::string& tableName);
    [[noreturn]] static void FailDuplicateKey(const std::string& root, const std::string& folder,
                                              const std::string& key, const std::string& firstFile,
                                              const std::string& secondFile);

    template <typename T>
    static T ReadFile(const std::string& filePath) {
        const std::string text = ReadDocumentText(filePath);
        return data_service_detail::DocumentReader<T>::Read(text, filePath);
    }

    template <typename T>
    static T LoadListedUnder(const std::string& root, const std::string& folder, const DesignDocument& document) {
        CheckListedFileName(document.FileName);
        return ReadFile<T>(root + folder + "/" + document.FileName);
    }

    // JSONFolder + path + ".json"; path is a fixed prefix followed by a checked name.
    template <typename T>
    static T Load(const std::string& path) {
        return ReadFile<T>(JSONFolder() + path + ".json");
    }
};

}  // namespace pitlune
