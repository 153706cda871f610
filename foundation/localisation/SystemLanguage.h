#pragma once
// The platform core's choice of language from the device, as the sheet store's start asks it.

#include <string_view>
#include <vector>

#include "foundation/localisation/LanguageCode.h"
#include "foundation/localisation/LocalizationSettings.h"

namespace pitlune::SystemLanguage {

// The engine's system-language name ("English", "SerboCroatian") as a code: its ISO 639-1
// code, with Basque BA, Faroese FA and Latvian LA; the two Chinese script variants and
// unknown names give N.
LanguageCode FromSystemLanguage(std::string_view systemLanguage);

// The platform core's best available match for a language code name (no country, no script):
// the first available language string of that language.
LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, std::string_view languageName);

// The current language when the store has one; the default when the device is not asked;
// else the best available match of the device language, unless it is unavailable or disabled.
// Logs its steps on the "System" channel.
LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current,
                                   std::string_view systemLanguage, const std::vector<LanguageCode>& disabledLanguages);

}  // namespace pitlune::SystemLanguage
