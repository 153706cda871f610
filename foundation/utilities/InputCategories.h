#pragma once
// The character classes player input is checked against, one UTF-16 code unit at a time
// (a surrogate half is refused on its own, so emoji never pass).

#include <span>

namespace pitlune::InputCategories {

// Refused: non-spacing marks, line and paragraph separators, controls, surrogates, modifier
// and other symbols, and format characters except the zero-width non-joiner and joiner.
bool IsRefused(char16_t unit);
// Letters of any script and decimal digits.
bool IsLetterOrDigit(char16_t unit);

namespace detail {
struct UnitRange {
    char16_t first;
    char16_t last;
};
// Sorted by unit; generated into InputCategoryTables.cpp.
std::span<const UnitRange> RefusedRanges();
std::span<const UnitRange> LetterOrDigitRanges();
}  // namespace detail

}  // namespace pitlune::InputCategories
