#pragma once
// The race server's end of one player's session. The first proved packet from the phone
// fixes its address and starts the send loop, which paces itself to the session's interval
// with a 30-sample drift correction; before every pass, rate control slows the session down
// or speeds it up against the measured round trip and tells the phone. Proof failures and
// packets longer than their message are counted.

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#include "net/realtime/transport/DefaultSessionMessageHandler.h"

namespace Quarn::Core::UDP {

class ServerSessionMessageHandler : public DefaultSessionMessageHandler {
public:
    static constexpr int64_t k_minimumTickMilliseconds = 33;
    static constexpr std::size_t k_tickSamples = 30;

    ServerSessionMessageHandler(std::shared_ptr<SessionInfo> info, std::shared_ptr<UDPMessageFactory> factory,
                                std::shared_ptr<IQuarnUDPClient> client, std::shared_ptr<IQuarnUDPLogger> logger);
    ~ServerSessionMessageHandler() override;

    bool InitSessionHandler(int32_t port, ProtocolIds protocolId, IUDPConnectionManager* manager, uint8_t sessionId,
                            uint16_t playerId) override;
    // Launches the send loop once; later calls do nothing.
    void Start() override;
    using DefaultSessionMessageHandler::GetMessagesToSend;
    void GetMessagesToSend(MessageList& pass) override;
    void CheckConnectionQuality();
    void ResetCounters();
    // One pacing step of the send loop: given the last sleep and the time this iteration has
    // taken so far, the delay before the next pass (at least 1 ms).
    int64_t NextSendDelay(int64_t lastSleepMilliseconds, int64_t elapsedMilliseconds);

    bool SendLoopStarted() const { return m_started; }
    bool SendLoopEnded() const { return m_loopEnded; }
    std::map<uint8_t, int32_t> OversizeMessageCount() const;
    std::map<uint8_t, int32_t> OversizeMessageByteTotal() const;

protected:
    bool ValidateMessage(const UDPMessageBase& message) override;
    void ProccessBaseCommand(const UDPMessageBase& message) override;
    void HandleRemainingBytes(const ReceivedPacket& packet) override;
    bool ShouldSetRemoteAddress() const override { return true; }
    std::string_view ClassName() const override { return "ServerSessionMessageHandler"; }

private:
    void SendLoop(std::stop_token stop);

    std::mutex m_startLock;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_loopEnded{false};

    // Pacing state, used by the send loop alone.
    int64_t m_ticks = 0;
    std::array<int64_t, k_tickSamples> m_tickDurations{};
    int64_t m_runningTickDurationTotal = 0;
    double m_averageTickDuration = 0.0;
    int32_t m_currentUpdateFrequencyInMilliseconds;

    // Both tables by message type, saturating at the largest int32; a type is present once a
    // packet of it arrived (every packet counts 1). Atomic, so a received packet takes no lock
    // for them; the byte total is only touched by a packet with bytes left over.
    std::array<std::atomic<int32_t>, 256> m_oversizeMessageCount{};
    std::array<std::atomic<int32_t>, 256> m_oversizeMessageByteTotal{};

    std::jthread m_sendLoop;  // last: stopped and joined before the rest goes
};

}  // namespace Quarn::Core::UDP
