/*
 * A fixed-size reliable message whose member table sets the byte layout, filled either from values
 * by the sender or from a reader on the receiving side.
 */
#pragma once
// Debug: sets a car's battery (0 to 1). 5 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class DebugSetPowerUnitBattery final
    : public QZFixedMessage<DebugSetPowerUnitBattery, UDPReliableMessageBase, QZMessageTypes::DebugSetPowerUnitBattery> {
public:
    uint8_t CarIndex = 0;
    float NormalizedPowerUnitBattery = 0.0f;

    DebugSetPowerUnitBattery() = default;
    // The index keeps its low 8 bits, so 257 travels as 1; the battery is stored as given, so the
    // 0 to 1 range is the caller's to keep.
    DebugSetPowerUnitBattery(int32_t carIndex, float normalizedPowerUnitBattery)
        : CarIndex(Wire::ToByte(carIndex)), NormalizedPowerUnitBattery(normalizedPowerUnitBattery) {}
    explicit DebugSetPowerUnitBattery(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (5 bytes).
    static constexpr auto WireMembers() {
        // One byte for the index and four for the float make up the 5.
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugSetPowerUnitBattery::CarIndex),
                             Wire::Member<Wire::Float>(&DebugSetPowerUnitBattery::NormalizedPowerUnitBattery));
    }

    BASE_RECORD(DebugSetPowerUnitBattery, CarIndex, NormalizedPowerUnitBattery)
};

}  // namespace QZSimulation::Messages
