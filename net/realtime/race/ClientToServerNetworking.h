#pragma once
// The phone's end of a live race: one client session handler over one phone UDP client,
// speaking the race protocol. Matchmaking pumps it through its awaiter until RaceReady, then
// the client race driver pumps it once per fixed step. It follows one server redirect by
// rebuilding its session handler on a new socket. Main thread only.
//
// A receiver that throws is logged and the remaining received messages still reach it, and
// the update still sends: one bad message must not cost the player the rest of the race's
// traffic, nor stall its commands and acknowledgements.

#include "base/Determinism.h"
#include "net/realtime/race/ClientToServerNetworkLogger.h"
#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/transport/ClientSessionMessageHandler.h"
#include "net/realtime/transport/IQuarnUDPClient.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"

#include <functional>
#include <memory>
#include <string>

namespace QZSimulation {

class ClientToServerNetworking final : public INetworkingClient {
public:
    using SessionInfo = Quarn::Core::UDP::SessionInfo;
    using OnError = std::function<void(const std::string&)>;

    // The receiver is not owned and may be null (received messages are then dropped). A null
    // session, or one without a remote address, fails with ArgumentNullException before
    // anything is bound; so do a null UDP client or logger. The handler is initialised (its
    // socket bound on a port the system chooses) but not started.
    ClientToServerNetworking(pitlune::IClientNetworkReceiver* client, std::shared_ptr<SessionInfo> info,
                             std::shared_ptr<Quarn::Core::UDP::IQuarnUDPClient> udpClient,
                             std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger, OnError onError);
    ClientToServerNetworking(const ClientToServerNetworking&) = delete;
    ClientToServerNetworking& operator=(const ClientToServerNetworking&) = delete;
    ~ClientToServerNetworking() override;

    void SetClient(pitlune::IClientNetworkReceiver& receiver) override { m_client = &receiver; }
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) override;
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) override;
    // Receives, hands every received message to the receiver in the session's order, sends.
    void Update() override;
    void Start() override;
    // Reports what stopped the receive thread, if anything, then stops the handler.
    void Stop() override;
    std::shared_ptr<SessionInfo> GetSessionInfo() override;
    void WriteLogs() override { m_logger.WriteLogsToApplication(); }
    void WriteRaceResults(int32_t raceNum, bool didWin) override { m_logger.WriteRaceResults(raceNum, didWin); }
    void AddLog(std::string_view) override {}
    void LogSession() override {}

    // The current session handler; a redirect replaces it.
    const std::shared_ptr<pitlune::ClientSessionMessageHandler>& Handler() const { return m_handler; }

private:
    void OnRedirect();
    void Deliver(const std::shared_ptr<UDPMessageBase>& message);

    std::shared_ptr<pitlune::ClientSessionMessageHandler> m_handler;
    pitlune::IClientNetworkReceiver* m_client;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_udpLogger;
    ClientToServerNetworkLogger m_logger;
};

}  // namespace QZSimulation
