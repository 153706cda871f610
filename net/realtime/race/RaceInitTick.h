#pragma once
// The init tick for the race start: per car in the mask its track-profile score (0 to 1, in
// the normalised 16-bit form) and its start index. Wire: car mask (4), then 3 bytes per set
// bit; 4 + 3n bytes (declared 3n).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

#include <vector>

namespace QZSimulation::Messages {

struct CarInitTick {
    static constexpr int32_t SizeInBytes = 3;

    uint8_t Index = 0;  // not on the wire
    float TrackProfileScore = 0.0f;
    uint8_t RaceStartIndex = 0;

    void Serialize(pitlune::ByteWriter& writer) const;
    void Deserialize(Quarn::Core::UDP::ByteArrayReader& reader, uint8_t index);

    bool operator==(const CarInitTick&) const = default;

    BASE_RECORD(CarInitTick, Index, TrackProfileScore, RaceStartIndex)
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
