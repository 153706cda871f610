#pragma once
// A car's completed lap: lap time first, then the car index. 5 bytes. Decoded by every
// receiver; nothing in this system sends it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class CarFinishedLap final : public QZMessage<CarFinishedLap, UDPReliableMessageBase, QZMessageTypes::CarHasFinishedLap> {
public:
    float LapTime = 0.0f;
    uint8_t m_carIndex = 0;

    CarFinishedLap() = default;
    CarFinishedLap(int32_t carIndex, float lapTime) : LapTime(lapTime), m_carIndex(Wire::ToByte(carIndex)) {}
    explicit CarFinishedLap(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 5; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(LapTime);
        writer.Write(m_carIndex);
    }
    void Deserialize(ByteArrayReader& reader) override {
        LapTime = reader.ReadFloat();
        m_carIndex = reader.ReadByte();
    }

    BASE_RECORD(CarFinishedLap, LapTime, m_carIndex)
};

}  // namespace QZSimulation::Messages
