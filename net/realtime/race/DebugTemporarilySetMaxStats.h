#pragma once
// Debug: gives a car maximum stats for that many seconds. 5 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugTemporarilySetMaxStats final : public QZMessage<DebugTemporarilySetMaxStats, UDPReliableMessageBase, QZMessageTypes::DebugTemporarilySetMaxStats> {
public:
    uint8_t CarIndex = 0;
    int32_t ModifierSeconds = 0;

    DebugTemporarilySetMaxStats() = default;
    DebugTemporarilySetMaxStats(int32_t carIndex, int32_t modifierSeconds) : CarIndex(Wire::ToByte(carIndex)), ModifierSeconds(modifierSeconds) {}
    explicit DebugTemporarilySetMaxStats(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 5; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(CarIndex);
        writer.Write(ModifierSeconds);
    }
    void Deserialize(ByteArrayReader& reader) override {
        CarIndex = reader.ReadByte();
        ModifierSeconds = reader.ReadInt32();
    }

    BASE_RECORD(DebugTemporarilySetMaxStats, CarIndex, ModifierSeconds)
};

}  // namespace QZSimulation::Messages
