/*
 * Derives loss percentages and per-second rates from counters that other threads may change
 * meanwhile. No lock spans the counters, so a figure can mix values from slightly different
 * moments. The loss getters divide by the larger of the counted packets and a sequence number the
 * caller passes in, and integer sums are formed in 64 bits before they are narrowed.
 */
#include "net/realtime/transport/NetworkStats.h"

#include <algorithm>
#include <limits>

#include "base/NumberText.h"

namespace Quarn::Core::UDP {

namespace {

// Times are in milliseconds: 50 packets between 2000 and 4500 give 50 / 2.5 = 20.
double PerSecond(int64_t count, int64_t now, int64_t start) {
    const double seconds = static_cast<double>(now - start) / 1000.0;
    return seconds > 0.0 ? static_cast<double>(count) / seconds : 0.0;
}

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void NetworkStats::Add(Counter& counter, int64_t amount) {
    int32_t seen = counter.load();
    // A failed exchange reloads seen, so the clamped sum is worked out again from the fresh value
    // and no other thread's addition is lost.
    while (!counter.compare_exchange_weak(seen, Saturate(static_cast<int64_t>(seen) + amount))) {
    }
}

int32_t NetworkStats::totalPackets() const {
    // The cast on the first term makes the whole sum 64-bit. With 100 received, 80 sent, 5 lost
    // and 2 too late the total is 183.
    return Saturate(static_cast<int64_t>(totalPacketsReceived) + totalPacketsSent + totalPacketsLostFromRemote -
                    packetsReceivedTooLate);
}

int32_t NetworkStats::sumPacketsLostToAndFrom() const {
    return Saturate(static_cast<int64_t>(totalPacketsLostFromRemote) + totalPacketsLostToRemote);
}

double NetworkStats::GetSentPacketLossPercentage(uint32_t localSequenceNumber) const {
    const int32_t sent = totalPacketsSent;
    if (localSequenceNumber == 0 && sent == 0) return 0.0;
    // With 150 sent, sequence 200 and 10 lost, the sample is 200 and the loss 5 percent.
    const double sample = std::max(static_cast<double>(sent), static_cast<double>(localSequenceNumber));
    return static_cast<double>(totalPacketsLostToRemote) / sample * 100.0;
}

double NetworkStats::GetReceivedPacketLossPercentage(uint32_t remoteSequenceNumber) const {
    const int32_t received = totalPacketsReceived;
    const int32_t lost = totalPacketsLostFromRemote;
    if (remoteSequenceNumber == 0 && received == 0) return 0.0;
    const double sample = std::max(static_cast<double>(received) + lost, static_cast<double>(remoteSequenceNumber));
    return sample > 0.0 ? static_cast<double>(lost) / sample * 100.0 : 0.0;
}

double NetworkStats::GetTotalPacketLoss(uint32_t remoteSequenceNumber) const {
    const int32_t total = totalPackets();
    if (total < 1) return 0.0;
    // Widened first, because int32_t plus uint32_t would wrap as unsigned. 80 sent and sequence
    // 110 give 190, which beats a total of 183 as the sample.
    const int64_t sentAndSequence = static_cast<int64_t>(totalPacketsSent) + remoteSequenceNumber;
    const double sample = static_cast<double>(std::max<int64_t>(total, sentAndSequence));
    return (static_cast<double>(totalPacketsLostFromRemote) + totalPacketsLostToRemote) / sample * 100.0;
}

double NetworkStats::GetSentMessagesPerSecond(int64_t millisecondsNow, int64_t connectionStartTime) const {
    const int32_t sent = totalPacketsSent;
    return sent == 0 ? 0.0 : PerSecond(sent, millisecondsNow, connectionStartTime);
}

double NetworkStats::GetReceivedMessagesPerSecond(int64_t millisecondsNow, int64_t connectionStartTime) const {
    const int32_t received = totalPacketsReceived;
    if (received == 0) return 0.0;
    // Lost packets count too, so this is nearer the peer's sending rate: 90 received and 10 lost
    // in 5 seconds give 20.
    return PerSecond(static_cast<int64_t>(received) + totalPacketsLostFromRemote, millisecondsNow, connectionStartTime);
}

std::string NetworkStats::ToString() const { return "\nRTT : " + base::ShortestText(runningExponentialRTT); }

}  // namespace Quarn::Core::UDP
