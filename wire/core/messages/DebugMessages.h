#pragma once
// Replies of the server's test endpoints ("debug/api/..."), used by the debug panel and the
// debug operations of several managers. All receive-only.

#include "base/DateTime.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/RaceWeekendMessages.h"

namespace pitlune {

using Quarn::ServerResponses::QuarnResponse;

class DebugAddCollectionPointsResponse : public ProfileResponse {
public:
    std::shared_ptr<CollectionPlayerDataDTO> collectionPlayerData;
    BASE_WIRE(DebugAddCollectionPointsResponse, ProfileResponse, ReceiveOnly, (), (collectionPlayerData))
};

class DebugAddMedalResponse : public QuarnResponse {
public:
    std::shared_ptr<MedalItemDTO> medal;
    BASE_WIRE(DebugAddMedalResponse, QuarnResponse, ReceiveOnly, (), (medal))
};

class DebugAddPrizesPendingResponse : public ProfileResponse {
public:
    std::shared_ptr<ClubTournamentMemberResultDTO> pendingUserResult;
    BASE_WIRE(DebugAddPrizesPendingResponse, ProfileResponse, ReceiveOnly, (), (pendingUserResult))
};

class DebugChangeCrateTimeReductionResponse : public ProfileResponse, public ICrateTimeReductionResponse {
public:
    int32_t crateTimeReduction = 0;
    std::optional<base::DateTime> crateTimeReductionExpiry;

    int32_t CrateTimeReduction() const override { return crateTimeReduction; }
    std::optional<base::DateTime> CrateTimeReductionExpiry() const override { return crateTimeReductionExpiry; }

    BASE_WIRE(DebugChangeCrateTimeReductionResponse, ProfileResponse, ReceiveOnly, (),
              (crateTimeReduction, crateTimeReductionExpiry))
};

class DebugChangeProfileFrameResponse : public ProfileResponse, public IProfileFrameResponse {
public:
    base::WireText profileFrame;

    const base::WireText& ProfileFrame() const override { return profileFrame; }

    BASE_WIRE(DebugChangeProfileFrameResponse, ProfileResponse, ReceiveOnly, (), (profileFrame))
};

class DebugFetchRecentGPEventsResponse : public QuarnResponse {
public:
    base::WireArray<GPEventInfo> events;  // value records: a null element fails the reply
    BASE_WIRE(DebugFetchRecentGPEventsResponse, QuarnResponse, ReceiveOnly, (), (events))
};

class DebugGetGPEventIdResponse : public QuarnResponse {
public:
    base::WireText id;
    BASE_WIRE(DebugGetGPEventIdResponse, QuarnResponse, ReceiveOnly, (), (id))
};

class DebugGetGPEventResponse : public QuarnResponse {
public:
    base::WireText name;
    base::WireText theme;
    BASE_WIRE(DebugGetGPEventResponse, QuarnResponse, ReceiveOnly, (), (name, theme))
};

class DebugManualRegistrationResponse : public ProfileResponse {
public:
    ClubTournamentRegistrationResult status{};
    std::shared_ptr<ClubTournamentDTO> tournament;
    std::shared_ptr<ClubTournamentDataDTO> clubData;
    int32_t bucketDivision = 0;
    base::WireRecordArray<ClubTournamentClubLeaderboardEntryDTO> clubLeaderboardEntries;
    base::WireRecordArray<ClubTournamentMemberLeaderboardEntryDTO> memberLeaderboardEntries;
    base::WireRecordArray<ClubTournamentGlobalLeaderboardEntryDTO> globalLeaderboardEntries;
    std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryDTO> rankedGlobalLeaderboardEntry;

    BASE_WIRE(DebugManualRegistrationResponse, ProfileResponse, ReceiveOnly, (),
              (status, tournament, clubData, bucketDivision, clubLeaderboardEntries, memberLeaderboardEntries,
               globalLeaderboardEntries, rankedGlobalLeaderboardEntry))
};

class DebugPowerUpEffectDTO : public QuarnResponse {
public:
    std::shared_ptr<PowerUpEffectDTO> powerUpEffect;
    BASE_WIRE(DebugPowerUpEffectDTO, QuarnResponse, ReceiveOnly, (), (powerUpEffect))
};

class DebugResetFreeSpinResponse : public QuarnResponse {
public:
    base::DateTime nextAvailableFreeSpinUse;
    BASE_WIRE(DebugResetFreeSpinResponse, QuarnResponse, ReceiveOnly, (), (nextAvailableFreeSpinUse))
};

class DebugResetGoldSpinResponse : public QuarnResponse {
public:
    base::DateTime nextAvailableGoldSpinUse;
    BASE_WIRE(DebugResetGoldSpinResponse, QuarnResponse, ReceiveOnly, (), (nextAvailableGoldSpinUse))
};

class DebugSetFreeCratesResponse : public ProfileResponse, public IFreeCrateClaimTimeResponse {
public:
    base::DateTime freeCrateClaimTime;

    base::DateTime FreeCrateClaimTime() const override { return freeCrateClaimTime; }

    BASE_WIRE(DebugSetFreeCratesResponse, ProfileResponse, ReceiveOnly, (), (freeCrateClaimTime))
};

class DebugSprintRaceUpdateScoreResponse : public ProfileResponse {
public:
    std::shared_ptr<SprintRacePlayerDataDTO> playerData;
    base::WireRecordArray<SprintRaceLeaderboardEntryDTO> leaderboardEntries;
    std::shared_ptr<SprintRaceLeaderboardEntryDTO> entry;
    base::WireRecordArray<SprintRacePendingPrizeDTO> pendingPrizes;

    BASE_WIRE(DebugSprintRaceUpdateScoreResponse, ProfileResponse, ReceiveOnly, (),
              (playerData, leaderboardEntries, entry, pendingPrizes))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in DebugMessagesWire.cpp,
// and the tests' helpers in DebugMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_DEBUG_MESSAGES \
    pitlune::DebugAddCollectionPointsResponse, \
    pitlune::DebugAddMedalResponse, \
    pitlune::DebugAddPrizesPendingResponse, \
    pitlune::DebugChangeCrateTimeReductionResponse, \
    pitlune::DebugChangeProfileFrameResponse, \
    pitlune::DebugFetchRecentGPEventsResponse, \
    pitlune::DebugGetGPEventIdResponse, \
    pitlune::DebugGetGPEventResponse, \
    pitlune::DebugManualRegistrationResponse, \
    pitlune::DebugPowerUpEffectDTO, \
    pitlune::DebugResetFreeSpinResponse, \
    pitlune::DebugResetGoldSpinResponse, \
    pitlune::DebugSetFreeCratesResponse, \
    pitlune::DebugSprintRaceUpdateScoreResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_DEBUG_MESSAGES)
