#pragma once
// One UDP session between a phone and a race instance, the same at both ends: its identity,
// sequence numbers, the acknowledgement windows of both directions, the table of packets sent
// and not yet acknowledged, round-trip and jitter estimates, time-outs and connection state.
//
// On the server the receive thread, the send loop and the race thread use one session at
// once. The acknowledgement engine runs under the receive lock and the sent table under the
// sent lock (receive lock first when both are held). A header never pairs one window's newest
// sequence with another's history bits: it is built without the lock and checked against the
// window's version, and its two fields are read again under the lock in the rare case the
// window moved meanwhile. The other fields are atomic and may be read anywhere.

#include <atomic>
#include <bit>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory_resource>
#include <span>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/AutoAverageCircularBuffer.h"
#include "net/realtime/transport/NetworkStats.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/SessionClock.h"
#include "net/realtime/transport/UDPEndpoint.h"

namespace Quarn::Core::UDP {

class AESBlockCipher;
class UDPMessageBase;

// The sequences of ours that one received header acknowledges: its ackSequence and the set
// bits of the history behind it, at most 32, newest first. Kept as the two header fields; the
// list is only spelt out when it is looked at, which most packets never need.
class AckList {
public:
    void Clear() { m_bits = 0, m_count = 0, m_listed = true; }
    // Bit k of the history stands for ack - k; the ack itself is always acknowledged.
    void Set(uint32_t ack, uint32_t history) { m_ack = ack, m_bits = history | 1u, m_listed = false; }
    bool Empty() const { return m_bits == 0; }
    std::span<const uint32_t> View() const {
        if (!m_listed) List();
        return std::span(m_sequences).first(m_count);
    }
    std::size_t Size() const { return View().size(); }
    // Whether the header acknowledges `sequence`.
    bool Contains(uint32_t sequence) const {
        const uint32_t back = m_ack - sequence;
        return back < 32 && ((m_bits >> back) & 1u) != 0;
    }
    uint32_t Newest() const { return m_ack; }

private:
    void List() const {
        m_count = 0;
        for (uint32_t bits = m_bits; bits != 0; bits &= bits - 1)
            m_sequences[m_count++] = m_ack - static_cast<uint32_t>(std::countr_zero(bits));
        m_listed = true;
    }

    uint32_t m_ack = 0;
    uint32_t m_bits = 0;
    mutable std::array<uint32_t, 32> m_sequences{};
    mutable std::size_t m_count = 0;
    mutable bool m_listed = true;
};

struct SentMessage {
    int64_t timeSent = 0;
    std::shared_ptr<UDPMessageBase> message;
    bool retried = false;
};

class SessionInfo {
public:
    enum class SessionConnectionState : int32_t {
        Disconnected = 0,
        Waiting = 1,
        Connected = 2,
        ForceDisconnected = 3,
        PendingDisconnect = 4,
    };

    static constexpr int64_t k_defaultTimeoutMilliseconds = 20000;
    static constexpr int64_t k_defaultRetryTimeout = 1000;
    // Rate control doubles the time-out and the retry time on a slow link; beyond these a
    // session waits longer than any race can use, so both stop growing here.
    static constexpr int64_t k_maxTimeoutMilliseconds = 80000;
    static constexpr int64_t k_maxRetryTimeout = 8000;
    // The longest send interval: one pass a second.
    static constexpr int32_t k_slowestUpdateFrequencyInMilliseconds = 1000;
    // A session this young is never declared disconnected, whatever its silence.
    static constexpr int64_t k_gracePeriodMilliseconds = 30000;

    // This process's own server id, set once by the race server's host before it builds sessions.
    static inline QuarnUDPProtocolHeader::ServerId ServerId{};

    // `debug` has no effect; it is kept for the callers that pass it. A null clock is the
    // system clock. `createdAt` (the clock's milliseconds) is when the session came to be, for a
    // caller that makes it later than that; none: now.
    SessionInfo(ProtocolIds requiredProtocolId, uint8_t version, const QuarnUDPProtocolHeader::ServerId& serverId,
                uint8_t sessionID, uint16_t playerId, bool debug = false,
                std::shared_ptr<ISessionClock> clock = nullptr, std::optional<int64_t> createdAt = std::nullopt);
    SessionInfo(const SessionInfo&) = delete;
    SessionInfo& operator=(const SessionInfo&) = delete;
    ~SessionInfo();

    // Also advances the time-out bookkeeping, so every call counts.
    SessionConnectionState GetState() { return GetState(Now()); }
    // The same at a time the caller has just read from the session's clock.
    SessionConnectionState GetState(int64_t now);

    // The next outgoing sequence number: 1, 2, ..., 4294967295, then 1 again; 0 never goes
    // out. Safe to call from several threads.
    uint32_t GetAndIncrementLocalSequence();

    // Gives the message a fresh header from this session (sequence, window and proof).
    void CreateHeaderFor(UDPMessageBase& message);

    void TrackSent(int64_t time, const std::shared_ptr<UDPMessageBase>& message);
    // The acknowledgement engine: the sequences of ours that the header acknowledges.
    std::vector<uint32_t> TrackReceive(int64_t time, const QuarnUDPProtocolHeader& header);
    // The same into a list the caller keeps, so that receiving allocates nothing.
    void TrackReceive(int64_t time, const QuarnUDPProtocolHeader& header, AckList& acknowledged);
    // Appends to the list every reliable packet due for a resend, each with a fresh header,
    // and returns old sequence -> resent message. Also forgets unreliable packets that can
    // no longer be acknowledged.
    std::map<uint32_t, std::shared_ptr<UDPMessageBase>> ConcatSentMessagesWithToSendList(
        std::vector<std::shared_ptr<UDPMessageBase>>& list, int64_t utcNowMilliseconds);
    // The keep-alive repeat: the oldest unacknowledged reliable packet not yet resent, only
    // while the session sends at its fastest rate and the round trip is under the retry time.
    std::shared_ptr<UDPMessageBase> GetFirstUnackedReliableMessage();
    // Whether the peer's packet carrying this message's sequence arrived before.
    bool CheckMessageWasReceived(const UDPMessageBase& message) const;
    std::size_t SentMessageCount() const;

    void SetIPAddress(const UDPEndpoint& endpoint);
    std::optional<UDPEndpoint> RemoteAddress() const;
    // The same without a copy: null while unset; the endpoint stays valid as long as the session.
    const UDPEndpoint* RemoteAddressPointer() const { return m_remoteAddress.load(std::memory_order_acquire); }
    int32_t NumIPEndpointSwitches() const;
    std::vector<UDPEndpoint> IpEndpointsUsed() const;

    // The per-session secret of the proof of identity; empty means no proofs. It never
    // reaches a log line. Set before the session's traffic starts.
    void SetSecret(std::string secret);
    // The same with the cipher made already from this very secret (ProofOfIdentity::CipherFor,
    // null when the secret forms no key): matchmaking makes it where it reads the reply, off the
    // frame, as setting it up is most of a session's making.
    void SetSecret(std::string secret, std::unique_ptr<AESBlockCipher> cipher);
    const std::string& Secret() const { return m_secret; }
    // The proof of `sequence` under this session's secret and server id, with the cipher set
    // up once for the session. Throws base::ArgumentException when the secret forms no key.
    QuarnUDPProtocolHeader::Proof MakeProof(uint32_t sequence);
    // The sequence a proof deciphers to under this session, or none; throws as MakeProof.
    std::optional<uint32_t> DecipherProof(const QuarnUDPProtocolHeader::Proof& proof);

    void ForceDisconnect() { forceDisconnect = true; }

    // Sends per second: 1000 / interval (0 for an interval of 0); setting n (below 2 counts
    // as 1) makes the interval 1000 / n.
    int32_t updateRequestPerSecond() const;
    void SetUpdateRequestPerSecond(int32_t perSecond);
    // Sizes both sample buffers to cooldown seconds times sends per second (at least 1).
    void ResizeNetworkStatBuffers();

    static bool ServerIdEquals(const QuarnUDPProtocolHeader::ServerId& a, std::string_view b);
    static bool ServerIdEquals(const QuarnUDPProtocolHeader::ServerId& a, const QuarnUDPProtocolHeader::ServerId& b);

    std::string DebugInfoToString(int64_t time);

    const std::shared_ptr<ISessionClock>& Clock() const { return m_clock; }
    int64_t Now() const { return m_clock->UnixTimeMilliseconds(); }

    ProtocolIds requiredProtocolId;
    uint8_t version;
    uint8_t sessionID;
    uint16_t playerId;
    QuarnUDPProtocolHeader::ServerId sessionServerId;

    NetworkStats debugStats;
    const bool keepDebugStats = true;

    std::atomic<int64_t> connectionStartTime{0};
    std::atomic<int64_t> timeoutMilliseconds{k_defaultTimeoutMilliseconds};
    // The last sequence number given to an outgoing packet.
    std::atomic<uint32_t> localSequenceNumber{0};
    // Bit k set: the peer's packet remoteSequenceNumber - k arrived (bit 0 is the newest).
    std::atomic<uint32_t> localSequenceHistory{0};
    // The newest sequence number received from the peer.
    std::atomic<uint32_t> remoteSequenceNumber{0};
    // The peer's acknowledgement history and sequence, from its newest packet.
    std::atomic<uint32_t> remoteSequenceHistory{0};
    std::atomic<uint32_t> lastAckSequenceNumber{0};
    std::atomic<int64_t> timeLastReceived{0};
    std::atomic<int64_t> timeLastUpdateSent{0};
    std::atomic<int64_t> timeLastSent{0};
    std::atomic<int64_t> retryTimeout{k_defaultRetryTimeout};
    std::atomic<float> runningExponentialRTT{0.0f};
    std::atomic<float> lastRTT{0.0f};
    std::atomic<float> runningAverageLatencyJitter{0.0f};
    // Milliseconds between two rate adjustments; also sizes the sample buffers.
    const float sendRateAdjustmentCooldown = 5000.0f;
    std::atomic<int64_t> lastTimeRateAdjusted{0};
    std::atomic<int32_t> updateFrequencyInMilliseconds{33};
    // The shortest send interval allowed (the fastest rate).
    std::atomic<int32_t> maxUpdateFrequencyInMilliseconds{33};
    std::atomic<bool> forceDisconnect{false};
    // When set, an active session reports PendingDisconnect.
    std::atomic<bool> pendingDisconnect{false};
    const int64_t timeCreated;

    // Round-trip and jitter samples, written by the acknowledgement engine and resized and read
    // under the receive lock: the rings take no lock of their own.
    std::unique_ptr<Quarn::DataStructures::AutoAverageRing<int64_t>> rttSamples;
    std::unique_ptr<Quarn::DataStructures::AutoAverageRing<float>> jitterSamples;

private:
    int32_t SampleBufferSize() const;
    void RecordRoundTrip(int64_t time, const SentMessage& entry);
    // Removes and records the sent entry of sequence; true when there was one.
    bool Acknowledge(int64_t time, uint32_t sequence);
    void CountLosses(int32_t d, const QuarnUDPProtocolHeader& header);

    // The acknowledgement engine's changes of the window pair (remoteSequenceNumber and
    // localSequenceHistory), under the receive lock: the version is odd while one is under
    // way and moves on with each, so a header can read the pair without the lock.
    void BeginWindowWrite();
    void EndWindowWrite();

    std::shared_ptr<ISessionClock> m_clock;
    std::atomic<uint32_t> m_windowVersion{0};
    std::atomic<int64_t> m_interlockedSequence{0};
    std::string m_secret;
    std::unique_ptr<AESBlockCipher> m_proofCipher;  // null without a secret or when it forms no key

    mutable std::mutex m_receiveMessageLock;
    // One packet sent and not yet acknowledged or resent. Whether its message is retried is
    // asked once, when it is tracked; only a retried one keeps its message.
    struct SentEntry {
        uint32_t sequence = 0;
        bool shouldRetry = false;
        bool done = false;  // acknowledged or forgotten, about to leave the table
        SentMessage sent;
    };
    using SentTable = std::vector<SentEntry>;
    // Finds the entry of a sequence in the table (ascending by sequence); end() when absent.
    SentTable::iterator FindSent(uint32_t sequence);
    // Forgets the unreliable entries that can no longer be acknowledged; true when a
    // reliable one is due for a resend. Under the sent lock. The table is walked only when
    // the floors below or the acknowledgement window say some entry may be due or lost.
    bool ForgetLostAndFindDue(int64_t utcNowMilliseconds);
    // Whether some entry's sequence is 32 to 2^31 - 1 behind `lastAck` (two binary searches
    // at most: the range may wrap around the sequence numbers). Under the sent lock.
    bool AnyLeftWindow(uint32_t lastAck) const;
    // Without the sent lock: false only when no entry of the table as last published can be
    // due for a resend, lost by time or out of the acknowledgement window, so the pass need
    // not take the lock. It errs only towards true; an entry tracked meanwhile was sent just
    // now and is looked at by the next pass.
    bool MayNeedWalk(int64_t utcNowMilliseconds) const;
    // Publishes the table's size and its first and last sequence for the checks made without
    // the lock. Under the sent lock, after every change of the table.
    void PublishTable();
    void RemoveDone(SentTable::iterator from, SentTable::iterator to);

    mutable std::mutex m_sentMessageLock;
    // Ascending by sequence, as packets go out in nearly that order: each packet sent is
    // appended and the acknowledged ones are compacted away, in room the table keeps.
    SentTable m_sentMessages;
    // Its size, stored under the sent lock, so that a received packet takes the lock only when
    // something of ours may be acknowledged.
    std::atomic<std::size_t> m_sentCount{0};
    // The first sequence in the table (high half) and the last (low half), stored with the
    // size while the table is not empty: one value, so that a reader never pairs the ends of
    // two different tables.
    std::atomic<uint64_t> m_sentSpan{0};
    // No time sent in the table is earlier than these (retried entries, then the others): set
    // when an entry is tracked, made exact again by each walk, and left as they are when
    // entries go, so that they only ever err early. Written under the sent lock, read anywhere.
    std::atomic<int64_t> m_retryTimeFloor{std::numeric_limits<int64_t>::max()};
    std::atomic<int64_t> m_unreliableTimeFloor{std::numeric_limits<int64_t>::max()};

    // Every remote address ever set, each stored once and never changed or moved (a deque
    // keeps its elements in place); the current one is read without the lock through the
    // pointer, which every packet sent and received does.
    mutable std::mutex m_addressLock;
    std::deque<UDPEndpoint> m_ipEndpointsUsed;
    std::atomic<const UDPEndpoint*> m_remoteAddress{nullptr};
    int32_t m_numIPEndpointSwitches = 0;

    std::mutex m_stateLock;
    int64_t m_lastTimeTimedout = 0;
    int32_t m_numTimeouts = 0;
    std::atomic<bool> m_timingOut{false};  // the two above are not both 0
};

std::string_view ToString(SessionInfo::SessionConnectionState state);

}  // namespace Quarn::Core::UDP
