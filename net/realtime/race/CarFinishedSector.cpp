/*
 * Packs and unpacks a sector crossing by hand, in the order WireMembers lists.
 */
#include "net/realtime/race/CarFinishedSector.h"

#include "sim/race/ByteExtensions.h"

namespace QZSimulation::Messages {

using Helpers::ByteExtensions;

void CarFinishedSector::Serialize(ByteWriter& writer) const {
    // Packed before the first write, so a misfit throws with nothing written; sector 2, lap 5
    // gives 22.
    uint8_t packed = ByteExtensions::WithValue(0, 0, 2, Sector);
    packed = ByteExtensions::WithValue(packed, 2, 6, Lap);
    writer.Write(CarIndex);
    writer.Write(packed);
    writer.Write(RaceTime);
}

void CarFinishedSector::Deserialize(ByteArrayReader& reader) {
    CarIndex = reader.ReadByte();
    const uint8_t packed = reader.ReadByte();
    // Widths match Serialize: 22 yields sector 2, lap 5.
    Sector = ByteExtensions::ReadValue(packed, 0, 2);
    Lap = ByteExtensions::ReadValue(packed, 2, 6);
    RaceTime = reader.ReadFloat();
}

}  // namespace QZSimulation::Messages
