#pragma once
// The race mode, as one byte (None goes out and reads back as 255). Decoded by every
// receiver; nothing in this system sends it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class RaceModeSync final : public QZFixedMessage<RaceModeSync, UDPReliableMessageBase, QZMessageTypes::RaceModeSync> {
public:
    pitlune::RaceMode Current = pitlune::RaceMode::None;

    RaceModeSync() = default;
    explicit RaceModeSync(pitlune::RaceMode mode) : Current(mode) {}
    explicit RaceModeSync(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&RaceModeSync::Current));
    }

    BASE_RECORD(RaceModeSync, Current)
};

}  // namespace QZSimulation::Messages
