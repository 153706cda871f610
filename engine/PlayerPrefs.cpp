/*
 * Keeps preferences in three maps, one per value type, and moves them to and from a single JSON
 * file. The constructor loads once; after that, reads and changes touch only memory, and changes
 * raise a dirty flag. Setters clear the key from all three maps before adding it, so a key they
 * write holds one type at a time. Save writes the whole store and lowers the flag only when the
 * new file is in place.
 */
#include "engine/PlayerPrefs.h"

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "base/Record.h"
#include "engine/Log.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace kiln {

namespace {

// The stored JSON shape. Its maps use the default comparator while the store's use std::less<>, so
// they are different types and entries are copied across in both directions.
struct PrefsFile {
    std::map<std::string, int32_t> Ints;
    std::map<std::string, float> Floats;
    std::map<std::string, std::string> Strings;
    BASE_RECORD(PrefsFile, Ints, Floats, Strings)
};

// Works for all three maps; the transparent comparator lets find take the view without building a
// std::string.
template <typename Map>
void Erase(Map& map, std::string_view key) {
    if (auto it = map.find(key); it != map.end()) map.erase(it);
}

}  // namespace

PlayerPrefs::PlayerPrefs(std::filesystem::path file, EngineLog& log) : m_file(std::move(file)), m_log(log) { Load(); }

// An empty path means a store that lives in memory only; Save makes the same test. Loading does
// not raise the dirty flag, so a Save straight afterwards writes nothing.
void PlayerPrefs::Load() {
    if (m_file.empty()) return;
    std::ifstream in(m_file, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        // Parsing finishes before a map is touched, so a malformed file adds no entries at all.
        auto stored = base::ReadJson<PrefsFile>(text.str(), m_file.string());
        for (auto& [key, value] : stored.Ints) m_ints.emplace(key, value);
        for (auto& [key, value] : stored.Floats) m_floats.emplace(key, value);
        for (auto& [key, value] : stored.Strings) m_strings.emplace(key, std::move(value));
    } catch (const std::exception& e) {
        m_log.Write(LogType::Warning, std::string("Preferences file could not be read, starting empty: ") + e.what());
    }
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    // Needed because emplace leaves an existing key unchanged, and because the key may sit in
    // another map. After SetInt("a", 1) and SetFloat("a", 2), only the float remains and
    // GetInt("a") gives its default.
    DeleteKey(key);
    m_ints.emplace(std::string(key), value);
    m_dirty = true;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    DeleteKey(key);
    m_floats.emplace(std::string(key), value);
    m_dirty = true;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    DeleteKey(key);
    m_strings.emplace(std::string(key), std::string(value));
    m_dirty = true;
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = m_ints.find(key);
    return it == m_ints.end() ? defaultValue : it->second;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_floats.find(key);
    return it == m_floats.end() ? defaultValue : it->second;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_strings.find(key);
    return it == m_strings.end() ? std::string(defaultValue) : it->second;
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    return m_ints.contains(key) || m_floats.contains(key) || m_strings.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (!HasKey(key)) return;
    Erase(m_ints, key);
    Erase(m_floats, key);
    Erase(m_strings, key);
    m_dirty = true;
}

void PlayerPrefs::DeleteAll() {
    // Worked out before the maps are cleared; clearing an already empty store leaves the flag as
    // it was.
    m_dirty = m_dirty || !m_ints.empty() || !m_floats.empty() || !m_strings.empty();
    m_ints.clear();
    m_floats.clear();
    m_strings.clear();
}

void PlayerPrefs::Save() {
    if (!m_dirty || m_file.empty()) return;
    PrefsFile stored;
    stored.Ints.insert(m_ints.begin(), m_ints.end());
    stored.Floats.insert(m_floats.begin(), m_floats.end());
    stored.Strings.insert(m_strings.begin(), m_strings.end());
    const std::string text = base::WriteJson(stored);

    std::error_code error;
    // A failure here is not tested separately: without the folder, opening the temporary file
    // below fails and is logged.
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), error);
    std::filesystem::path temporary = m_file;
    // "prefs.json" becomes "prefs.json.tmp" in the same folder, so the rename need not cross file
    // systems.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test so that an error in flushing the last buffered bytes is seen too.
        out.close();
        if (!out) {
            m_log.Write(LogType::Error, "Preferences could not be written to " + temporary.string());
            return;
        }
    }
    std::filesystem::rename(temporary, m_file, error);
    if (error) {
        m_log.Write(LogType::Error, "Preferences could not be saved to " + m_file.string() + ": " + error.message());
        return;
    }
    // Reached only after the rename succeeded; after a failure the flag stays up and the next Save
    // tries again.
    m_dirty = false;
}

}  // namespace kiln
