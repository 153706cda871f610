#pragma once
// Bit operations on 16-bit values, with the same field layout and shift rules as
// ByteExtensions.

#include "base/Determinism.h"

#include <cstdint>
#include <string>

namespace QZSimulation::Helpers {

class UShortExtensions {
public:
    UShortExtensions() = delete;

    static constexpr int32_t k_shortLength = 16;
    static constexpr int32_t k_maxIndex = 15;

    static bool IsBitSet(uint16_t b, int32_t pos);
    static uint16_t WithBit(uint16_t b, int32_t pos);
    static uint16_t WithoutBit(uint16_t b, int32_t pos);
    static uint16_t WithToggledBit(uint16_t b, int32_t pos);
    static uint16_t WithBit(uint16_t b, int32_t pos, bool set);
    static uint16_t ReadValue(uint16_t b, int32_t startIndex, int32_t bitLength);
    static uint16_t WithValue(uint16_t b, int32_t startIndex, int32_t bitLength, int32_t value);
    static std::string ToBinaryString(uint16_t b);
};

}  // namespace QZSimulation::Helpers
