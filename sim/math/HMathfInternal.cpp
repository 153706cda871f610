/*
 * Hashes single floats, folds hashes together and turns floats into text. The formatting overload
 * splits the format into a letter and an optional precision and checks both before it looks at the
 * value. It then lays out the digits with fmt or the base text helpers.
 */
#include "sim/math/HMathfInternal.h"

#include "base/Determinism.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <fmt/format.h>

#include <bit>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace KilnEngineNetStandard {

int32_t HMathfInternal::FloatHash(float value) noexcept {
    int32_t bits = std::bit_cast<int32_t>(value);
    // Both zeros hash alike, and every NaN alike.
    if (value == 0.0f || std::isnan(value)) bits &= 0x7F800000;
    // Masking leaves the exponent bits alone, so NaN shares its hash with positive infinity.
    return bits;
}

int32_t HMathfInternal::HashCombine(int32_t hash, int32_t next) noexcept {
    // Multiplying before the exclusive or makes the order of components count: hash 1 with next 2
    // gives 397 ^ 2 = 399.
    const uint32_t scaled = static_cast<uint32_t>(hash) * 397u;
    return static_cast<int32_t>(scaled ^ static_cast<uint32_t>(next));
}

namespace {

// Inserts "," between groups of three digits of the whole part.
std::string Grouped(const std::string& fixed) {
    // Skipping the sign keeps "-123456.70" from becoming "-,123,456.70".
    const std::size_t start = fixed.front() == '-' ? 1 : 0;
    // With no decimal point find returns npos, and the minimum turns that into the text's end.
    const std::size_t point = std::min(fixed.find('.'), fixed.size());
    std::string text = fixed.substr(0, start);
    for (std::size_t i = start; i < point; ++i) {
        if (i > start && (point - i) % 3 == 0) text += ',';
        text += fixed[i];
    }
    return text + fixed.substr(point);
}

}  // namespace

std::string HMathfInternal::FormatFloat(float value) {
    return base::ShortestText(value);
}

std::string HMathfInternal::FormatFloat(float value, std::string_view format) {
    if (format.empty()) return FormatFloat(value);
    // Clearing this bit makes an ASCII letter upper case.
    const char kind = static_cast<char>(format.front() & ~0x20);
    int precision = -1;
    if (format.size() > 1) {
        const auto digits = format.substr(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
        // The digits must be consumed to the end, so "F2x" is refused, as is "F-1".
        if (error != std::errc() || end != digits.data() + digits.size() || precision < 0 || precision > 99) {
            throw base::FormatException("Format specifier was invalid.");
        }
    }
    if (kind != 'F' && kind != 'N' && kind != 'E' && kind != 'G' && kind != 'R' && kind != 'P') {
        throw base::FormatException("Format specifier was invalid.");
    }
    // Placed after the checks, so a bad format throws even for NaN.
    if (!std::isfinite(value)) return base::SpecialValueText(static_cast<double>(value));
    const double wide = static_cast<double>(value);
    switch (kind) {
        case 'F':
            return fmt::format("{:.{}f}", wide, precision < 0 ? 2 : precision);
        case 'N':
            return Grouped(fmt::format("{:.{}f}", wide, precision < 0 ? 2 : precision));
        case 'P':
            return Grouped(fmt::format("{:.{}f}", wide * 100.0, precision < 0 ? 2 : precision)) + " %";
        case 'E': {
            std::string text = fmt::format("{:.{}e}", wide, precision < 0 ? 6 : precision);
            // Three exponent digits at least, the letter in the case the format asked for.
            const std::size_t e = text.find('e');
            // Skips the letter and the sign, which is put back below: 1.5 under "E1" goes from
            // "1.5e+00" to "1.5E+000".
            std::string exponent = text.substr(e + 2);
            while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
            return text.substr(0, e) + (format.front() == 'e' ? "e" : "E") + text[e + 1] + exponent;
        }
        default:
            // R ignores its precision, and G without one or with 0 uses the default form.
            if (kind == 'R' || precision <= 0) return FormatFloat(value);
            return base::GeneralLayout(base::RoundedDigits(wide, precision), precision);
    }
}

}  // namespace KilnEngineNetStandard
