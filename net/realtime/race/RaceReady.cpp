#include "net/realtime/race/RaceReady.h"

#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

namespace {
constexpr uint8_t kNoRivalByte = 255;
}  // namespace

RaceReady::RaceReady(pitlune::RaceType raceType, std::string_view trackDataGuid, uint8_t lapCount,
                     int32_t playerTeamIndex, int32_t rivalTeamIndex, pitlune::PlayerMatchmakingData rivalInfo)
    : RaceType(raceType),
      PlayerTeamIndex(playerTeamIndex),
      RivalTeamIndex(rivalTeamIndex),
      TrackDataGUID(base::Guid::Parse(trackDataGuid)),
      LapCount(lapCount),
      Rival(std::move(rivalInfo)) {}

RaceReady::RaceReady(pitlune::RaceType raceType, std::string_view trackDataGuid, uint8_t lapCount,
                     int32_t playerTeamIndex)
    : RaceType(raceType),
      PlayerTeamIndex(playerTeamIndex),
      RivalTeamIndex(k_noRival),
      TrackDataGUID(base::Guid::Parse(trackDataGuid)),
      LapCount(lapCount) {}

bool RaceReady::HasRival() const { return Wire::ToByte(RivalTeamIndex) != kNoRivalByte; }

int32_t RaceReady::GetMessageSizeBytes() const { return 20 + (HasRival() ? Rival.GetMessageSizeBytes() : 0); }

void RaceReady::Serialize(ByteWriter& writer) const {
    writer.Write(Wire::ToByte(static_cast<int32_t>(RaceType)));
    writer.Write(TrackDataGUID);
    writer.Write(LapCount);
    writer.Write(Wire::ToByte(PlayerTeamIndex));
    writer.Write(Wire::ToByte(RivalTeamIndex));
    if (HasRival()) Rival.Serialize(writer);
    writer.Write(MatchID);
    writer.Write(Wire::ToByte(BotStatImprovement));
    Wire::WriteText(writer, SimVersion);
    writer.Write(RandomSeed);
}

void RaceReady::Deserialize(ByteArrayReader& reader) {
    RaceType = static_cast<pitlune::RaceType>(reader.ReadByte());
    TrackDataGUID = Wire::ReadGuid(reader);
    LapCount = reader.ReadByte();
    PlayerTeamIndex = reader.ReadByte();
    const uint8_t rival = reader.ReadByte();
    if (rival == kNoRivalByte) {
        RivalTeamIndex = k_noRival;
        Rival = pitlune::PlayerMatchmakingData();
    } else {
        RivalTeamIndex = rival;
        Rival = pitlune::PlayerMatchmakingData::Deserialize(reader);
    }
    MatchID = Wire::ReadGuid(reader);
    BotStatImprovement = reader.ReadByte();
    SimVersion = Wire::ReadText(reader);
    RandomSeed = reader.ReadInt32();
}

}  // namespace QZSimulation::Messages
