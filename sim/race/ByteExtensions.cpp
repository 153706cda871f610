/*
 * Forwards each byte operation to the shared BitField template, fixed here to uint8_t and 8 bits,
 * so the bit logic itself is not repeated.
 */
#include "sim/race/ByteExtensions.h"

#include "sim/race/BitField.h"

namespace QZSimulation::Helpers {

namespace {
// A named array, because a string literal cannot be a template argument.
constexpr char kStartIndex[] = "startIndex";
using Ops = BitField::Ops<uint8_t, 8, kStartIndex>;
}  // namespace

bool ByteExtensions::IsBitSet(uint8_t b, int32_t pos) { return Ops::IsBitSet(b, pos); }
uint8_t ByteExtensions::WithBit(uint8_t b, int32_t pos) { return Ops::WithBit(b, pos); }
uint8_t ByteExtensions::WithoutBit(uint8_t b, int32_t pos) { return Ops::WithoutBit(b, pos); }
uint8_t ByteExtensions::WithToggledBit(uint8_t b, int32_t pos) { return Ops::WithToggledBit(b, pos); }
// Sets or clears, never toggles, so repeating a call changes nothing more. Value 1 with bit 2 set
// becomes 5.
uint8_t ByteExtensions::WithBit(uint8_t b, int32_t pos, bool set) { return set ? WithBit(b, pos) : WithoutBit(b, pos); }
uint8_t ByteExtensions::ReadValue(uint8_t b, int32_t startIndex, int32_t bitLength) {
    return Ops::ReadValue(b, startIndex, bitLength);
}
uint8_t ByteExtensions::WithValue(uint8_t b, int32_t startIndex, int32_t bitLength, int32_t value) {
    return Ops::WithValue(b, startIndex, bitLength, value);
}
std::string ByteExtensions::ToBinaryString(uint8_t b) { return Ops::ToBinaryString(b); }

}  // namespace QZSimulation::Helpers
