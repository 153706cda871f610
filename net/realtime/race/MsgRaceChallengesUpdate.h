#pragma once
// The progress of each feature-race challenge, in the order of the init message. Wire: the
// count (1), then one byte per value holding its low 8 bits. Declared size 1 + n.

#include "base/Determinism.h"
#include "base/Record.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"

#include <cstddef>
#include <vector>

namespace QZSimulation::FeatureRaces::Messages {

using QZSimulation::Messages::ByteArrayReader;
using QZSimulation::Messages::ByteWriter;

class MsgRaceChallengesUpdate final
    : public QZSimulation::Messages::QZTableMessage<MsgRaceChallengesUpdate, Quarn::Core::UDP::UDPReliableMessageBase,
                                               QZMessageTypes::RaceChallengesUpdate> {
public:
    static constexpr std::size_t k_maxValues = 255;  // the count is one byte

    MsgRaceChallengesUpdate() = default;
    explicit MsgRaceChallengesUpdate(std::vector<int32_t> objectiveProgresses)
        : m_updatedProgress(std::move(objectiveProgresses)) {}
    explicit MsgRaceChallengesUpdate(ByteArrayReader& reader) { Deserialize(reader); }

    const std::vector<int32_t>& UpdatedProgress() const { return m_updatedProgress; }
    void SetUpdatedProgress(std::vector<int32_t> progress) { m_updatedProgress = std::move(progress); }

    int32_t GetMessageSizeBytes() const override { return WireSize(); }

    // At most the first 255 values go out; only the low 8 bits of each travel (300 arrives as
    // 44, -1 as 255).
    static constexpr auto WireMembers() {
        namespace Wire = QZSimulation::Messages::Wire;
        return Wire::Members(Wire::Member<Wire::Counted<Wire::Byte>>(&MsgRaceChallengesUpdate::m_updatedProgress));
    }

    BASE_RECORD(MsgRaceChallengesUpdate, m_updatedProgress)

private:
    std::vector<int32_t> m_updatedProgress;
};

}  // namespace QZSimulation::FeatureRaces::Messages
