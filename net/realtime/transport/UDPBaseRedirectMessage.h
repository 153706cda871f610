#pragma once
// Moves a session to another race server: the player id and race instance to use there, its
// server id (8 ASCII characters) and the send interval. 15 bytes of payload.

#include <string>

#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

class UDPBaseRedirectMessage final : public ClonableMessage<UDPBaseRedirectMessage, UDPBaseReliableMessageBase> {
public:
    static constexpr int32_t k_payloadSize = 15;

    uint16_t playerId = 0;
    uint8_t instanceId = 0;
    std::string serverId;
    uint32_t newMillisecondSendRate = 0;

    UDPBaseRedirectMessage() = default;
    UDPBaseRedirectMessage(uint16_t playerId, uint8_t instanceId, std::string serverId, uint32_t newMillisecondSendRate)
        : playerId(playerId), instanceId(instanceId), serverId(std::move(serverId)),
          newMillisecondSendRate(newMillisecondSendRate) {}
    explicit UDPBaseRedirectMessage(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessagePayloadType() const override { return static_cast<int32_t>(UDPBaseMessageTypes::Redirect); }
    int32_t GetMessageSizeBytes() const override { return k_payloadSize; }
    // A server id of fewer than 8 characters fails with ArgumentOutOfRangeException.
    void Serialize(pitlune::ByteWriter& writer) const override;
    void Deserialize(ByteArrayReader& reader) override;
};

}  // namespace Quarn::Core::UDP
