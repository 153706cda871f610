/*
 * Each send takes the same path: Rebuild turns the message into bytes and back, the paths that
 * carry a header attach one to the copy, and the copy is handed to the race or to the clients
 * before the call returns. m_clients and m_states run in parallel, so one position means the same
 * client in both, and Add and SetClient change the length of both together. Broadcasts pick their
 * receivers by connection state, a send to one player by team index.
 */
#include "net/realtime/race/ClientToLocalServerNetworking.h"

#include "base/Exceptions.h"
#include "sim/race/HDebug.h"

namespace QZSimulation {

using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::QuarnUDPProtocolHeader;
using Quarn::Core::UDP::UDPMessageBase;

ClientToLocalServerNetworking::ClientToLocalServerNetworking(pitlune::IServerNetworkingReceiver& server)
    : m_server(server), m_writer(m_buffer) {}

void ClientToLocalServerNetworking::Add(pitlune::IClientNetworkReceiver& client, ConnectionState state) {
    m_clients.push_back(&client);
    m_states->push_back(state);
}

void ClientToLocalServerNetworking::AddClient(pitlune::IClientNetworkReceiver& client) {
    Add(client, ConnectionState::Connected);
}

void ClientToLocalServerNetworking::AddNotConnectedClient(pitlune::IClientNetworkReceiver& client) {
    Add(client, ConnectionState::Waiting);
}

void ClientToLocalServerNetworking::SetClient(pitlune::IClientNetworkReceiver& receiver) {
    // Both lists are emptied in place, so whoever holds the pointer from GetConnectionState keeps
    // seeing the live states.
    m_clients.clear();
    m_states->clear();
    AddClient(receiver);
}

std::shared_ptr<UDPMessageBase> ClientToLocalServerNetworking::Rebuild(const std::shared_ptr<UDPMessageBase>& msg) {
    if (!msg) throw base::ArgumentNullException("msg");
    // Every send shares this one buffer, so it is rewound first and the reader gets only the bytes
    // just written. Its use ends before delivery, so a receiver may send again from inside its
    // handler.
    m_writer.Reset();
    msg->Serialize(m_writer);
    ByteArrayReader reader(m_writer.Written());
    return m_factory.DeserializeMessage(msg->GetMessagePayloadType(), reader);
}

std::shared_ptr<QuarnUDPProtocolHeader> ClientToLocalServerNetworking::NextClientHeader() {
    auto header = std::make_shared<QuarnUDPProtocolHeader>();
    header->sequence = m_sequenceNum++;
    return header;
}

void ClientToLocalServerNetworking::SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) {
    auto copy = Rebuild(msg);
    if (!copy) return;
    auto header = std::make_shared<QuarnUDPProtocolHeader>();
    header->playerId = 0;
    copy->SetHeader(std::move(header));
    m_server.HandleNetworkMessage(copy);
}

std::shared_ptr<Quarn::Core::UDP::MessageHandle> ClientToLocalServerNetworking::SendMessageToServerWithHandle(
    const std::shared_ptr<UDPMessageBase>& msg) {
    auto copy = Rebuild(msg);
    if (!copy) return nullptr;
    auto header = std::make_shared<QuarnUDPProtocolHeader>();
    header->playerId = 0;
    copy->SetHeader(std::move(header));
    m_server.HandleNetworkMessage(copy);
    auto handle = std::make_shared<MessageHandle>();
    // The race has already handled the message by now, so the handle is confirmed before the
    // sender ever sees it.
    handle->OnConfirmReceived();
    return handle;
}

void ClientToLocalServerNetworking::SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) {
    auto copy = Rebuild(msg);
    if (!copy) return;
    // Taken after the null check, so a message that cannot be rebuilt uses up no number; one that
    // matches no client does.
    copy->SetHeader(NextClientHeader());
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i]->PlayerTeamIndex() == playerId) {
            m_clients[i]->HandleNetworkMessage(copy);
            return;
        }
    }
}

void ClientToLocalServerNetworking::SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) {
    auto copy = Rebuild(msg);
    if (!copy) return;
    copy->SetHeader(NextClientHeader());
    // By position, so a receiver that adds a client while it runs cannot invalidate the walk.
    for (std::size_t i = 0; i < m_clients.size(); ++i)
        if ((*m_states)[i] == ConnectionState::Connected) m_clients[i]->HandleNetworkMessage(copy);
}

std::vector<std::shared_ptr<Quarn::Core::UDP::MessageHandle>>
ClientToLocalServerNetworking::SendMessageToClientsWithHandle(const std::shared_ptr<UDPMessageBase>& msg) {
    auto copy = Rebuild(msg);
    if (!copy) return {};
    // One slot per client by position, left null for those not connected: with the second of three
    // waiting, the result is handle, null, handle. The size is fixed here, and the loop's second
    // bound keeps clients added during delivery from running past it.
    std::vector<std::shared_ptr<MessageHandle>> handles(m_clients.size());
    for (std::size_t i = 0; i < m_clients.size() && i < handles.size(); ++i) {
        if ((*m_states)[i] != ConnectionState::Connected) continue;
        m_clients[i]->HandleNetworkMessage(copy);
        handles[i] = std::make_shared<MessageHandle>();
        handles[i]->OnConfirmReceived();
    }
    return handles;
}

void ClientToLocalServerNetworking::SendMessageToOtherClients(int32_t playerid, const std::shared_ptr<UDPMessageBase>& msg) {
    auto copy = Rebuild(msg);
    if (!copy) return;
    for (std::size_t i = 0; i < m_clients.size(); ++i)
        if ((*m_states)[i] == ConnectionState::Connected && m_clients[i]->PlayerTeamIndex() != playerid)
            m_clients[i]->HandleNetworkMessage(copy);
}

void ClientToLocalServerNetworking::DisconnectPlayer(int32_t playerID) {
    HDebug::LogFormat("Player {0} disconnected from local match", playerID);
    // With two clients only 0 and 1 pass. The entry is marked, not erased, so the positions of the
    // others stay valid.
    if (playerID < 0 || static_cast<std::size_t>(playerID) >= m_states->size()) return;
    (*m_states)[static_cast<std::size_t>(playerID)] = ConnectionState::Disconnected;
}

}  // namespace QZSimulation
