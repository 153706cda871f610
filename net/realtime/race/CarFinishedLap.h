#pragma once
// A car's completed lap: lap time first, then the car index. 5 bytes. Decoded by every
// receiver; nothing in this system sends it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class CarFinishedLap final : public QZFixedMessage<CarFinishedLap, UDPReliableMessageBase, QZMessageTypes::CarHasFinishedLap> {
public:
    float LapTime = 0.0f;
    uint8_t m_carIndex = 0;

    CarFinishedLap() = default;
    CarFinishedLap(int32_t carIndex, float lapTime) : LapTime(lapTime), m_carIndex(Wire::ToByte(carIndex)) {}
    explicit CarFinishedLap(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (5 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Float>(&CarFinishedLap::LapTime),
                             Wire::Member<Wire::Byte>(&CarFinishedLap::m_carIndex));
    }

    BASE_RECORD(CarFinishedLap, LapTime, m_carIndex)
};

}  // namespace QZSimulation::Messages
