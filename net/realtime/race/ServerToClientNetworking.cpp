/*
 * Runs the server's side of the connections to one race's players, with one session handler per
 * player. Outgoing messages are queued on the handlers; Update drains what they have received and
 * passes it through Deliver, which hands a message to the race server only if its header names the
 * player whose session it came in on. The handlers, recorded states and rejection counts are
 * parallel arrays that the constructor fills together, so one position serves all three and equals
 * the player id.
 */
#include "net/realtime/race/ServerToClientNetworking.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/ServerQuarnUDPClient.h"

namespace QZSimulation {

using namespace Quarn::Core::UDP;

ServerToClientNetworking::ServerToClientNetworking(pitlune::IServerNetworkingReceiver& server,
                                                   std::shared_ptr<IQuarnUDPLogger> logger, int32_t numPlayers,
                                                   int32_t tickRate, const std::vector<std::string>& secrets,
                                                   std::shared_ptr<ISessionClock> clock)
    : m_server(server), m_logger(std::move(logger)) {
    // Tested on the member, since the parameter has been moved from.
    if (!m_logger) throw base::ArgumentNullException("logger");
    // Checked once here so that the loop can index the secrets freely; surplus secrets are
    // ignored. Without the test for a positive number, -1 would become a huge size_t and throw,
    // where now it simply gives no sessions.
    if (numPlayers > 0 && secrets.size() < static_cast<std::size_t>(numPlayers)) throw base::IndexOutOfRangeException();
    const uint8_t raceId = server.GetId();
    for (int32_t playerId = 0; playerId < numPlayers; ++playerId) {
        auto session = std::make_shared<SessionInfo>(ProtocolIds::QZ, QZUDPMessageFactory::c_ProtocolVersion,
                                                     SessionInfo::ServerId, raceId, static_cast<uint16_t>(playerId),
                                                     true, clock);
        session->updateFrequencyInMilliseconds = tickRate;
        session->maxUpdateFrequencyInMilliseconds = tickRate;
        const std::string& secret = secrets[static_cast<std::size_t>(playerId)];
        if (secret.empty())
            m_logger->LogWarning(base::Format("Player {0} has no connection secret: its messages cannot be proved", playerId));
        session->SetSecret(secret);
        // Read before the handler is made, because that call moves the session pointer away.
        const auto state = session->GetState();
        m_playerSessions.push_back(std::make_shared<ServerSessionMessageHandler>(
            std::move(session), std::make_shared<QZUDPMessageFactory>(), std::make_shared<ServerQuarnUDPClient>(),
            m_logger));
        m_playerPreviousStates->push_back(state);
        m_rejectedMessages.push_back(0);
    }
}

// The common answer of the send methods to a null message: it is logged under the method's name
// and dropped, and the caller gets no exception.
void ServerToClientNetworking::RefuseNull(const char* operation) const {
    m_logger->LogError(base::Format("Tried to send null packet to clients \n   at ServerToClientNetworking.{0}", operation));
}

// An id that matches no session falls through the loop, and the message is dropped without a log
// entry.
void ServerToClientNetworking::SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) {
    if (!msg) return RefuseNull("SendMessageToClient");
    for (const auto& session : m_playerSessions) {
        if (session->GetSessionInfo()->playerId == playerId) {
            session->QueueSendMessage(msg);
            return;
        }
    }
}

void ServerToClientNetworking::SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) {
    if (!msg) return RefuseNull("SendMessageToClients");
    for (const auto& session : m_playerSessions) session->QueueSendMessage(msg);
}

// Handles come back in session order, so handle i belongs to player i; a null message gives an
// empty list.
std::vector<std::shared_ptr<MessageHandle>> ServerToClientNetworking::SendMessageToClientsWithHandle(
    const std::shared_ptr<UDPMessageBase>& msg) {
    if (!msg) {
        RefuseNull("SendMessageToClientsWithHandle");
        return {};
    }
    std::vector<std::shared_ptr<MessageHandle>> handles;
    handles.reserve(m_playerSessions.size());
    for (const auto& session : m_playerSessions) handles.push_back(session->QueueSendMessageWithHandle(msg));
    return handles;
}

void ServerToClientNetworking::DisconnectPlayer(int32_t playerID) {
    m_logger->Log(base::Format("Attempting to force disconnect {0}", playerID));
    for (const auto& session : m_playerSessions) {
        const auto info = session->GetSessionInfo();
        // The session's id is widened rather than playerID narrowed: cast to 16 bits, 65536 would
        // wrap to 0 and disconnect player 0, whereas here it matches nobody.
        if (static_cast<int32_t>(info->playerId) != playerID) continue;
        info->ForceDisconnect();
        m_logger->Log(base::Format("Force disconnected {0}", playerID));
    }
}

// The list is new on each call but holds the live handlers, so changing the list leaves this
// object alone while acting on an entry does not.
std::shared_ptr<INetworkingServer::SessionList> ServerToClientNetworking::GetSessions() {
    auto sessions = std::make_shared<SessionList>();
    sessions->reserve(m_playerSessions.size());
    for (const auto& session : m_playerSessions) sessions->push_back(session);
    return sessions;
}

void ServerToClientNetworking::Deliver(std::size_t position, const std::shared_ptr<UDPMessageBase>& message) {
    const uint16_t playerId = m_playerSessions[position]->GetSessionInfo()->playerId;
    const auto& header = message->Header();
    // A message without a header is refused too, as it names no player to compare. The count goes
    // to the session's player, not the one named: a header for player 0 arriving on session 1
    // raises entry 1.
    if (!header || header->playerId != playerId) {
        ++m_rejectedMessages[position];
        m_logger->LogWarning(base::Format("Dropped a message of type {0} on player {1}'s session: it names another player",
                                          message->GetMessagePayloadType(), playerId));
        return;
    }
    m_server.HandleNetworkMessage(message);
}

void ServerToClientNetworking::Update() {
    for (std::size_t position = 0; position < m_playerSessions.size(); ++position) {
        const auto& session = m_playerSessions[position];
        const auto state = session->GetSessionInfo()->GetState();
        auto& recorded = m_playerPreviousStates->at(position);
        if (recorded != state) recorded = state;
        // The position is captured by value so that Deliver can tell which session a message came
        // from.
        session->DeliverReceivedMessages(
            [this, position](const std::shared_ptr<UDPMessageBase>& message) { Deliver(position, message); });
    }
}

// An unknown id throws here, unlike in SendMessageToClient and DisconnectPlayer, where it just
// finds no session.
int32_t ServerToClientNetworking::RejectedMessages(int32_t playerId) const {
    if (playerId < 0 || static_cast<std::size_t>(playerId) >= m_rejectedMessages.size())
        throw base::ArgumentOutOfRangeException("playerId");
    return m_rejectedMessages[static_cast<std::size_t>(playerId)];
}

}  // namespace QZSimulation
