#pragma once
// A UDP forwarder between one phone-side endpoint and one server endpoint on loopback, that
// loses, duplicates, reorders and delays datagrams the way a mobile link does. The phone
// sends to ClientFacingEndpoint(); the server sees the proxy's server-facing socket as the
// phone. Every random choice comes from a generator seeded per direction, so a run is
// repeatable for a given arrival order.
//
// Time is the given clock's: in virtual time the test calls Pump() after advancing the clock;
// in real time the proxy pumps itself every millisecond. At most `maxHeldDatagrams` wait at
// once (more are dropped and counted), and every thread ends with Stop() or destruction.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/transport/SessionClock.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace pitlune::testing {

struct ImpairmentSettings {
    double lossRate = 0.0;       // share of datagrams dropped
    double duplicateRate = 0.0;  // share of the rest sent twice (each copy delayed on its own)
    double reorderRate = 0.0;    // share of copies held back by `reorderDelayMilliseconds` more
    int64_t delayMilliseconds = 0;
    int64_t jitterMilliseconds = 0;  // each copy's delay is delay +- up to this, uniformly
    int64_t reorderDelayMilliseconds = 0;
    uint64_t seed = 1;
    std::size_t maxHeldDatagrams = 4096;

    // A poor mobile link: 20 % loss, 10 % duplicates, 10 % reordered by 80 ms, 100 +- 50 ms.
    static ImpairmentSettings MobileLink(uint64_t seed) {
        ImpairmentSettings link;
        link.lossRate = 0.20;
        link.duplicateRate = 0.10;
        link.reorderRate = 0.10;
        link.reorderDelayMilliseconds = 80;
        link.delayMilliseconds = 100;
        link.jitterMilliseconds = 50;
        link.seed = seed;
        return link;
    }
};

enum class ProxyDirection { ToServer = 0, ToClient = 1 };

class UDPImpairmentProxy {
public:
    enum class Timing { Virtual, RealTime };

    struct DirectionStats {
        int64_t received = 0;
        int64_t dropped = 0;     // lost, blocked or over the holding limit
        int64_t duplicated = 0;  // extra copies made
        int64_t reordered = 0;   // copies held back
        int64_t forwarded = 0;   // datagrams sent on
        int64_t bytesReceived = 0;
        int64_t bytesForwarded = 0;
    };

    UDPImpairmentProxy(const Quarn::Core::UDP::UDPEndpoint& server, ImpairmentSettings settings,
                       std::shared_ptr<Quarn::Core::UDP::ISessionClock> clock, Timing timing);
    ~UDPImpairmentProxy();
    UDPImpairmentProxy(const UDPImpairmentProxy&) = delete;
    UDPImpairmentProxy& operator=(const UDPImpairmentProxy&) = delete;

    // Where the phone sends.
    Quarn::Core::UDP::UDPEndpoint ClientFacingEndpoint() const { return m_clientFacingEndpoint; }
    // What the server sees as the phone's address.
    Quarn::Core::UDP::UDPEndpoint ServerFacingEndpoint() const { return m_serverFacingEndpoint; }

    // Sends on every held datagram that is due at the clock's time, earliest first.
    void Pump();
    // While blocked, every datagram in that direction is dropped on arrival.
    void SetBlocked(ProxyDirection direction, bool blocked);
    DirectionStats Stats(ProxyDirection direction) const;
    std::size_t HeldCount() const;
    // Every datagram that arrived in that direction, in arrival order (for replays).
    std::vector<std::vector<uint8_t>> Captured(ProxyDirection direction) const;

    // Ends the threads and closes the sockets; idempotent.
    void Stop();

private:
    struct Held {
        ProxyDirection direction;
        std::vector<uint8_t> bytes;
    };
    struct Direction {
        std::mt19937_64 random;
        DirectionStats stats;
        bool blocked = false;
        std::vector<std::vector<uint8_t>> captured;
    };

    void ReceiveLoop(std::stop_token stop, ProxyDirection direction);
    void Arrive(ProxyDirection direction, std::vector<uint8_t> bytes, const Quarn::Core::UDP::UDPEndpoint& from);
    void PumpLoop(std::stop_token stop);
    Quarn::Core::UDP::IDatagramSocket& SocketFor(ProxyDirection arrival);

    const Quarn::Core::UDP::UDPEndpoint m_server;
    const ImpairmentSettings m_settings;
    const std::shared_ptr<Quarn::Core::UDP::ISessionClock> m_clock;

    std::unique_ptr<Quarn::Core::UDP::IDatagramSocket> m_clientFacing;
    std::unique_ptr<Quarn::Core::UDP::IDatagramSocket> m_serverFacing;
    Quarn::Core::UDP::UDPEndpoint m_clientFacingEndpoint;
    Quarn::Core::UDP::UDPEndpoint m_serverFacingEndpoint;

    mutable std::mutex m_lock;
    Direction m_directions[2];
    std::optional<Quarn::Core::UDP::UDPEndpoint> m_client;  // the phone, once it has sent
    // Release time and arrival order -> datagram: equal times leave in arrival order.
    std::multimap<int64_t, Held> m_held;

    std::mutex m_sendLock;  // one pump at a time, so datagrams leave in release order
    std::atomic<bool> m_stopped{false};
    std::vector<std::jthread> m_threads;
};

}  // namespace pitlune::testing
