#pragma once
// Debug: ends the match at once with this winner, or as a draw. 2 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class DebugEndMatch final : public QZFixedMessage<DebugEndMatch, UDPReliableMessageBase, QZMessageTypes::DebugEndMatch> {
public:
    uint8_t WinningTeam = 0;
    bool Draw = false;

    DebugEndMatch() = default;
    DebugEndMatch(int32_t winningTeam, bool draw) : WinningTeam(Wire::ToByte(winningTeam)), Draw(draw) {}
    explicit DebugEndMatch(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (2 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugEndMatch::WinningTeam),
                             Wire::Member<Wire::Bool>(&DebugEndMatch::Draw));
    }

    BASE_RECORD(DebugEndMatch, WinningTeam, Draw)
};

}  // namespace QZSimulation::Messages
