/*
 * Holds the texts twice: an ordered list that is stored, and a hash map built from it for lookups.
 * HasKey and Get read only the map, so a loaded table needs Initialise first, and again after the
 * list is edited directly.
 */
#include "foundation/localisation/TranslationTable.h"

namespace pitlune {

void TranslationTable::Initialise() {
    m_lookupTable.clear();
    for (const Translation& t : m_translations) m_lookupTable[t.key] = t.translation;
}

bool TranslationTable::HasKey(std::string_view key) const { return m_lookupTable.contains(std::string(key)); }

std::string TranslationTable::Get(std::string_view key) const {
    const auto found = m_lookupTable.find(std::string(key));
    return found == m_lookupTable.end() ? std::string("UNTRANSLATED") : found->second;
}

void TranslationTable::Set(const std::string& key, const std::string& value) {
    // The map decides whether the key exists, so it must match the list before Set is called.
    if (m_lookupTable.contains(key)) {
        for (Translation& t : m_translations) {
            // Every duplicate entry is changed, so a later Initialise gives the same value.
            if (t.key == key) t.translation = value;
        }
    } else {
        m_translations.push_back({key, value});
    }
    m_lookupTable[key] = value;
}

// Keys come in list order with duplicates kept, so they line up by index with Translations.
std::vector<std::string> TranslationTable::Keys() const {
    std::vector<std::string> keys;
    for (const Translation& t : m_translations) keys.push_back(t.key);
    return keys;
}

std::vector<std::string> TranslationTable::Translations() const {
    std::vector<std::string> out;
    for (const Translation& t : m_translations) out.push_back(t.translation);
    return out;
}

}  // namespace pitlune
