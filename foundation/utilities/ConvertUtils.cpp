/*
 * Converts numbers and speeds, and filters text down to ASCII letters, digits or both through one
 * shared helper that keeps the order of the characters.
 */
#include "foundation/utilities/ConvertUtils.h"

#include <limits>

namespace pitlune {

namespace {

template <typename Keep>
std::string Filtered(std::string_view input, Keep keep) {
    std::string out;
    for (const char c : input) {
        if (keep(c)) out += c;
    }
    return out;
}

// Plain range tests do not depend on the locale and drop each byte of a multi-byte UTF-8
// character.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ConvertUtils::LongToInt(int64_t value) {
    // Without the clamp the cast would wrap: 2147483648 would turn negative instead of giving
    // 2147483647.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double ConvertUtils::KphToMph(double kph) { return kph / 1.609344; }
double ConvertUtils::MphToKph(double mph) { return mph * 1.609344; }

std::string RegexConvert::ToAlphaNumericOnly(std::string_view input) {
    // "Lap-07" gives "Lap07" here, "Lap" from ToAlphaOnly and "07" from ToNumericOnly.
    return Filtered(input, [](char c) { return IsAlpha(c) || IsDigit(c); });
}
std::string RegexConvert::ToAlphaOnly(std::string_view input) { return Filtered(input, IsAlpha); }
std::string RegexConvert::ToNumericOnly(std::string_view input) { return Filtered(input, IsDigit); }

}  // namespace pitlune
