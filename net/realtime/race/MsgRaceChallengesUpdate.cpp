/*
 * Packs the challenge progress values into a counted run of bytes and unpacks them again, with the
 * size and the writer applying the same cap.
 */
#include "net/realtime/race/MsgRaceChallengesUpdate.h"

#include <algorithm>

namespace QZSimulation::FeatureRaces::Messages {

int32_t MsgRaceChallengesUpdate::GetMessageSizeBytes() const {
    return 1 + static_cast<int32_t>(std::min(m_updatedProgress.size(), k_maxValues));
}

void MsgRaceChallengesUpdate::Serialize(ByteWriter& writer) const {
    // With 300 values the count byte is 255 and the last 45 values are dropped; uncapped, the
    // count would wrap to 44.
    const std::size_t count = std::min(m_updatedProgress.size(), k_maxValues);
    writer.Write(static_cast<uint8_t>(count));
    // Only the low 8 bits travel: 300 arrives as 44, -1 as 255.
    for (std::size_t i = 0; i < count; ++i) writer.Write(static_cast<uint8_t>(m_updatedProgress[i]));
}

void MsgRaceChallengesUpdate::Deserialize(ByteArrayReader& reader) {
    const uint8_t count = reader.ReadByte();
    std::vector<int32_t> progress;
    progress.reserve(count);
    for (uint8_t i = 0; i < count; ++i) progress.push_back(reader.ReadByte());
    m_updatedProgress = std::move(progress);
}

}  // namespace QZSimulation::FeatureRaces::Messages
