#pragma once
// Integers the game derives from the backend's: a sum or product of 32-bit wire values held in the
// game's 32-bit fields, pinned at the type's ends rather than wrapped (a record's level of
// INT32_MAX, a fee near the limit). The hall of fame, the race weekends' tiers and loadout
// challenges and the series list read their wire integers through these.

#include <cstdint>
#include <limits>

namespace base {

constexpr int32_t ClampToInt32(int64_t value) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}

constexpr int32_t WireSum(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} + int64_t{b}); }
constexpr int32_t WireProduct(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} * int64_t{b}); }

}  // namespace base
