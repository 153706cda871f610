#include "sim/race/ByteExtensions.h"

#include "base/Exceptions.h"
#include "sim/race/BitField.h"

namespace QZSimulation::Helpers {

namespace {

constexpr int32_t kMaxIndex = 7;

void CheckPos(int32_t pos) {
    if (pos < 0 || pos > kMaxIndex) {
        throw base::ArgumentOutOfRangeException("pos", "Index must be in the range of 0-7.");
    }
}

void CheckField(int32_t startIndex, int32_t bitLength) {
    if (startIndex < 0 || startIndex > kMaxIndex) {
        throw base::ArgumentOutOfRangeException("startIndex", "Index must be in the range of 0-7.");
    }
    if (BitField::LastIndex(startIndex, bitLength) > static_cast<uint32_t>(kMaxIndex)) {
        throw base::ArgumentOutOfRangeException("bitLength", "index+length must be in the range of 1-8.");
    }
}

}  // namespace

bool ByteExtensions::IsBitSet(uint8_t b, int32_t pos) {
    CheckPos(pos);
    return (BitField::Shr(b, pos) & 1u) != 0;
}

uint8_t ByteExtensions::WithBit(uint8_t b, int32_t pos) {
    CheckPos(pos);
    return static_cast<uint8_t>(b | BitField::Shl(1u, pos));
}

uint8_t ByteExtensions::WithoutBit(uint8_t b, int32_t pos) {
    CheckPos(pos);
    return static_cast<uint8_t>(b & ~BitField::Shl(1u, pos));
}

uint8_t ByteExtensions::WithToggledBit(uint8_t b, int32_t pos) {
    CheckPos(pos);
    return static_cast<uint8_t>(b ^ BitField::Shl(1u, pos));
}

uint8_t ByteExtensions::WithBit(uint8_t b, int32_t pos, bool set) {
    return set ? WithBit(b, pos) : WithoutBit(b, pos);
}

uint8_t ByteExtensions::ReadValue(uint8_t b, int32_t startIndex, int32_t bitLength) {
    CheckField(startIndex, bitLength);
    return static_cast<uint8_t>(BitField::Shr(b, startIndex) & BitField::Mask(bitLength));
}

uint8_t ByteExtensions::WithValue(uint8_t b, int32_t startIndex, int32_t bitLength, int32_t value) {
    CheckField(startIndex, bitLength);
    if (!BitField::Fits(value, bitLength)) {
        throw base::ArgumentOutOfRangeException(
            "value", "Can't fit " + std::to_string(value) + " into " + std::to_string(bitLength) + " bits");
    }
    return static_cast<uint8_t>(BitField::Insert(b, startIndex, bitLength, value));
}

std::string ByteExtensions::ToBinaryString(uint8_t b) { return BitField::Binary(b, 8); }

}  // namespace QZSimulation::Helpers
