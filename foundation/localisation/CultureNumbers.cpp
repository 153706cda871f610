#include "foundation/localisation/CultureNumbers.h"

#include "base/Format.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pitlune::CultureNumbers {

namespace {

// The languages whose default form writes a decimal comma (ISO 639-1, lower case).
constexpr std::array<std::string_view, 48> kDecimalCommaLanguages = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn", "nb", "nl",
    "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi", "lb"};

// Regions of those languages that write a decimal point ("language-REGION", lower case).
constexpr std::array<std::string_view, 14> kDecimalPointRegions = {
    "de-ch", "de-li", "it-ch", "es-mx", "es-us", "es-419", "es-pr", "es-do",
    "es-gt", "es-hn", "es-ni", "es-pa", "es-sv", "es-pe"};

// The name in lower case with "-" between its parts, without a system locale's encoding or
// modifier ("de_CH.UTF-8@euro" gives "de-ch").
std::string Lowered(std::string_view culture) {
    std::string lowered(culture.substr(0, culture.find_first_of(".@")));
    for (char& c : lowered) {
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

template <class Number>
std::string Fixed(Number value, int32_t decimals, std::string_view culture) {
    const std::string format = "F" + std::to_string(std::clamp(decimals, 0, 15));
    std::string text = base::FormatValue(value, format);
    const std::string_view separator = DecimalSeparator(culture);
    if (separator != ".") std::replace(text.begin(), text.end(), '.', separator.front());
    return text;
}

}  // namespace

std::string_view DecimalSeparator(std::string_view culture) {
    const std::string name = Lowered(culture);
    const std::string_view language = std::string_view(name).substr(0, name.find('-'));
    if (std::find(kDecimalCommaLanguages.begin(), kDecimalCommaLanguages.end(), language) == kDecimalCommaLanguages.end()) return ".";
    // A region's own form: the first two parts of the name ("de-ch" of "de-ch-1996").
    const size_t second = name.find('-', language.size() + 1);
    const std::string_view region = std::string_view(name).substr(0, second);
    if (std::find(kDecimalPointRegions.begin(), kDecimalPointRegions.end(), region) != kDecimalPointRegions.end()) return ".";
    return ",";
}

std::string FixedDecimals(float value, int32_t decimals, std::string_view culture) { return Fixed(value, decimals, culture); }
std::string FixedDecimals(double value, int32_t decimals, std::string_view culture) { return Fixed(value, decimals, culture); }

}  // namespace pitlune::CultureNumbers
