#pragma once
// One UDP session's identity and sequence state, as far as building a packet header needs
// it: the session's protocol, version, race instance, player and server ids, its secret, the
// local sequence counter and the acknowledgement window of the peer's packets.

#include <atomic>
#include <cstdint>
#include <string>

#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

namespace Quarn::Core::UDP {

class SessionInfo {
public:
    enum class SessionConnectionState : int32_t {
        Disconnected = 0,
        Waiting = 1,
        Connected = 2,
        ForceDisconnected = 3,
        PendingDisconnect = 4,
    };

    // `debug` has no effect; it is kept for the callers that pass it.
    SessionInfo(ProtocolIds requiredProtocolId, uint8_t version, const QuarnUDPProtocolHeader::ServerId& serverId,
                uint8_t sessionID, uint16_t playerId, bool debug = false);
    SessionInfo(const SessionInfo&) = delete;
    SessionInfo& operator=(const SessionInfo&) = delete;

    // The next outgoing sequence number: 1, 2, ..., 4294967295, then 1 again; 0 never goes
    // out. Safe to call from several threads.
    uint32_t GetAndIncrementLocalSequence();

    // The per-session secret of the proof of identity; empty means no proofs. It never
    // reaches a log line.
    void SetSecret(std::string secret) { m_secret = std::move(secret); }
    const std::string& Secret() const { return m_secret; }

    ProtocolIds requiredProtocolId;
    uint8_t version;
    uint8_t sessionID;
    uint16_t playerId;
    QuarnUDPProtocolHeader::ServerId sessionServerId;

    // The last sequence number given to an outgoing packet.
    std::atomic<uint32_t> localSequenceNumber{0};
    // Bit k set: the peer's packet remoteSequenceNumber - k arrived (bit 0 is the newest).
    uint32_t localSequenceHistory = 0;
    // The newest sequence number received from the peer.
    uint32_t remoteSequenceNumber = 0;

private:
    std::atomic<int64_t> m_interlockedSequence{0};
    std::string m_secret;
};

}  // namespace Quarn::Core::UDP
