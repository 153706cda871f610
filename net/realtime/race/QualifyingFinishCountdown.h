#pragma once
// The countdown value at the end of qualifying and whether the rival is ready. 3 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::Messages {

class QualifyingFinishCountdown final
    : public QZMessage<QualifyingFinishCountdown, UDPUnreliableMessageBase, QZMessageTypes::QualifyingFinishCountdown> {
public:
    uint16_t Count = 0;
    bool RivalReady = false;

    QualifyingFinishCountdown() = default;
    QualifyingFinishCountdown(uint16_t count, bool rivalReady) : Count(count), RivalReady(rivalReady) {}
    explicit QualifyingFinishCountdown(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 3; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(Count);
        writer.Write(RivalReady);
    }
    void Deserialize(ByteArrayReader& reader) override {
        Count = reader.ReadUInt16();
        RivalReady = reader.ReadBool();
    }

    BASE_RECORD(QualifyingFinishCountdown, Count, RivalReady)
};

}  // namespace QZSimulation::Messages
