#pragma once
// Per-session counters filled by the session machinery, with the derived loss and rate
// figures that matchmaking, analytics and the race debug overlay read. Counters change on the
// receive and send threads and are read anywhere, so each one is atomic.

#include <atomic>
#include <cstdint>
#include <string>

namespace Quarn::Core::UDP {

class NetworkStats {
public:
    using Counter = std::atomic<int32_t>;

    // The smoothing weight of the session's round-trip and jitter averages.
    const float runningTotalAlpha = 0.5f;
    // Never updated: the session's own field holds the live value.
    const float runningExponentialRTT = 0.0f;

    Counter totalPacketsLostFromRemote{0};  // peer packets that left the receive window unreceived
    Counter totalPacketsLostToRemote{0};    // our packets that left the peer's window unacknowledged
    Counter totalPacketsReceived{0};        // packets that reached the acknowledgement engine
    Counter totalPacketsSent{0};
    Counter packetsDroppedInvalidVersion{0};
    Counter packetsDroppedFailedDeserialize{0};
    Counter packetsDroppedIncorrectSessionId{0};
    Counter packetsDroppedIncorrectPlayerId{0};
    Counter packetsDroppedAESZeroLength{0};    // the proof did not decrypt
    Counter packetsDroppedAESProofFailure{0};  // the proof held another sequence
    Counter packetsReceivedTooLate{0};         // 32 or more sequences older than the newest
    Counter numOversizedMessagesReceived{0};   // packets with payload bytes left over
    Counter totalAdditionalBytesReceived{0};   // the sum of those bytes
    Counter totalPacketsLost{0};               // receive-side losses only, as totalPacketsLostFromRemote
    Counter packetsDroppedIncorrectServerId{0};
    // From an address other than the session's, without a proof that would move the session.
    Counter packetsDroppedWrongSourceAddress{0};

    int32_t totalPackets() const;
    int32_t sumPacketsLostToAndFrom() const;

    double GetSentPacketLossPercentage(uint32_t localSequenceNumber) const;
    double GetReceivedPacketLossPercentage(uint32_t remoteSequenceNumber) const;
    double GetTotalPacketLoss(uint32_t remoteSequenceNumber) const;
    // 0 before the first packet and while no time has passed since the connection began.
    double GetSentMessagesPerSecond(int64_t millisecondsNow, int64_t connectionStartTime) const;
    double GetReceivedMessagesPerSecond(int64_t millisecondsNow, int64_t connectionStartTime) const;

    std::string ToString() const;

    // Adds to a counter, stopping at the counter's limits instead of wrapping: a peer can
    // claim losses of billions of packets in one header.
    static void Add(Counter& counter, int64_t amount);
};

}  // namespace Quarn::Core::UDP
