#pragma once
// The race set-up sent to each player at the start of a match: race type, track, laps, the
// player's and the rival's team indices, the rival's profile, match id, seed and bot level.
//
//   0 race type | 1 track GUID (16) | 17 laps | 18 player team | 19 rival team (255: none)
//   20 rival record (r bytes, only with a rival) | 20+r match id (16) | 36+r bot stat level
//   37+r simulation version (counted text, k bytes) | 38+r+k random seed (4)

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/RaceEnums.h"

#include <string>
#include <string_view>

namespace QZSimulation::Messages {

class RaceReady final : public QZTableMessage<RaceReady, UDPReliableMessageBase, QZMessageTypes::RaceReady> {
public:
    static constexpr int32_t k_noRival = -1;

    pitlune::RaceType RaceType = pitlune::RaceType::Regular;
    int32_t PlayerTeamIndex = 0;
    int32_t RivalTeamIndex = k_noRival;
    base::Guid TrackDataGUID;
    uint8_t LapCount = 0;
    pitlune::PlayerMatchmakingData Rival;
    std::string SimVersion;
    base::Guid MatchID;
    int32_t RandomSeed = 0;
    int32_t BotStatImprovement = 0;

    RaceReady() = default;
    // A malformed track GUID text fails with base::FormatException.
    RaceReady(pitlune::RaceType raceType, std::string_view trackDataGuid, uint8_t lapCount, int32_t playerTeamIndex,
              int32_t rivalTeamIndex, pitlune::PlayerMatchmakingData rivalInfo);
    RaceReady(pitlune::RaceType raceType, std::string_view trackDataGuid, uint8_t lapCount, int32_t playerTeamIndex);
    explicit RaceReady(ByteArrayReader& reader) { Deserialize(reader); }

    // The rival record travels when the rival team's byte is not 255, the test the reader
    // makes, so writer and reader always agree on whether it is there.
    bool HasRival() const;

    // The race server's declared size: the fixed part and the rival record.
    int32_t GetMessageSizeBytes() const override;

    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&RaceReady::RaceType),
                             Wire::Member<Wire::Guid>(&RaceReady::TrackDataGUID),
                             Wire::Member<Wire::Byte>(&RaceReady::LapCount),
                             Wire::Member<Wire::Byte>(&RaceReady::PlayerTeamIndex),
                             Wire::Member<Wire::IndexOrNone>(&RaceReady::RivalTeamIndex),
                             Wire::When<&RaceReady::HasRival>(Wire::Member<Wire::Coded>(&RaceReady::Rival)),
                             Wire::Member<Wire::Guid>(&RaceReady::MatchID),
                             Wire::Member<Wire::Byte>(&RaceReady::BotStatImprovement),
                             Wire::Member<Wire::Text>(&RaceReady::SimVersion),
                             Wire::Member<Wire::Int32>(&RaceReady::RandomSeed));
    }

    BASE_RECORD(RaceReady, RaceType, PlayerTeamIndex, RivalTeamIndex, TrackDataGUID, LapCount, SimVersion, MatchID,
                RandomSeed, BotStatImprovement)
};

}  // namespace QZSimulation::Messages
