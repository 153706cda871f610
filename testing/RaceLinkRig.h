#pragma once
// A live race link on loopback, run in virtual time: the race server's host with the race's
// sessions, one phone per player (each behind its own impairment proxy when the link is
// impaired) and one stepped clock shared by every session. Step() is one slice of virtual
// time: the server's send loops run their due passes, the proxies deliver what is due, the
// race steps, the phones run a frame, and each stage waits (a bounded real time) until the
// datagrams it sent have reached the next socket, so a run does not depend on thread timing.
//
// The race is the test's (a scripted stand-in now, the real race later): it builds its own
// networking, and the rig is given that networking and the race's step.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/realtime/race/INetworkingServer.h"
#include "testing/PhoneRaceClient.h"
#include "testing/RaceServerHost.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "testing/SteppedSessionClock.h"
#include "testing/UDPImpairmentProxy.h"

namespace pitlune::testing {

struct RaceLinkRigSettings {
    // Every phone's link through a proxy with these impairments, or direct.
    std::optional<ImpairmentSettings> impairment;
    int64_t stepMilliseconds = 10;
    // The longest real wait of one stage for datagrams in flight.
    std::chrono::milliseconds settleTimeout{1000};
};

class RaceLinkRig {
public:
    static constexpr const char* k_serverId = "PITLUNE1";

    explicit RaceLinkRig(RaceLinkRigSettings settings = {});
    ~RaceLinkRig();
    RaceLinkRig(const RaceLinkRig&) = delete;
    RaceLinkRig& operator=(const RaceLinkRig&) = delete;

    const std::shared_ptr<SteppedSessionClock>& Clock() const { return m_clock; }
    const std::shared_ptr<RecordingLogger>& ServerLog() const { return m_serverLog; }
    const std::shared_ptr<RecordingLogger>& PhoneLog() const { return m_phoneLog; }
    RaceServerHost& Host() { return m_host; }

    // Binds the race networking's sessions; `raceStep` runs once per Step on the test's thread.
    void AttachRace(QZSimulation::INetworkingServer& networking, std::function<void()> raceStep);
    // A started phone matched to player `playerId` of the race whose id is `sessionId`.
    PhoneRaceClient& AddPhone(uint16_t playerId, const std::string& secret, uint8_t sessionId);
    PhoneRaceClient& Phone(uint16_t playerId);
    // The player's proxy, or null on a direct link.
    UDPImpairmentProxy* Proxy(uint16_t playerId);

    void Step();
    // Steps until `done` holds, at most `maxSteps` times; whether it held.
    bool StepUntil(const std::function<bool()>& done, int32_t maxSteps);
    // Stages that gave up waiting for datagrams in flight.
    int32_t SettleTimeouts() const { return m_settleTimeouts; }

private:
    struct Link {
        uint16_t playerId;
        std::unique_ptr<UDPImpairmentProxy> proxy;
        std::unique_ptr<PhoneRaceClient> phone;
    };

    void Settle(const std::function<bool()>& arrived);
    bool ServerToProxy(const Link& link) const;
    bool ProxyToEnds(const Link& link) const;
    bool PhoneSent(const Link& link) const;
    // The race server's session of the link has received `bytes`, or receives nothing more.
    bool ServerTakes(const Link& link, int64_t bytes) const;

    RaceLinkRigSettings m_settings;
    std::shared_ptr<SteppedSessionClock> m_clock = std::make_shared<SteppedSessionClock>();
    std::shared_ptr<RecordingLogger> m_serverLog = std::make_shared<RecordingLogger>();
    std::shared_ptr<RecordingLogger> m_phoneLog = std::make_shared<RecordingLogger>();
    RaceServerHost m_host;
    std::function<void()> m_raceStep;
    std::vector<Link> m_links;
    int32_t m_settleTimeouts = 0;
};

// Polls `condition` until it holds or `timeout` of real time has passed; whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace pitlune::testing
