#pragma once
// Asks to open DRS for a car of the sending team. Wire: team and driver as one byte each.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class TryOpenDrs final : public QZMessage<TryOpenDrs, UDPReliableMessageBase, QZMessageTypes::TryOpenDrs> {
public:
    int32_t TeamIndex = 0;
    int32_t DriverIndex = 0;

    TryOpenDrs() = default;
    TryOpenDrs(int32_t teamIndex, int32_t driverIndex) : TeamIndex(teamIndex), DriverIndex(driverIndex) {}
    explicit TryOpenDrs(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(Wire::ToByte(TeamIndex));
        writer.Write(Wire::ToByte(DriverIndex));
    }
    void Deserialize(ByteArrayReader& reader) override {
        TeamIndex = reader.ReadByte();
        DriverIndex = reader.ReadByte();
    }

    BASE_RECORD(TryOpenDrs, TeamIndex, DriverIndex)
};

}  // namespace QZSimulation::Messages
