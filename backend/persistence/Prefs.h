#pragma once
// A preference store: typed values (bool, int32, int64, float32, text) under text keys, kept
// in memory and written to its own text file in the persistent data folder. Each line of
// the file carries a check value that ties the entry to this device and to the store's salt,
// so an edited or foreign file is not taken:
//
//     3
//     LoginMethod=1A2B3C4D,i2
//     SocialEnabled=0F0E0D0C,bTrue
//     lastknownQuarnID=89ABCDEF,s6f1d...
//
// Line 1 is the number of entries; each entry is key "=" check (8 upper-case hexadecimal
// digits) "," type letter and value text. The check is the 32-bit FNV-1a hash of the UTF-8
// bytes of key, value text, device identifier and salt, joined without separators.
//
// The file is replaced through a flushed temporary file (DurableFile.h), so a crash leaves
// the old or the new file whole. A file that fails to load is kept as "<name>.bad" and the
// store starts empty. Keys that the layout cannot hold (empty, or with "=" or a line break)
// and values with a line break are refused with an ArgumentException, storing nothing.
// Main thread only.

#include "base/DateTime.h"
#include "base/Exceptions.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace pitlune {

// Reading a value as another type than it was stored with.
class InvalidCastException : public base::Exception {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.")
        : base::Exception(message) {}
};

// Where the stores live and what ties their check values to this device.
struct PrefsSettings {
    static constexpr std::string_view k_defaultSalt = "Qz4tB9mW";

    std::filesystem::path folder;   // the persistent data folder; the current engine's when empty
    std::string deviceIdentifier;   // empty until the platform core has chosen one
    std::string salt = std::string(k_defaultSalt);
};

class Prefs {
public:
    using Value = std::variant<bool, int32_t, int64_t, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    // When true, saves that are not forced are skipped.
    static inline bool m_blockAutoSave = false;

    // The settings that stores made without explicit ones use; the platform core sets them.
    static void SetDefaultSettings(PrefsSettings settings);
    static PrefsSettings DefaultSettings();

    // Loads "<name>.dat" from the settings' folder. With autoSave every set, delete and copy
    // writes the file at once.
    Prefs(std::string_view name, bool autoSave);
    Prefs(std::string_view name, bool autoSave, PrefsSettings settings);

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const { return GetValue(key, defaultValue); }
    bool GetBool(std::string_view key, bool defaultValue = false) const { return GetValue(key, defaultValue); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const { return GetValue(key, defaultValue); }
    int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const { return GetValue(key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const {
        return GetValue(key, std::string(defaultValue));
    }

    void SetInt(std::string_view key, int32_t value) { SetValue(key, Value(value)); }
    void SetBool(std::string_view key, bool value) { SetValue(key, Value(value)); }
    void SetFloat(std::string_view key, float value) { SetValue(key, Value(value)); }
    void SetLong(std::string_view key, int64_t value) { SetValue(key, Value(value)); }
    void SetString(std::string_view key, std::string_view value) { SetValue(key, Value(std::string(value))); }

    // The stored value when the key exists, else the default; another stored type fails
    // with InvalidCastException.
    template <typename T>
    T GetValue(std::string_view key, T defaultValue) const {
        const auto found = m_dict.find(key);
        if (found == m_dict.end()) return defaultValue;
        if (const T* value = std::get_if<T>(&found->second)) return *value;
        throw InvalidCastException();
    }
    void SetValue(std::string_view key, Value value);

    bool HasKey(std::string_view key) const { return m_dict.find(key) != m_dict.end(); }
    // Marks the store changed even when the key was not there.
    void DeleteKey(std::string_view key);
    // Removes every entry and saves (not forced).
    void Clear();
    // Takes every entry of the other store in place of its own.
    void Copy(const Prefs& other);

    // Writes the file unless saving is blocked and force is false. A failed write is logged
    // and leaves the store dirty, so that the next save tries again. True when written.
    bool Save(bool force);
    // Reads the file (see the class comment for what a rejected file does).
    void Load();

    bool Dirty() const { return m_dirty; }
    int32_t Count() const { return static_cast<int32_t>(m_dict.size()); }
    const std::filesystem::path& FilePath() const { return m_sFilename; }
    // The file's last write time in UTC (1601-01-01 UTC when there is no file).
    base::DateTime LastWriteAccessUTC() const;
    // The file's text, built in memory.
    std::string ToString() const;

    Map::const_iterator begin() const { return m_dict.begin(); }
    Map::const_iterator end() const { return m_dict.end(); }

    static std::filesystem::path BuildPath(std::string_view name);
    static std::filesystem::path BuildPath(const PrefsSettings& settings, std::string_view name);
    static uint32_t FNV1aHash32(std::string_view text);
    // The check value of one entry under these settings.
    static uint32_t CheckValue(std::string_view key, std::string_view valueText, const PrefsSettings& settings);
    // The file's text of a value and its type letter.
    static std::string ValueText(const Value& value);
    static char TypeLetter(const Value& value);
    // The entries of a file's text; a text the loader rejects fails with an exception whose
    // message names the cause ("Invalid count", "Check value error", ...).
    static Map ParseText(std::string_view text, const PrefsSettings& settings);
    // The file's text of these entries.
    static std::string FormatText(const Map& entries, const PrefsSettings& settings);

private:
    void Changed();
    std::string FileName() const { return m_sFilename.filename().string(); }
    // Moves a file that failed to load aside as ".bad"; when that fails, the store never saves.
    void KeepRejectedFile();

    PrefsSettings m_settings;
    std::filesystem::path m_sFilename;
    Map m_dict;
    bool m_dirty = false;
    bool m_autoSave = false;
    bool m_fileKept = false;
};

}  // namespace pitlune
