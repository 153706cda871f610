/*
 * Locates, lists and reads the JSON design documents under one folder setting shared by the whole
 * process. Getters that take a name check it before building a relative path for Load, while the
 * others use fixed paths. The setting is joined to paths as a plain string prefix, so a non-empty
 * folder must end with its separator. A mutex guards the setting, and operations with several
 * steps take one copy of it at the start. Listings are sorted by file name, so their order does
 * not depend on the file system.
 */
#include "sim/race/DataService.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

namespace pitlune {

namespace {

// Function-local statics are created on first use, so the setting also works when another file's
// static initialiser asks for it.
std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared string, so callers must hold FolderMutex for as long as they
// use it.
std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

// Stricter than StaysInside: it refuses any separator and ".." anywhere, so even "a..b" fails. It
// is meant for single names, not for paths.
bool HoldsUnsafePart(std::string_view name) {
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
           name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

// A relative path that stays inside the folder: not absolute, no ".." step, no NUL.
bool StaysInside(const std::string& path) {
    // System file calls end a path at the first NUL, so the file opened would not be the one whose
    // name was checked.
    if (path.find('\0') != std::string::npos) return false;
    const std::filesystem::path relative(path);
    // Covers more than absolute paths: on Windows a drive prefix such as "C:" without a slash also
    // counts as a root.
    if (relative.has_root_path()) return false;
    return std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
}

// Splits at the last dot and ignores the extension's case: "Track.v2.JSON" gives the table name
// "Track.v2". The output parameter is written only when the result is true.
bool HasJsonExtension(const std::string& fileName, std::string& tableName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = fileName.substr(dot);
    // Going through unsigned char matters because tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".json") return false;
    tableName = fileName.substr(0, dot);
    return true;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// Returns a copy made under the lock, so the caller's string stays valid when another thread
// changes the setting.
std::string DataService::JSONFolder() {
    const std::lock_guard lock(FolderMutex());
    return FolderSetting();
}

void DataService::SetJSONFolder(std::string folder) {
    const std::lock_guard lock(FolderMutex());
    FolderSetting() = std::move(folder);
}

void DataService::CheckName(const std::string& name, const std::string& paramName) {
    if (name.empty()) {
        throw base::ArgumentException("A design data name may not be empty.", paramName);
    }
    if (HoldsUnsafePart(name)) {
        throw base::ArgumentException("The design data name '" + name +
                                          "' holds a path separator, \"..\" or a NUL character; names may not "
                                          "leave the design data folder.",
                                      paramName);
    }
}

void DataService::CheckListedFileName(const std::string& fileName) {
    // Only the whole names "." and ".." are refused, so "a..b.json" passes here although CheckName
    // would reject it.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName.find('\0') != std::string::npos) {
        throw base::ArgumentException("'" + fileName + "' is no file name of a design data folder.", "document");
    }
}

// Takes the path without its extension and may contain subfolders. A path that would leave the
// folder reads as absent instead of raising an error.
bool DataService::Exists(const std::string& path) {
    if (!StaysInside(path)) return false;
    return IsRegularFile(JSONFolder() + path + ".json");
}

bool DataService::HasTrackLayout(const std::string& guid) {
    // Answers false for the names on which GetTrackLayoutByGUID throws, so it can be asked about
    // any text.
    if (guid.empty() || HoldsUnsafePart(guid)) return false;
    return Exists("TrackLayout/TrackLayout_" + guid);
}

std::shared_ptr<DataService::TrackLayout> DataService::GetTrackLayoutByGUID(const std::string& guid) {
    CheckName(guid, "guid");
    return Load<std::shared_ptr<TrackLayout>>("TrackLayout/TrackLayout_" + guid);
}

std::shared_ptr<ServerTrackData> DataService::GetTrackData(const std::string& trackname) {
    CheckName(trackname, "trackname");
    return Load<std::shared_ptr<ServerTrackData>>("ServerTrackData/" + trackname);
}

// The id is stored inside the documents, so each one has to be loaded. The search goes on after a
// match in order to detect a second document with the same id, and it fails if there is none; the
// result is therefore never null.
std::shared_ptr<ServerTrackData> DataService::GetTrackDataById(const std::string& id) {
    // One copy of the root serves the listing, the loads and the messages, so a change of the
    // setting midway cannot mix two folders.
    const std::string root = JSONFolder();
    const std::string folder = "ServerTrackData";
    std::shared_ptr<ServerTrackData> found;
    std::string foundIn;
    for (const DesignDocument& document : ListDocumentsUnder(root, folder)) {
        auto record = LoadListedUnder<std::shared_ptr<ServerTrackData>>(root, folder, document);
        if (record->id != id) continue;
        if (found) {
            throw base::InvalidOperationException("The track data documents '" + root + folder + "/" + foundIn +
                                                  "' and '" + root + folder + "/" + document.FileName +
                                                  "' both have the id '" + id + "'.");
        }
        found = std::move(record);
        foundIn = document.FileName;
    }
    if (!found) {
        throw base::InvalidOperationException("No track data document in '" + root + folder + "' has the id '" + id +
                                              "'.");
    }
    return found;
}

std::vector<CarStats> DataService::GetAiStatsByStatsConfigName(const std::string& statsConfigName) {
    CheckName(statsConfigName, "statsConfigName");
    return Load<std::vector<CarStats>>("AiStatsConfig/" + statsConfigName);
}

std::vector<DesignDocument> DataService::ListDocuments(const std::string& folder) {
    return ListDocumentsUnder(JSONFolder(), folder);
}

std::vector<DesignDocument> DataService::ListDocumentsUnder(const std::string& root, const std::string& folder) {
    const std::string path = root + folder + "/";
    std::error_code error;
    // A folder that is missing, is not a directory or leads outside the root fails with the same
    // exception.
    if (!StaysInside(folder) || !std::filesystem::is_directory(path, error)) throw base::DirectoryNotFoundException(path);
    std::vector<DesignDocument> documents;
    std::filesystem::directory_iterator entries(path, error);
    if (error) throw base::IOException("Could not list the folder '" + path + "': " + error.message());
    for (const std::filesystem::directory_entry& entry : entries) {
        // An entry whose type cannot be determined also counts as no regular file and is skipped.
        if (!entry.is_regular_file(error)) continue;
        std::string fileName = entry.path().filename().string();
        std::string tableName;
        if (HasJsonExtension(fileName, tableName)) documents.push_back({std::move(tableName), std::move(fileName)});
    }
    // Directory iteration has no specified order. Sorting makes it repeatable which of two
    // clashing documents is named first in an error.
    std::sort(documents.begin(), documents.end(),
              [](const DesignDocument& a, const DesignDocument& b) { return a.FileName < b.FileName; });
    return documents;
}

std::vector<std::string> DataService::GetFileList(const std::string& folder) {
    std::vector<std::string> names;
    for (DesignDocument& document : ListDocuments(folder)) names.push_back(std::move(document.TableName));
    return names;
}

std::string DataService::ReadDocumentText(const std::string& filePath) {
    // Checked before opening because on some platforms a stream opens a directory without error
    // and fails only when read.
    if (!IsRegularFile(filePath)) throw base::FileNotFoundException(filePath);
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw base::FileNotFoundException(filePath);
    std::ostringstream text;
    // For an empty file this sets the fail bit on text, not on in. Only in.bad() is tested
    // afterwards, so an empty file yields an empty string.
    text << in.rdbuf();
    if (in.bad()) throw base::IOException("Could not read the file '" + filePath + "'.");
    return text.str();
}

// Removes each ".json" inside the name in one pass from left to right, matching case: "a.json"
// becomes "a". Joined remains are not searched again, so ".js.jsonon" becomes ".json". Different
// table names can thus give one key, the clash that FailDuplicateKey reports.
std::string DataService::KeyOfTableName(const std::string& tableName) {
    constexpr std::string_view extension = ".json";
    std::string key;
    std::size_t start = 0;
    for (std::size_t at = tableName.find(extension); at != std::string::npos;
         at = tableName.find(extension, start)) {
        key.append(tableName, start, at - start);
        start = at + extension.size();
    }
    key.append(tableName, start);
    return key;
}

void DataService::FailDuplicateKey(const std::string& root, const std::string& folder, const std::string& key,
                                   const std::string& firstFile, const std::string& secondFile) {
    throw base::ArgumentException("The documents '" + root + folder + "/" + firstFile + "' and '" + root + folder +
                                  "/" + secondFile + "' both give the table name '" + key + "'.");
}

// The getters from here on use fixed paths, so they need no CheckName. The text must match the
// file names exactly, including the spaces in "Front Wing" and "Rear Wing".
std::shared_ptr<GameRules> DataService::GetRules() {
    return Load<std::shared_ptr<GameRules>>(std::string(k_gameRulesJSONFolderName) + "/GameRules");
}

std::vector<SeriesExportData> DataService::GetSeriesList() {
    return Load<std::vector<SeriesExportData>>("Series/Series");
}

std::map<std::string, TeamLoadoutData> DataService::GetAllTestLoadouts() {
    return Load<std::map<std::string, TeamLoadoutData>>("TestLoadouts/AllTestLoadouts");
}

std::vector<CarComponentExportData> DataService::GetBrakeComponents() {
    return Load<std::vector<CarComponentExportData>>("CarComponentList/Brakes");
}

std::vector<CarComponentExportData> DataService::GetEngineComponents() {
    return Load<std::vector<CarComponentExportData>>("CarComponentList/Engine");
}

std::vector<CarComponentExportData> DataService::GetFrontWingComponents() {
    return Load<std::vector<CarComponentExportData>>("CarComponentList/Front Wing");
}

std::vector<CarComponentExportData> DataService::GetGearBoxComponents() {
    return Load<std::vector<CarComponentExportData>>("CarComponentList/Gearbox");
}

std::vector<CarComponentExportData> DataService::GetRearWingComponents() {
    return Load<std::vector<CarComponentExportData>>("CarComponentList/Rear Wing");
}

std::vector<CarComponentExportData> DataService::GetSuspensionComponents() {
    return Load<std::vector<CarComponentExportData>>("CarComponentList/Suspension");
}

std::vector<DriverExportData> DataService::GetDrivers() {
    return Load<std::vector<DriverExportData>>("Drivers/Drivers");
}

ServerBoostDataCollection DataService::GetBoostData() {
    return Load<ServerBoostDataCollection>("Boosts/Boosts");
}

}  // namespace pitlune
