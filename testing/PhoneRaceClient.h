#pragma once
// The phone side of a live race, assembled as matchmaking assembles it: a session for the
// matched race (race protocol 2, version 6, the server's 8-character id, the race's session
// id, the player id, 5 sends a second, the match key as secret, the server's address), a phone
// UDP client, the live client networking and the matchmaking awaiter. Update is one frame:
// while matchmaking waits it pumps the awaiter; once RaceReady has arrived the team receiver
// takes over and the networking is pumped for it. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/race/MatchmakingAwaiter.h"
#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/SessionClock.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPEndpoint.h"
#include "testing/PhoneTeamReceiver.h"

namespace pitlune::testing {

struct PhoneRaceClientSettings {
    std::string serverId;  // 8 characters
    uint8_t sessionId = 0;
    uint16_t playerId = 0;
    std::string secret;
    Quarn::Core::UDP::UDPEndpoint server;
    std::shared_ptr<Quarn::Core::UDP::ISessionClock> clock;  // null: the system clock
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger;
    // Null: the system's sockets.
    std::shared_ptr<Quarn::Core::UDP::IDatagramSocketFactory> sockets;
};

class PhoneRaceClient {
public:
    using MatchmakingState = QZSimulation::MatchmakingAwaiter::MatchmakingState;

    explicit PhoneRaceClient(const PhoneRaceClientSettings& settings);
    ~PhoneRaceClient();
    PhoneRaceClient(const PhoneRaceClient&) = delete;
    PhoneRaceClient& operator=(const PhoneRaceClient&) = delete;

    void Start();
    void Update();
    void Stop();

    MatchmakingState Matchmaking() const { return m_awaiter.State(); }
    PhoneTeamReceiver& Team() { return m_team; }
    QZSimulation::ClientToServerNetworking& Networking() { return *m_networking; }
    // The UDP client of the current session handler (a redirect replaces it).
    const Quarn::Core::UDP::QuarnUDPClientBase& UdpClient() const;
    std::vector<std::string> Errors() const { return m_errors; }

private:
    QZSimulation::MatchmakingAwaiter m_awaiter;
    std::shared_ptr<QZSimulation::ClientToServerNetworking> m_networking;
    PhoneTeamReceiver m_team;
    std::vector<std::string> m_errors;
    bool m_stopped = false;
};

}  // namespace pitlune::testing
