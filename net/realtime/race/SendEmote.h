#pragma once
// An emote to show; the server relays an accepted one to the other player. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::Messages {

class SendEmote final : public QZMessage<SendEmote, UDPReliableMessageBase, QZMessageTypes::SendEmote> {
public:
    uint8_t EmoteId = 0;

    SendEmote() = default;
    explicit SendEmote(uint8_t emoteId) : EmoteId(emoteId) {}
    explicit SendEmote(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(EmoteId); }
    void Deserialize(ByteArrayReader& reader) override { EmoteId = reader.ReadByte(); }

    BASE_RECORD(SendEmote, EmoteId)
};

}  // namespace QZSimulation::Messages
