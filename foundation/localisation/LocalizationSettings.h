#pragma once
// The settings asset the sheet store reads ("Languages/LocalizationSettings"), and the
// conversions between language strings and language codes.

#include <string>
#include <string_view>
#include <vector>

#include "base/Record.h"
#include "foundation/localisation/LanguageCode.h"

namespace pitlune {

struct LocalizationSettings {
    static constexpr std::string_view kResourceName = "Languages/LocalizationSettings";

    std::vector<std::string> sheetTitles;
    std::vector<std::string> m_availableLanguages;
    bool useSystemLanguagePerDefault = true;
    std::string defaultLangCode = "EN";
    char16_t languageCountrySeparator = u'-';
    std::string m_japaneseFontName;
    std::string m_koreanFontName;
    std::string m_chineseCNFontName;
    std::string m_chineseTWFontName;
    std::string m_japaneseFontNameBold;
    std::string m_koreanFontNameBold;
    std::string m_chineseCNFontNameBold;
    std::string m_chineseTWFontNameBold;
    BASE_RECORD(LocalizationSettings, sheetTitles, m_availableLanguages, useSystemLanguagePerDefault, defaultLangCode,
                m_japaneseFontName, m_koreanFontName, m_chineseCNFontName, m_chineseTWFontName, m_japaneseFontNameBold,
                m_koreanFontNameBold, m_chineseCNFontNameBold, m_chineseTWFontNameBold)

    char Separator() const { return languageCountrySeparator < 0x80 ? static_cast<char>(languageCountrySeparator) : '-'; }

    // Upper-cased, the separator turned into an underscore; N (with an engine error logged)
    // when no code has that name.
    LanguageCode GetLanguageEnum(std::string_view languageString) const;
    // A language of m_availableLanguages: the first starting with the language when any country
    // will do and none is given, else exactly "language" or "language-country"; N for none.
    LanguageCode GetLanguageEnumIfAvailable(std::string_view language, std::string_view country,
                                            bool anyCountryWillDo) const;
    std::string ToLanguageString(LanguageCode code) const { return pitlune::ToLanguageString(code, Separator()); }
    bool IsAvailable(LanguageCode code) const;
};

}  // namespace pitlune
