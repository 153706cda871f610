#pragma once
// The platform core's choice of language from the device, as the sheet store's start asks it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localisation/LanguageCode.h"
#include "foundation/localisation/LocalizationSettings.h"

namespace pitlune::SystemLanguage {

// The engine's system-language name ("English", "SerboCroatian") as a code: its ISO 639-1
// code, with Basque BA, Faroese FA and Latvian LA; the two Chinese script variants and
// unknown names give N.
LanguageCode FromSystemLanguage(std::string_view systemLanguage);

// Codes that may stand in for each other ("ES_AR", "ES_419"), in order of preference; set by
// the designers on the platform core.
struct LanguageGrouping {
    std::string m_sName;
    std::vector<std::string> m_sLanguages;
};

// "CN" for ZH with the script HANS, "TW" for ZH with HANT (any case); none otherwise.
std::optional<std::string> LanguageScriptToCountry(std::string_view language, std::string_view script);
// Equal texts; when both have at least five characters only positions 0, 1, 3 and 4 count, so
// ES_MX equals ES-MX and ES_419 equals ES-41 followed by anything.
bool LanguageStringCompare(std::string_view first, std::string_view second);

// The best available language for a device language (ISO 639-1, any case), its country and
// script (either may be empty): the exact language-country text, a grouping's stand-in, the
// country the script implies, the language alone, any country of the language, and last the
// settings' default language. N when the language is empty.
LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, std::string_view language,
                                          std::string_view country, std::string_view script,
                                          const std::vector<LanguageGrouping>& groupings);
// The same for a language code name alone (no country, no script, no groupings).
LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, std::string_view languageName);

// What the device reports: the engine's system-language name and, on a phone, the default
// locale's language and country (empty when the platform has no locale).
struct DeviceLanguage {
    std::string systemLanguage;
    std::string localeLanguage;
    std::string localeCountry;
};

// The current language when the store has one; the default when the device is not asked;
// else the best available match of the device language, unless it is unavailable or disabled.
// Logs its steps on the "System" channel.
LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current,
                                   std::string_view systemLanguage, const std::vector<LanguageCode>& disabledLanguages);
// The full choice: the system language first, then the locale's language and country, each
// through the best match with the groupings; the first acceptable answer wins.
LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current,
                                   const DeviceLanguage& device, const std::vector<LanguageGrouping>& groupings,
                                   const std::vector<LanguageCode>& disabledLanguages);
// The chosen language as its language-code text ("ES-MX").
std::string GetSystemLanguageString(const LocalizationSettings& settings, LanguageCode current,
                                    const DeviceLanguage& device, const std::vector<LanguageGrouping>& groupings,
                                    const std::vector<LanguageCode>& disabledLanguages);

}  // namespace pitlune::SystemLanguage
