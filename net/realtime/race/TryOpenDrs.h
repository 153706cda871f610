#pragma once
// Asks to open DRS for a car of the sending team. Wire: team and driver as one byte each.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class TryOpenDrs final : public QZFixedMessage<TryOpenDrs, UDPReliableMessageBase, QZMessageTypes::TryOpenDrs> {
public:
    int32_t TeamIndex = 0;
    int32_t DriverIndex = 0;

    TryOpenDrs() = default;
    TryOpenDrs(int32_t teamIndex, int32_t driverIndex) : TeamIndex(teamIndex), DriverIndex(driverIndex) {}
    explicit TryOpenDrs(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (2 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&TryOpenDrs::TeamIndex),
                             Wire::Member<Wire::Byte>(&TryOpenDrs::DriverIndex));
    }

    BASE_RECORD(TryOpenDrs, TeamIndex, DriverIndex)
};

}  // namespace QZSimulation::Messages
