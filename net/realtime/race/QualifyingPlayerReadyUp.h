#pragma once
// The player's ready flag at the end of qualifying. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::Messages {

class QualifyingPlayerReadyUp final
    : public QZFixedMessage<QualifyingPlayerReadyUp, UDPReliableMessageBase, QZMessageTypes::QualifyingPlayerReadyUp> {
public:
    bool Ready = false;

    QualifyingPlayerReadyUp() = default;
    explicit QualifyingPlayerReadyUp(bool ready) : Ready(ready) {}
    explicit QualifyingPlayerReadyUp(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Bool>(&QualifyingPlayerReadyUp::Ready));
    }

    BASE_RECORD(QualifyingPlayerReadyUp, Ready)
};

}  // namespace QZSimulation::Messages
