/*
 * Holds the headers as name and value pairs in a vector and finds a name by scanning from the
 * front. Names compare byte for byte, so "Accept" and "accept" are two entries. Insertions go
 * through Set, which looks the name up first, so a name occurs at most once.
 */
#pragma once
// Request headers in the order they were set; setting an existing name replaces its value in place.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

class HeaderMap {
public:
    using Entry = std::pair<std::string, std::string>;

    HeaderMap() = default;
    // With a repeated name the last value wins at the first one's position: A=1, B=2, A=3 gives
    // A=3, B=2.
    HeaderMap(std::initializer_list<Entry> entries) {
        for (const auto& [name, value] : entries) Set(name, value);
    }

    void Set(const std::string& name, std::string value) {
        if (std::string* existing = FindMutable(name)) {
            *existing = std::move(value);
        } else {
            m_entries.emplace_back(name, std::move(value));
        }
    }
    // The pointer aims into the vector, so a later Set of a new name, or a Remove, can leave it
    // dangling.
    const std::string* Find(const std::string& name) const {
        auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
        return at == m_entries.end() ? nullptr : &at->second;
    }
    bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    void Remove(const std::string& name) {
        std::erase_if(m_entries, [&](const Entry& e) { return e.first == name; });
    }
    const std::vector<Entry>& Entries() const { return m_entries; }
    size_t Size() const { return m_entries.size(); }

private:
    std::string* FindMutable(const std::string& name) {
        auto at = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
        return at == m_entries.end() ? nullptr : &at->second;
    }

    std::vector<Entry> m_entries;
};

}  // namespace pitlune
