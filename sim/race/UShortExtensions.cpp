#include "sim/race/UShortExtensions.h"

#include "base/Exceptions.h"
#include "sim/race/BitField.h"

namespace QZSimulation::Helpers {

namespace {

void CheckPos(int32_t pos) {
    if (pos < 0 || pos > UShortExtensions::k_maxIndex) {
        throw base::ArgumentOutOfRangeException(
            "pos", "Index must be in the range of 0-" + std::to_string(UShortExtensions::k_maxIndex) + ".");
    }
}

// The start index goes through the bit index check, so its failure names "pos".
void CheckField(int32_t startIndex, int32_t bitLength) {
    CheckPos(startIndex);
    if (BitField::LastIndex(startIndex, bitLength) > static_cast<uint32_t>(UShortExtensions::k_maxIndex)) {
        throw base::ArgumentOutOfRangeException(
            "bitLength",
            "index+length must be in the range of 1-" + std::to_string(UShortExtensions::k_shortLength) + ".");
    }
}

}  // namespace

bool UShortExtensions::IsBitSet(uint16_t b, int32_t pos) {
    CheckPos(pos);
    return (BitField::Shr(b, pos) & 1u) != 0;
}

uint16_t UShortExtensions::WithBit(uint16_t b, int32_t pos) {
    CheckPos(pos);
    return static_cast<uint16_t>(b | BitField::Shl(1u, pos));
}

uint16_t UShortExtensions::WithoutBit(uint16_t b, int32_t pos) {
    CheckPos(pos);
    return static_cast<uint16_t>(b & ~BitField::Shl(1u, pos));
}

uint16_t UShortExtensions::WithToggledBit(uint16_t b, int32_t pos) {
    CheckPos(pos);
    return static_cast<uint16_t>(b ^ BitField::Shl(1u, pos));
}

uint16_t UShortExtensions::WithBit(uint16_t b, int32_t pos, bool set) {
    return set ? WithBit(b, pos) : WithoutBit(b, pos);
}

uint16_t UShortExtensions::ReadValue(uint16_t b, int32_t startIndex, int32_t bitLength) {
    CheckField(startIndex, bitLength);
    return static_cast<uint16_t>(BitField::Shr(b, startIndex) & BitField::Mask(bitLength));
}

uint16_t UShortExtensions::WithValue(uint16_t b, int32_t startIndex, int32_t bitLength, int32_t value) {
    CheckField(startIndex, bitLength);
    if (!BitField::Fits(value, bitLength)) {
        throw base::ArgumentOutOfRangeException(
            "value", "Can't fit " + std::to_string(value) + " into " + std::to_string(bitLength) + " bits");
    }
    return static_cast<uint16_t>(BitField::Insert(b, startIndex, bitLength, value));
}

std::string UShortExtensions::ToBinaryString(uint16_t b) { return BitField::Binary(b, 16); }

}  // namespace QZSimulation::Helpers
