#pragma once
// Debug: ends the feature race, with every challenge completed when the flag is set. 1 byte.

#include "base/Determinism.h"
#include "base/Record.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::FeatureRaces::Messages {

using QZSimulation::Messages::ByteArrayReader;
using QZSimulation::Messages::ByteWriter;

class MsgDebugEndFeatureRace final
    : public QZSimulation::Messages::QZFixedMessage<MsgDebugEndFeatureRace, Quarn::Core::UDP::UDPReliableMessageBase,
                                                    QZMessageTypes::DebugEndFeatureRace> {
public:
    bool CompleteAllChallenges = false;

    MsgDebugEndFeatureRace() = default;
    explicit MsgDebugEndFeatureRace(bool completeAllChallenges) : CompleteAllChallenges(completeAllChallenges) {}
    explicit MsgDebugEndFeatureRace(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        namespace Wire = QZSimulation::Messages::Wire;
        return Wire::Members(Wire::Member<Wire::Bool>(&MsgDebugEndFeatureRace::CompleteAllChallenges));
    }

    BASE_RECORD(MsgDebugEndFeatureRace, CompleteAllChallenges)
};

}  // namespace QZSimulation::FeatureRaces::Messages
