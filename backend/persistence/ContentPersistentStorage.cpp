/*
 * Saves and loads one record per file as bytes, with the conversion passed in as a callable so
 * that this code never sees the record's type. Saving serializes first and then writes the file
 * durably; loading reads the whole file and hands the bytes to the callable, falling back to a
 * leftover temporary file. Failures thrown on either path are logged and come back as false, so
 * callers need no try block.
 */
#include "backend/persistence/ContentPersistentStorage.h"

#include "base/DurableFile.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <exception>
#include <system_error>

namespace pitlune {
namespace {

constexpr std::string_view k_section = "[FileSystemContentPersistentStorage] ";

std::string Section(std::string_view message) { return std::string(k_section) + std::string(message); }

}  // namespace

std::filesystem::path FileSystemContentPersistentStorage::PathOf(std::string_view fileName) const {
    std::filesystem::path folder = m_folder;
    if (folder.empty()) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) folder = engine->GetApplication().GetPersistentDataPath();
    }
    return folder / std::string(fileName);
}

bool FileSystemContentPersistentStorage::TrySaveBytes(std::string_view fileName,
                                                      const std::function<std::string()>& serialize) {
    const std::filesystem::path path = PathOf(fileName);
    try {
        // The bytes are made before the disk is touched, so a serializer that throws leaves the
        // folder and the old file as they were.
        const std::string bytes = serialize();
        std::filesystem::create_directories(path.parent_path());
        base::WriteFileDurably(path, bytes);
        return true;
    } catch (const std::exception& e) {
        kiln::Debug::LogError(Section(std::string("Error saving data: ") + e.what()));
        return false;
    }
}

bool FileSystemContentPersistentStorage::TryLoadBytes(std::string_view fileName,
                                                      const std::function<bool(std::string_view)>& deserialize) {
    std::filesystem::path path = PathOf(fileName);
    const std::filesystem::path temp = path.string() + ".tmp";
    // Without the file, a complete temporary file from a write cut short before its rename
    // is the newest record there is.
    const bool recovering = !base::FileSizeIfExists(path).has_value() && base::FileSizeIfExists(temp).value_or(0) > 0;
    // From here path names the temporary file, which is why later steps call PathOf again for the
    // real name.
    if (recovering) path = temp;
    try {
        const std::optional<std::string> bytes = base::ReadWholeFile(path);
        if (!bytes) {
            kiln::Debug::LogWarning(Section("File not found: " + PathOf(fileName).string()));
            return false;
        }
        const bool present = deserialize(*bytes);
        // The rename waits until the bytes have parsed into a record. Its error is dropped because
        // the record is already in memory, and the next load can recover from the same temporary
        // file.
        if (recovering && present) {
            std::error_code ignored;
            std::filesystem::rename(temp, PathOf(fileName), ignored);
        }
        return present;
    } catch (const std::exception& e) {
        const std::string message = e.what();
        kiln::Debug::LogError(Section("Error loading data: " + message.substr(0, 100)));
        // Only the real file is set aside as bad. A temporary file that does not parse may just be
        // an unfinished write, so it stays put.
        if (!recovering) base::KeepAsBad(path, path.string() + ".bad");
        return false;
    }
}

}  // namespace pitlune
