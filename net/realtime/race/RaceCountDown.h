#pragma once
// The race-start countdown value. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::Messages {

class RaceCountDown final : public QZMessage<RaceCountDown, UDPUnreliableMessageBase, QZMessageTypes::RaceCountdown> {
public:
    uint8_t Count = 0;

    RaceCountDown() = default;
    explicit RaceCountDown(uint8_t count) : Count(count) {}
    explicit RaceCountDown(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(Count); }
    void Deserialize(ByteArrayReader& reader) override { Count = reader.ReadByte(); }

    BASE_RECORD(RaceCountDown, Count)
};

}  // namespace QZSimulation::Messages
