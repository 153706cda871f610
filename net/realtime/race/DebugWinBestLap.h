#pragma once
// Debug: gives that car the best lap time. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class DebugWinBestLap final : public QZFixedMessage<DebugWinBestLap, UDPReliableMessageBase, QZMessageTypes::DebugWinBestLap> {
public:
    uint8_t CarIndex = 0;

    DebugWinBestLap() = default;
    // Only the low 8 bits travel.
    explicit DebugWinBestLap(int32_t value) : CarIndex(Wire::ToByte(value)) {}
    explicit DebugWinBestLap(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugWinBestLap::CarIndex));
    }

    BASE_RECORD(DebugWinBestLap, CarIndex)
};

}  // namespace QZSimulation::Messages
