#include "testing/RecordingNetworkingServer.h"

#include "base/Exceptions.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

namespace pitlune::testing {

using QZSimulation::QZMessageTypes;

RecordingNetworkingServer::RecordingNetworkingServer(std::shared_ptr<QZSimulation::INetworkingServer> inner)
    : m_inner(std::move(inner)) {
    if (!m_inner) throw base::ArgumentNullException("inner");
}

void RecordingNetworkingServer::SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) {
    Record(msg, playerId);
    m_inner->SendMessageToClient(msg, playerId);
}

void RecordingNetworkingServer::SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) {
    Record(msg, std::nullopt);
    m_inner->SendMessageToClients(msg);
}

std::vector<std::shared_ptr<QZSimulation::INetworkingServer::MessageHandle>>
RecordingNetworkingServer::SendMessageToClientsWithHandle(const std::shared_ptr<UDPMessageBase>& msg) {
    Record(msg, std::nullopt);
    return m_inner->SendMessageToClientsWithHandle(msg);
}

void RecordingNetworkingServer::Record(const std::shared_ptr<UDPMessageBase>& msg, std::optional<uint8_t> playerId) {
    if (!msg) return;
    m_sent[static_cast<QZMessageTypes>(msg->GetMessagePayloadType())].push_back({playerId, Bytes(*msg)});
}

const std::vector<RecordingNetworkingServer::Sent>& RecordingNetworkingServer::SentOfType(QZMessageTypes type) const {
    static const std::vector<Sent> none;
    const auto found = m_sent.find(type);
    return found == m_sent.end() ? none : found->second;
}

std::vector<uint8_t> RecordingNetworkingServer::Bytes(const UDPMessageBase& message) {
    std::vector<uint8_t> buffer(65536);
    ByteWriter writer(buffer);
    message.Serialize(writer);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    return buffer;
}

std::shared_ptr<Quarn::Core::UDP::UDPMessageBase> RecordingNetworkingServer::Decode(
    QZMessageTypes type, const std::vector<uint8_t>& bytes) {
    Quarn::Core::UDP::ByteArrayReader reader(bytes);
    return QZSimulation::QZUDPMessageFactory().DeserializeMessage(static_cast<int32_t>(type), reader);
}

}  // namespace pitlune::testing
