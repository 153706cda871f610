/*
 * Writes floating-point values as JSON text for the wire writer, quoting non-finite ones because
 * JSON has no such numbers.
 */
#include "base/JsonWireWriter.h"

#include "base/NumberText.h"

#include <charconv>
#include <cmath>

namespace base::wire_detail {
namespace {

template <typename Float>
void AppendShortest(std::string& out, Float value) {
    if (!std::isfinite(value)) {
        out += '"';
        out += SpecialValueText(static_cast<double>(value));
        out += '"';
        return;
    }
    char buffer[32];
    // Converted in its own type: 0.1f gives 0.1, where widening to double first would give
    // 0.10000000149011612.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

void AppendFloat(std::string& out, float value) { AppendShortest(out, value); }
void AppendDouble(std::string& out, double value) { AppendShortest(out, value); }

}  // namespace base::wire_detail
