#pragma once
// The race-start countdown value. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class RaceCountDown final : public QZFixedMessage<RaceCountDown, UDPUnreliableMessageBase, QZMessageTypes::RaceCountdown> {
public:
    uint8_t Count = 0;

    RaceCountDown() = default;
    explicit RaceCountDown(uint8_t count) : Count(count) {}
    explicit RaceCountDown(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&RaceCountDown::Count));
    }

    BASE_RECORD(RaceCountDown, Count)
};

}  // namespace QZSimulation::Messages
