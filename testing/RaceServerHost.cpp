#include "testing/RaceServerHost.h"

#include <cstdlib>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/SessionInfo.h"

namespace pitlune::testing {

using namespace Quarn::Core::UDP;

// One player's connection manager: what the player's UDP client accepts goes to its handler.
class RaceServerHost::Route final : public IUDPConnectionManager {
public:
    Route(std::shared_ptr<DefaultSessionMessageHandler> handler, IQuarnUDPLogger& logger)
        : handler(std::move(handler)), m_logger(logger) {}

    void Receive(ReceivedPacket packet) override {
        try {
            handler->ReceivePacket(std::move(packet));
        } catch (const std::exception& e) {
            m_logger.LogError(base::Format("[RaceServerHost] A received packet failed: {0}", e.what()));
        }
    }
    void IncrementInvalidMessages() override { ++invalidMessages; }

    std::shared_ptr<DefaultSessionMessageHandler> handler;
    std::atomic<int32_t> invalidMessages{0};

private:
    IQuarnUDPLogger& m_logger;
};

RaceServerHost::RaceServerHost(std::string_view serverId, std::shared_ptr<IQuarnUDPLogger> logger)
    : m_logger(std::move(logger)) {
    if (!m_logger) throw base::ArgumentNullException("logger");
    if (serverId.size() != QuarnUDPProtocolHeader::c_serverIdSize)
        throw base::ArgumentException("A server id is 8 characters", "serverId");
    SessionInfo::ServerId = ProofOfIdentity::ServerIdFromText(serverId);
    setenv("PODIP", "127.0.0.1", 1);
}

RaceServerHost::~RaceServerHost() { Stop(); }

void RaceServerHost::Attach(QZSimulation::INetworkingServer& networking) {
    const auto sessions = networking.GetSessions();
    if (!sessions) return;
    for (const auto& handler : *sessions) {
        auto route = std::make_unique<Route>(handler, *m_logger);
        const auto session = handler->GetSessionInfo();
        handler->InitSessionHandler(0, session->requiredProtocolId, route.get(), session->sessionID, session->playerId);
        const std::lock_guard<std::mutex> lock(m_routesLock);
        m_routes.push_back(std::move(route));
    }
}

RaceServerHost::Route& RaceServerHost::RouteOf(std::size_t playerId) const {
    const std::lock_guard<std::mutex> lock(m_routesLock);
    if (playerId >= m_routes.size()) throw base::ArgumentOutOfRangeException("playerId");
    return *m_routes[playerId];
}

std::vector<RaceServerHost::Route*> RaceServerHost::Routes() const {
    const std::lock_guard<std::mutex> lock(m_routesLock);
    std::vector<Route*> routes;
    routes.reserve(m_routes.size());
    for (const auto& route : m_routes) routes.push_back(route.get());
    return routes;
}

std::size_t RaceServerHost::PlayerCount() const {
    const std::lock_guard<std::mutex> lock(m_routesLock);
    return m_routes.size();
}

UDPEndpoint RaceServerHost::PlayerEndpoint(std::size_t playerId) const {
    const auto local = Session(playerId)->Client()->IPEndPoint();
    if (!local) throw base::InvalidOperationException("The player's session is not bound.");
    return UDPEndpoint::Loopback(local->port);
}

const std::shared_ptr<DefaultSessionMessageHandler>& RaceServerHost::Session(std::size_t playerId) const {
    return RouteOf(playerId).handler;
}

int32_t RaceServerHost::InvalidMessages(std::size_t playerId) const {
    return RouteOf(playerId).invalidMessages;
}

const QuarnUDPClientBase& RaceServerHost::Client(std::size_t playerId) const {
    const auto* client = dynamic_cast<const QuarnUDPClientBase*>(Session(playerId)->Client().get());
    if (!client) throw base::InvalidOperationException("The player's session has no UDP client of this system.");
    return *client;
}

int64_t RaceServerHost::BytesSent() const {
    int64_t total = 0;
    for (std::size_t i = 0, n = PlayerCount(); i < n; ++i) total += Client(i).BytesSent();
    return total;
}

int64_t RaceServerHost::BytesReceived() const {
    int64_t total = 0;
    for (std::size_t i = 0, n = PlayerCount(); i < n; ++i) total += Client(i).BytesReceived();
    return total;
}

std::size_t RaceServerHost::RunningSendLoops() const {
    std::size_t running = 0;
    for (const Route* route : Routes()) {
        const auto* server = dynamic_cast<const ServerSessionMessageHandler*>(route->handler.get());
        running += server && server->SendLoopStarted() && !server->SendLoopEnded() ? 1 : 0;
    }
    return running;
}

void RaceServerHost::Stop() {
    for (Route* route : Routes()) route->handler->Stop();
}

}  // namespace pitlune::testing
