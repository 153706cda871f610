#pragma once
// Debug: sets (0 to 127) or clears (-1) the progress override of one feature-race challenge.
// Wire: the challenge index (1), then one byte: bits 0-6 the override clamped to 0..127, bit 7
// set when an override is present. 2 bytes.

#include "base/Determinism.h"
#include "base/Record.h"
#include "net/realtime/race/QZMessage.h"

#include <algorithm>

namespace QZSimulation::FeatureRaces::Messages {

using QZSimulation::Messages::ByteArrayReader;
using QZSimulation::Messages::ByteWriter;

class MsgDebugSetFeatureRaceProgressOverride final
    : public QZSimulation::Messages::QZMessage<MsgDebugSetFeatureRaceProgressOverride,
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

    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(ByteWriter& writer) const override {
        writer.Write(static_cast<uint8_t>(ChallengeIndex));
        const uint8_t value = HasOverride() ? static_cast<uint8_t>(0x80 | std::min(ProgressOverride, 127)) : 0;
        writer.Write(value);
    }
    void Deserialize(ByteArrayReader& reader) override {
        ChallengeIndex = reader.ReadByte();
        const uint8_t value = reader.ReadByte();
        ProgressOverride = (value & 0x80) != 0 ? (value & 0x7F) : -1;
    }

    BASE_RECORD(MsgDebugSetFeatureRaceProgressOverride, ChallengeIndex, ProgressOverride)
};

}  // namespace QZSimulation::FeatureRaces::Messages
