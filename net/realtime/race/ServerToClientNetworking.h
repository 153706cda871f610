#pragma once
// The race server's side of a live race: one server session handler per player, each over
// its own server UDP client, speaking the race protocol. It only queues outgoing messages on
// the right sessions, collects incoming ones for the race and tracks each player's connection
// state; the race server's host binds and runs the sessions (GetSessions) on their own
// threads. Update and the sends run on the race loop's thread.
//
// What the race can rely on:
// - A message handed to the race carries, as its header's player id, the id of the session it
//   arrived on: the session layer drops packets with another player id or without the
//   session's proof, and Update drops (and counts) anything that still disagrees, so no player
//   can send in another player's name.
// - A queued message is serialised at once: the race may refill the object it sent (its tick
//   and the tick's records) straight away.
// - Reliable commands may arrive more than once: a resend carries a new sequence number, so
//   the session layer cannot tell it from a new command. The race applies a nonce-carrying
//   command only when its nonce is newer than the last it accepted for that command kind,
//   team and driver; the nonce travels unchanged in every transmission.
// - A race that throws on one message is logged, and the remaining messages are still handed
//   over in the same update.

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/IServerNetworkingReceiver.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/SessionClock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {

class ServerToClientNetworking final : public INetworkingServer {
public:
    using ServerSessionMessageHandler = Quarn::Core::UDP::ServerSessionMessageHandler;

    // One session per player id 0 .. numPlayers - 1: the race protocol (2, version 6), this
    // process's server id, the race's id as session id, `tickRate` ms as send interval and
    // fastest interval, and secrets[playerId] as the proof key. Fewer secrets than players
    // fail with IndexOutOfRangeException before any session is built. A null clock is the
    // system clock. The race is not owned: it must outlive the networking.
    ServerToClientNetworking(pitlune::IServerNetworkingReceiver& server,
                             std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger, int32_t numPlayers,
                             int32_t tickRate, const std::vector<std::string>& secrets,
                             std::shared_ptr<Quarn::Core::UDP::ISessionClock> clock = nullptr);
    ServerToClientNetworking(const ServerToClientNetworking&) = delete;
    ServerToClientNetworking& operator=(const ServerToClientNetworking&) = delete;

    // A player id without a session queues nothing; a null message is refused with an error line.
    void SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) override;
    void SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) override;
    // One handle per player, in player order (empty where the session refused the message).
    std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>& msg) override;
    void DisconnectPlayer(int32_t playerID) override;
    // A new list of the session handlers, in player order.
    std::shared_ptr<SessionList> GetSessions() override;
    // The states as of the last Update: the live list, not a copy.
    std::shared_ptr<ConnectionStateList> GetConnectionState() override { return m_playerPreviousStates; }
    // Per session in player order: records its connection state, then hands the race every
    // message the session received since the last update.
    void Update() override;

    // Messages dropped by Update because their header did not name the session's player.
    int32_t RejectedMessages(int32_t playerId) const;

private:
    void RefuseNull(const char* operation) const;
    void Deliver(std::size_t position, const std::shared_ptr<UDPMessageBase>& message);

    pitlune::IServerNetworkingReceiver& m_server;
    std::vector<std::shared_ptr<ServerSessionMessageHandler>> m_playerSessions;
    std::shared_ptr<ConnectionStateList> m_playerPreviousStates = std::make_shared<ConnectionStateList>();
    std::vector<int32_t> m_rejectedMessages;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
};

}  // namespace QZSimulation
