#pragma once
// An emote to show; the server relays an accepted one to the other player. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class SendEmote final : public QZFixedMessage<SendEmote, UDPReliableMessageBase, QZMessageTypes::SendEmote> {
public:
    uint8_t EmoteId = 0;

    SendEmote() = default;
    explicit SendEmote(uint8_t emoteId) : EmoteId(emoteId) {}
    explicit SendEmote(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&SendEmote::EmoteId));
    }

    BASE_RECORD(SendEmote, EmoteId)
};

}  // namespace QZSimulation::Messages
