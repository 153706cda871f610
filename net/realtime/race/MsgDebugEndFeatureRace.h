#pragma once
// Debug: ends the feature race, with every challenge completed when the flag is set. 1 byte.

#include "base/Determinism.h"
#include "base/Record.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::FeatureRaces::Messages {

using QZSimulation::Messages::ByteArrayReader;
using QZSimulation::Messages::ByteWriter;

class MsgDebugEndFeatureRace final
    : public QZSimulation::Messages::QZMessage<MsgDebugEndFeatureRace, Quarn::Core::UDP::UDPReliableMessageBase,
                                               QZMessageTypes::DebugEndFeatureRace> {
public:
    bool CompleteAllChallenges = false;

    MsgDebugEndFeatureRace() = default;
    explicit MsgDebugEndFeatureRace(bool completeAllChallenges) : CompleteAllChallenges(completeAllChallenges) {}
    explicit MsgDebugEndFeatureRace(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(CompleteAllChallenges); }
    void Deserialize(ByteArrayReader& reader) override { CompleteAllChallenges = reader.ReadBool(); }

    BASE_RECORD(MsgDebugEndFeatureRace, CompleteAllChallenges)
};

}  // namespace QZSimulation::FeatureRaces::Messages
