/*
 * Answers both class questions with one binary search over sorted tables of inclusive ranges.
 */
#include "foundation/utilities/InputCategories.h"

#include <algorithm>

namespace pitlune::InputCategories {

namespace {

bool InRanges(std::span<const detail::UnitRange> ranges, char16_t unit) {
    const auto found = std::upper_bound(ranges.begin(), ranges.end(), unit,
                                        [](char16_t u, const detail::UnitRange& r) { return u < r.first; });
    // Only the last range starting at or before the unit can hold it; begin() means that there is
    // none.
    return found != ranges.begin() && unit <= std::prev(found)->last;
}

}  // namespace

bool IsRefused(char16_t unit) { return InRanges(detail::RefusedRanges(), unit); }

bool IsLetterOrDigit(char16_t unit) { return InRanges(detail::LetterOrDigitRanges(), unit); }

}  // namespace pitlune::InputCategories
