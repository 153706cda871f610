#pragma once
// The two debug commands that give a car extreme stats for a while: car index (1), then the
// number of seconds (4); 5 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

template <typename Self, QZMessageTypes Type>
class DebugTemporaryStats : public QZFixedMessage<Self, UDPReliableMessageBase, Type> {
public:
    uint8_t CarIndex = 0;
    int32_t ModifierSeconds = 0;

    DebugTemporaryStats() = default;
    // Only the low 8 bits of the car index travel.
    DebugTemporaryStats(int32_t carIndex, int32_t modifierSeconds)
        : CarIndex(Wire::ToByte(carIndex)), ModifierSeconds(modifierSeconds) {}
    explicit DebugTemporaryStats(ByteArrayReader& reader) { this->Deserialize(reader); }

    // The wire members, in wire order (5 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugTemporaryStats::CarIndex),
                             Wire::Member<Wire::Int32>(&DebugTemporaryStats::ModifierSeconds));
    }
};

}  // namespace QZSimulation::Messages
