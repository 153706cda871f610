#pragma once
// The race server's host in miniature, for tests: what the real host does for a race
// instance's sessions and nothing more. It sets this process's server id (before the race
// builds its sessions), binds every player's session on 127.0.0.1 (the "PODIP" setting) at a
// port the system chooses, routes each session's received packets to its handler and counts
// the datagrams its client rejected. The race, and with it the race networking, is the
// test's: the host is given the race networking's session list, as the real host takes it
// from a loaded race.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/transport/DefaultSessionMessageHandler.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace pitlune::testing {

class RaceServerHost {
public:
    // Sets SessionInfo::ServerId and PODIP=127.0.0.1: construct it before the race and before
    // any other thread of the test starts.
    RaceServerHost(std::string_view serverId, std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);
    ~RaceServerHost();
    RaceServerHost(const RaceServerHost&) = delete;
    RaceServerHost& operator=(const RaceServerHost&) = delete;

    // Binds and starts receiving on every session of the race networking, in player order.
    void Attach(QZSimulation::INetworkingServer& networking);

    std::size_t PlayerCount() const;
    // Where player `playerId`'s phone sends (127.0.0.1 and the bound port).
    Quarn::Core::UDP::UDPEndpoint PlayerEndpoint(std::size_t playerId) const;
    const std::shared_ptr<Quarn::Core::UDP::DefaultSessionMessageHandler>& Session(std::size_t playerId) const;
    // Datagrams the player's UDP client rejected (wrong protocol or unreadable header).
    int32_t InvalidMessages(std::size_t playerId) const;
    // The player's UDP client, with its traffic counters.
    const Quarn::Core::UDP::QuarnUDPClientBase& Client(std::size_t playerId) const;

    // Totals over every player's UDP client.
    int64_t BytesSent() const;
    int64_t BytesReceived() const;
    // Send loops launched and still running: each sleeps on the session clock between passes.
    std::size_t RunningSendLoops() const;

    // Stops every session's client; idempotent.
    void Stop();

private:
    class Route;
    // The route of a player (its object outlives the host's vector growing), or the routes so far.
    Route& RouteOf(std::size_t playerId) const;
    std::vector<Route*> Routes() const;

    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
    // A race's attach (the fixture's allocating thread) grows the list while a test's frame reads
    // the counters.
    mutable std::mutex m_routesLock;
    std::vector<std::unique_ptr<Route>> m_routes;
};

}  // namespace pitlune::testing
