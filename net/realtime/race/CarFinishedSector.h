#pragma once
// A car crossed a sector line. Wire: car index, then sector in bits 0-1 and lap in bits 2-7
// of one byte, then the race time; 6 bytes. A lap above 63 or a sector above 3 fails to
// serialise with "Can't fit {0} into {1} bits".

#include "base/Determinism.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class CarFinishedSector final
    : public QZFixedMessage<CarFinishedSector, UDPReliableMessageBase, QZMessageTypes::CarHasFinishedSector> {
public:
    uint8_t CarIndex = 0;
    int32_t Sector = 0;
    int32_t Lap = 0;
    float RaceTime = 0.0f;

    CarFinishedSector() = default;
    // Note the order: lap before sector.
    CarFinishedSector(int32_t carIndex, int32_t lap, int32_t sector, float raceTime)
        : CarIndex(Wire::ToByte(carIndex)), Sector(sector), Lap(lap), RaceTime(raceTime) {}
    explicit CarFinishedSector(ByteArrayReader& reader) { Deserialize(reader); }

    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&CarFinishedSector::CarIndex),
                             Wire::BitFields<0, 2, 2, 6>(&CarFinishedSector::Sector, &CarFinishedSector::Lap),
                             Wire::Member<Wire::Float>(&CarFinishedSector::RaceTime));
    }

    BASE_RECORD(CarFinishedSector, CarIndex, Sector, Lap, RaceTime)
};

}  // namespace QZSimulation::Messages
