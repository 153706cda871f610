#pragma once
// The shared arithmetic of the byte and 16-bit field operations: masks and shifts in 32-bit
// unsigned arithmetic with shift counts taken modulo 32, so no argument can reach an undefined
// shift.

#include "base/Determinism.h"

#include <cstdint>
#include <string>

namespace QZSimulation::Helpers::BitField {

inline uint32_t Shl(uint32_t value, int32_t count) {
    return value << (static_cast<uint32_t>(count) & 31u);
}

inline uint32_t Shr(uint32_t value, int32_t count) {
    return value >> (static_cast<uint32_t>(count) & 31u);
}

// 2^bitLength - 1 with the shift count taken modulo 32.
inline uint32_t Mask(int32_t bitLength) { return Shl(1u, bitLength) - 1u; }

// The highest bit index that a field at startIndex with bitLength bits touches, taken as an
// unsigned number (so a zero length at index 0 reads as a huge index).
inline uint32_t LastIndex(int32_t startIndex, int32_t bitLength) {
    return static_cast<uint32_t>(startIndex) + static_cast<uint32_t>(bitLength) - 1u;
}

// value fits in bitLength bits when 0 <= value < 2^bitLength, the bound computed as a
// signed 32-bit value (1 << 31 is negative, so nothing fits a 31-bit field with that bound).
inline bool Fits(int32_t value, int32_t bitLength) {
    const auto limit = static_cast<int32_t>(Shl(1u, bitLength));
    return value >= 0 && value < limit;
}

inline uint32_t Insert(uint32_t b, int32_t startIndex, int32_t bitLength, int32_t value) {
    const uint32_t cleared = b & ~Shl(Mask(bitLength), startIndex);
    return cleared | Shl(static_cast<uint32_t>(value), startIndex);
}

inline std::string Binary(uint32_t value, int width) {
    std::string text(static_cast<std::size_t>(width), '0');
    for (int i = 0; i < width; ++i) {
        if ((value >> i) & 1u) text[static_cast<std::size_t>(width - 1 - i)] = '1';
    }
    return text;
}

}  // namespace QZSimulation::Helpers::BitField
