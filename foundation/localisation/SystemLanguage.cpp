#include "foundation/localisation/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/logging/QZLogUtil.h"

namespace pitlune::SystemLanguage {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kSystemLanguages{{
    {"Afrikaans", "AF"}, {"Arabic", "AR"}, {"Basque", "BA"}, {"Belarusian", "BE"}, {"Bulgarian", "BG"},
    {"Catalan", "CA"}, {"Chinese", "ZH"}, {"Czech", "CS"}, {"Danish", "DA"}, {"Dutch", "NL"},
    {"English", "EN"}, {"Estonian", "ET"}, {"Faroese", "FA"}, {"Finnish", "FI"}, {"French", "FR"},
    {"German", "DE"}, {"Greek", "EL"}, {"Hebrew", "HE"}, {"Hungarian", "HU"}, {"Icelandic", "IS"},
    {"Indonesian", "ID"}, {"Italian", "IT"}, {"Japanese", "JA"}, {"Korean", "KO"}, {"Latvian", "LA"},
    {"Lithuanian", "LT"}, {"Norwegian", "NO"}, {"Polish", "PL"}, {"Portuguese", "PT"}, {"Romanian", "RO"},
    {"Russian", "RU"}, {"SerboCroatian", "SH"}, {"Slovak", "SK"}, {"Slovenian", "SL"}, {"Spanish", "ES"},
    {"Swedish", "SV"}, {"Thai", "TH"}, {"Turkish", "TR"}, {"Ukrainian", "UK"}, {"Vietnamese", "VI"},
    {"Hindi", "HI"}, {"Malay", "MS"},
}};

}  // namespace

LanguageCode FromSystemLanguage(std::string_view systemLanguage) {
    for (const auto& [name, code] : kSystemLanguages) {
        if (name == systemLanguage) return LanguageCodeFromName(code).value_or(LanguageCode::N);
    }
    return LanguageCode::N;
}

LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, std::string_view languageName) {
    if (languageName.empty() || languageName == "N") {
        return LanguageCode::N;
    }
    return settings.GetLanguageEnumIfAvailable(languageName, {}, true);
}

LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current,
                                   std::string_view systemLanguage, const std::vector<LanguageCode>& disabledLanguages) {
    if (current != LanguageCode::N) {
        return current;
    }
    if (!settings.useSystemLanguagePerDefault) {
        return settings.GetLanguageEnum(settings.defaultLangCode);
    }
    const LanguageCode device = FromSystemLanguage(systemLanguage);
    const LanguageCode best = GetBestAvailableLanguageCode(settings, ToString(device));
    QZLogUtil::Log("System", "Android System Language: " + std::string(systemLanguage));
    QZLogUtil::Log("System", "Best available language code: " + std::string(ToString(best)));
    const bool disabled = std::find(disabledLanguages.begin(), disabledLanguages.end(), best) != disabledLanguages.end();
    if (best != LanguageCode::N && settings.IsAvailable(best) && !disabled) {
        return best;
    }
    return settings.GetLanguageEnum(settings.defaultLangCode);
}

}  // namespace pitlune::SystemLanguage
