#pragma once
// Bit operations on 8-bit values, among them the packed fields that the race messages and the
// tyre change record store their flags and small numbers in. Bit 0 is the least significant;
// a field of bitLength bits at startIndex occupies bits startIndex .. startIndex + bitLength - 1.
// Every operation returns a new value. Shift counts are taken modulo 32, as the race server's
// 32-bit shifts take them.

#include "base/Determinism.h"

#include <cstdint>
#include <string>

namespace QZSimulation::Helpers {

class ByteExtensions {
public:
    ByteExtensions() = delete;

    static bool IsBitSet(uint8_t b, int32_t pos);
    static uint8_t WithBit(uint8_t b, int32_t pos);
    static uint8_t WithoutBit(uint8_t b, int32_t pos);
    static uint8_t WithToggledBit(uint8_t b, int32_t pos);
    static uint8_t WithBit(uint8_t b, int32_t pos, bool set);
    static uint8_t ReadValue(uint8_t b, int32_t startIndex, int32_t bitLength);
    static uint8_t WithValue(uint8_t b, int32_t startIndex, int32_t bitLength, int32_t value);
    static std::string ToBinaryString(uint8_t b);
};

}  // namespace QZSimulation::Helpers
