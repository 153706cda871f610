/*
 * Keeps a snapshot of the data folder's files in a numbered subfolder and carries it three ways:
 * live files into the slot, slot back over the live files, and slot out to a downloads folder or a
 * shared zip. Each folder listing comes from FilesIn, and the filters by extension or private name
 * decide what each direction takes along. The facts about the snapshot live in one metadata file,
 * which GetSlotMetaData reads once and then serves from m_metaData. CreateNewSave has to run
 * before CopyContentsOfActiveSave, because the copying does not make the slot's folder. LoadSave
 * is the one step that replaces live files, so it works through staging and backup folders.
 */
#include "debug/meta/SaveSlot.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pitlune {
namespace fs = std::filesystem;

namespace {

// The extensions keep their dot because fs::path::extension() returns it too, and HasExtension
// compares the two as plain text.
constexpr std::string_view k_slotExtension = ".slot";
constexpr std::string_view k_zipExtension = ".zip";
constexpr std::string_view k_stagingFolder = ".SaveSlotStaging";
constexpr std::string_view k_backupFolder = ".SaveSlotBackup";

// For " a b " first is 1 and last is 3, so three characters remain: "a b". Text that is all blank
// has to return early, since substr throws when its start is npos.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The text between the first and the second "=" of a line (or to its end), trimmed.
std::string LineValue(std::string_view line) {
    const auto first = line.find('=');
    if (first == std::string_view::npos) return {};
    const auto second = line.find('=', first + 1);
    // In "A = b = c" the signs stand at 2 and 6, so the 3 characters from index 3 are taken and
    // trimmed to "b". A line without any "=" has already returned empty text.
    return Trim(line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

// Accepts a number only if it fills the whole text: "12ab" uses 2 of 4 characters and is refused.
// Parsing as long long first lets the range test catch values such as 3000000000, which would not
// fit the result. Text without a number, or too large even for long long, makes stoll throw, which
// also ends as nullopt.
std::optional<int32_t> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used != text.size() || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "MM/dd/yyyy HH:mm:ss", the form line 3 is written in.
base::DateTime ParseDate(const std::string& text) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The seventh conversion, %c, is there to catch trailing text: with anything after the seconds
    // sscanf returns 7 and the date is refused. Exactly 6 means that all the numbers were read and
    // nothing followed.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute, &second, &tail) != 6)
        return base::DateTime::MinValue;
    // sscanf checks only the shape, so a month of 13 gets this far; if the DateTime constructor
    // throws for such values, the result is MinValue as well.
    try {
        return base::DateTime(year, month, day, hour, minute, second, base::DateTimeKind::Utc);
    } catch (const std::exception&) {
        return base::DateTime::MinValue;
    }
}

// Tries the name first, then the enum's number, so both spellings of an environment can be read.
// Text that matches neither, including empty text, becomes Dev.
SlotHostType ParseHostType(const std::string& text) {
    for (SlotHostType type : QuarnBackendTypes::kAllHostTypes)
        if (text == QuarnBackendTypes::HostTypeName(type)) return type;
    if (auto number = ParseInt(text)) {
        for (SlotHostType type : QuarnBackendTypes::kAllHostTypes)
            if (static_cast<int32_t>(type) == *number) return type;
    }
    return SlotHostType::Dev;
}

// Reads in binary mode so that the bytes arrive unchanged, which the zip writer needs as much as
// the metadata parser. A file that cannot be opened throws, whatever the reason.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Could not find file '" + file.string() + "'.");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasExtension(const fs::path& file, std::string_view extension) { return file.extension().string() == extension; }

}  // namespace

// Parse finds the values by line position and takes what follows the first "=", so the order of
// these lines is part of the file format and a label must not contain "=" itself.
std::array<std::string, 7> SaveSlot::MetaData::GetMetaDataFileLines() const {
    return {
        fmt::format("Quarn ID {0} {1}", "=", QuarnId),
        fmt::format("User Season Index {0} {1}", "=", UserSeasonIndex),
        fmt::format("Last Save Date (MM/DD/YYYY) {0} {1}", "=", LastSaveDate.ToString()),
        fmt::format("Server Environment {0} {1}", "=", QuarnBackendTypes::HostTypeName(Environment)),
        // The access token never goes into this file; it travels only inside the slot's copy of
        // the backend token store.
        fmt::format("RESTAPIToken {0} {1}", "=", ""),
        fmt::format("RESTAPITokenType {0} {1}", "=", RESTAPITokenType),
        fmt::format("Last Played Version {0} {1}", "=", LastPlayedVersion),
    };
}

// Cuts at most seven lines at "\n"; a "\r" left at the end of a line goes when LineValue trims. A
// missing line yields nullopt and a line without a value yields empty text, and only the first
// makes QuarnId "Not yet set". That is how the zero-byte file CreateMetaData writes for empty
// metadata reads back as empty.
SaveSlot::MetaData SaveSlot::MetaData::Parse(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < 7) {
        const auto end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    auto value = [&](size_t line) -> std::optional<std::string> {
        if (line >= lines.size()) return std::nullopt;
        return LineValue(lines[line]);
    };
    MetaData data;
    data.QuarnId = value(0).value_or(std::string(k_notYetSet));
    // A missing or unreadable season becomes -1, which differs from the 0 of a freshly made
    // MetaData.
    data.UserSeasonIndex = ParseInt(value(1).value_or("")).value_or(-1);
    data.LastSaveDate = ParseDate(value(2).value_or(""));
    data.Environment = ParseHostType(value(3).value_or(""));
    data.RESTAPITokenType = value(5).value_or("");
    data.LastPlayedVersion = value(6).value_or("");
    return data;
}

SaveSlot::SaveSlot(int32_t slotIndex, SaveSlotSettings settings, SaveSlotServices services)
    : m_slotIndex(slotIndex), m_settings(std::move(settings)), m_services(std::move(services)),
      m_path(m_settings.dataFolder / fmt::format("SaveSlot_{0}", slotIndex)) {
    m_metaData.QuarnId.clear();  // nothing cached yet: the first read goes to the file
}

// The archive lies beside the slot's folder, inside the data folder: slot 3 gives
// "SaveSlot_3.zip". This is why the copies of live files have to leave out ".zip".
fs::path SaveSlot::GetZipPath() const { return fs::path(m_path.string() + std::string(k_zipExtension)); }

fs::path SaveSlot::GetExportPath() const {
    return m_settings.downloadsFolder / fmt::format("Pitlune_SaveSlot_{0}", m_slotIndex);
}

void SaveSlot::Log(const std::string& line) const {
    if (m_services.log) m_services.log(line);
}

// Lists regular files only, so the slot, staging and backup folders inside the data folder are
// never taken for live files. A folder that cannot be opened gives an empty list instead of an
// exception. The list is complete before a caller starts to rename, move or delete, and sorting it
// makes the outcome independent of the directory's own order.
std::vector<fs::path> SaveSlot::FilesIn(const fs::path& folder) const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A name set through NameSlot on this object wins; otherwise the first ".slot" file in sorted
// order gives its stem, and a folder without one falls back to a name such as "Slot 3".
std::string SaveSlot::GetSaveSlotName() const {
    if (m_name) return *m_name;
    for (const auto& file : FilesIn(m_path))
        if (HasExtension(file, k_slotExtension)) return file.stem().string();
    return fmt::format("Slot {0}", m_slotIndex);
}

// Any regular file counts, not just the metadata, so a slot holding only an empty ".slot" file
// already has a save. A folder with no files does not.
bool SaveSlot::HasSaveFile() const {
    std::error_code error;
    return fs::is_directory(m_path, error) && !FilesIn(m_path).empty();
}

fs::path SaveSlot::MetaDataPath() const { return m_path / (GetSaveSlotName() + std::string(k_slotExtension)); }

const SaveSlot::MetaData& SaveSlot::GetSlotMetaData() {
    // An empty QuarnId marks the cache as not loaded. The constructor has to clear it because the
    // default, "Not yet set", is not empty and would be returned without reading the file.
    // ReadAll's exception for a missing file passes through to the caller.
    if (m_metaData.QuarnId.empty()) m_metaData = MetaData::Parse(ReadAll(MetaDataPath()));
    return m_metaData;
}

// The name becomes part of a file name below m_path, so separators and ".." are refused to keep
// the result inside the slot's folder. The test for ".." is on plain text, so "a..b" is refused
// too.
bool SaveSlot::IsValidSlotName(std::string_view name) {
    if (Trim(name).empty()) return false;
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

bool SaveSlot::NameSlot(const std::string& name) {
    if (!IsValidSlotName(name)) return false;
    const fs::path target = m_path / (name + std::string(k_slotExtension));
    for (const auto& file : FilesIn(m_path)) {
        // The file that already bears the new name is left alone, so giving a slot its present
        // name again renames nothing.
        if (!HasExtension(file, k_slotExtension) || file == target) continue;
        std::error_code error;
        fs::rename(file, target, error);
        if (error) Log(fmt::format("Exception thrown when trying to rename slot {0}: {1}", m_slotIndex, error.message()));
    }
    // Remembered even when the slot has no metadata file yet; MetaDataPath then uses this name for
    // the file that CreateMetaData writes.
    m_name = name;
    return true;
}

// Updates the cache along with the file, so the next GetSlotMetaData needs no read. Empty metadata
// leaves a zero-byte file, whose presence alone makes HasSaveFile true. A file that cannot be
// opened throws.
void SaveSlot::CreateMetaData(const MetaData& metaData) {
    m_metaData = metaData;
    std::ofstream out(MetaDataPath(), std::ios::binary | std::ios::trunc);
    if (!metaData.IsEmpty()) {
        const auto lines = metaData.GetMetaDataFileLines();
        for (size_t i = 0; i < lines.size(); ++i) out << lines[i] << (i + 1 < lines.size() ? "\n" : "");
    }
    if (!out) throw std::runtime_error("Could not write " + MetaDataPath().string());
}

bool SaveSlot::CreateNewSave() {
    if (HasSaveFile()) return false;
    std::error_code error;
    fs::create_directories(m_path, error);
    // A folder that could not be made is only logged here; CreateMetaData then throws because its
    // file cannot be opened.
    if (error) Log(fmt::format("Exception thrown when trying to create directory at path {0}: {1}", m_path.string(), error.message()));
    CreateMetaData(MetaData::CreateEmptyMetaData());
    return true;
}

void SaveSlot::CopyWithLogging(const fs::path& source, const fs::path& destination, bool overwrite) const {
    Log(fmt::format("Attempting file copy. Source file: {0} | Destination file: {1} | Overwrite: {2}", source.string(),
                    destination.string(), overwrite ? "True" : "False"));
    // The service takes the place of the file system's copy entirely. In the built-in copy,
    // overwrite false means that an existing destination throws rather than being skipped.
    if (m_services.copyFile) return m_services.copyFile(source, destination, overwrite);
    fs::copy_file(source, destination, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

// Compares the whole file name, including case. Only the export folder and the zip ask this; the
// slot's own copy keeps the private files, so LoadSave can bring them back.
bool SaveSlot::IsPrivate(const fs::path& file) const {
    const std::string name = file.filename().string();
    return std::find(m_settings.privateFiles.begin(), m_settings.privateFiles.end(), name) != m_settings.privateFiles.end();
}

// Needs an existing slot folder. The metadata is written after the last copy, so a failed copy
// returns false and leaves the previous facts in place, though files copied before the failure
// stay in the slot.
bool SaveSlot::CopyContentsOfActiveSave(const std::string& quarnId, int32_t currentSeason, const std::string& lastPlayedVersion,
                                        SlotHostType hostType, const std::string& tokenType, base::DateTime now) {
    try {
        for (const auto& file : FilesIn(m_settings.dataFolder)) {
            // Shared archives are written into the data folder, so without this test a snapshot
            // would carry earlier zips along.
            if (HasExtension(file, k_slotExtension) || HasExtension(file, k_zipExtension)) continue;
            CopyWithLogging(file, m_path / file.filename(), true);
        }
    } catch (const std::exception& e) {
        Log(fmt::format("Exception thrown when trying to copy save into slot {0}: {1}", m_slotIndex, e.what()));
        return false;
    }
    MetaData data;
    data.QuarnId = quarnId;
    data.UserSeasonIndex = currentSeason;
    data.LastSaveDate = now;
    data.Environment = hostType;
    data.RESTAPITokenType = tokenType;
    data.LastPlayedVersion = lastPlayedVersion;
    CreateMetaData(data);
    return true;
}

// The slot's files are first copied into a staging folder, and the live files into a backup
// folder; only when every copy succeeded is the live state reset and the staged files moved over
// the live ones. A failed copy leaves the live save and tokens as they were; a move that fails
// part-way puts the backed-up live files back, so the data folder never holds half of each.
bool SaveSlot::LoadSave() {
    // Both folders lie inside the data folder so that the later moves stay on one file system,
    // where a rename works and does not have to copy bytes.
    const fs::path staging = m_settings.dataFolder / k_stagingFolder;
    const fs::path backup = m_settings.dataFolder / k_backupFolder;
    std::error_code ignored;
    try {
        // Leftovers of an interrupted load must go first, or files from another slot would be
        // moved over the live ones with this slot's files.
        fs::remove_all(staging, ignored);
        fs::remove_all(backup, ignored);
        fs::create_directories(staging);
        for (const auto& file : FilesIn(m_path)) {
            // The metadata describes the slot and is not part of the live state. A slot that holds
            // nothing else stages no files, so loading it leaves what the reset produced.
            if (HasExtension(file, k_slotExtension)) continue;
            CopyWithLogging(file, staging / file.filename(), true);
        }
        fs::create_directories(backup);
        // Has to finish before resetLiveState runs, since the reset replaces the very files being
        // saved here.
        for (const auto& file : LiveFiles()) fs::copy_file(file, backup / file.filename(), fs::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        Log(fmt::format("Exception thrown when trying to load save in slot {0}: {1}", m_slotIndex, e.what()));
        fs::remove_all(staging, ignored);
        fs::remove_all(backup, ignored);
        return false;
    }
    // From here on live state changes, so failures can no longer just return: they have to go
    // through RestoreLiveFiles.
    if (m_services.resetLiveState) m_services.resetLiveState();
    bool moved = true;
    try {
        for (const auto& file : FilesIn(staging)) MoveFile(file, m_settings.dataFolder / file.filename());
    } catch (const std::exception& e) {
        Log(fmt::format("Exception thrown when trying to load save in slot {0}: {1}", m_slotIndex, e.what()));
        moved = false;
        // Uses the backup, so it must come before the removal of that folder below.
        RestoreLiveFiles(backup);
    }
    fs::remove_all(staging, ignored);
    fs::remove_all(backup, ignored);
    // Runs after a failed move too: the reset has already changed what is in memory, and the
    // stores must match the files now on disk in either case.
    if (m_services.reloadStores) m_services.reloadStores();
    return moved;
}

// LoadSave's backup and RestoreLiveFiles share this filter, so a file that existed before the load
// and is deleted in the restore is one the backup covers.
std::vector<fs::path> SaveSlot::LiveFiles() const {
    std::vector<fs::path> files;
    for (const auto& file : FilesIn(m_settings.dataFolder))
        if (!HasExtension(file, k_slotExtension) && !HasExtension(file, k_zipExtension)) files.push_back(file);
    return files;
}

// The built-in rename replaces an existing destination file, so callers need not delete it first.
void SaveSlot::MoveFile(const fs::path& source, const fs::path& destination) const {
    if (m_services.moveFile) return m_services.moveFile(source, destination);
    fs::rename(source, destination);
}

// Puts the data folder back as it was before the load: the files the reset or the moves wrote
// go, the backed-up ones return. A file that cannot be put back is logged and the rest go on.
void SaveSlot::RestoreLiveFiles(const fs::path& backup) const {
    // Clearing first removes files that the reset or the slot added and the backup does not know.
    // Renaming the backup over the folder alone would leave them behind.
    for (const auto& file : LiveFiles()) {
        std::error_code error;
        fs::remove(file, error);
    }
    for (const auto& file : FilesIn(backup)) {
        std::error_code error;
        fs::rename(file, m_settings.dataFolder / file.filename(), error);
        if (error)
            Log(fmt::format("Exception thrown when trying to restore {0} after a failed load of slot {1}: {2}",
                            file.filename().string(), m_slotIndex, error.message()));
    }
}

// Removes the folder with everything in it, metadata included. False means either that there was
// nothing to delete or that the removal failed; only the second is logged.
bool SaveSlot::DeleteSave() {
    if (!HasSaveFile()) return false;
    std::error_code error;
    fs::remove_all(m_path, error);
    if (error) {
        Log(fmt::format("Exception thrown when trying to delete save in slot {0}: {1}", m_slotIndex, error.message()));
        return false;
    }
    return true;
}

bool SaveSlot::CopySaveToDownloadsFolder() {
    const fs::path target = GetExportPath();
    std::error_code error;
    fs::create_directories(target, error);
    if (error) Log(fmt::format("Exception thrown when trying to create slot subfolder with path {0}: {1}", target.string(), error.message()));
    try {
        for (const auto& file : FilesIn(m_path)) {
            if (IsPrivate(file)) continue;
            CopyWithLogging(file, target / file.filename(), true);
        }
    } catch (const std::exception& e) {
        Log(fmt::format("Exception thrown when trying to copy save slot {0} to Downloads folder: {1}", m_slotIndex, e.what()));
        // Removes the whole export folder, so a failed export leaves no partial one behind; files
        // from an earlier export of the same slot go with it.
        fs::remove_all(target, error);
        return false;
    }
    return true;
}

void SaveSlot::WriteZip(const fs::path& zip) const {
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // Copies the error text before freeing the writer, which owns the string. It always throws, so
    // the code after a call to it runs only on success.
    auto fail = [&](const std::string& what) {
        const std::string message = what + ": " + (archive_error_string(writer) ? archive_error_string(writer) : "");
        archive_write_free(writer);
        throw std::runtime_error(message);
    };
    if (archive_write_open_filename(writer, zip.c_str()) != ARCHIVE_OK) fail("open");
    for (const auto& file : FilesIn(m_path)) {
        if (IsPrivate(file)) continue;
        const std::string bytes = ReadAll(file);
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, file.filename().c_str());
        // The size must be known when the header is written, which is why the file is read
        // completely beforehand. Entries carry the bare file name, so the archive is flat.
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        const bool ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
                        archive_write_data(writer, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
        archive_entry_free(entry);
        if (!ok) fail("write " + file.filename().string());
    }
    // Closing writes the zip's central directory, so it can still fail; calling it separately from
    // the free lets that failure be reported.
    if (archive_write_close(writer) != ARCHIVE_OK) fail("close");
    archive_write_free(writer);
}

bool SaveSlot::CreateAndShareSaveSlotZipFile() {
    std::error_code error;
    if (!fs::is_directory(m_path, error)) {
        Log("Cannot find Save Slot Folder at path: " + m_path.string());
        return false;
    }
    const fs::path zip = GetZipPath();
    try {
        fs::remove(zip, error);
        WriteZip(zip);
    } catch (const std::exception& e) {
        Log(fmt::format("Exception thrown when trying to create {0}: {1}", zip.string(), e.what()));
        return false;
    }
    // Without a share service the archive is still created and the result is true.
    if (m_services.share) m_services.share(zip, "Sharing Save Slot", "Save Slot");
    return true;
}

// Returns the entries in archive order, each held in memory as a whole. An archive that cannot be
// opened throws, after the reader has been freed.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(const fs::path& zip) {
    std::vector<std::pair<std::string, std::string>> entries;
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    if (archive_read_open_filename(reader, zip.c_str(), 16384) != ARCHIVE_OK) {
        archive_read_free(reader);
        throw std::runtime_error("Could not open " + zip.string());
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        std::string bytes;
        char buffer[4096];
        la_ssize_t got = 0;
        while ((got = archive_read_data(reader, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(got));
        // The reader owns the entry and reuses it for the next header, so the name is copied here
        // and the entry is not freed.
        entries.emplace_back(archive_entry_pathname(entry), std::move(bytes));
    }
    archive_read_free(reader);
    return entries;
}

}  // namespace pitlune
