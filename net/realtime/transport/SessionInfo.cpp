#include "net/realtime/transport/SessionInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/AESCrypto.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

namespace {

// Unreceived entries that leave a 32-entry window when it moves forward by `steps` (at least
// 1): the clear bits among the top `steps` bits, plus every step beyond the window's width.
int64_t LeavingUnreceived(uint32_t window, int64_t steps) {
    // The inline bit count: std::popcount is a library call on a build without the instruction.
    if (steps >= 32) return (steps - 32) + (32 - ByteHelpers::Bitcount(window));
    return steps - ByteHelpers::Bitcount(window >> (32 - steps));
}

// One more on a counter that only one thread at a time writes (under a session lock): a plain
// load and store instead of a locked read-modify-write; readers still see whole values.
void CountOne(NetworkStats::Counter& counter) {
    counter.store(static_cast<int32_t>(static_cast<uint32_t>(counter.load(std::memory_order_relaxed)) + 1u),
                  std::memory_order_relaxed);
}

// The window after the newest sequence moved forward by `steps`: the newest bit set, and
// nothing older kept once the jump reaches the window's width.
uint32_t ShiftWindow(uint32_t window, int64_t steps) {
    return steps >= 32 ? 1u : (window << steps) | 1u;
}

int32_t SignedDifference(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

}  // namespace

SessionInfo::SessionInfo(ProtocolIds requiredProtocolId, uint8_t version,
                         const QuarnUDPProtocolHeader::ServerId& serverId, uint8_t sessionID, uint16_t playerId,
                         bool /*debug*/, std::shared_ptr<ISessionClock> clock, std::optional<int64_t> createdAt)
    : requiredProtocolId(requiredProtocolId),
      version(version),
      sessionID(sessionID),
      playerId(playerId),
      sessionServerId(serverId),
      timeCreated(createdAt ? *createdAt : (clock ? clock : ISessionClock::System())->UnixTimeMilliseconds()),
      m_clock(clock ? std::move(clock) : ISessionClock::System()) {
    rttSamples = std::make_unique<Quarn::DataStructures::AutoAverageRing<int64_t>>(SampleBufferSize());
    jitterSamples = std::make_unique<Quarn::DataStructures::AutoAverageRing<float>>(SampleBufferSize());
}

SessionInfo::~SessionInfo() = default;

void SessionInfo::SetSecret(std::string secret) {
    m_secret = std::move(secret);
    m_proofCipher.reset();
    if (m_secret.empty()) return;
    try {
        m_proofCipher = ProofOfIdentity::CipherFor(m_secret);
    } catch (const base::ArgumentException&) {
        // Building or checking a proof fails with the same error when it is needed.
    }
}

void SessionInfo::SetSecret(std::string secret, std::unique_ptr<AESBlockCipher> cipher) {
    m_secret = std::move(secret);
    m_proofCipher = m_secret.empty() ? nullptr : std::move(cipher);
}

QuarnUDPProtocolHeader::Proof SessionInfo::MakeProof(uint32_t sequence) {
    if (m_secret.empty()) return QuarnUDPProtocolHeader::Proof{};
    if (!m_proofCipher) return ProofOfIdentity::Make(m_secret, sessionServerId, sequence);  // throws
    return ProofOfIdentity::Make(*m_proofCipher, sessionServerId, sequence);
}

std::optional<uint32_t> SessionInfo::DecipherProof(const QuarnUDPProtocolHeader::Proof& proof) {
    if (!m_proofCipher) return ProofOfIdentity::Decipher(m_secret, sessionServerId, proof);  // throws
    return ProofOfIdentity::Decipher(*m_proofCipher, sessionServerId, proof);
}

uint32_t SessionInfo::GetAndIncrementLocalSequence() {
    constexpr int64_t kLast = 0xFFFFFFFFLL;
    const int64_t next = m_interlockedSequence.fetch_add(1) + 1;
    // Back to 0 once the last 32-bit sequence is handed out (or a concurrent caller went past it).
    int64_t seen = m_interlockedSequence.load();
    while (seen >= kLast && !m_interlockedSequence.compare_exchange_weak(seen, 0)) {
    }
    const auto sequence = static_cast<uint32_t>(next);
    localSequenceNumber.store(sequence, std::memory_order_release);
    return sequence;
}

void SessionInfo::CreateHeaderFor(UDPMessageBase& message) {
    // The header reads the window's newest sequence and history without the receive lock; the
    // window's version says whether the acknowledgement engine moved them meanwhile.
    const uint32_t before = m_windowVersion.load(std::memory_order_acquire);
    message.CreateHeader(*this);
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1u) == 0 && m_windowVersion.load(std::memory_order_relaxed) == before) return;
    // It did: the two fields are read again where they cannot move. Only they are rewritten,
    // so the header keeps its sequence and proof.
    std::lock_guard lock(m_receiveMessageLock);
    if (const auto& header = message.Header()) {
        header->ackSequence = remoteSequenceNumber;
        header->ackHistory = localSequenceHistory;
    }
}

void SessionInfo::BeginWindowWrite() {
    m_windowVersion.store(m_windowVersion.load(std::memory_order_relaxed) + 1u, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void SessionInfo::EndWindowWrite() {
    m_windowVersion.store(m_windowVersion.load(std::memory_order_relaxed) + 1u, std::memory_order_release);
}

SessionInfo::SessionConnectionState SessionInfo::GetState(int64_t now) {
    if (forceDisconnect) return SessionConnectionState::ForceDisconnected;
    const bool silent = timeLastReceived + timeoutMilliseconds < now && timeCreated + k_gracePeriodMilliseconds < now;
    // A session that hears its peer and has no time-out counted has nothing to reset: the
    // send passes ask every interval, and take no lock for it.
    if (silent || m_timingOut.load(std::memory_order_relaxed)) {
        std::lock_guard lock(m_stateLock);
        if (silent) {
            if (m_lastTimeTimedout == 0) {
                m_lastTimeTimedout = now;
            } else if (now - m_lastTimeTimedout > 1000) {
                m_lastTimeTimedout = now;
                ++m_numTimeouts;
            }
            m_timingOut.store(true, std::memory_order_relaxed);
            if (m_numTimeouts >= 3) return SessionConnectionState::Disconnected;
        } else {
            m_lastTimeTimedout = 0;
            m_numTimeouts = 0;
            m_timingOut.store(false, std::memory_order_relaxed);
        }
    }
    if (timeLastSent + timeoutMilliseconds >= now || remoteSequenceNumber != 0)
        return pendingDisconnect ? SessionConnectionState::PendingDisconnect : SessionConnectionState::Connected;
    return SessionConnectionState::Waiting;
}

void SessionInfo::TrackSent(int64_t time, const std::shared_ptr<UDPMessageBase>& message) {
    if (forceDisconnect || !message || !message->Header()) return;
    timeLastSent.store(time, std::memory_order_release);
    {
        std::lock_guard lock(m_sentMessageLock);
        // A keep-alive repeat goes out with its old sequence and keeps its first time.
        const uint32_t sequence = message->Header()->sequence;
        // Only a message that may be resent is kept; an unreliable one's entry needs just its
        // sequence and time, so the message is freed once its send pass is done with it.
        const bool retry = message->ShouldRetry();
        const auto entry = [&] { return SentEntry{sequence, retry, false, SentMessage{time, retry ? message : nullptr, false}}; };
        std::atomic<int64_t>& floor = retry ? m_retryTimeFloor : m_unreliableTimeFloor;
        if (time < floor.load(std::memory_order_relaxed)) floor.store(time, std::memory_order_relaxed);
        if (m_sentMessages.empty() || m_sentMessages.back().sequence < sequence) {
            m_sentMessages.push_back(entry());
        } else {
            const auto at = std::lower_bound(m_sentMessages.begin(), m_sentMessages.end(), sequence,
                                             [](const SentEntry& e, uint32_t s) { return e.sequence < s; });
            if (at == m_sentMessages.end() || at->sequence != sequence) m_sentMessages.insert(at, entry());
        }
        PublishTable();
        CountOne(debugStats.totalPacketsSent);
    }
}

void SessionInfo::RecordRoundTrip(int64_t time, const SentMessage& entry) {
    // A wall clock stepped backwards would otherwise give a round trip of 49 days.
    const int64_t rtt = std::max<int64_t>(0, time - entry.timeSent);
    rttSamples->Insert(rtt);
    const float sample = static_cast<float>(static_cast<uint32_t>(rtt));
    const float a = debugStats.runningTotalAlpha;
    const float keep = 1.0f - a;
    const float weightedSample = a * sample;
    const float weightedOld = keep * runningExponentialRTT.load();
    runningExponentialRTT.store(weightedSample + weightedOld, std::memory_order_release);
    const float jitter = std::fabs(lastRTT.load() - sample);
    const float weightedJitter = a * jitter;
    const float weightedOldJitter = keep * runningAverageLatencyJitter.load();
    runningAverageLatencyJitter.store(weightedJitter + weightedOldJitter, std::memory_order_release);
    lastRTT.store(sample, std::memory_order_release);
    jitterSamples->Insert(jitter);
}

SessionInfo::SentTable::iterator SessionInfo::FindSent(uint32_t sequence) {
    const auto at = std::lower_bound(m_sentMessages.begin(), m_sentMessages.end(), sequence,
                                     [](const SentEntry& e, uint32_t s) { return e.sequence < s; });
    return at != m_sentMessages.end() && at->sequence == sequence ? at : m_sentMessages.end();
}

void SessionInfo::RemoveDone(SentTable::iterator from, SentTable::iterator to) {
    const auto kept = std::remove_if(from, to, [](const SentEntry& e) { return e.done; });
    m_sentMessages.erase(kept, to);
    PublishTable();
}

void SessionInfo::PublishTable() {
    if (!m_sentMessages.empty())
        m_sentSpan.store(static_cast<uint64_t>(m_sentMessages.front().sequence) << 32 | m_sentMessages.back().sequence,
                         std::memory_order_relaxed);
    // Released after the span and the floors, so a reader that sees the size sees them too.
    m_sentCount.store(m_sentMessages.size(), std::memory_order_release);
}

bool SessionInfo::Acknowledge(int64_t time, uint32_t sequence) {
    const auto it = FindSent(sequence);
    if (it == m_sentMessages.end()) return false;
    RecordRoundTrip(time, it->sent);
    m_sentMessages.erase(it);
    PublishTable();
    return true;
}

void SessionInfo::CountLosses(int32_t d, const QuarnUDPProtocolHeader& header) {
    if (header.sequence >= 33) {
        const int64_t lost = LeavingUnreceived(localSequenceHistory, d);
        if (lost >= 1) {
            NetworkStats::Add(debugStats.totalPacketsLostFromRemote, lost);
            NetworkStats::Add(debugStats.totalPacketsLost, lost);
        }
    }
    const uint32_t lastAck = lastAckSequenceNumber;
    if (lastAck >= 33 && header.ackSequence > lastAck) {
        // A larger jump is a wrapped or forged sequence, not a count of lost packets.
        const uint32_t jump = header.ackSequence - lastAck;
        if (jump <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
            const int64_t lostTo = LeavingUnreceived(remoteSequenceHistory, jump);
            if (lostTo >= 1) NetworkStats::Add(debugStats.totalPacketsLostToRemote, lostTo);
        }
    }
}

std::vector<uint32_t> SessionInfo::TrackReceive(int64_t time, const QuarnUDPProtocolHeader& header) {
    AckList list;
    TrackReceive(time, header, list);
    const auto view = list.View();
    return std::vector<uint32_t>(view.begin(), view.end());
}

void SessionInfo::TrackReceive(int64_t time, const QuarnUDPProtocolHeader& header, AckList& acknowledged) {
    acknowledged.Clear();
    if (forceDisconnect) return;
    std::lock_guard lock(m_receiveMessageLock);
    // The fields are changed under the receive lock and read anywhere: plain release stores.
    timeLastReceived.store(time, std::memory_order_release);
    int64_t unset = 0;
    if (connectionStartTime.load(std::memory_order_relaxed) == 0) connectionStartTime.compare_exchange_strong(unset, time);
    CountOne(debugStats.totalPacketsReceived);

    const int32_t d = SignedDifference(header.sequence, remoteSequenceNumber);
    if (d <= 0) {
        if (d >= -31 && d <= -1) {
            BeginWindowWrite();
            localSequenceHistory |= 1u << -d;
            EndWindowWrite();
        } else if (d <= -32) {
            ++debugStats.packetsReceivedTooLate;
        }
    } else {
        if (header.ackHistory != 0 && remoteSequenceHistory == 0 && runningExponentialRTT == 0.0f) {
            // Our packets in flight times the send interval, until a real sample arrives.
            const uint32_t inFlight = localSequenceNumber - header.ackSequence;
            const float seed = static_cast<float>(static_cast<int64_t>(updateFrequencyInMilliseconds) * inFlight);
            runningExponentialRTT = seed;
            lastRTT = seed;
        }
        CountLosses(d, header);
        BeginWindowWrite();
        localSequenceHistory.store(ShiftWindow(localSequenceHistory, d), std::memory_order_release);
        remoteSequenceNumber.store(header.sequence, std::memory_order_release);
        EndWindowWrite();
        remoteSequenceHistory.store(header.ackHistory, std::memory_order_release);
        lastAckSequenceNumber.store(header.ackSequence, std::memory_order_release);
    }

    // The peer has received nothing of ours yet: sequence 0 never goes out.
    if (header.ackSequence == 0) return;
    // A packet's acknowledgement fields belong together whether or not it is the newest, so
    // every packet acknowledges its ackSequence and the full 32-entry history behind it.
    const uint32_t ack = header.ackSequence;
    acknowledged.Set(ack, header.ackHistory);
    // Nothing of ours waits for an acknowledgement (the usual case between a phone's sends):
    // the sent lock is not taken. A packet is tracked before it goes out, so one that this
    // header can acknowledge is counted by now.
    if (m_sentCount.load(std::memory_order_acquire) == 0) return;
    std::lock_guard sentLock(m_sentMessageLock);
    if (ack < 31) {
        // The window reaches back across the wrap of the sequence numbers: entry by entry.
        for (const uint32_t sequence : acknowledged.View()) Acknowledge(time, sequence);
        return;
    }
    // Walk the sent table's entries inside the window once, newest first (the order of the
    // list, so the round-trip averages see the same samples in the same order).
    const auto bySequence = [](const SentEntry& e, uint32_t s) { return e.sequence < s; };
    const auto from = std::lower_bound(m_sentMessages.begin(), m_sentMessages.end(), ack - 31, bySequence);
    const auto to = std::upper_bound(from, m_sentMessages.end(), ack,
                                     [](uint32_t s, const SentEntry& e) { return s < e.sequence; });
    bool any = false;
    for (auto entry = to; entry != from;) {
        --entry;
        const uint32_t back = ack - entry->sequence;
        if (back != 0 && ((header.ackHistory >> back) & 1u) == 0) continue;
        RecordRoundTrip(time, entry->sent);
        entry->done = true;
        any = true;
    }
    if (any) RemoveDone(from, to);
}

bool SessionInfo::AnyLeftWindow(uint32_t lastAck) const {
    if (lastAck == 0 || m_sentMessages.empty()) return false;
    // Behind by 32 to 0x7FFFFFFF: the sequences lo..hi, counted round the wrap.
    const uint32_t lo = lastAck - 0x7FFFFFFFu;
    const uint32_t hi = lastAck - 32u;
    if (lo > hi) return m_sentMessages.back().sequence >= lo || m_sentMessages.front().sequence <= hi;
    const auto at = std::lower_bound(m_sentMessages.begin(), m_sentMessages.end(), lo,
                                     [](const SentEntry& e, uint32_t s) { return e.sequence < s; });
    return at != m_sentMessages.end() && at->sequence <= hi;
}

bool SessionInfo::MayNeedWalk(int64_t utcNowMilliseconds) const {
    // The same tests as the walk's own below, on the values last published: every entry
    // present throughout this check has a time sent no earlier than the floors and a sequence
    // within the published span.
    const int64_t retryTimeFloor = m_retryTimeFloor.load(std::memory_order_relaxed);
    const int64_t unreliableTimeFloor = m_unreliableTimeFloor.load(std::memory_order_relaxed);
    if (retryTimeFloor != std::numeric_limits<int64_t>::max() && retryTimeFloor + retryTimeout < utcNowMilliseconds)
        return true;
    if (unreliableTimeFloor != std::numeric_limits<int64_t>::max() &&
        unreliableTimeFloor + timeoutMilliseconds < utcNowMilliseconds)
        return true;
    const uint32_t lastAck = lastAckSequenceNumber;
    if (lastAck == 0) return false;
    // The sequences that never leave the window run from lastAck - 31 to lastAck + 2^31 round
    // the wrap; the table's sequences lie in its span first..last, which does not wrap.
    const uint64_t span = m_sentSpan.load(std::memory_order_relaxed);
    const uint32_t start = lastAck - 31u;
    const uint32_t first = static_cast<uint32_t>(span >> 32) - start;
    const uint32_t last = static_cast<uint32_t>(span) - start;
    return !(first <= last && last <= 0x8000001Fu);
}

bool SessionInfo::ForgetLostAndFindDue(int64_t utcNowMilliseconds) {
    const int64_t retry = retryTimeout;
    const int64_t timeout = timeoutMilliseconds;
    const uint32_t lastAck = lastAckSequenceNumber;
    // Nothing can be due or lost while every time sent is recent enough and no entry has left
    // the acknowledgement window: the usual pass, which then touches no entry.
    const int64_t retryTimeFloor = m_retryTimeFloor.load(std::memory_order_relaxed);
    const int64_t unreliableTimeFloor = m_unreliableTimeFloor.load(std::memory_order_relaxed);
    const bool mayBeDue = retryTimeFloor != std::numeric_limits<int64_t>::max() && retryTimeFloor + retry < utcNowMilliseconds;
    const bool mayTimeOut = unreliableTimeFloor != std::numeric_limits<int64_t>::max() &&
                            unreliableTimeFloor + timeout < utcNowMilliseconds;
    if (!mayBeDue && !mayTimeOut && !AnyLeftWindow(lastAck)) return false;
    bool due = false;
    bool forgot = false;
    int64_t retryFloor = std::numeric_limits<int64_t>::max();
    int64_t unreliableFloor = std::numeric_limits<int64_t>::max();
    for (SentEntry& entry : m_sentMessages) {
        if (entry.shouldRetry) {
            due = due || (!entry.sent.retried && entry.sent.timeSent + retry < utcNowMilliseconds);
            retryFloor = std::min(retryFloor, entry.sent.timeSent);
            continue;
        }
        // An unreliable packet 32 or more behind the peer's newest acknowledgement has left
        // its window and can never be acknowledged; one older than the time-out is lost too.
        const uint32_t behind = lastAck - entry.sequence;
        const bool outOfWindow = lastAck != 0 && behind >= 32 && behind <= 0x7FFFFFFFu;
        if (outOfWindow || entry.sent.timeSent + timeout < utcNowMilliseconds)
            entry.done = forgot = true;
        else
            unreliableFloor = std::min(unreliableFloor, entry.sent.timeSent);
    }
    m_retryTimeFloor.store(retryFloor, std::memory_order_relaxed);
    m_unreliableTimeFloor.store(unreliableFloor, std::memory_order_relaxed);
    if (forgot) RemoveDone(m_sentMessages.begin(), m_sentMessages.end());
    return due;
}

std::map<uint32_t, std::shared_ptr<UDPMessageBase>> SessionInfo::ConcatSentMessagesWithToSendList(
    std::vector<std::shared_ptr<UDPMessageBase>>& list, int64_t utcNowMilliseconds) {
    std::map<uint32_t, std::shared_ptr<UDPMessageBase>> resent;
    // An empty table, or one whose published floors and span show nothing due, lost or out of
    // the window (the usual pass), has nothing to resend or forget: no lock (an entry tracked
    // meanwhile was sent just now, and the next pass looks at it).
    if (m_sentCount.load(std::memory_order_acquire) == 0 || !MayNeedWalk(utcNowMilliseconds)) return resent;
    {
        // Most passes resend nothing and need only the sent table.
        std::lock_guard sentLock(m_sentMessageLock);
        if (!ForgetLostAndFindDue(utcNowMilliseconds)) return resent;
    }
    // Resends get fresh headers, which are built under the receive lock (taken first).
    std::lock_guard receiveLock(m_receiveMessageLock);
    std::lock_guard sentLock(m_sentMessageLock);
    ForgetLostAndFindDue(utcNowMilliseconds);
    const int64_t retry = retryTimeout;
    bool any = false;
    for (SentEntry& entry : m_sentMessages) {
        if (!entry.shouldRetry || entry.sent.retried || entry.sent.timeSent + retry >= utcNowMilliseconds) continue;
        const uint32_t oldSequence = entry.sequence;
        entry.sent.message->CreateHeader(*this);
        list.push_back(entry.sent.message);
        entry.sent.retried = true;
        resent.emplace(oldSequence, entry.sent.message);
        entry.done = any = true;
    }
    if (any) RemoveDone(m_sentMessages.begin(), m_sentMessages.end());
    return resent;
}

std::shared_ptr<UDPMessageBase> SessionInfo::GetFirstUnackedReliableMessage() {
    if (updateFrequencyInMilliseconds != maxUpdateFrequencyInMilliseconds) return nullptr;
    const float rtt = runningExponentialRTT;
    if (!(rtt > 0.0f && static_cast<double>(rtt) < static_cast<double>(retryTimeout.load()))) return nullptr;
    std::lock_guard lock(m_sentMessageLock);
    for (const SentEntry& entry : m_sentMessages)
        if (entry.shouldRetry && !entry.sent.retried) return entry.sent.message;
    return nullptr;
}

bool SessionInfo::CheckMessageWasReceived(const UDPMessageBase& message) const {
    if (!message.Header()) return false;
    const int32_t d = SignedDifference(message.Header()->sequence, remoteSequenceNumber);
    if (d >= 1) return false;
    if (d == 0) return true;
    if (d >= -31) return ((localSequenceHistory >> -d) & 1u) != 0;
    return false;  // too old to know
}

std::size_t SessionInfo::SentMessageCount() const {
    std::lock_guard lock(m_sentMessageLock);
    return m_sentMessages.size();
}

void SessionInfo::SetIPAddress(const UDPEndpoint& endpoint) {
    std::lock_guard lock(m_addressLock);
    if (m_remoteAddress.load(std::memory_order_relaxed)) ++m_numIPEndpointSwitches;
    auto used = std::find(m_ipEndpointsUsed.begin(), m_ipEndpointsUsed.end(), endpoint);
    const UDPEndpoint* stored = nullptr;
    if (used != m_ipEndpointsUsed.end()) {
        stored = &*used;
    } else {
        m_ipEndpointsUsed.push_back(endpoint);  // leaves the elements already stored in place
        stored = &m_ipEndpointsUsed.back();
    }
    m_remoteAddress.store(stored, std::memory_order_release);
}

std::optional<UDPEndpoint> SessionInfo::RemoteAddress() const {
    const UDPEndpoint* remote = RemoteAddressPointer();
    return remote ? std::optional<UDPEndpoint>(*remote) : std::nullopt;
}

int32_t SessionInfo::NumIPEndpointSwitches() const {
    std::lock_guard lock(m_addressLock);
    return m_numIPEndpointSwitches;
}

std::vector<UDPEndpoint> SessionInfo::IpEndpointsUsed() const {
    std::lock_guard lock(m_addressLock);
    return std::vector<UDPEndpoint>(m_ipEndpointsUsed.begin(), m_ipEndpointsUsed.end());
}

int32_t SessionInfo::updateRequestPerSecond() const {
    const int32_t interval = updateFrequencyInMilliseconds;
    return interval == 0 ? 0 : 1000 / interval;
}

void SessionInfo::SetUpdateRequestPerSecond(int32_t perSecond) {
    updateFrequencyInMilliseconds = 1000 / std::max(1, perSecond);
}

int32_t SessionInfo::SampleBufferSize() const {
    const int32_t perSecond = updateRequestPerSecond();
    const float seconds = sendRateAdjustmentCooldown / 1000.0f;
    const float samples = seconds * static_cast<float>(perSecond);
    // An interval above a second gives no whole send per second; a buffer keeps one slot.
    return std::max(1, base::FloatToInt32(samples));
}

void SessionInfo::ResizeNetworkStatBuffers() {
    std::lock_guard lock(m_receiveMessageLock);
    rttSamples->Resize(SampleBufferSize());
    jitterSamples->Resize(SampleBufferSize());
}

bool SessionInfo::ServerIdEquals(const QuarnUDPProtocolHeader::ServerId& a, std::string_view b) {
    return std::string_view(a.data(), a.size()) == b;
}

bool SessionInfo::ServerIdEquals(const QuarnUDPProtocolHeader::ServerId& a, const QuarnUDPProtocolHeader::ServerId& b) {
    // Every received packet compares its server id: one 8-byte word each, where the array's own
    // comparison is a call to memcmp.
    static_assert(sizeof(QuarnUDPProtocolHeader::ServerId) == sizeof(uint64_t));
    uint64_t x = 0, y = 0;
    std::memcpy(&x, a.data(), sizeof x);
    std::memcpy(&y, b.data(), sizeof y);
    return x == y;
}

namespace {

// 32 symbols, oldest first: bit 31 - k of the window stands for sequence n - 31 + k.
std::string HistoryLine(uint32_t window, uint32_t gate) {
    std::string line;
    for (int64_t k = 0; k < 32; ++k) {
        if (32 - k >= static_cast<int64_t>(gate)) {
            line += "0";
            continue;
        }
        const int64_t sequence = static_cast<int64_t>(gate) - 31 + k;
        if (((window >> (31 - k)) & 1u) == 0)
            line += "<color=red>0</color>";
        else
            line += (sequence / 32) % 2 == 0 ? "<color=green>1</color>" : "<color=lime>1</color>";
    }
    return line;
}

}  // namespace

std::string SessionInfo::DebugInfoToString(int64_t time) {
    const auto remote = RemoteAddress();
    const uint32_t local = localSequenceNumber;
    const uint32_t remoteSequence = remoteSequenceNumber;
    const NetworkStats& s = debugStats;
    std::string text = "\n";
    text += "State : " + std::string(ToString(GetState())) + "\n";
    text += "Sending to : " + (remote ? remote->AddressText() + ":" + std::to_string(remote->port) : "none") + "\n";
    text += base::Format("Sqn : {0}\nAck : {1}\n", local, remoteSequence);
    text += "Recv Message History :" + HistoryLine(localSequenceHistory, local) + "\n";
    text += "Sent Message History :" + HistoryLine(remoteSequenceHistory, remoteSequence) + "\n";
    text += base::Format("Recv Packets Lost : {0}\nRecv Packets : {1}\nRecv Packet Loss : {2:F2}%\n",
                         s.totalPacketsLostFromRemote.load(), s.totalPacketsReceived.load(),
                         s.GetReceivedPacketLossPercentage(remoteSequence));
    text += base::Format("Sent Packets Lost : {0}\nSent Packets : {1}\nSent Packet Loss : {2:F2}%\n",
                         s.totalPacketsLostToRemote.load(), s.totalPacketsSent.load(),
                         s.GetSentPacketLossPercentage(local));
    text += base::Format("RPS Sent : {0}\nRPS Received : {1}\n", s.GetSentMessagesPerSecond(time, connectionStartTime),
                         s.GetReceivedMessagesPerSecond(time, connectionStartTime));
    text += base::Format("PacketLoss : {0:F2}%\n", s.GetTotalPacketLoss(remoteSequence));
    double rtt = 0.0, jitter = 0.0;
    {
        std::lock_guard lock(m_receiveMessageLock);
        rtt = rttSamples->GetAverage();
        jitter = jitterSamples->GetAverage();
    }
    text += base::Format("RTT : {0}\nJitter : {1}\n", rtt, jitter);
    text += "\n";
    return text;
}

std::string_view ToString(SessionInfo::SessionConnectionState state) {
    switch (state) {
        case SessionInfo::SessionConnectionState::Disconnected: return "Disconnected";
        case SessionInfo::SessionConnectionState::Waiting: return "Waiting";
        case SessionInfo::SessionConnectionState::Connected: return "Connected";
        case SessionInfo::SessionConnectionState::ForceDisconnected: return "ForceDisconnected";
        case SessionInfo::SessionConnectionState::PendingDisconnect: return "PendingDisconnect";
    }
    return "";
}

}  // namespace Quarn::Core::UDP
