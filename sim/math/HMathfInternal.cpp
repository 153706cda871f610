#include "sim/math/HMathfInternal.h"

#include "base/Determinism.h"

#include "base/Exceptions.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace KilnEngineNetStandard {

int32_t HMathfInternal::FloatHash(float value) noexcept {
    int32_t bits = std::bit_cast<int32_t>(value);
    // Both zeros hash alike, and every NaN alike.
    if (value == 0.0f || std::isnan(value)) bits &= 0x7F800000;
    return bits;
}

int32_t HMathfInternal::HashCombine(int32_t hash, int32_t next) noexcept {
    const uint32_t scaled = static_cast<uint32_t>(hash) * 397u;
    return static_cast<int32_t>(scaled ^ static_cast<uint32_t>(next));
}

namespace {

// Decimal digits d1 d2 ... of a finite value, read as 0.d1d2... * 10^pointPos.
struct Digits {
    std::string digits;
    int pointPos = 1;
    bool negative = false;
};

// Parses the scientific text "-d.ddde+XX" of std::to_chars or fmt.
Digits FromScientific(std::string_view text) {
    Digits d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find_first_of("eE");
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    d.pointPos = d.digits == "0" ? 1 : exponent + 1;
    return d;
}

Digits ShortestDigits(float value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

Digits SignificantDigits(float value, int significant) {
    return FromScientific(fmt::format("{:.{}e}", static_cast<double>(value), significant - 1));
}

// Plain notation, or "d.dddE+XX" when the point lies beyond maxPlainDigits or more than
// four places before the first digit.
std::string GeneralLayout(const Digits& d, int maxPlainDigits) {
    std::string text = d.negative ? "-" : "";
    if (d.pointPos > maxPlainDigits || d.pointPos < -3) {
        text += d.digits.substr(0, 1);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        const int exponent = d.pointPos - 1;
        text += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
        return text;
    }
    if (d.pointPos <= 0) return text + "0." + std::string(static_cast<std::size_t>(-d.pointPos), '0') + d.digits;
    const std::size_t point = static_cast<std::size_t>(d.pointPos);
    if (d.digits.size() <= point) return text + d.digits + std::string(point - d.digits.size(), '0');
    return text + d.digits.substr(0, point) + "." + d.digits.substr(point);
}

std::string SpecialText(float value) {
    if (std::isnan(value)) return "NaN";
    return value > 0.0f ? "Infinity" : "-Infinity";
}

// Inserts "," between groups of three digits of the whole part.
std::string Grouped(const std::string& fixed) {
    const std::size_t start = fixed.front() == '-' ? 1 : 0;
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
    if (!std::isfinite(value)) return SpecialText(value);
    return GeneralLayout(ShortestDigits(value), 7);
}

std::string HMathfInternal::FormatFloat(float value, std::string_view format) {
    if (format.empty()) return FormatFloat(value);
    const char kind = static_cast<char>(format.front() & ~0x20);
    int precision = -1;
    if (format.size() > 1) {
        const auto digits = format.substr(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
        if (error != std::errc() || end != digits.data() + digits.size() || precision < 0 || precision > 99) {
            throw base::FormatException("Format specifier was invalid.");
        }
    }
    if (kind != 'F' && kind != 'N' && kind != 'E' && kind != 'G' && kind != 'R' && kind != 'P') {
        throw base::FormatException("Format specifier was invalid.");
    }
    if (!std::isfinite(value)) return SpecialText(value);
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
            std::string exponent = text.substr(e + 2);
            while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
            return text.substr(0, e) + (format.front() == 'e' ? "e" : "E") + text[e + 1] + exponent;
        }
        default:
            if (kind == 'R' || precision <= 0) return FormatFloat(value);
            return GeneralLayout(SignificantDigits(value, precision), precision);
    }
}

}  // namespace KilnEngineNetStandard
