#pragma once
// A message as it stood when it was queued for sending: its delivery class, protocol, type,
// declared size and payload bytes, and a private copy of any header it carried. The caller
// may refill its own object at once (the race loop reuses its tick messages and their lists)
// while this copy waits for the send thread; nothing mutable is shared between the two.

#include <cstdint>
#include <memory>
#include <span>

#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

class SerializedMessage final : public UDPMessageBase {
    struct Private {
        explicit Private() = default;
    };

public:
    explicit SerializedMessage(Private) {}
    SerializedMessage(const SerializedMessage&) = delete;
    SerializedMessage& operator=(const SerializedMessage&) = delete;

    // The payload one packet carries after its 42-byte header.
    static constexpr int32_t k_maxPayloadBytes = 4096 - QuarnUDPProtocolHeader::GetSize();

    // Null when the payload does not fit one packet. The copy, room for its first header and
    // its payload bytes are one allocation.
    static std::shared_ptr<SerializedMessage> From(const UDPMessageBase& message);

    // A copy with its own payload bytes that shares this one's header, as every Clone does.
    std::shared_ptr<UDPMessageBase> Clone() const override;
    UDPMessageBaseType GetUDPMessageType() const override { return m_type; }
    bool ShouldRetry() const override { return m_shouldRetry; }
    bool RequiresProofOfIdentity() const override { return m_requiresProof; }
    int32_t GetMessagePayloadType() const override { return m_payloadType; }
    int32_t GetProtocolId() const override { return m_protocolId; }
    int32_t GetMessageSizeBytes() const override { return m_declaredSize; }
    void Serialize(pitlune::ByteWriter& writer) const override { writer.Write(Payload()); }
    // Only ever sent; reading one fails with InvalidOperationException.
    void Deserialize(ByteArrayReader& reader) override;
    // Base-protocol messages always say version 1, as their own classes do.
    void CreateHeader(SessionInfo& session) override;

    std::span<const uint8_t> Payload() const { return std::span<const uint8_t>(m_payload, m_payloadSize); }

    // The block after the message's shared state: the room of its first header and then the
    // payload; it is freed once both the message and that header are gone.
    struct SharedRoom;

protected:
    // The first header lives in the message's own allocation; a later one (when the first is
    // still shared) is allocated on its own.
    std::shared_ptr<QuarnUDPProtocolHeader> NewHeader() override;

private:
    // A message followed in its own allocation by its header room and a copy of the payload.
    static std::shared_ptr<SerializedMessage> Make(std::span<const uint8_t> payload);
    // The same with room for `capacity` payload bytes, none of them written yet.
    static std::shared_ptr<SerializedMessage> MakeRoom(std::size_t capacity);
    // The message's payload written straight into a copy's room; null when the message is
    // small or does not fit the room its declared size gives (the caller goes the long way).
    static std::shared_ptr<SerializedMessage> WriteDirect(const UDPMessageBase& message);

    SharedRoom* m_room = nullptr;
    bool m_roomTaken = false;

    UDPMessageBaseType m_type = UDPMessageBaseType::Unreliable;
    bool m_shouldRetry = false;
    bool m_requiresProof = false;
    int32_t m_payloadType = 0;
    int32_t m_protocolId = 0;
    int32_t m_declaredSize = 0;
    const uint8_t* m_payload = nullptr;  // in the message's own allocation, never null once made
    std::size_t m_payloadSize = 0;
};

}  // namespace Quarn::Core::UDP
