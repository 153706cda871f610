/*
 * Forwards the 16-bit operations to the BitField::Ops template, bound once by the Ops alias to
 * uint16_t, the 16-bit length and the index name used in failures. The methods keep no state and
 * take b by value, so a caller has to use the returned value to see a change.
 */
#include "sim/race/UShortExtensions.h"

#include "sim/race/BitField.h"

namespace QZSimulation::Helpers {

namespace {
// The start index goes through the bit index check, so its failure names "pos".
constexpr char kStartIndex[] = "pos";
using Ops = BitField::Ops<uint16_t, UShortExtensions::k_shortLength, kStartIndex>;
}  // namespace

bool UShortExtensions::IsBitSet(uint16_t b, int32_t pos) { return Ops::IsBitSet(b, pos); }
uint16_t UShortExtensions::WithBit(uint16_t b, int32_t pos) { return Ops::WithBit(b, pos); }
uint16_t UShortExtensions::WithoutBit(uint16_t b, int32_t pos) { return Ops::WithoutBit(b, pos); }
uint16_t UShortExtensions::WithToggledBit(uint16_t b, int32_t pos) { return Ops::WithToggledBit(b, pos); }
// Chooses between the two-argument WithBit, which sets the bit, and WithoutBit, which clears it.
uint16_t UShortExtensions::WithBit(uint16_t b, int32_t pos, bool set) {
    return set ? WithBit(b, pos) : WithoutBit(b, pos);
}
uint16_t UShortExtensions::ReadValue(uint16_t b, int32_t startIndex, int32_t bitLength) {
    return Ops::ReadValue(b, startIndex, bitLength);
}
uint16_t UShortExtensions::WithValue(uint16_t b, int32_t startIndex, int32_t bitLength, int32_t value) {
    return Ops::WithValue(b, startIndex, bitLength, value);
}
std::string UShortExtensions::ToBinaryString(uint16_t b) { return Ops::ToBinaryString(b); }

}  // namespace QZSimulation::Helpers
