#pragma once
// The texts the backend delivers with the latest content, per language; asked before the
// localisation sheets, so a dynamic text overrides a sheet text key by key. Main thread only.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Record.h"
#include "foundation/localisation/LanguageCode.h"
#include "foundation/localisation/LocalisationEntryDTO.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "foundation/localisation/LocalisationRevision.h"

namespace pitlune {

class LanguageLookup {
public:
    using Map = std::unordered_map<std::string, std::string>;

    void SetLocalisation(const std::string& key, const std::string& text) {
        _localisationLookup[key] = text;
        LocalisationRevision::Advance();
    }
    bool LocalisationExists(const LocalisationHandle& handle) const;
    bool TryGetLocalisation(const LocalisationHandle& handle, std::string& text) const;
    const Map& LocalisationLookup() const { return _localisationLookup; }
    static std::string ToLookupKey(const LocalisationHandle& handle) { return handle.ToLookupKey(); }

private:
    Map _localisationLookup;
};

class DynamicLocalisationManager {
public:
    // The 18 languages of an entry, in the order each entry is added.
    static const std::array<LanguageCode, 18>& Languages();

    // Replaces every text with those of the entries; a language an entry leaves out is stored
    // as empty text. Entries without a key are skipped.
    void SetDataFromContentLatest(const std::optional<std::vector<LocalisationEntryDTO>>& entries);
    void AddEntryForLanguage(LanguageCode language, const std::string& key, const std::string& text);

    bool LocalisationExists(LanguageCode language, const LocalisationHandle& handle) const;
    bool LocalisationExists(LanguageCode language, LocalisationKeys key) const;
    bool LocalisationExists(LanguageCode language, const std::string& key) const;
    // An invalid handle logs an error and gives false.
    bool TryLocalise(LanguageCode language, const LocalisationHandle& handle, std::string& text) const;
    bool TryLocalise(LanguageCode language, LocalisationKeys key, std::string& text) const;
    bool TryLocalise(LanguageCode language, const std::string& key, std::string& text) const;
    const LanguageLookup::Map* TryObtainAllLocalisation(LanguageCode language) const;

private:
    std::map<LanguageCode, LanguageLookup> _languageLookups;
};

}  // namespace pitlune
