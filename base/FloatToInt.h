#pragma once
// Float-to-integer conversion with defined results everywhere. A plain C++ cast of NaN or
// of a value outside the target range is undefined behaviour; here NaN gives 0 and values
// beyond the range saturate to its ends. Values in range truncate toward zero, as a cast does
// (RoundToInt32 rounds them to the nearest).

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace base {

template <typename Int, typename Float>
constexpr Int FloatToInt(Float value) noexcept {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    if (value != value) return 0;  // NaN
    // The bounds as floats: the upper one is 2^N exactly, so ">=" catches every overflow.
    constexpr Float lo = static_cast<Float>(std::numeric_limits<Int>::min());
    constexpr Float hiExclusive = static_cast<Float>(std::numeric_limits<Int>::max() / 2 + 1) * Float(2);
    if (value >= hiExclusive) return std::numeric_limits<Int>::max();
    if (std::is_signed_v<Int> ? value < lo : value <= Float(-1)) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

inline int32_t FloatToInt32(float value) noexcept { return FloatToInt<int32_t>(value); }
inline int32_t FloatToInt32(double value) noexcept { return FloatToInt<int32_t>(value); }
inline int64_t FloatToInt64(double value) noexcept { return FloatToInt<int64_t>(value); }

// To the nearest integer, halves to the even neighbour (std::nearbyint under the default
// rounding mode), with the same NaN and range rules. Not for the race simulation, whose maths
// calls go through its own wrappers.
inline int32_t RoundToInt32(float value) noexcept { return FloatToInt32(std::nearbyint(value)); }

}  // namespace base
