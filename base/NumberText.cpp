#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace base {
namespace {

// Splits the scientific text of to_chars ("-1.2345e+02") into digits and point position.
DecimalDigits FromScientific(const char* first, const char* last) {
    DecimalDigits d;
    const char* p = first;
    if (p < last && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < last && *p != 'e'; ++p) {
        if (*p != '.') d.digits.push_back(*p);
    }
    int exponent = 0;
    if (p < last) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
    d.pointPos = exponent + 1;
    // Trailing zeros carry no information ("1.000e+02" when a precision is asked for).
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits == "0") d.pointPos = 1;
    return d;
}

template <typename Float>
DecimalDigits Shortest(Float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return FromScientific(buffer, result.ptr);
}

template <typename Float>
std::string ShortestTextOf(Float value, int precision) {
    std::string special = SpecialValueText(static_cast<double>(value));
    if (!special.empty()) return special;
    DecimalDigits d = ShortestDigits(value);
    return GeneralLayout(d, std::max(static_cast<int>(d.digits.size()), precision));
}

}  // namespace

DecimalDigits ShortestDigits(float value) { return Shortest(value); }
DecimalDigits ShortestDigits(double value) { return Shortest(value); }

DecimalDigits RoundedDigits(double value, int significant) {
    significant = std::clamp(significant, 1, 17);
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                significant - 1);
    return FromScientific(buffer, result.ptr);
}

std::string SpecialValueText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return {};
}

std::string GeneralLayout(const DecimalDigits& d, int maxPlainDigits, char exponentChar) {
    std::string out = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    if (d.pointPos > maxPlainDigits || d.pointPos < -3) {
        out += d.digits[0];
        if (count > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        const int exponent = d.pointPos - 1;
        out += exponentChar;
        out += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (d.pointPos <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.pointPos), '0');
        out += d.digits;
    } else if (d.pointPos >= count) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.pointPos - count), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.pointPos));
        out += '.';
        out.append(d.digits, static_cast<std::size_t>(d.pointPos));
    }
    return out;
}

// Plain notation up to 7 integer digits for float and 15 for double; beyond that, scientific.
std::string ShortestText(float value) { return ShortestTextOf(value, 7); }
std::string ShortestText(double value) { return ShortestTextOf(value, 15); }

}  // namespace base
