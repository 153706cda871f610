#pragma once
// Positions in any sequence: the first element equal to a value, or the first for which a
// condition holds. Both walk the sequence once from its start and stop at the first match.

#include <cstdint>
#include <iterator>
#include <utility>

namespace pitlune::ListExtensions {

inline constexpr int32_t NotFound = -1;

// The zero-based position of the first element equal to the value (the element type's own
// equality; two absent values are equal), or NotFound.
template <typename Sequence, typename T>
int32_t IndexOf(const Sequence& self, const T& elementToFind) {
    int32_t index = 0;
    for (const auto& element : self) {
        if (element == elementToFind) {
            return index;
        }
        ++index;
    }
    return NotFound;
}

// The zero-based position of the first element for which the condition holds, or NotFound.
template <typename Sequence, typename Condition>
int32_t FindIndexOf(const Sequence& self, Condition&& elementCondition) {
    int32_t index = 0;
    for (const auto& element : self) {
        if (elementCondition(element)) {
            return index;
        }
        ++index;
    }
    return NotFound;
}

}  // namespace pitlune::ListExtensions
