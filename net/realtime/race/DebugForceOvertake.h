#pragma once
// Debug: the first car passes the second. 2 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugForceOvertake final
    : public QZMessage<DebugForceOvertake, UDPReliableMessageBase, QZMessageTypes::DebugForceOvertake> {
public:
    uint8_t CarToOvertakeIndex = 0;  // the overtaking car
    uint8_t OvertakenCarIndex = 0;   // the car to be passed

    DebugForceOvertake() = default;
    DebugForceOvertake(int32_t carToOvertakeIndex, int32_t overtakenCarIndex)
        : CarToOvertakeIndex(Wire::ToByte(carToOvertakeIndex)), OvertakenCarIndex(Wire::ToByte(overtakenCarIndex)) {}
    explicit DebugForceOvertake(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(CarToOvertakeIndex);
        writer.Write(OvertakenCarIndex);
    }
    void Deserialize(ByteArrayReader& reader) override {
        CarToOvertakeIndex = reader.ReadByte();
        OvertakenCarIndex = reader.ReadByte();
    }

    BASE_RECORD(DebugForceOvertake, CarToOvertakeIndex, OvertakenCarIndex)
};

}  // namespace QZSimulation::Messages
