#pragma once
// Numbers written in a culture's own form, for the texts that show a value with a fixed count of
// decimals in the player's culture (the session's culture name, "en-GB" style):
//
//     CultureNumbers::FixedDecimals(12.5f, 2, "de-DE")   -> "12,50"
//     CultureNumbers::FixedDecimals(0.125, 2, "en-US")   -> "0.13"   (halves away from zero)
//
// The digits are those of base::FormatValue's "F" format (a float rounded to 7 significant
// digits first, a double to 15); only the decimal separator follows the culture. A culture
// whose language writes a decimal comma gets ","; every other name, an unknown or empty one
// included, gets ".".

#include <cstdint>
#include <string>
#include <string_view>

namespace pitlune::CultureNumbers {

// "," or "." for a culture name ("de-DE", "de_CH", "FR", "EN-US", or a system locale's
// "de_DE.UTF-8"); case is ignored.
std::string_view DecimalSeparator(std::string_view culture);

// The value with `decimals` decimals (clamped to 0..15) in the culture's form.
std::string FixedDecimals(float value, int32_t decimals, std::string_view culture);
std::string FixedDecimals(double value, int32_t decimals, std::string_view culture);

}  // namespace pitlune::CultureNumbers
