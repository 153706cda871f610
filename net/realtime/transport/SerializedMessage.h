#pragma once
// A message as it stood when it was queued for sending: its delivery class, protocol, type,
// declared size and payload bytes, and a private copy of any header it carried. The caller
// may refill its own object at once (the race loop reuses its tick messages and their lists)
// while this copy waits for the send thread; nothing mutable is shared between the two.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

class SerializedMessage final : public UDPMessageBase {
    struct Private {
        explicit Private() = default;
    };

public:
    explicit SerializedMessage(Private) {}

    // The payload one packet carries after its 42-byte header.
    static constexpr int32_t k_maxPayloadBytes = 4096 - QuarnUDPProtocolHeader::GetSize();

    // Null when the payload does not fit one packet.
    static std::shared_ptr<SerializedMessage> From(const UDPMessageBase& message);

    std::shared_ptr<UDPMessageBase> Clone() const override { return std::make_shared<SerializedMessage>(*this); }
    UDPMessageBaseType GetUDPMessageType() const override { return m_type; }
    bool ShouldRetry() const override { return m_shouldRetry; }
    bool RequiresProofOfIdentity() const override { return m_requiresProof; }
    int32_t GetMessagePayloadType() const override { return m_payloadType; }
    int32_t GetProtocolId() const override { return m_protocolId; }
    int32_t GetMessageSizeBytes() const override { return m_declaredSize; }
    void Serialize(pitlune::ByteWriter& writer) const override { writer.Write(std::span<const uint8_t>(m_payload)); }
    // Only ever sent; reading one fails with InvalidOperationException.
    void Deserialize(ByteArrayReader& reader) override;
    // Base-protocol messages always say version 1, as their own classes do.
    void CreateHeader(SessionInfo& session) override;

    std::span<const uint8_t> Payload() const { return m_payload; }

    SerializedMessage(const SerializedMessage&) = default;

private:

    UDPMessageBaseType m_type = UDPMessageBaseType::Unreliable;
    bool m_shouldRetry = false;
    bool m_requiresProof = false;
    int32_t m_payloadType = 0;
    int32_t m_protocolId = 0;
    int32_t m_declaredSize = 0;
    std::vector<uint8_t> m_payload;
};

}  // namespace Quarn::Core::UDP
