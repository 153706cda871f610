/*
 * Keeps one key-to-text map per language, filled from the backend's entries and read through
 * handles. The overloads for predefined keys and plain strings wrap their argument in a handle, so
 * the handle overloads hold the validity rules for them all. A look-up first finds the language's
 * map and then the key in it. Each change moves the localisation revision on, so that labels
 * holding a text know to ask again.
 */
#include "foundation/localisation/DynamicLocalisationManager.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

// The order here must match Languages(), because both are read with the same index; a swap in one
// alone would file texts under the wrong language. The index is not checked and must be below 18.
const std::optional<std::string>& TextFor(const LocalisationEntryDTO& e, std::size_t language) {
    const std::optional<std::string>* texts[] = {&e.EN, &e.DE,    &e.ES,    &e.ES_MX, &e.FR, &e.IT,
                                                 &e.JA, &e.KO,    &e.PT_BR, &e.RU,    &e.ZH_CN, &e.ZH_TW,
                                                 &e.HU, &e.NL,    &e.FI,    &e.PL,    &e.SV, &e.TR};
    return *texts[language];
}

}  // namespace

bool LanguageLookup::LocalisationExists(const LocalisationHandle& handle) const {
    return _localisationLookup.contains(ToLookupKey(handle));
}

bool LanguageLookup::TryGetLocalisation(const LocalisationHandle& handle, std::string& text) const {
    const auto found = _localisationLookup.find(ToLookupKey(handle));
    if (found == _localisationLookup.end()) {
        text.clear();
        return false;
    }
    // A stored empty text still counts as found, so a caller gets true with nothing to show.
    text = found->second;
    return true;
}

const std::array<LanguageCode, 18>& DynamicLocalisationManager::Languages() {
    using L = LanguageCode;
    static const std::array<LanguageCode, 18> kLanguages{L::EN, L::DE, L::ES,    L::ES_MX, L::FR,    L::IT,
                                                         L::JA, L::KO, L::PT_BR, L::RU,    L::ZH_CN, L::ZH_TW,
                                                         L::HU, L::NL, L::FI,    L::PL,    L::SV,    L::TR};
    return kLanguages;
}

void DynamicLocalisationManager::SetDataFromContentLatest(const std::optional<std::vector<LocalisationEntryDTO>>& entries) {
    _languageLookups.clear();
    // Moved on before the early return, because a delivery without entries also removes every
    // text.
    LocalisationRevision::Advance();
    if (!entries) return;
    for (const LocalisationEntryDTO& entry : *entries) {
        if (!entry.key) continue;
        for (std::size_t i = 0; i < Languages().size(); ++i) {
            // A later entry with the same key overwrites the earlier one, in every language, even
            // where its own text is absent and so stored as empty.
            AddEntryForLanguage(Languages()[i], *entry.key, TextFor(entry, i).value_or(""));
        }
    }
}

void DynamicLocalisationManager::AddEntryForLanguage(LanguageCode language, const std::string& key,
                                                     const std::string& text) {
    // The language's map is created on its first text. SetLocalisation also advances the revision,
    // so one added text moves it by two; readers should test for a change, not count steps.
    _languageLookups[language].SetLocalisation(key, text);
    LocalisationRevision::Advance();
}

bool DynamicLocalisationManager::LocalisationExists(LanguageCode language, const LocalisationHandle& handle) const {
    // An invalid handle gives false without a log entry here, unlike in TryLocalise.
    if (!handle.IsValid()) return false;
    const auto found = _languageLookups.find(language);
    return found != _languageLookups.end() && found->second.LocalisationExists(handle);
}

bool DynamicLocalisationManager::LocalisationExists(LanguageCode language, LocalisationKeys key) const {
    return LocalisationExists(language, LocalisationHandle(key));
}

bool DynamicLocalisationManager::LocalisationExists(LanguageCode language, const std::string& key) const {
    return LocalisationExists(language, LocalisationHandle(key));
}

bool DynamicLocalisationManager::TryLocalise(LanguageCode language, const LocalisationHandle& handle,
                                             std::string& text) const {
    // Cleared before either early exit, so a failed look-up never leaves the caller's old text in
    // place.
    text.clear();
    if (!handle.IsValid()) {
        QZLogUtil::LogError("DynamicLocalisationManager", "Attempting to localise a handle that is not valid: " +
                                                              std::string(ToString(language)) + ".");
        return false;
    }
    const auto found = _languageLookups.find(language);
    return found != _languageLookups.end() && found->second.TryGetLocalisation(handle, text);
}

bool DynamicLocalisationManager::TryLocalise(LanguageCode language, LocalisationKeys key, std::string& text) const {
    return TryLocalise(language, LocalisationHandle(key), text);
}

bool DynamicLocalisationManager::TryLocalise(LanguageCode language, const std::string& key, std::string& text) const {
    return TryLocalise(language, LocalisationHandle(key), text);
}

// The pointer leads into the manager's own map, and is null when the language has no texts.
// SetDataFromContentLatest destroys these maps, so it must not be kept across a content update.
const LanguageLookup::Map* DynamicLocalisationManager::TryObtainAllLocalisation(LanguageCode language) const {
    const auto found = _languageLookups.find(language);
    return found == _languageLookups.end() ? nullptr : &found->second.LocalisationLookup();
}

}  // namespace pitlune
