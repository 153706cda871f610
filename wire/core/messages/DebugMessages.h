/*
 * Reply records that the wire reader fills from JSON and the caller then reads as plain public
 * fields. Each class extends either QuarnResponse or ProfileResponse and adds the result of one
 * debug operation, often as a record shared with the regular messages. Three of them also
 * implement a small interface, so code that knows just that interface can take the value from a
 * debug reply. A class takes part through three steps that must agree: its BASE_WIRE field list,
 * its PITLUNE_REPLY_TYPE line and its entry in the list at the end.
 */
#pragma once
// Replies of the server's test endpoints ("debug/api/..."), used by the debug panel and the
// debug operations of several managers. All receive-only.

#include "base/DateTime.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/ReplyTypes.h"

namespace pitlune {

using Quarn::ServerResponses::QuarnResponse;

class DebugAddCollectionPointsResponse : public ProfileResponse {
public:
    // Null until the reader sets it, so test the pointer before reading through it.
    std::shared_ptr<CollectionPlayerDataDTO> collectionPlayerData;
    BASE_WIRE(DebugAddCollectionPointsResponse, ProfileResponse, ReceiveOnly, (), (collectionPlayerData))
};
PITLUNE_REPLY_TYPE(DebugAddCollectionPointsResponse);

class DebugAddMedalResponse : public QuarnResponse {
public:
    std::shared_ptr<MedalItemDTO> medal;
    BASE_WIRE(DebugAddMedalResponse, QuarnResponse, ReceiveOnly, (), (medal))
};
PITLUNE_REPLY_TYPE(DebugAddMedalResponse);

class DebugAddPrizesPendingResponse : public ProfileResponse {
public:
    std::shared_ptr<ClubTournamentMemberResultDTO> pendingUserResult;
    BASE_WIRE(DebugAddPrizesPendingResponse, ProfileResponse, ReceiveOnly, (), (pendingUserResult))
};
PITLUNE_REPLY_TYPE(DebugAddPrizesPendingResponse);

// The second base exposes the two fields through virtual calls, so a handler of
// ICrateTimeReductionResponse needs no knowledge of this debug type.
class DebugChangeCrateTimeReductionResponse : public ProfileResponse, public ICrateTimeReductionResponse {
public:
    int32_t crateTimeReduction = 0;
    // Optional keeps "no expiry" apart from a real time; a caller must test it before taking the
    // value.
    std::optional<base::DateTime> crateTimeReductionExpiry;

    int32_t CrateTimeReduction() const override { return crateTimeReduction; }
    std::optional<base::DateTime> CrateTimeReductionExpiry() const override { return crateTimeReductionExpiry; }

    BASE_WIRE(DebugChangeCrateTimeReductionResponse, ProfileResponse, ReceiveOnly, (),
              (crateTimeReduction, crateTimeReductionExpiry))
};
PITLUNE_REPLY_TYPE(DebugChangeCrateTimeReductionResponse);

class DebugChangeProfileFrameResponse : public ProfileResponse, public IProfileFrameResponse {
public:
    base::WireText profileFrame;

    // Hands out a reference to the member, so it is valid only while this reply lives; copy the
    // text to keep it longer.
    const base::WireText& ProfileFrame() const override { return profileFrame; }

    BASE_WIRE(DebugChangeProfileFrameResponse, ProfileResponse, ReceiveOnly, (), (profileFrame))
};
PITLUNE_REPLY_TYPE(DebugChangeProfileFrameResponse);

class DebugFetchRecentGPEventsResponse : public QuarnResponse {
public:
    base::WireArray<GPEventInfo> events;  // value records: a null element fails the reply
    BASE_WIRE(DebugFetchRecentGPEventsResponse, QuarnResponse, ReceiveOnly, (), (events))
};
PITLUNE_REPLY_TYPE(DebugFetchRecentGPEventsResponse);

class DebugGetGPEventIdResponse : public QuarnResponse {
public:
    base::WireText id;
    BASE_WIRE(DebugGetGPEventIdResponse, QuarnResponse, ReceiveOnly, (), (id))
};
PITLUNE_REPLY_TYPE(DebugGetGPEventIdResponse);

class DebugGetGPEventResponse : public QuarnResponse {
public:
    base::WireText name;
    base::WireText theme;
    // The member names double as the JSON keys, so renaming a member here changes which key is
    // read.
    BASE_WIRE(DebugGetGPEventResponse, QuarnResponse, ReceiveOnly, (), (name, theme))
};
PITLUNE_REPLY_TYPE(DebugGetGPEventResponse);

class DebugManualRegistrationResponse : public ProfileResponse {
public:
    // The braces start the enum at its zero value; without them it would be indeterminate until
    // the reader assigns it.
    ClubTournamentRegistrationResult status{};
    std::shared_ptr<ClubTournamentDTO> tournament;
    std::shared_ptr<ClubTournamentDataDTO> clubData;
    int32_t bucketDivision = 0;
    // The array itself can be null, which differs from an empty one, and so can a single entry;
    // check both levels before use. The same holds for the two arrays below.
    base::WireRecordArray<ClubTournamentClubLeaderboardEntryDTO> clubLeaderboardEntries;
    base::WireRecordArray<ClubTournamentMemberLeaderboardEntryDTO> memberLeaderboardEntries;
    base::WireRecordArray<ClubTournamentGlobalLeaderboardEntryDTO> globalLeaderboardEntries;
    std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryDTO> rankedGlobalLeaderboardEntry;

    BASE_WIRE(DebugManualRegistrationResponse, ProfileResponse, ReceiveOnly, (),
              (status, tournament, clubData, bucketDivision, clubLeaderboardEntries, memberLeaderboardEntries,
               globalLeaderboardEntries, rankedGlobalLeaderboardEntry))
};
PITLUNE_REPLY_TYPE(DebugManualRegistrationResponse);

// A complete reply despite the DTO ending: it has the QuarnResponse base and is registered like
// the others, while the effect itself is the nested record.
class DebugPowerUpEffectDTO : public QuarnResponse {
public:
    std::shared_ptr<PowerUpEffectDTO> powerUpEffect;
    BASE_WIRE(DebugPowerUpEffectDTO, QuarnResponse, ReceiveOnly, (), (powerUpEffect))
};
PITLUNE_REPLY_TYPE(DebugPowerUpEffectDTO);

class DebugResetFreeSpinResponse : public QuarnResponse {
public:
    // A plain DateTime has no empty state, so a default value cannot be told from a sent one by
    // its type.
    base::DateTime nextAvailableFreeSpinUse;
    BASE_WIRE(DebugResetFreeSpinResponse, QuarnResponse, ReceiveOnly, (), (nextAvailableFreeSpinUse))
};
PITLUNE_REPLY_TYPE(DebugResetFreeSpinResponse);

class DebugResetGoldSpinResponse : public QuarnResponse {
public:
    base::DateTime nextAvailableGoldSpinUse;
    BASE_WIRE(DebugResetGoldSpinResponse, QuarnResponse, ReceiveOnly, (), (nextAvailableGoldSpinUse))
};
PITLUNE_REPLY_TYPE(DebugResetGoldSpinResponse);

class DebugSetFreeCratesResponse : public ProfileResponse, public IFreeCrateClaimTimeResponse {
public:
    base::DateTime freeCrateClaimTime;

    // Returns a copy, so the result may outlive the reply.
    base::DateTime FreeCrateClaimTime() const override { return freeCrateClaimTime; }

    BASE_WIRE(DebugSetFreeCratesResponse, ProfileResponse, ReceiveOnly, (), (freeCrateClaimTime))
};
PITLUNE_REPLY_TYPE(DebugSetFreeCratesResponse);

class DebugSprintRaceUpdateScoreResponse : public ProfileResponse {
public:
    std::shared_ptr<SprintRacePlayerDataDTO> playerData;
    base::WireRecordArray<SprintRaceLeaderboardEntryDTO> leaderboardEntries;
    // A separate record of the same type as the array's elements, not a position in the array;
    // changing one leaves the other's pointer as it was.
    std::shared_ptr<SprintRaceLeaderboardEntryDTO> entry;
    base::WireRecordArray<SprintRacePendingPrizeDTO> pendingPrizes;

    BASE_WIRE(DebugSprintRaceUpdateScoreResponse, ProfileResponse, ReceiveOnly, (),
              (playerData, leaderboardEntries, entry, pendingPrizes))
};
PITLUNE_REPLY_TYPE(DebugSprintRaceUpdateScoreResponse);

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
// DebugMessagesWire.cpp and DebugMessagesWireTesting.cpp expand the same list, so a new record
// added there reaches all three places at once. The names carry pitlune:: because the list is
// expanded outside the namespace.
BASE_WIRE_EXTERN(PITLUNE_WIRE_DEBUG_MESSAGES)
