// Fixed-decimal numbers in a culture's form: the separator by language and region, the digits
// of the "F" format (halves away from zero, a float rounded to 7 significant digits first).

#include "foundation/localisation/CultureNumbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pitlune {
namespace {

TEST(CultureNumbers, FixedDecimalsTakeTheCulturesSeparatorAndRoundHalvesAwayFromZero) {
    struct Case {
        double value;
        bool asFloat;
        int32_t decimals;
        const char* culture;
        std::string shown;
    };
    const Case cases[] = {
        {12.5, true, 2, "en-US", "12.50"},
        {12.5, true, 2, "de-DE", "12,50"},
        {12.5, true, 2, "fr_FR", "12,50"},
        {12.5, true, 2, "PT-br", "12,50"},
        {12.5, true, 2, "de-CH", "12.50"},   // the Swiss form writes a point
        {12.5, true, 2, "de_CH.UTF-8", "12.50"},  // a system locale's name
        {12.5, true, 2, "nl_NL.UTF-8@euro", "12,50"},
        {12.5, true, 2, "C.UTF-8", "12.50"},
        {12.5, true, 2, "es-MX", "12.50"},
        {12.5, true, 2, "es-ES", "12,50"},
        {12.5, true, 2, "ja-JP", "12.50"},
        {12.5, true, 2, "", "12.50"},        // no culture: the point
        {12.5, true, 2, "xx-YY", "12.50"},   // an unknown one too
        {12.5, true, 2, "d", "12.50"},       // a stray letter is no language
        {0.125, true, 2, "en-US", "0.13"},   // an exact half rounds away from zero
        {0.125, true, 2, "it-IT", "0,13"},
        {-0.125, false, 2, "en-US", "-0.13"},
        {2.5, false, 0, "de-DE", "3"},       // no decimals: no separator
        {33.335, true, 2, "en-GB", "33.34"}, // the float's 7 digits, 33.33500
        {33.335, false, 2, "en-GB", "33.34"},
        {1234567.0, false, 2, "de-DE", "1234567,00"},  // no group separators
        {1.0, false, 40, "en-US", "1.000000000000000"},  // at most 15 decimals
        {1.0, false, -3, "en-US", "1"},
    };
    for (const Case& c : cases) {
        const std::string shown = c.asFloat ? CultureNumbers::FixedDecimals(static_cast<float>(c.value), c.decimals, c.culture)
                                            : CultureNumbers::FixedDecimals(c.value, c.decimals, c.culture);
        EXPECT_EQ(shown, c.shown) << c.value << " F" << c.decimals << " " << c.culture;
    }
    EXPECT_EQ(CultureNumbers::FixedDecimals(std::numeric_limits<float>::quiet_NaN(), 2, "de-DE"), "NaN");
}

}  // namespace
}  // namespace pitlune
