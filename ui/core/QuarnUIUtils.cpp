#include "ui/core/QuarnUIUtils.h"

#include "base/FloatToInt.h"
#include "base/Format.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pitlune {

namespace {

// The thousands group of a number: floor(log10) / 3, truncated toward zero. NaN (the
// logarithm of a negative number) is group 0; an infinite logarithm (of +infinity) is the
// smallest 32-bit integer, which no power of ten can represent, so it truncates to "0".
int32_t ThousandsGroup(double number) {
    const double exponent = std::floor(std::log10(number)) / 3.0;
    if (std::isnan(exponent)) return 0;
    if (std::isinf(exponent)) return std::numeric_limits<int32_t>::min();
    return base::FloatToInt32(exponent);
}

}  // namespace

std::string QuarnUIUtils::GetComponentPath(const kiln::Component& component) {
    std::string path;
    for (const kiln::GameObject* object = &component.GetGameObject(); object != nullptr;
         object = object->GetParent()) {
        path.insert(0, "/" + object->GetName());
    }
    return path;
}

std::string QuarnUIUtils::TruncateNumber(double number, bool useKSuffix, std::string_view format) {
    if (number == 0.0) return std::string(k_zero);
    const int32_t group = ThousandsGroup(number);
    // In 64 bits: three times the smallest group does not fit 32 bits.
    const int64_t digits = 3 * static_cast<int64_t>(group);
    const double power = std::pow(10.0, static_cast<double>(digits));
    if (power == 0.0) return std::string(k_zero);
    if (number < 1000000.0 && !useKSuffix) return base::FormatValue(number, "N0");
    std::size_t suffix = static_cast<std::size_t>(std::min(std::max(group, 0), 4));
    double scaled = number / power;
    if (group >= 5) {
        suffix = 4;
        scaled *= std::pow(10.0, static_cast<double>(digits - 12));
    }
    return base::FormatValue(scaled, format) + std::string(k_bigNumberSuffixes[suffix]);
}

std::string QuarnUIUtils::ToStringMaximumOneDecimalPlace(double value) {
    return base::FormatValue(value, std::fmod(value, 1.0) == 0.0 ? "F0" : "F1");
}

}  // namespace pitlune
