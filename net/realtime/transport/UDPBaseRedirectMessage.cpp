/*
 * Writes and reads the redirect payload in one fixed order, 2 + 1 + 8 + 4 = 15 bytes, so a changed
 * field must change in both methods and in k_payloadSize.
 */
#include "net/realtime/transport/UDPBaseRedirectMessage.h"

namespace Quarn::Core::UDP {

void UDPBaseRedirectMessage::Serialize(pitlune::ByteWriter& writer) const {
    writer.Write(playerId);
    writer.Write(instanceId);
    writer.WriteFixed(serverId, QuarnUDPProtocolHeader::c_serverIdSize, pitlune::TextEncoding::ASCII);
    writer.Write(newMillisecondSendRate);
}

void UDPBaseRedirectMessage::Deserialize(ByteArrayReader& reader) {
    playerId = reader.ReadUInt16();
    instanceId = reader.ReadByte();
    serverId = reader.ReadString(QuarnUDPProtocolHeader::c_serverIdSize);
    newMillisecondSendRate = reader.ReadUInt32();
}

}  // namespace Quarn::Core::UDP
