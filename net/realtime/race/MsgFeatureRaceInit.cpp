/*
 * Encodes and decodes the challenge list of a feature race, with one shared cap so that the size,
 * the count byte and the challenges written cover the same leading entries.
 */
#include "net/realtime/race/MsgFeatureRaceInit.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace QZSimulation::FeatureRaces::Messages {

namespace {

std::size_t SentCount(const std::vector<std::shared_ptr<RaceChallengeBase>>& challenges) {
    return std::min(challenges.size(), MsgFeatureRaceInit::k_maxChallenges);
}

}  // namespace

int32_t MsgFeatureRaceInit::GetMessageSizeBytes() const {
    int32_t size = 1;
    for (std::size_t i = 0; i < SentCount(RaceChallenges); ++i) {
        if (RaceChallenges[i]) size += RaceChallenges[i]->GetSizeBytes();
    }
    return size;
}

void MsgFeatureRaceInit::Serialize(ByteWriter& writer) const {
    const std::size_t count = SentCount(RaceChallenges);
    // A separate pass ahead of the writes: checking inside the write loop would leave a
    // half-written message when a later entry is null.
    for (std::size_t i = 0; i < count; ++i) {
        if (!RaceChallenges[i]) throw base::NullReferenceException();
    }
    writer.Write(IsOneDriverRace);
    writer.Write(static_cast<uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) RaceChallenges[i]->Serialize(writer);
}

void MsgFeatureRaceInit::Deserialize(ByteArrayReader& reader) {
    IsOneDriverRace = reader.ReadBool();
    const uint8_t count = reader.ReadByte();
    // Filled aside and moved in last, so a challenge that throws while decoding leaves the old
    // RaceChallenges in place.
    std::vector<std::shared_ptr<RaceChallengeBase>> challenges;
    challenges.reserve(count);
    for (uint8_t i = 0; i < count; ++i) challenges.push_back(RaceChallengeBase::Deserialize(reader));
    RaceChallenges = std::move(challenges);
}

}  // namespace QZSimulation::FeatureRaces::Messages
