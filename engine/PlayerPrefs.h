#pragma once
// The engine's own key-value preference store: integers, floats and texts under string keys,
// kept in memory and written to one file by Save (and by the engine when the application is
// paused or quits). A read of a missing key, or of a key that holds another type, gives the
// default.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kiln {

class EngineLog;

class PlayerPrefs {
public:
    // Reads the file when it exists; an unreadable file is logged and the store starts empty.
    PlayerPrefs(std::filesystem::path file, EngineLog& log);

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store (through a temporary file, so a failed write leaves the old file);
    // a failure is logged as an error. Does nothing when nothing changed since the last save.
    void Save();

    const std::filesystem::path& GetFile() const { return m_file; }

private:
    void Load();

    std::filesystem::path m_file;
    EngineLog& m_log;
    std::map<std::string, int32_t, std::less<>> m_ints;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, std::string, std::less<>> m_strings;
    bool m_dirty = false;
};

}  // namespace kiln
