#include "net/realtime/transport/SerializedMessage.h"

#include <array>

#include "base/Exceptions.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"

namespace Quarn::Core::UDP {

std::shared_ptr<SerializedMessage> SerializedMessage::From(const UDPMessageBase& message) {
    std::array<uint8_t, k_maxPayloadBytes> scratch;  // written before it is read
    pitlune::ByteWriter writer(scratch);
    try {
        message.Serialize(writer);
    } catch (const base::IndexOutOfRangeException&) {
        return nullptr;
    }
    auto copy = std::make_shared<SerializedMessage>(Private{});
    copy->m_type = message.GetUDPMessageType();
    copy->m_shouldRetry = message.ShouldRetry();
    copy->m_requiresProof = message.RequiresProofOfIdentity();
    copy->m_payloadType = message.GetMessagePayloadType();
    copy->m_protocolId = message.GetProtocolId();
    copy->m_declaredSize = message.GetMessageSizeBytes();
    const auto written = writer.Written();
    copy->m_payload.assign(written.begin(), written.end());
    if (message.Header()) copy->SetHeader(std::make_shared<QuarnUDPProtocolHeader>(*message.Header()));
    return copy;
}

void SerializedMessage::Deserialize(ByteArrayReader&) {
    throw base::InvalidOperationException("A queued message is not read back.");
}

void SerializedMessage::CreateHeader(SessionInfo& session) {
    UDPMessageBase::CreateHeader(session);
    if (m_protocolId == static_cast<int32_t>(ProtocolIds::UDPBase))
        Header()->version = UDPBaseMessageFactory::udpBaseProtocolVersion;
}

}  // namespace Quarn::Core::UDP
