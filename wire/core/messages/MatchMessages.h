#pragma once
// Matchmaking and the race round-up. Receive-only. The session `key` of a matchmaking
// reply is a credential: nothing logs or writes it.

#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/ReplyTypes.h"

namespace pitlune {

class MatchmakeResponse : public ProfileResponse {
public:
    base::WireText key;                 // this player's secret for the race session
    std::optional<uint16_t> playerId;   // this player's number within the session
    std::optional<uint8_t> sessionId;   // the session's number on the race server
    base::WireText serviceId;           // the race server's id, at most 8 ASCII characters
    base::WireText host;                // null, empty or blank: the backend's host
    std::optional<int32_t> port;        // absent: 10500

    BASE_WIRE(MatchmakeResponse, ProfileResponse, ReceiveOnly, (), (key, playerId, sessionId, serviceId, host, port))
};
PITLUNE_REPLY_TYPE(MatchmakeResponse);

class RaceRoundupResponse : public RaceWeekendResponse {
public:
    base::WireRecordArray<CardRecordDTO> boosts;
    base::WireRecordArray<CrateRecordDTO> crates;
    std::shared_ptr<WeeklyLeaguePlayerDataDTO> weeklyEventPlayerData;
    base::WireRecordArray<LeaderboardEntryDTO> leaderboardEntries;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    base::WireText lastMatchId;
    std::shared_ptr<PitPassSyncResponse> pitPass;
    base::WireRecordArray<OfferDTO> offers;
    int32_t clubRep = 0;
    std::shared_ptr<SprintRaceInfoDTO> sprintRaceInfo;
    std::shared_ptr<ClubTournamentInfoDTO> clubTournamentInfo;
    int32_t winsRemainingToUnlockLegendaryDrivers = 0;
    bool gpLoadoutChallengePlayerCompleted = false;
    bool gpLoadoutChallengeRivalCompleted = false;
    std::shared_ptr<RaceWeekendLoadoutChallengeRewardsDTO> gpLoadoutChallengeRewards;
    std::shared_ptr<ObjectiveSyncDTO> objectivesSync;
    std::shared_ptr<FeatureRacesDTO> featureRaces;

    BASE_WIRE(RaceRoundupResponse, RaceWeekendResponse, ReceiveOnly, (),
              (boosts, crates, weeklyEventPlayerData, leaderboardEntries, offerReceipts, lastMatchId, pitPass, offers,
               clubRep, sprintRaceInfo, clubTournamentInfo, winsRemainingToUnlockLegendaryDrivers,
               gpLoadoutChallengePlayerCompleted, gpLoadoutChallengeRivalCompleted, gpLoadoutChallengeRewards,
               objectivesSync, featureRaces))
};
PITLUNE_REPLY_TYPE(RaceRoundupResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in MatchMessagesWire.cpp,
// and the tests' helpers in MatchMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_MATCH_MESSAGES \
    pitlune::MatchmakeResponse, \
    pitlune::RaceRoundupResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_MATCH_MESSAGES)
