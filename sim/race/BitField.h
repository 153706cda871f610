#pragma once
// The shared arithmetic and checks of the byte and 16-bit field operations: masks and shifts
// in 32-bit unsigned arithmetic with shift counts taken modulo 32, so no argument can reach an
// undefined shift. Checks run in the order index, range, value.

#include "base/Determinism.h"
#include "base/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace QZSimulation::Helpers::BitField {

inline uint32_t Shl(uint32_t value, int32_t count) { return value << (static_cast<uint32_t>(count) & 31u); }

inline uint32_t Shr(uint32_t value, int32_t count) { return value >> (static_cast<uint32_t>(count) & 31u); }

// 2^bitLength - 1 with the shift count taken modulo 32.
inline uint32_t Mask(int32_t bitLength) { return Shl(1u, bitLength) - 1u; }

// The bit operations of one width. StartIndexParam names the start index in its error (the
// 16-bit family reports it as the bit index "pos").
template <typename UInt, int32_t Width, const char* StartIndexParam>
struct Ops {
    static constexpr int32_t kMaxIndex = Width - 1;

    // The failures are built out of line, so the checks inline as two compares: the race
    // messages pack hundreds of fields per tick through these.
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowPos(const char* param) {
        throw base::ArgumentOutOfRangeException(param, "Index must be in the range of 0-" + std::to_string(kMaxIndex) + ".");
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowLength() {
        throw base::ArgumentOutOfRangeException("bitLength",
                                                "index+length must be in the range of 1-" + std::to_string(Width) + ".");
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowValue(int32_t bitLength, int32_t value) {
        throw base::ArgumentOutOfRangeException(
            "value", "Can't fit " + std::to_string(value) + " into " + std::to_string(bitLength) + " bits");
    }

    static void CheckPos(int32_t pos, const char* param = "pos") {
        if (pos < 0 || pos > kMaxIndex) [[unlikely]]
            ThrowPos(param);
    }

    // The highest bit the field touches, taken as an unsigned number (a zero length at index
    // 0 reads as a huge index).
    static void CheckField(int32_t startIndex, int32_t bitLength) {
        CheckPos(startIndex, StartIndexParam);
        const uint32_t last = static_cast<uint32_t>(startIndex) + static_cast<uint32_t>(bitLength) - 1u;
        if (last > static_cast<uint32_t>(kMaxIndex)) [[unlikely]]
            ThrowLength();
    }

    static bool IsBitSet(UInt b, int32_t pos) {
        CheckPos(pos);
        return (Shr(b, pos) & 1u) != 0;
    }
    static UInt WithBit(UInt b, int32_t pos) {
        CheckPos(pos);
        return static_cast<UInt>(b | Shl(1u, pos));
    }
    static UInt WithoutBit(UInt b, int32_t pos) {
        CheckPos(pos);
        return static_cast<UInt>(b & ~Shl(1u, pos));
    }
    static UInt WithToggledBit(UInt b, int32_t pos) {
        CheckPos(pos);
        return static_cast<UInt>(b ^ Shl(1u, pos));
    }
    static UInt ReadValue(UInt b, int32_t startIndex, int32_t bitLength) {
        CheckField(startIndex, bitLength);
        return static_cast<UInt>(Shr(b, startIndex) & Mask(bitLength));
    }
    // value must satisfy 0 <= value < 2^bitLength, the bound computed as a signed 32-bit value.
    static UInt WithValue(UInt b, int32_t startIndex, int32_t bitLength, int32_t value) {
        CheckField(startIndex, bitLength);
        const auto limit = static_cast<int32_t>(Shl(1u, bitLength));
        if (value < 0 || value >= limit) [[unlikely]]
            ThrowValue(bitLength, value);
        const uint32_t cleared = b & ~Shl(Mask(bitLength), startIndex);
        return static_cast<UInt>(cleared | Shl(static_cast<uint32_t>(value), startIndex));
    }
    static std::string ToBinaryString(UInt b) {
        std::string text(static_cast<std::size_t>(Width), '0');
        for (int32_t i = 0; i < Width; ++i) {
            if ((static_cast<uint32_t>(b) >> i) & 1u) text[static_cast<std::size_t>(Width - 1 - i)] = '1';
        }
        return text;
    }
};

}  // namespace QZSimulation::Helpers::BitField
