#pragma once
// Debug: the first car passes the second. 2 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class DebugForceOvertake final
    : public QZFixedMessage<DebugForceOvertake, UDPReliableMessageBase, QZMessageTypes::DebugForceOvertake> {
public:
    uint8_t CarToOvertakeIndex = 0;  // the overtaking car
    uint8_t OvertakenCarIndex = 0;   // the car to be passed

    DebugForceOvertake() = default;
    DebugForceOvertake(int32_t carToOvertakeIndex, int32_t overtakenCarIndex)
        : CarToOvertakeIndex(Wire::ToByte(carToOvertakeIndex)), OvertakenCarIndex(Wire::ToByte(overtakenCarIndex)) {}
    explicit DebugForceOvertake(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (2 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugForceOvertake::CarToOvertakeIndex),
                             Wire::Member<Wire::Byte>(&DebugForceOvertake::OvertakenCarIndex));
    }

    BASE_RECORD(DebugForceOvertake, CarToOvertakeIndex, OvertakenCarIndex)
};

}  // namespace QZSimulation::Messages
