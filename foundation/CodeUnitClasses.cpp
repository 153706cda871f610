/*
 * Classifies and lower-cases one code unit at a time, by binary search in sorted tables and by
 * fixed tests for ASCII letters and white space.
 */
#include "foundation/CodeUnitClasses.h"

#include <algorithm>

namespace pitlune::CodeUnitClasses {

char16_t ToLower(char16_t unit) {
    if (unit < 0x80) {
        return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    }
    // The search needs the table sorted by from; a unit without an entry comes back unchanged.
    auto mappings = detail::LowerMappings();
    auto found = std::lower_bound(mappings.begin(), mappings.end(), unit,
                                  [](const detail::LowerMapping& m, char16_t u) { return m.from < u; });
    return (found != mappings.end() && found->from == unit) ? found->to : unit;
}

// Finds the first range ending at or after the unit, then checks its start. With ranges 10-12 and
// 20-25, unit 15 lands on 20-25 and fails because 20 > 15.
bool IsPunctuation(char16_t unit) {
    auto ranges = detail::PunctuationRanges();
    auto found = std::lower_bound(ranges.begin(), ranges.end(), unit,
                                  [](const detail::UnitRange& r, char16_t u) { return r.last < u; });
    return found != ranges.end() && found->first <= unit;
}

bool IsWhiteSpace(char16_t unit) {
    switch (unit) {
        case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
        case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return unit >= 0x2000 && unit <= 0x200A;
    }
}

}  // namespace pitlune::CodeUnitClasses
