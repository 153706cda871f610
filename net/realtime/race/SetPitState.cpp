/*
 * Packs a tyre type into the low three bits of a byte and back, for the Packed coder in
 * SetPitState's table.
 */
#include "net/realtime/race/SetPitState.h"

#include "sim/race/ByteExtensions.h"

namespace QZSimulation::Messages {

using Helpers::ByteExtensions;

uint8_t SetPitState::TyreTypeSerialized::ToByte() const {
    return ByteExtensions::WithValue(0, 0, 3, static_cast<int32_t>(TyreType));
}

// Bits 3-7 are ignored: 0xFD reads as type 5.
SetPitState::TyreTypeSerialized SetPitState::TyreTypeSerialized::FromByte(uint8_t serialized) {
    TyreTypeSerialized value;
    value.TyreType = static_cast<pitlune::ETyreType>(ByteExtensions::ReadValue(serialized, 0, 3));
    return value;
}

}  // namespace QZSimulation::Messages
