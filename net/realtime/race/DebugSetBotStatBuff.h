#pragma once
// Debug: gives every bot car a stat-improvement boost of this weight. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugSetBotStatBuff final : public QZMessage<DebugSetBotStatBuff, UDPReliableMessageBase, QZMessageTypes::DebugSetBotStatBuff> {
public:
    uint8_t BotStatBuff = 0;

    DebugSetBotStatBuff() = default;
    // Only the low 8 bits travel.
    explicit DebugSetBotStatBuff(int32_t value) : BotStatBuff(Wire::ToByte(value)) {}
    explicit DebugSetBotStatBuff(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(BotStatBuff); }
    void Deserialize(ByteArrayReader& reader) override { BotStatBuff = reader.ReadByte(); }

    BASE_RECORD(DebugSetBotStatBuff, BotStatBuff)
};

}  // namespace QZSimulation::Messages
