/*
 * Chooses a language code from what the device reports, limited by the settings' available
 * languages. GetSystemLanguageCode turns the engine's language name into a code, runs it through
 * GetBestAvailableLanguageCode, repeats that with the phone's locale if the answer is not
 * acceptable, and ends at the default language. N means "no answer" between the steps, so each
 * step passes control on by giving N. The functions keep no state; everything they use comes in as
 * parameters.
 */
#include "foundation/localisation/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "base/AsciiCase.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune::SystemLanguage {

namespace {

// Names are matched exactly, case included. The size must follow the list: too small does not
// compile, and too large leaves empty pairs that an empty system name would match.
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

std::string Upper(std::string_view text) {
    std::string out(text);
    // std::toupper is undefined for negative values, so the char goes through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(std::string_view text) { return base::AsciiLowered(text); }

}  // namespace

LanguageCode FromSystemLanguage(std::string_view systemLanguage) {
    for (const auto& [name, code] : kSystemLanguages) {
        // A listed name whose text has no LanguageCode also gives N.
        if (name == systemLanguage) return LanguageCodeFromName(code).value_or(LanguageCode::N);
    }
    return LanguageCode::N;
}

std::optional<std::string> LanguageScriptToCountry(std::string_view language, std::string_view script) {
    if (language.empty() || script.empty()) return std::nullopt;
    const std::string lang = Upper(language);
    const std::string upperScript = Upper(script);
    if (lang == "ZH" && upperScript == "HANS") return "CN";
    if (lang == "ZH" && upperScript == "HANT") return "TW";
    return std::nullopt;
}

bool LanguageStringCompare(std::string_view first, std::string_view second) {
    if (first == second) return true;
    // A text shorter than five characters equals only itself, so "ES" does not match "ES_MX". The
    // check also keeps the indexing below in range.
    if (first.size() < 5 || second.size() < 5) return false;
    return first[0] == second[0] && first[1] == second[1] && first[3] == second[3] && first[4] == second[4];
}

// The steps run from the most to the least specific, and the first code other than N is returned,
// so their order is the order of preference.
LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, std::string_view languageIn,
                                          std::string_view countryIn, std::string_view scriptIn,
                                          const std::vector<LanguageGrouping>& groupings) {
    if (languageIn.empty()) return LanguageCode::N;
    const std::string language = Upper(languageIn);
    const std::string country = Upper(countryIn);
    const std::string script = Upper(scriptIn);

    LanguageCode code = settings.GetLanguageEnumIfAvailable(language, country, false);
    if (code != LanguageCode::N) return code;

    // The underscore is fixed here whatever the settings' separator is, because
    // LanguageStringCompare ignores position 2 for texts of five characters or more.
    const std::string wanted = country.empty() ? language : language + "_" + country;
    for (const LanguageGrouping& grouping : groupings) {
        const auto& codes = grouping.m_sLanguages;
        if (std::none_of(codes.begin(), codes.end(), [&](const std::string& c) { return LanguageStringCompare(c, wanted); })) {
            continue;
        }
        // Candidates are tried in the grouping's order. With ES_AR wanted, a grouping of ES_AR and
        // ES_MX, and only "ES-MX" available, ES_AR fails at position 3 and ES_MX is taken.
        for (const std::string& candidate : codes) {
            const auto& available = settings.m_availableLanguages;
            if (std::any_of(available.begin(), available.end(),
                            [&](const std::string& a) { return LanguageStringCompare(candidate, a); })) {
                code = settings.GetLanguageEnum(candidate);
                if (code != LanguageCode::N) return code;
                // A candidate that matches an available language but names no code ends the
                // search; later candidates are not tried.
                break;
            }
        }
        break;  // only the first grouping that names the language counts
    }

    // The script is used only after the exact pair and the groupings have failed. ZH with HANT
    // then looks for "ZH-TW" when the separator is '-'.
    if (const auto scriptCountry = LanguageScriptToCountry(language, script)) {
        code = settings.GetLanguageEnumIfAvailable(language, *scriptCountry, false);
        if (code != LanguageCode::N) return code;
    }
    // Without a country, the first lookup already tried the bare language.
    if (!country.empty()) {
        code = settings.GetLanguageEnumIfAvailable(language, "", false);
        if (code != LanguageCode::N) return code;
    }
    code = settings.GetLanguageEnumIfAvailable(language, "", true);
    if (code != LanguageCode::N) return code;
    // The default is not checked for availability, so callers that need an available language must
    // test the result.
    return settings.GetLanguageEnum(settings.defaultLangCode);
}

LanguageCode GetBestAvailableLanguageCode(const LocalizationSettings& settings, std::string_view languageName) {
    // "N" is the name of the empty code. Without this test it would be searched for as a language
    // and could end in the default.
    if (languageName.empty() || languageName == "N") {
        return LanguageCode::N;
    }
    return GetBestAvailableLanguageCode(settings, languageName, {}, {}, {});
}

LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current,
                                   std::string_view systemLanguage, const std::vector<LanguageCode>& disabledLanguages) {
    // The empty locale language makes the full choice skip its locale step.
    return GetSystemLanguageCode(settings, current, DeviceLanguage{std::string(systemLanguage), {}, {}}, {},
                                 disabledLanguages);
}

LanguageCode GetSystemLanguageCode(const LocalizationSettings& settings, LanguageCode current,
                                   const DeviceLanguage& device, const std::vector<LanguageGrouping>& groupings,
                                   const std::vector<LanguageCode>& disabledLanguages) {
    // A language already set is returned as it is, without checking availability or the disabled
    // list.
    if (current != LanguageCode::N) {
        return current;
    }
    if (!settings.useSystemLanguagePerDefault) {
        return settings.GetLanguageEnum(settings.defaultLangCode);
    }
    // The best match may be the unchecked default or a disabled language, so each answer must pass
    // this test before it is returned.
    const auto acceptable = [&](LanguageCode best) {
        const bool disabled = std::find(disabledLanguages.begin(), disabledLanguages.end(), best) != disabledLanguages.end();
        return best != LanguageCode::N && settings.IsAvailable(best) && !disabled;
    };
    const LanguageCode fromSystem = FromSystemLanguage(device.systemLanguage);
    // An unknown system language stays N, which is not acceptable, so the locale is asked next. A
    // known one without a match has already fallen back to the default, so the locale is asked
    // only if that default is refused.
    const LanguageCode best = fromSystem == LanguageCode::N
                                  ? LanguageCode::N
                                  : GetBestAvailableLanguageCode(settings, ToString(fromSystem), {}, {}, groupings);
    QZLogUtil::Log("System", "Android System Language: " + device.systemLanguage);
    QZLogUtil::Log("System", "Best available language code: " + std::string(ToString(best)));
    if (acceptable(best)) return best;
    if (!device.localeLanguage.empty()) {
        // The callee upper-cases its input again, so "es" with "MX" looks for "ES-MX" when the
        // separator is '-'. No script is passed, so the script step does not run here.
        const LanguageCode fromLocale =
            GetBestAvailableLanguageCode(settings, Lower(device.localeLanguage), device.localeCountry, {}, groupings);
        QZLogUtil::Log("System", "Android Locale: " + device.localeLanguage + "_" + device.localeCountry);
        QZLogUtil::Log("System", "Best available language code: " + std::string(ToString(fromLocale)));
        if (acceptable(fromLocale)) return fromLocale;
    }
    // The last resort is returned even when it is on the disabled list.
    return settings.GetLanguageEnum(settings.defaultLangCode);
}

std::string GetSystemLanguageString(const LocalizationSettings& settings, LanguageCode current,
                                    const DeviceLanguage& device, const std::vector<LanguageGrouping>& groupings,
                                    const std::vector<LanguageCode>& disabledLanguages) {
    return settings.ToLanguageString(GetSystemLanguageCode(settings, current, device, groupings, disabledLanguages));
}

}  // namespace pitlune::SystemLanguage
