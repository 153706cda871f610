#pragma once
// Debug: crashes that car. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class DebugCrashCar final : public QZFixedMessage<DebugCrashCar, UDPReliableMessageBase, QZMessageTypes::DebugCrashCar> {
public:
    uint8_t CarIndex = 0;

    DebugCrashCar() = default;
    // Only the low 8 bits travel.
    explicit DebugCrashCar(int32_t value) : CarIndex(Wire::ToByte(value)) {}
    explicit DebugCrashCar(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugCrashCar::CarIndex));
    }

    BASE_RECORD(DebugCrashCar, CarIndex)
};

}  // namespace QZSimulation::Messages
