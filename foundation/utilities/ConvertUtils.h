#pragma once
// Unit and colour conversions, and the ASCII character filters the analytics names use.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Format.h"

namespace pitlune {

namespace ConvertUtils {

// Clamped to the signed 32-bit range.
int32_t LongToInt(int64_t value);
double KphToMph(double kph);
double MphToKph(double mph);

// "#RRGGBB" of a colour with float channels r, g and b (alpha ignored, not clamped).
template <typename Color>
std::string ColorToHexString(const Color& color) {
    const auto channel = [](float value) { return static_cast<int64_t>(std::nearbyint(static_cast<double>(value) * 255.0)); };
    return base::Format("#{0:X2}{1:X2}{2:X2}", channel(color.r), channel(color.g), channel(color.b));
}

}  // namespace ConvertUtils

namespace RegexConvert {

std::string ToAlphaNumericOnly(std::string_view input);
std::string ToAlphaOnly(std::string_view input);
std::string ToNumericOnly(std::string_view input);

}  // namespace RegexConvert

}  // namespace pitlune
