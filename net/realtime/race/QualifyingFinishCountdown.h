#pragma once
// The countdown value at the end of qualifying and whether the rival is ready. 3 bytes.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class QualifyingFinishCountdown final
    : public QZFixedMessage<QualifyingFinishCountdown, UDPUnreliableMessageBase, QZMessageTypes::QualifyingFinishCountdown> {
public:
    uint16_t Count = 0;
    bool RivalReady = false;

    QualifyingFinishCountdown() = default;
    QualifyingFinishCountdown(uint16_t count, bool rivalReady) : Count(count), RivalReady(rivalReady) {}
    explicit QualifyingFinishCountdown(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (3 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::UInt16>(&QualifyingFinishCountdown::Count),
                             Wire::Member<Wire::Bool>(&QualifyingFinishCountdown::RivalReady));
    }

    BASE_RECORD(QualifyingFinishCountdown, Count, RivalReady)
};

}  // namespace QZSimulation::Messages
