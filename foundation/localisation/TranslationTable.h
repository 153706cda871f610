#pragma once
// One language's texts of a localisation sheet, as the sheet importer writes them
// ("<sheet>/<language string>.json") and the sheet store loads them. The lookup is not
// stored: Initialise builds it after loading.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Record.h"

namespace pitlune {

class TranslationTable {
public:
    struct Translation {
        std::string key;
        std::string translation;
        BASE_RECORD(Translation, key, translation)
    };

    std::string m_language;
    std::vector<Translation> m_translations;
    BASE_RECORD(TranslationTable, m_language, m_translations)

    // Fills the lookup from the list in order; a later entry of a key wins.
    void Initialise();
    bool HasKey(std::string_view key) const;
    // The translation, or "UNTRANSLATED".
    std::string Get(std::string_view key) const;
    // Changes the key's entry in place, or appends one.
    void Set(const std::string& key, const std::string& value);
    std::vector<std::string> Keys() const;
    std::vector<std::string> Translations() const;

private:
    std::unordered_map<std::string, std::string> m_lookupTable;
};

}  // namespace pitlune
