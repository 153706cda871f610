#pragma once
// The race mode, as one byte (None goes out and reads back as 255). Decoded by every
// receiver; nothing in this system sends it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class RaceModeSync final : public QZMessage<RaceModeSync, UDPReliableMessageBase, QZMessageTypes::RaceModeSync> {
public:
    pitlune::RaceMode Current = pitlune::RaceMode::None;

    RaceModeSync() = default;
    explicit RaceModeSync(pitlune::RaceMode mode) : Current(mode) {}
    explicit RaceModeSync(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(Wire::ToByte(static_cast<int32_t>(Current))); }
    void Deserialize(ByteArrayReader& reader) override { Current = static_cast<pitlune::RaceMode>(reader.ReadByte()); }

    BASE_RECORD(RaceModeSync, Current)
};

}  // namespace QZSimulation::Messages
