#pragma once
// Debug: sets a car's battery (0 to 1). 5 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugSetPowerUnitBattery final
    : public QZMessage<DebugSetPowerUnitBattery, UDPReliableMessageBase, QZMessageTypes::DebugSetPowerUnitBattery> {
public:
    uint8_t CarIndex = 0;
    float NormalizedPowerUnitBattery = 0.0f;

    DebugSetPowerUnitBattery() = default;
    DebugSetPowerUnitBattery(int32_t carIndex, float normalizedPowerUnitBattery)
        : CarIndex(Wire::ToByte(carIndex)), NormalizedPowerUnitBattery(normalizedPowerUnitBattery) {}
    explicit DebugSetPowerUnitBattery(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 5; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(CarIndex);
        writer.Write(NormalizedPowerUnitBattery);
    }
    void Deserialize(ByteArrayReader& reader) override {
        CarIndex = reader.ReadByte();
        NormalizedPowerUnitBattery = reader.ReadFloat();
    }

    BASE_RECORD(DebugSetPowerUnitBattery, CarIndex, NormalizedPowerUnitBattery)
};

}  // namespace QZSimulation::Messages
