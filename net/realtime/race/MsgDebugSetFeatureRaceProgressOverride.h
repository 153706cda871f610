#pragma once
// Debug: sets (0 to 127) or clears (-1) the progress override of one feature-race challenge.
// Wire: the challenge index (1), then one byte: bits 0-6 the override clamped to 0..127, bit 7
// set when an override is present. 2 bytes.

#include "base/Determinism.h"
#include "base/Record.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

namespace QZSimulation::FeatureRaces::Messages {

using QZSimulation::Messages::ByteArrayReader;
using QZSimulation::Messages::ByteWriter;

class MsgDebugSetFeatureRaceProgressOverride final
    : public QZSimulation::Messages::QZFixedMessage<MsgDebugSetFeatureRaceProgressOverride,
                                                    Quarn::Core::UDP::UDPReliableMessageBase,
                                                    QZMessageTypes::DebugSetFeatureRaceProgressOverride> {
public:
    int32_t ChallengeIndex = 0;
    int32_t ProgressOverride = -1;

    MsgDebugSetFeatureRaceProgressOverride() = default;
    MsgDebugSetFeatureRaceProgressOverride(int32_t challengeIndex, int32_t progressOverride)
        : ChallengeIndex(challengeIndex), ProgressOverride(progressOverride) {}
    explicit MsgDebugSetFeatureRaceProgressOverride(ByteArrayReader& reader) { Deserialize(reader); }

    bool HasOverride() const { return ProgressOverride >= 0; }

    // The wire members, in wire order (2 bytes).
    static constexpr auto WireMembers() {
        namespace Wire = QZSimulation::Messages::Wire;
        return Wire::Members(Wire::Member<Wire::Byte>(&MsgDebugSetFeatureRaceProgressOverride::ChallengeIndex),
                             Wire::Member<Wire::Flagged7>(&MsgDebugSetFeatureRaceProgressOverride::ProgressOverride));
    }

    BASE_RECORD(MsgDebugSetFeatureRaceProgressOverride, ChallengeIndex, ProgressOverride)
};

}  // namespace QZSimulation::FeatureRaces::Messages
