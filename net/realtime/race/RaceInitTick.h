#pragma once
// The init tick for the race start: per car in the mask its track-profile score (0 to 1, in
// the normalised 16-bit form) and its start index. Wire: car mask (4), then 3 bytes per set
// bit; 4 + 3n bytes (declared 3n).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/cars/TickRecords.h"

#include <vector>

namespace QZSimulation::Messages {

// The start record's wire form: score (normalised 16-bit), start index.
struct CarInitTickWire {
    static constexpr int32_t k_sizeInBytes = 3;

    static void Write(pitlune::ByteWriter& writer, const CarInitTick& record);
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, uint8_t index, CarInitTick& record);
};

class RaceInitTick final : public QZMessage<RaceInitTick, UDPReliableMessageBase, QZMessageTypes::RaceInitTick> {
public:
    std::vector<CarInitTick> AllCarInitTicks;
    uint32_t carIndicesMask = 0;

    RaceInitTick() = default;
    explicit RaceInitTick(std::vector<CarInitTick> carInitTicks);
    explicit RaceInitTick(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override;
    // Records out of ascending car index fail with InvalidOperationException.
    void Serialize(ByteWriter& writer) const override;
    void Deserialize(ByteArrayReader& reader) override;

    BASE_RECORD(RaceInitTick, AllCarInitTicks, carIndicesMask)
};

}  // namespace QZSimulation::Messages
