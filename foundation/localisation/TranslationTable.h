#pragma once
// One language's texts of one localisation sheet, as the sheet importer writes them
// ("<sheet>/<language string>.json") and the sheet store loads them.

#include <string>
#include <vector>

#include "base/Record.h"

namespace pitlune {

struct TranslationEntry {
    std::string Key;
    std::string Text;
    BASE_RECORD(TranslationEntry, Key, Text)
};

struct TranslationTable {
    std::string Sheet;
    std::string Language;  // the language string, "ES-MX"
    std::vector<TranslationEntry> Entries;
    BASE_RECORD(TranslationTable, Sheet, Language, Entries)
};

}  // namespace pitlune
