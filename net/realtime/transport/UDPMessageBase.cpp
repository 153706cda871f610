/*
 * Fills a message's header from its session just before sending and writes it out. The virtual
 * getters supply the protocol, type and proof policy, so subclasses seldom need their own
 * CreateHeader; the base-protocol classes add one to replace the version.
 */
#include "net/realtime/transport/UDPMessageBase.h"

#include "base/Exceptions.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/SessionInfo.h"

namespace Quarn::Core::UDP {

void UDPMessageBase::CreateHeader(SessionInfo& session) {
    // A header no one else holds is refilled in place (a resend); a shared one is replaced.
    std::shared_ptr<QuarnUDPProtocolHeader> header;
    if (m_header && m_header.use_count() == 1)
        header = std::move(m_header), *header = QuarnUDPProtocolHeader();
    else
        header = NewHeader();
    header->protocolId = static_cast<uint8_t>(GetProtocolId());
    header->version = session.version;
    header->messageType = static_cast<uint8_t>(GetMessagePayloadType());
    header->playerId = session.playerId;
    header->serverId = session.sessionServerId;
    header->sessionID = session.sessionID;
    // Each call uses up a sequence number, so a resent message goes out under a new one. It must
    // be drawn before the proof, which is made from it.
    header->sequence = session.GetAndIncrementLocalSequence();
    header->ackSequence = session.remoteSequenceNumber;
    header->ackHistory = session.localSequenceHistory;
    // Without a secret, or for a message that needs no proof, the proof keeps its initial value.
    if (RequiresProofOfIdentity() && !session.Secret().empty()) header->proof = session.MakeProof(header->sequence);
    m_header = std::move(header);
}

void UDPMessageBase::SerializeHeader(pitlune::ByteWriter& writer) const {
    if (!m_header) throw base::InvalidOperationException("The message has no header.");
    m_header->Serialize(writer);
}

void UDPBaseReliableMessageBase::CreateHeader(SessionInfo& session) {
    UDPMessageBase::CreateHeader(session);
    // The call above stored the session's version, such as 6; the protocol id is already right
    // through GetProtocolId.
    Header()->version = UDPBaseMessageFactory::udpBaseProtocolVersion;
}

void UDPBaseUnreliableMessageBase::CreateHeader(SessionInfo& session) {
    UDPMessageBase::CreateHeader(session);
    Header()->version = UDPBaseMessageFactory::udpBaseProtocolVersion;
}

}  // namespace Quarn::Core::UDP
