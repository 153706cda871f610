#pragma once
// Debug: ends the match at once with this winner, or as a draw. 2 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

class DebugEndMatch final : public QZMessage<DebugEndMatch, UDPReliableMessageBase, QZMessageTypes::DebugEndMatch> {
public:
    uint8_t WinningTeam = 0;
    bool Draw = false;

    DebugEndMatch() = default;
    DebugEndMatch(int32_t winningTeam, bool draw) : WinningTeam(Wire::ToByte(winningTeam)), Draw(draw) {}
    explicit DebugEndMatch(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(WinningTeam);
        writer.Write(Draw);
    }
    void Deserialize(ByteArrayReader& reader) override {
        WinningTeam = reader.ReadByte();
        Draw = reader.ReadBool();
    }

    BASE_RECORD(DebugEndMatch, WinningTeam, Draw)
};

}  // namespace QZSimulation::Messages
