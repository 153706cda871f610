#pragma once
// Debug: crashes that car. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugCrashCar final : public QZMessage<DebugCrashCar, UDPReliableMessageBase, QZMessageTypes::DebugCrashCar> {
public:
    uint8_t CarIndex = 0;

    DebugCrashCar() = default;
    // Only the low 8 bits travel.
    explicit DebugCrashCar(int32_t value) : CarIndex(Wire::ToByte(value)) {}
    explicit DebugCrashCar(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(CarIndex); }
    void Deserialize(ByteArrayReader& reader) override { CarIndex = reader.ReadByte(); }

    BASE_RECORD(DebugCrashCar, CarIndex)
};

}  // namespace QZSimulation::Messages
