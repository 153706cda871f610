#include "net/realtime/transport/SessionInfo.h"

namespace Quarn::Core::UDP {

SessionInfo::SessionInfo(ProtocolIds requiredProtocolId, uint8_t version,
                         const QuarnUDPProtocolHeader::ServerId& serverId, uint8_t sessionID, uint16_t playerId,
                         bool /*debug*/)
    : requiredProtocolId(requiredProtocolId),
      version(version),
      sessionID(sessionID),
      playerId(playerId),
      sessionServerId(serverId) {}

uint32_t SessionInfo::GetAndIncrementLocalSequence() {
    constexpr int64_t kLast = 0xFFFFFFFFLL;
    const int64_t next = m_interlockedSequence.fetch_add(1) + 1;
    // Back to 0 once the last 32-bit sequence is handed out (or a concurrent caller went past it).
    int64_t seen = m_interlockedSequence.load();
    while (seen >= kLast && !m_interlockedSequence.compare_exchange_weak(seen, 0)) {
    }
    const auto sequence = static_cast<uint32_t>(next);
    localSequenceNumber.store(sequence);
    return sequence;
}

}  // namespace Quarn::Core::UDP
