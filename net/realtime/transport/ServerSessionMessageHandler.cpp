/*
 * Runs the sending side of one session on its own thread and adapts the session's timing to the
 * link. Start launches the loop; a pass reads the session state, lets rate control adjust
 * interval, retry time and time-out, collects the messages, sends them by sequence and sleeps for
 * what NextSendDelay returns. Rate control writes a new interval into the session, where the
 * pacing step finds it later in the same pass. A disconnect message reaches the loop through the
 * session state, and the leftover-byte tables are atomics that two getters copy into maps.
 */
#include "net/realtime/transport/ServerSessionMessageHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Format.h"
#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"

namespace Quarn::Core::UDP {

namespace {

// The sum is formed in 64 bits and then clamped, so 2147483647 + 1 stays 2147483647 instead of
// wrapping negative. A failed exchange reloads `seen` and the sum is formed again; once the total
// is full, `next` equals `seen` and the loop ends without a write.
void AddSaturating(std::atomic<int32_t>& total, int32_t amount) {
    int32_t seen = total.load(std::memory_order_relaxed);
    int32_t next = 0;
    do next = static_cast<int32_t>(std::min<int64_t>(std::numeric_limits<int32_t>::max(), static_cast<int64_t>(seen) + amount));
    while (next != seen && !total.compare_exchange_weak(seen, next, std::memory_order_relaxed));
}

}  // namespace

ServerSessionMessageHandler::ServerSessionMessageHandler(std::shared_ptr<SessionInfo> info,
                                                         std::shared_ptr<UDPMessageFactory> factory,
                                                         std::shared_ptr<IQuarnUDPClient> client,
                                                         std::shared_ptr<IQuarnUDPLogger> logger)
    : DefaultSessionMessageHandler(std::move(info), std::move(factory), std::move(client), std::move(logger)),
      m_currentUpdateFrequencyInMilliseconds(GetSessionInfo()->updateFrequencyInMilliseconds) {
    ResetCounters();
}

ServerSessionMessageHandler::~ServerSessionMessageHandler() {
    // First the client: once it is stopped no packet can reach this handler or start its loop.
    if (auto client = Client()) client->Stop();
    // The stop request must come before the join: it also cuts short a sleep in progress, whereas
    // a bare join would wait until the session disconnects.
    m_sendLoop.request_stop();
    if (m_sendLoop.joinable()) m_sendLoop.join();
}

bool ServerSessionMessageHandler::InitSessionHandler(int32_t port, ProtocolIds protocolId,
                                                     IUDPConnectionManager* manager, uint8_t sessionId,
                                                     uint16_t playerId) {
    return Client()->Init(port, protocolId, manager, sessionId, playerId, LoggerPtr());
}

void ServerSessionMessageHandler::Start() {
    if (m_started) return;
    std::lock_guard lock(m_startLock);
    // The test outside the lock spares later callers the mutex; this second one decides between
    // callers that both passed the first, so a single thread is created.
    if (m_started) return;
    m_started = true;
    m_sendLoop = std::jthread([this](std::stop_token stop) { SendLoop(stop); });
}

void ServerSessionMessageHandler::ResetCounters() {
    m_ticks = 0;
    m_tickDurations.fill(0);
    m_runningTickDurationTotal = 0;
    m_averageTickDuration = 0.0;
}

int64_t ServerSessionMessageHandler::NextSendDelay(int64_t lastSleepMilliseconds, int64_t elapsedMilliseconds) {
    int64_t target = std::max<int64_t>(k_minimumTickMilliseconds, m_currentUpdateFrequencyInMilliseconds);
    m_runningTickDurationTotal += lastSleepMilliseconds;
    ++m_ticks;
    // Ticks 1 to 29 fill slots 1 to 29 and tick 30 fills slot 0, so tick 31 lands on slot 1, which
    // holds the oldest sample.
    const std::size_t slot = static_cast<std::size_t>(m_ticks % static_cast<int64_t>(k_tickSamples));
    if (m_ticks <= static_cast<int64_t>(k_tickSamples)) {
        m_averageTickDuration = static_cast<double>(m_runningTickDurationTotal) / static_cast<double>(m_ticks);
    } else {
        // The total holds 31 samples at this point; the oldest has to be subtracted before its
        // slot is overwritten below.
        m_runningTickDurationTotal -= m_tickDurations[slot];
        m_averageTickDuration = static_cast<double>(m_runningTickDurationTotal) / static_cast<double>(k_tickSamples);
    }
    m_tickDurations[slot] = lastSleepMilliseconds;

    // Sleeps overshoot; aim short by what they overshot on average (or long by what they fell short).
    const double drift = m_averageTickDuration - static_cast<double>(target);
    // With a target of 33, an average sleep of 35.4 gives a drift of 2.4, rounded up to 3, so the
    // target becomes 30; an average of 31.5 rounds 1.5 down to 1 and gives 34.
    if (drift > 0.0)
        target -= static_cast<int64_t>(std::ceil(drift));
    else if (drift < 0.0)
        target += static_cast<int64_t>(std::floor(-drift));

    const int32_t interval = CurrentSession().updateFrequencyInMilliseconds;
    // Samples taken under the old interval would show up as false drift against the new one, so
    // the averages start over and this pass uses the new interval uncorrected.
    if (interval != m_currentUpdateFrequencyInMilliseconds) {
        m_currentUpdateFrequencyInMilliseconds = interval;
        ResetCounters();
        target = interval;
    }
    // Time already spent on the pass comes off the wait: target 30 with 12 ms elapsed sleeps 18
    // ms, and a pass that overran its target still sleeps 1 ms.
    return std::max<int64_t>(1, target - elapsedMilliseconds);
}

void ServerSessionMessageHandler::SendLoop(std::stop_token stop) {
    try {
        const auto clock = GetSessionInfo()->Clock();
        Stopwatch sendWatch(*clock);
        Stopwatch sleepWatch(*clock);
        // No sleep has been measured yet, so the minimum tick serves as the first sample.
        int64_t lastSleep = k_minimumTickMilliseconds;
        MessageList messages;  // one list for every pass
        ClientCopy client;     // and one copy of the client
        while (!stop.stop_requested()) {
            // Valid as long as the handler, read without the session lock or a reference count.
            SessionInfo* const session = &CurrentSession();
            const auto state = session->GetState();
            if (state == SessionInfo::SessionConnectionState::Disconnected ||
                state == SessionInfo::SessionConnectionState::ForceDisconnected) {
                Client()->Stop();
                break;
            }
            GetMessagesToSend(messages);
            // Ascending order keeps the receiver's window from moving past packets of the same
            // pass that are still to be sent; equal sequences keep their collected order.
            std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) {
                return a->Header()->sequence < b->Header()->sequence;
            });
            IQuarnUDPClient* const sender = CurrentClient(client);
            for (const auto& message : messages) sender->SendAndWait(message, *session);
            // Drops the list's references before the sleep, so it does not keep sent messages
            // alive until the next pass.
            messages.clear();
            // `sendWatch` has run since the last sleep ended and so covers this pass's work, while
            // `sleepWatch` measures the real length of the sleep, which feeds the next drift
            // sample.
            const int64_t delay = NextSendDelay(lastSleep, sendWatch.ElapsedMilliseconds());
            sleepWatch.Restart();
            clock->Sleep(delay, stop);
            lastSleep = sleepWatch.ElapsedMilliseconds();
            sendWatch.Restart();
        }
    } catch (const std::exception& e) {
        Logger().LogError(Prefix() + " Caught exception in InternalUpdate: " + e.what());
    }
    // Reached after a disconnect, a stop request or a caught exception; `m_started` stays true, so
    // Start does not launch a second loop.
    m_loopEnded = true;
}

void ServerSessionMessageHandler::GetMessagesToSend(MessageList& pass) {
    // Runs before the base class collects, so an adjust message is already queued by then.
    CheckConnectionQuality();
    DefaultSessionMessageHandler::GetMessagesToSend(pass);
}

void ServerSessionMessageHandler::CheckConnectionQuality() {
    SessionInfo* const session = &CurrentSession();
    const int64_t now = session->Now();  // one clock read for the state and the cooldown
    if (session->GetState(now) != SessionInfo::SessionConnectionState::Connected) return;
    if (now - session->lastTimeRateAdjusted < static_cast<int64_t>(session->sendRateAdjustmentCooldown)) return;

    const double rtt = static_cast<double>(session->runningExponentialRTT.load());
    const int64_t retry = session->retryTimeout;
    const int64_t timeout = session->timeoutMilliseconds;
    const int32_t interval = session->updateFrequencyInMilliseconds;
    const int32_t fastest = session->maxUpdateFrequencyInMilliseconds;
    int64_t newRetry = retry;
    int64_t newTimeout = timeout;
    int32_t newInterval = interval;
    // Rates are whole sends per second: an interval of 33 gives 30, and one above 1000 gives 0,
    // which the `std::max(1, ...)` divisors below absorb.
    const int32_t perSecond = 1000 / std::max(1, interval);
    // With a retry time of 1000, a round trip above 800 slows the session down and one below 100
    // speeds it up; between them nothing changes, which keeps the rate from swinging back and
    // forth. Slowing halves 30 sends to 15, an interval of 66, and repeated halving stops at 1000
    // ms.
    if (rtt * 1.25 > static_cast<double>(retry)) {
        newRetry = std::min(retry * 2, SessionInfo::k_maxRetryTimeout);
        newInterval = 1000 / std::max(1, perSecond / 2);
        newTimeout = std::min(timeout * 2, SessionInfo::k_maxTimeoutMilliseconds);
    } else if (rtt * 10.0 < static_cast<double>(retry) && interval > fastest) {
        newInterval = std::max(fastest, 1000 / std::max(1, perSecond * 2));
        // Speeding up undoes slowing down; it never takes the waits below the defaults.
        if (retry > SessionInfo::k_defaultRetryTimeout) newRetry = std::max(SessionInfo::k_defaultRetryTimeout, retry / 2);
        if (timeout > SessionInfo::k_defaultTimeoutMilliseconds)
            newTimeout = std::max(SessionInfo::k_defaultTimeoutMilliseconds, timeout / 2);
    }
    // At the limits nothing changes, so no message is queued and the cooldown does not restart.
    if (newRetry == retry && newTimeout == timeout && newInterval == interval) return;

    session->retryTimeout = newRetry;
    session->timeoutMilliseconds = newTimeout;
    session->updateFrequencyInMilliseconds = newInterval;
    session->lastTimeRateAdjusted = now;
    // Must follow the interval's store, since the new buffer size is computed from it; the call
    // takes the session's receive lock itself.
    session->ResizeNetworkStatBuffers();
    QueueSendMessage(std::make_shared<UDPBaseAdjustRateMessage>(static_cast<uint32_t>(newInterval),
                                                                static_cast<uint32_t>(newRetry),
                                                                static_cast<uint32_t>(newTimeout)));
}

bool ServerSessionMessageHandler::ValidateMessage(const UDPMessageBase& message) {
    return CheckProofWithPrefix(message);
}

void ServerSessionMessageHandler::ProccessBaseCommand(const UDPMessageBase& message) {
    if (message.GetMessagePayloadType() != static_cast<int32_t>(UDPBaseMessageTypes::Disconnect)) return;
    Logger().Log("Received disconnection message from client");
    // The client is not stopped here; the send loop does that when it reads the ForceDisconnected
    // state.
    GetSessionInfo()->ForceDisconnect();
}

void ServerSessionMessageHandler::HandleRemainingBytes(const ReceivedPacket& packet) {
    const int32_t left = std::max(0, packet.bytes.GetBytesLeft());
    std::shared_ptr<SessionInfo> keep;
    SessionInfo& session = ReceivingSession(keep);
    if (left > 0 && session.keepDebugStats) {
        ++session.debugStats.numOversizedMessagesReceived;
        NetworkStats::Add(session.debugStats.totalAdditionalBytesReceived, left);
    }
    AddSaturating(m_oversizeMessageCount[packet.header.messageType], 1);
    if (left > 0) AddSaturating(m_oversizeMessageByteTotal[packet.header.messageType], left);
}

std::map<uint8_t, int32_t> ServerSessionMessageHandler::OversizeMessageCount() const {
    std::map<uint8_t, int32_t> counts;
    for (std::size_t type = 0; type < m_oversizeMessageCount.size(); ++type)
        if (const int32_t count = m_oversizeMessageCount[type]; count > 0) counts.emplace(static_cast<uint8_t>(type), count);
    return counts;
}

std::map<uint8_t, int32_t> ServerSessionMessageHandler::OversizeMessageByteTotal() const {
    std::map<uint8_t, int32_t> totals;
    for (std::size_t type = 0; type < m_oversizeMessageCount.size(); ++type)
        if (m_oversizeMessageCount[type] > 0) totals.emplace(static_cast<uint8_t>(type), m_oversizeMessageByteTotal[type]);
    return totals;
}

}  // namespace Quarn::Core::UDP
