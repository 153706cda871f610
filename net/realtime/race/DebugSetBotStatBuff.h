#pragma once
// Debug: gives every bot car a stat-improvement boost of this weight. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class DebugSetBotStatBuff final : public QZFixedMessage<DebugSetBotStatBuff, UDPReliableMessageBase, QZMessageTypes::DebugSetBotStatBuff> {
public:
    uint8_t BotStatBuff = 0;

    DebugSetBotStatBuff() = default;
    // Only the low 8 bits travel.
    explicit DebugSetBotStatBuff(int32_t value) : BotStatBuff(Wire::ToByte(value)) {}
    explicit DebugSetBotStatBuff(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugSetBotStatBuff::BotStatBuff));
    }

    BASE_RECORD(DebugSetBotStatBuff, BotStatBuff)
};

}  // namespace QZSimulation::Messages
