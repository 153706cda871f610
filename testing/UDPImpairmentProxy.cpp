#include "testing/UDPImpairmentProxy.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace pitlune::testing {

using namespace Quarn::Core::UDP;

namespace {

constexpr int32_t k_receiveWaitMilliseconds = 20;
constexpr std::size_t k_maxCaptured = 10000;

std::unique_ptr<IDatagramSocket> LoopbackSocket() {
    auto socket = IDatagramSocketFactory::System()->Create();
    socket->Bind(UDPEndpoint::Loopback(0));
    return socket;
}

}  // namespace

UDPImpairmentProxy::UDPImpairmentProxy(const UDPEndpoint& server, ImpairmentSettings settings,
                                       std::shared_ptr<ISessionClock> clock, Timing timing)
    : m_server(server),
      m_settings(settings),
      m_clock(std::move(clock)),
      m_clientFacing(LoopbackSocket()),
      m_serverFacing(LoopbackSocket()),
      m_clientFacingEndpoint(*m_clientFacing->LocalEndpoint()),
      m_serverFacingEndpoint(*m_serverFacing->LocalEndpoint()) {
    m_directions[0].random.seed(settings.seed);
    m_directions[1].random.seed(settings.seed ^ 0x9E3779B97F4A7C15ull);
    m_threads.emplace_back([this](std::stop_token stop) { ReceiveLoop(stop, ProxyDirection::ToServer); });
    m_threads.emplace_back([this](std::stop_token stop) { ReceiveLoop(stop, ProxyDirection::ToClient); });
    if (timing == Timing::RealTime) m_threads.emplace_back([this](std::stop_token stop) { PumpLoop(stop); });
}

UDPImpairmentProxy::~UDPImpairmentProxy() { Stop(); }

void UDPImpairmentProxy::Stop() {
    if (m_stopped.exchange(true)) return;
    for (auto& thread : m_threads) thread.request_stop();
    for (auto& thread : m_threads) thread.join();
    m_clientFacing->Close();
    m_serverFacing->Close();
}

IDatagramSocket& UDPImpairmentProxy::SocketFor(ProxyDirection arrival) {
    return arrival == ProxyDirection::ToServer ? *m_clientFacing : *m_serverFacing;
}

void UDPImpairmentProxy::ReceiveLoop(std::stop_token stop, ProxyDirection direction) {
    IDatagramSocket& socket = SocketFor(direction);
    std::vector<uint8_t> buffer(65536);
    while (!stop.stop_requested()) {
        try {
            const ReceiveResult r = socket.Receive(buffer, k_receiveWaitMilliseconds);
            if (r.status == ReceiveResult::Status::Closed) break;
            if (r.status == ReceiveResult::Status::TimedOut) continue;
            Arrive(direction, std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.size)),
                   r.from);
        } catch (const SocketException&) {
            // A datagram refused by a closed peer port; the link goes on.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void UDPImpairmentProxy::Arrive(ProxyDirection direction, std::vector<uint8_t> bytes, const UDPEndpoint& from) {
    std::lock_guard lock(m_lock);
    Direction& d = m_directions[static_cast<int>(direction)];
    ++d.stats.received;
    d.stats.bytesReceived += static_cast<int64_t>(bytes.size());
    if (d.captured.size() < k_maxCaptured) d.captured.push_back(bytes);
    if (direction == ProxyDirection::ToServer) m_client = from;

    // The same number of draws for every datagram, so one setting does not shift the others.
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const bool lost = chance(d.random) < m_settings.lossRate;
    const bool duplicate = chance(d.random) < m_settings.duplicateRate;
    if (d.blocked || lost) {
        ++d.stats.dropped;
        return;
    }
    const int copies = duplicate ? 2 : 1;
    if (duplicate) ++d.stats.duplicated;
    const int64_t now = m_clock->UnixTimeMilliseconds();
    for (int copy = 0; copy < copies; ++copy) {
        std::uniform_int_distribution<int64_t> jitter(-m_settings.jitterMilliseconds, m_settings.jitterMilliseconds);
        int64_t delay = m_settings.delayMilliseconds + (m_settings.jitterMilliseconds > 0 ? jitter(d.random) : 0);
        if (chance(d.random) < m_settings.reorderRate) {
            delay += m_settings.reorderDelayMilliseconds;
            ++d.stats.reordered;
        }
        if (m_held.size() >= m_settings.maxHeldDatagrams) {
            ++d.stats.dropped;
            continue;
        }
        m_held.emplace(now + std::max<int64_t>(0, delay), Held{direction, bytes});
    }
}

void UDPImpairmentProxy::Pump() {
    std::lock_guard sending(m_sendLock);
    std::vector<Held> due;
    std::optional<UDPEndpoint> client;
    {
        std::lock_guard lock(m_lock);
        const int64_t now = m_clock->UnixTimeMilliseconds();
        const auto end = m_held.upper_bound(now);
        for (auto it = m_held.begin(); it != end; ++it) due.push_back(std::move(it->second));
        m_held.erase(m_held.begin(), end);
        client = m_client;
    }
    for (const Held& held : due) {
        bool sent = false;
        try {
            if (held.direction == ProxyDirection::ToServer) {
                m_serverFacing->SendTo(held.bytes, m_server);
                sent = true;
            } else if (client) {
                m_clientFacing->SendTo(held.bytes, *client);
                sent = true;
            }
        } catch (const SocketException&) {
            sent = false;
        }
        std::lock_guard lock(m_lock);
        DirectionStats& stats = m_directions[static_cast<int>(held.direction)].stats;
        if (!sent) {
            ++stats.dropped;
            continue;
        }
        ++stats.forwarded;
        stats.bytesForwarded += static_cast<int64_t>(held.bytes.size());
    }
}

void UDPImpairmentProxy::PumpLoop(std::stop_token stop) {
    while (!stop.stop_requested()) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void UDPImpairmentProxy::SetBlocked(ProxyDirection direction, bool blocked) {
    std::lock_guard lock(m_lock);
    m_directions[static_cast<int>(direction)].blocked = blocked;
}

UDPImpairmentProxy::DirectionStats UDPImpairmentProxy::Stats(ProxyDirection direction) const {
    std::lock_guard lock(m_lock);
    return m_directions[static_cast<int>(direction)].stats;
}

std::size_t UDPImpairmentProxy::HeldCount() const {
    std::lock_guard lock(m_lock);
    return m_held.size();
}

std::vector<std::vector<uint8_t>> UDPImpairmentProxy::Captured(ProxyDirection direction) const {
    std::lock_guard lock(m_lock);
    return m_directions[static_cast<int>(direction)].captured;
}

}  // namespace pitlune::testing
