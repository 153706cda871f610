/*
 * Runs a server host and its phones in lockstep on one virtual clock, while real sockets and send
 * threads work underneath. Step advances the clock, then alternates between moving datagrams and
 * waiting until byte counters show they have arrived. AttachRace supplies the sessions that
 * AddPhone connects to, so it comes first. A wait that runs out is counted and the step goes on.
 */
#include "testing/RaceLinkRig.h"

#include <thread>

#include "base/Exceptions.h"

namespace pitlune::testing {

// The condition is tested before the deadline, so one that already holds succeeds even with a zero
// timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

RaceLinkRig::RaceLinkRig(RaceLinkRigSettings settings) : m_settings(settings), m_host(k_serverId, m_serverLog) {}

RaceLinkRig::~RaceLinkRig() {
    // Phones and proxies first, then the host's sockets; the race (the test's) goes after.
    for (auto& link : m_links) link.phone->Stop();
    // A separate loop, so that every phone has stopped before the first proxy does.
    for (auto& link : m_links)
        if (link.proxy) link.proxy->Stop();
    m_host.Stop();
}

void RaceLinkRig::AttachRace(QZSimulation::INetworkingServer& networking, std::function<void()> raceStep) {
    m_host.Attach(networking);
    m_raceStep = std::move(raceStep);
}

// With an impairment set, the phone is given the proxy's address in place of the server's. The
// returned reference stays valid as more phones are added, because the link owns the phone through
// a pointer.
PhoneRaceClient& RaceLinkRig::AddPhone(uint16_t playerId, const std::string& secret, uint8_t sessionId) {
    Link link{playerId, nullptr, nullptr};
    auto server = m_host.PlayerEndpoint(playerId);
    if (m_settings.impairment) {
        link.proxy = std::make_unique<UDPImpairmentProxy>(server, *m_settings.impairment, m_clock,
                                                          UDPImpairmentProxy::Timing::Virtual);
        server = link.proxy->ClientFacingEndpoint();
    }
    PhoneRaceClientSettings phone;
    phone.serverId = k_serverId;
    phone.sessionId = sessionId;
    phone.playerId = playerId;
    phone.secret = secret;
    phone.server = server;
    phone.clock = m_clock;
    phone.logger = m_phoneLog;
    link.phone = std::make_unique<PhoneRaceClient>(phone);
    link.phone->Start();
    m_links.push_back(std::move(link));
    return *m_links.back().phone;
}

PhoneRaceClient& RaceLinkRig::Phone(uint16_t playerId) {
    for (auto& link : m_links)
        if (link.playerId == playerId) return *link.phone;
    throw base::ArgumentOutOfRangeException("playerId");
}

// Null means a direct link; an unknown player throws instead.
UDPImpairmentProxy* RaceLinkRig::Proxy(uint16_t playerId) {
    for (auto& link : m_links)
        if (link.playerId == playerId) return link.proxy.get();
    throw base::ArgumentOutOfRangeException("playerId");
}

void RaceLinkRig::Settle(const std::function<bool()>& arrived) {
    if (!WaitUntil(arrived, m_settings.settleTimeout)) ++m_settleTimeouts;
}

bool RaceLinkRig::ServerToProxy(const Link& link) const {
    // The counters are running totals, so the test is "at least": if 300 bytes were sent and the
    // receiver already shows 340, the stage is done.
    const int64_t sent = m_host.Client(link.playerId).BytesSent();
    if (link.proxy) return link.proxy->Stats(ProxyDirection::ToClient).bytesReceived >= sent;
    return link.phone->UdpClient().BytesReceived() >= sent;
}

bool RaceLinkRig::ServerTakes(const Link& link, int64_t bytes) const {
    // A session the race has let go (a player who forfeited) receives nothing more: what is
    // sent to it has nowhere to arrive, so the rig does not wait for it.
    const auto& client = m_host.Client(link.playerId);
    return client.IsStopped() || client.BytesReceived() >= bytes;
}

bool RaceLinkRig::ProxyToEnds(const Link& link) const {
    if (!link.proxy) return true;
    // Compares with what the proxy forwarded, not what it received: if it took in 500 bytes and
    // has passed on 400, waiting for 500 would run into the timeout.
    return link.phone->UdpClient().BytesReceived() >= link.proxy->Stats(ProxyDirection::ToClient).bytesForwarded &&
           ServerTakes(link, link.proxy->Stats(ProxyDirection::ToServer).bytesForwarded);
}

bool RaceLinkRig::PhoneSent(const Link& link) const {
    const int64_t sent = link.phone->UdpClient().BytesSent();
    if (link.proxy) return link.proxy->Stats(ProxyDirection::ToServer).bytesReceived >= sent;
    return ServerTakes(link, sent);
}

void RaceLinkRig::Step() {
    m_clock->Advance(m_settings.stepMilliseconds);
    // The send loops that were due have run their pass once they sleep again.
    Settle([this] { return m_clock->Sleepers() >= m_host.RunningSendLoops(); });
    // The proxies must hold all the server sent before they are pumped, or thread timing would
    // decide which datagrams this step delivers.
    Settle([this] {
        for (const auto& link : m_links)
            if (!ServerToProxy(link)) return false;
        return true;
    });
    for (auto& link : m_links)
        if (link.proxy) link.proxy->Pump();
    Settle([this] {
        for (const auto& link : m_links)
            if (!ProxyToEnds(link)) return false;
        return true;
    });
    // The race and then the phones run only after deliveries have settled, so both see this step's
    // arrivals.
    if (m_raceStep) m_raceStep();
    for (auto& link : m_links) link.phone->Update();
    // What the phones just sent now waits at the proxy or the server's session, so the race can
    // act on it in the next step at the earliest.
    Settle([this] {
        for (const auto& link : m_links)
            if (!PhoneSent(link)) return false;
        return true;
    });
}

// The condition is checked before each step and once after the last: with maxSteps 3 that is up to
// four checks and three steps, or 30 ms of virtual time at the default step.
bool RaceLinkRig::StepUntil(const std::function<bool()>& done, int32_t maxSteps) {
    for (int32_t step = 0; step < maxSteps; ++step) {
        if (done()) return true;
        Step();
    }
    return done();
}

}  // namespace pitlune::testing
