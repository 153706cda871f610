#pragma once
// Exact comparisons for the math tests: the library promises bits, not closeness, so floats
// are compared by bit pattern (telling the two zeros apart), and any NaN matches any NaN.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace KilnEngineNetStandard::mathtest {

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
inline float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

inline ::testing::AssertionResult SameFloat(float expected, float actual) {
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (Bits(expected) == Bits(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " (0x" << std::hex << Bits(expected)
                                         << "), got " << actual << " (0x" << Bits(actual) << ")";
}

}  // namespace KilnEngineNetStandard::mathtest
