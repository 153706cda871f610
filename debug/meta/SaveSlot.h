#pragma once
// One local save slot of the "Save File Manager" debug section: a folder beside the live files
// of the persistent data folder, holding a copy of them and a seven-line ".slot" file of facts
// about the snapshot. Every file failure is caught, logged under "DebugLocalSaveManager" and
// reported as false; reading a missing metadata file throws to the panel.

#include "backend/rest/BackendTypes.h"
#include "base/DateTime.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

using SlotHostType = QuarnBackendTypes::HostType;

// What a slot needs of the game around it; each member may stay empty.
struct SaveSlotServices {
    // Logs one line under the section "DebugLocalSaveManager".
    std::function<void(const std::string& line)> log;
    // Replaces the live save with a new default and blanks the backend token store.
    std::function<void()> resetLiveState;
    // Makes the open save and the "user" and "backend" stores read their files again, without
    // writing, so their old state in memory does not go over the files a load copied in.
    std::function<void()> reloadStores;
    // Hands a file to the platform's share sheet (path, title, subject).
    std::function<void(const std::filesystem::path&, const std::string&, const std::string&)> share;
    // Copies one file (source, destination, overwrite), throwing on failure; the file system's
    // copy when empty. Tests make a copy fail part-way through.
    std::function<void(const std::filesystem::path&, const std::filesystem::path&, bool)> copyFile;
    // Moves one file over another (source, destination), throwing on failure; the file system's
    // rename when empty. Tests make a move fail part-way through a load.
    std::function<void(const std::filesystem::path&, const std::filesystem::path&)> moveFile;
};

struct SaveSlotSettings {
    std::filesystem::path dataFolder;
    std::filesystem::path downloadsFolder = "/storage/emulated/0/Download";
    // Files that stay on the device: the backend token store and the stable device identifier
    // never go into an export folder or a shared archive.
    std::vector<std::string> privateFiles = {"backend.dat", "deviceid.dat"};
};

class SaveSlot {
public:
    struct MetaData {
        static constexpr std::string_view k_notYetSet = "Not yet set";
        std::string QuarnId = std::string(k_notYetSet);
        int32_t UserSeasonIndex = 0;
        base::DateTime LastSaveDate;
        SlotHostType Environment = SlotHostType::Dev;
        std::string RESTAPITokenType;
        std::string LastPlayedVersion;

        static MetaData CreateEmptyMetaData() { return MetaData{}; }
        bool IsEmpty() const { return QuarnId == k_notYetSet; }
        std::array<std::string, 7> GetMetaDataFileLines() const;
        // Reads the lines by position; missing or unreadable values take their defaults, and a
        // token value an older version wrote on line 5 is dropped.
        static MetaData Parse(std::string_view text);
    };

    SaveSlot(int32_t slotIndex, SaveSlotSettings settings, SaveSlotServices services);

    int32_t SlotIndex() const { return m_slotIndex; }
    const std::filesystem::path& GetPath() const { return m_path; }
    std::filesystem::path GetZipPath() const;
    std::filesystem::path GetExportPath() const;
    std::string GetSaveSlotName() const;
    bool HasSaveFile() const;
    const MetaData& GetSlotMetaData();

    // False (and nothing moved) for a name that is blank or holds a separator or "..".
    bool NameSlot(const std::string& name);
    static bool IsValidSlotName(std::string_view name);
    void CreateMetaData(const MetaData& metaData);
    // Creates the folder and an empty metadata file when the slot has no data.
    bool CreateNewSave();

    bool CopyContentsOfActiveSave(const std::string& quarnId, int32_t currentSeason, const std::string& lastPlayedVersion,
                                  SlotHostType hostType, const std::string& tokenType, base::DateTime now);
    bool LoadSave();
    bool DeleteSave();
    bool CopySaveToDownloadsFolder();
    bool CreateAndShareSaveSlotZipFile();

private:
    void Log(const std::string& line) const;
    void CopyWithLogging(const std::filesystem::path& source, const std::filesystem::path& destination, bool overwrite) const;
    void MoveFile(const std::filesystem::path& source, const std::filesystem::path& destination) const;
    // The data folder's own files: everything but slot metadata and archives.
    std::vector<std::filesystem::path> LiveFiles() const;
    void RestoreLiveFiles(const std::filesystem::path& backup) const;
    bool IsPrivate(const std::filesystem::path& file) const;
    std::filesystem::path MetaDataPath() const;
    std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) const;
    void WriteZip(const std::filesystem::path& zip) const;

    int32_t m_slotIndex;
    SaveSlotSettings m_settings;
    SaveSlotServices m_services;
    std::filesystem::path m_path;
    std::optional<std::string> m_name;
    MetaData m_metaData;
};

// Reads the names and bytes of a zip archive's entries (what a shared slot holds).
std::vector<std::pair<std::string, std::string>> ReadZipEntries(const std::filesystem::path& zip);

}  // namespace pitlune
