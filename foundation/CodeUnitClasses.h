#pragma once
// Character classes and lower-casing of single UTF-16 code units, as the text filter needs
// them: one unit in, one unit out, so a lower-cased text keeps its length and every
// position found in it is a position in the original. Surrogate units map to themselves
// and belong to no class.

#include <span>

namespace pitlune::CodeUnitClasses {

// The simple lower-case mapping of the unit (the US English culture has no special rules).
char16_t ToLower(char16_t unit);

// Connector, dash, open, close, initial-quote, final-quote and other punctuation.
bool IsPunctuation(char16_t unit);

// The space, line and paragraph separators, and tab, line feed, vertical tab, form feed,
// carriage return and U+0085.
bool IsWhiteSpace(char16_t unit);

namespace detail {
struct LowerMapping {
    char16_t from;
    char16_t to;
};
struct UnitRange {
    char16_t first;
    char16_t last;
};
// Sorted by unit; generated into CodeUnitTables.cpp.
std::span<const LowerMapping> LowerMappings();
std::span<const UnitRange> PunctuationRanges();
}  // namespace detail

}  // namespace pitlune::CodeUnitClasses
