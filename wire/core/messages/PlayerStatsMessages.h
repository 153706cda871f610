#pragma once
// The statistics of any player, shown on the profile and in the debug statistics view.
// Receive-only.

#include "wire/core/messages/RaceWeekendMessages.h"

namespace pitlune {

class PlayerStatsDTO {
public:
    struct FlagsInfo {
        int32_t highestFlags = 0;  // the season's highest flag count
        int32_t currentFlags = 0;
        BASE_WIRE(FlagsInfo, void, ReceiveOnly, (), (highestFlags, currentFlags))
        BASE_WIRE_VALUE_TYPE(FlagsInfo)
    };

    int64_t collectedSoftCurrency = 0;
    int32_t racesCompleted = 0;
    int32_t racePoints = 0;
    int32_t skillPoints = 0;
    int32_t racesWon = 0;
    int32_t polePositions = 0;
    int32_t podiums = 0;
    int32_t seasonsPlayed = 0;
    int32_t maxWinStreak = 0;
    int32_t currentWinStreak = 0;
    int64_t currentExhibitionReputation = 0;
    int64_t lastExhibitionReputation = 0;
    base::WireRecordArray<MedalItemDTO> medals;
    base::WireRecordArray<RaceWeekendHistoricalScoreDataDTO> gpScores;
    FlagsInfo flags;  // a value record: null here fails the whole reply
    std::shared_ptr<LiverySettingsDTO> livery;
    std::shared_ptr<RaceWeekendLeaderboardEntryDTO> entry;

    // Races won per race completed; 0 before the first completed race.
    float WinRatio() const {
        return racesCompleted == 0 ? 0.0f : static_cast<float>(racesWon) / static_cast<float>(racesCompleted);
    }

    BASE_WIRE(PlayerStatsDTO, void, ReceiveOnly, (),
              (collectedSoftCurrency, racesCompleted, racePoints, skillPoints, racesWon, polePositions, podiums,
               seasonsPlayed, maxWinStreak, currentWinStreak, currentExhibitionReputation, lastExhibitionReputation,
               medals, gpScores, flags, livery, entry))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in PlayerStatsMessagesWire.cpp,
// and the tests' helpers in PlayerStatsMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_PLAYER_STATS_MESSAGES \
    pitlune::PlayerStatsDTO::FlagsInfo, \
    pitlune::PlayerStatsDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_PLAYER_STATS_MESSAGES)
