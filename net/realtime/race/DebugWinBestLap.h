#pragma once
// Debug: gives that car the best lap time. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugWinBestLap final : public QZMessage<DebugWinBestLap, UDPReliableMessageBase, QZMessageTypes::DebugWinBestLap> {
public:
    uint8_t CarIndex = 0;

    DebugWinBestLap() = default;
    // Only the low 8 bits travel.
    explicit DebugWinBestLap(int32_t value) : CarIndex(Wire::ToByte(value)) {}
    explicit DebugWinBestLap(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(CarIndex); }
    void Deserialize(ByteArrayReader& reader) override { CarIndex = reader.ReadByte(); }

    BASE_RECORD(DebugWinBestLap, CarIndex)
};

}  // namespace QZSimulation::Messages
