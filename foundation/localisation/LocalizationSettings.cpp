/*
 * Turns language strings into codes and checks both against m_availableLanguages. Searches compare
 * text case-sensitively and in list order, while only the conversion to a code ignores ASCII case.
 */
#include "foundation/localisation/LocalizationSettings.h"

#include <algorithm>

#include "engine/Log.h"

namespace pitlune {

LanguageCode LocalizationSettings::GetLanguageEnum(std::string_view languageString) const {
    std::string converted(languageString);
    for (char& c : converted) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // With the separator '-', "es-MX" becomes "ES_MX", the form LanguageCodeFromName is asked
        // for. A separator of '_' needs no replacing.
        if (Separator() != '_' && c == Separator()) c = '_';
    }
    if (const auto code = LanguageCodeFromName(converted)) {
        return *code;
    }
    kiln::Debug::LogError("ERROR: There is no language: [" + converted + "]");
    return LanguageCode::N;
}

LanguageCode LocalizationSettings::GetLanguageEnumIfAvailable(std::string_view language, std::string_view country,
                                                              bool anyCountryWillDo) const {
    if (country.empty() && anyCountryWillDo) {
        for (const std::string& available : m_availableLanguages) {
            // Exactly two characters are compared, so the language must be a two-letter upper-case
            // text to match an entry such as "ES-MX".
            if (available.size() >= 2 && available.compare(0, 2, language) == 0) {
                return GetLanguageEnum(available);
            }
        }
        return LanguageCode::N;
    }
    std::string candidate(language);
    if (!country.empty()) {
        candidate += Separator();
        candidate += country;
    }
    const bool held = std::find(m_availableLanguages.begin(), m_availableLanguages.end(), candidate) !=
                      m_availableLanguages.end();
    return held ? GetLanguageEnum(candidate) : LanguageCode::N;
}

bool LocalizationSettings::IsAvailable(LanguageCode code) const {
    // The comparison is on text, so a list entry must be spelt as ToLanguageString writes it,
    // separator included.
    const std::string text = ToLanguageString(code);
    return std::find(m_availableLanguages.begin(), m_availableLanguages.end(), text) != m_availableLanguages.end();
}

}  // namespace pitlune
