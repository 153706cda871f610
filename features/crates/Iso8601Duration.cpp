/*
 * Turns a duration text into a signed time span by reading pairs of number and designator from
 * left to right, summing their seconds as a double and converting to ticks at the end. ReadNumber
 * leaves the view at the designator, which the parser then looks up in a unit table it only moves
 * forward through. "P1DT2H30M" adds 86400, 7200 and 1800 to make 95400 seconds.
 */
#include "features/crates/Iso8601Duration.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pitlune {

namespace {

struct Number {
    double value = 0.0;
    // Set by the presence of a fraction, even a zero one, so "PT1.0H" is refused just as "PT1.5H"
    // is.
    bool fractional = false;
};

// Digits with an optional fraction ("." or ","); none without a digit before the designator.
std::optional<Number> ReadNumber(std::string_view& text) {
    std::size_t i = 0;
    double whole = 0.0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // A double takes a long run of digits without integer overflow; the range check on the
        // ticks refuses a huge result.
        whole = whole * 10.0 + (text[i] - '0');
        ++i;
    }
    if (i == 0) return std::nullopt;
    Number number{whole, false};
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        double scale = 0.1;
        std::size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number.value += (text[i] - '0') * scale;
            scale /= 10.0;
            ++i;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        number.fractional = true;
    }
    text.remove_prefix(i);
    return number;
}

}  // namespace

std::optional<base::TimeSpan> ParseIso8601Duration(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != 'P') return std::nullopt;
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    static constexpr double kSecondsPerDay = 86400.0;
    // Units in the order they may appear, with their length in seconds; the date part first.
    struct Unit {
        char designator;
        double seconds;
        bool timePart;
    };
    // M is listed twice and timePart tells the two apart: "P1M" is 2592000 seconds, "PT1M" is 60.
    static constexpr Unit kUnits[] = {{'Y', 365 * kSecondsPerDay, false}, {'M', 30 * kSecondsPerDay, false},
                                      {'D', kSecondsPerDay, false},       {'H', 3600.0, true},
                                      {'M', 60.0, true},                  {'S', 1.0, true}};
    std::size_t nextUnit = 0;
    bool inTime = false;
    bool anyValue = false;
    bool timeValue = false;
    double total = 0.0;
    while (!text.empty()) {
        if (text.front() == 'T') {
            if (inTime) return std::nullopt;
            inTime = true;
            text.remove_prefix(1);
            while (nextUnit < std::size(kUnits) && !kUnits[nextUnit].timePart) ++nextUnit;
            continue;
        }
        const auto number = ReadNumber(text);
        if (!number || text.empty()) return std::nullopt;
        const char designator = text.front();
        text.remove_prefix(1);
        std::size_t unit = nextUnit;
        while (unit < std::size(kUnits) && (kUnits[unit].designator != designator || kUnits[unit].timePart != inTime)) ++unit;
        if (unit == std::size(kUnits)) return std::nullopt;
        // Only seconds may carry a fraction.
        if (number->fractional && designator != 'S') return std::nullopt;
        total += number->value * kUnits[unit].seconds;
        // Moving past the unit refuses repeats and wrong order: in "P1D1Y" the search for Y starts
        // after D and finds nothing.
        nextUnit = unit + 1;
        anyValue = true;
        if (inTime) timeValue = true;
    }
    // Refuses "PT", which has no value at all, and "P1DT", whose time part is empty.
    if (!anyValue || (inTime && !timeValue)) return std::nullopt;
    const double ticks = std::round(total * static_cast<double>(base::TimeSpan::TicksPerSecond));
    // As a double the maximum becomes 2^63, so the strict comparison keeps the cast in range, and
    // infinity fails it too. The sum is not negative here, so negating the value below cannot
    // overflow.
    if (!(ticks < static_cast<double>(std::numeric_limits<int64_t>::max()))) return std::nullopt;
    const auto value = static_cast<int64_t>(ticks);
    return base::TimeSpan(negative ? -value : value);
}

}  // namespace pitlune
