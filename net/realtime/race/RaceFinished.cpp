#include "net/realtime/race/RaceFinished.h"

#include "base/Exceptions.h"
#include "net/realtime/race/WireFormat.h"
#include "sim/race/ByteExtensions.h"

namespace QZSimulation::Messages {

using Helpers::ByteExtensions;

namespace {

constexpr std::size_t kMaxCount = 255;

uint8_t CountByte(std::size_t count, const char* what) {
    if (count > kMaxCount)
        throw base::ArgumentOutOfRangeException(what, "At most 255 entries fit the count byte");
    return static_cast<uint8_t>(count);
}

}  // namespace

void CarRaceResultRecord::Serialize(pitlune::ByteWriter& writer) const {
    const uint8_t changes = CountByte(TyreChangeRecords.size(), "TyreChangeRecords");
    writer.Write(Wire::ToByte(CarIndex));
    writer.Write(CarFinishRank);
    writer.Write(changes);
    for (const TyreChangeRecord& change : TyreChangeRecords) writer.Write(change.ToByte());
    writer.Write(BestLapTime);
    writer.Write(BestPitTime);
}

CarRaceResultRecord CarRaceResultRecord::FromBytes(Quarn::Core::UDP::ByteArrayReader& reader) {
    CarRaceResultRecord record;
    record.CarIndex = reader.ReadByte();
    record.CarFinishRank = reader.ReadByte();
    const uint8_t changes = reader.ReadByte();
    record.TyreChangeRecords.reserve(changes);
    for (uint8_t i = 0; i < changes; ++i) record.TyreChangeRecords.push_back(TyreChangeRecord::FromByte(reader.ReadByte()));
    record.BestLapTime = reader.ReadFloat();
    record.BestPitTime = reader.ReadFloat();
    return record;
}

void RaceFinished::AllocateTeamScores(int32_t count) {
    if (count < 0) throw base::ArgumentOutOfRangeException("count");
    teamScores = std::vector<uint8_t>(static_cast<std::size_t>(count), 0);
}

bool RaceFinished::TryGetCarRaceResult(int32_t carIndex, CarRaceResultRecord& record) const {
    for (const CarRaceResultRecord& candidate : CarRaceResultRecords) {
        if (candidate.CarIndex == carIndex) {
            record = candidate;
            return true;
        }
    }
    record = CarRaceResultRecord{};
    return false;
}

int32_t RaceFinished::GetMessageSizeBytes() const {
    int32_t size = 3 + (teamScores ? static_cast<int32_t>(teamScores->size()) : 0);
    for (const CarRaceResultRecord& record : CarRaceResultRecords) size += record.Size();
    return size;
}

void RaceFinished::Serialize(ByteWriter& writer) const {
    const std::size_t scores = teamScores ? teamScores->size() : 0;
    const uint8_t scoreCount = CountByte(scores, "teamScores");
    const uint8_t recordCount = CountByte(CarRaceResultRecords.size(), "CarRaceResultRecords");
    uint8_t flags = ByteExtensions::WithBit(0, 0, player0JoinedMatch);
    flags = ByteExtensions::WithBit(flags, 1, player0Forfeited);
    flags = ByteExtensions::WithBit(flags, 2, player1JoinedMatch);
    flags = ByteExtensions::WithBit(flags, 3, player1Forfeited);

    writer.Write(Winner);
    writer.Write(flags);
    writer.Write(scoreCount);
    if (teamScores) writer.Write(std::span<const uint8_t>(*teamScores));
    writer.Write(recordCount);
    for (const CarRaceResultRecord& record : CarRaceResultRecords) record.Serialize(writer);
}

void RaceFinished::Deserialize(ByteArrayReader& reader) {
    Winner = reader.ReadByte();
    const uint8_t flags = reader.ReadByte();
    player0JoinedMatch = ByteExtensions::IsBitSet(flags, 0);
    player0Forfeited = ByteExtensions::IsBitSet(flags, 1);
    player1JoinedMatch = ByteExtensions::IsBitSet(flags, 2);
    player1Forfeited = ByteExtensions::IsBitSet(flags, 3);
    const uint8_t scoreCount = reader.ReadByte();
    if (scoreCount == 0) {
        teamScores.reset();
    } else {
        teamScores = std::vector<uint8_t>(scoreCount);
        reader.ReadInto(*teamScores);
    }
    const uint8_t recordCount = reader.ReadByte();
    CarRaceResultRecords.clear();
    CarRaceResultRecords.reserve(recordCount);
    for (uint8_t i = 0; i < recordCount; ++i) CarRaceResultRecords.push_back(CarRaceResultRecord::FromBytes(reader));
}

}  // namespace QZSimulation::Messages
