#pragma once
// The player's ready flag at the end of qualifying. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::Messages {

class QualifyingPlayerReadyUp final
    : public QZMessage<QualifyingPlayerReadyUp, UDPReliableMessageBase, QZMessageTypes::QualifyingPlayerReadyUp> {
public:
    bool Ready = false;

    QualifyingPlayerReadyUp() = default;
    explicit QualifyingPlayerReadyUp(bool ready) : Ready(ready) {}
    explicit QualifyingPlayerReadyUp(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(Ready); }
    void Deserialize(ByteArrayReader& reader) override { Ready = reader.ReadBool(); }

    BASE_RECORD(QualifyingPlayerReadyUp, Ready)
};

}  // namespace QZSimulation::Messages
