/*
 * Fills the race set-up with or without a rival and sizes it by the rival test that also governs
 * the wire.
 */
#include "net/realtime/race/RaceReady.h"

#include "net/realtime/race/WireFormat.h"

namespace QZSimulation::Messages {

RaceReady::RaceReady(pitlune::RaceType raceType, std::string_view trackDataGuid, uint8_t lapCount,
                     int32_t playerTeamIndex, int32_t rivalTeamIndex, pitlune::PlayerMatchmakingData rivalInfo)
    : RaceType(raceType),
      PlayerTeamIndex(playerTeamIndex),
      RivalTeamIndex(rivalTeamIndex),
      TrackDataGUID(base::Guid::Parse(trackDataGuid)),
      LapCount(lapCount),
      Rival(std::move(rivalInfo)) {}

// Rival keeps its default value and, with k_noRival as the team index, stays off the wire.
RaceReady::RaceReady(pitlune::RaceType raceType, std::string_view trackDataGuid, uint8_t lapCount,
                     int32_t playerTeamIndex)
    : RaceType(raceType),
      PlayerTeamIndex(playerTeamIndex),
      RivalTeamIndex(k_noRival),
      TrackDataGUID(base::Guid::Parse(trackDataGuid)),
      LapCount(lapCount) {}

// The byte is compared, not the int, so an index of 255 means no rival just as -1 does.
bool RaceReady::HasRival() const { return Wire::ToByte(RivalTeamIndex) != Wire::IndexOrNone::k_none; }

// The 20 is race type 1, track GUID 16, laps 1 and two team indices of 1 each; the fields after
// the rival record are not counted.
int32_t RaceReady::GetMessageSizeBytes() const { return 20 + (HasRival() ? Rival.GetMessageSizeBytes() : 0); }

}  // namespace QZSimulation::Messages
