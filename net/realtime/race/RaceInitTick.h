#pragma once
// The init tick for the race start: per car in the mask its track-profile score (0 to 1, in
// the normalised 16-bit form) and its start index. Wire: car mask (4), then 3 bytes per set
// bit; 4 + 3n bytes (declared 3n).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/cars/TickRecords.h"

#include <vector>

namespace QZSimulation::Messages {

// The start record's wire form: score (normalised 16-bit), start index.
struct CarInitTickWire {
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Normalised16>(&CarInitTick::TrackProfileScore),
                             Wire::Member<Wire::Byte>(&CarInitTick::RaceStartIndex));
    }
};

class RaceInitTick final : public QZTableMessage<RaceInitTick, UDPReliableMessageBase, QZMessageTypes::RaceInitTick> {
public:
    std::vector<CarInitTick> AllCarInitTicks;
    uint32_t carIndicesMask = 0;

    RaceInitTick() = default;
    explicit RaceInitTick(std::vector<CarInitTick> carInitTicks);
    explicit RaceInitTick(ByteArrayReader& reader) { Deserialize(reader); }

    // The race server declares the records alone, without the mask.
    int32_t GetMessageSizeBytes() const override;

    // Records out of ascending car index fail with InvalidOperationException.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::UInt32>(&RaceInitTick::carIndicesMask),
                             Wire::CarRecords<Wire::FixedRecord<CarInitTickWire>>(
                                 &RaceInitTick::AllCarInitTicks, &RaceInitTick::carIndicesMask, &CarInitTick::Index));
    }

    BASE_RECORD(RaceInitTick, AllCarInitTicks, carIndicesMask)
};

}  // namespace QZSimulation::Messages
