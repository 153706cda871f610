/*
 * Describes the reply to a club tournament sync as a tree of plain records that the wire reader
 * fills. The root is ClubTournamentSyncResponse, whose info record holds the event, the club's
 * entry, three kinds of leaderboard rows and the pending results; a pending result leads on to its
 * prizes and the leaderboard excerpt of each. Nested single records are shared pointers that start
 * out null, so code walking down the tree must test each one. A member takes part in reading
 * through its class's BASE_WIRE list, and a record through the list at the end, so additions have
 * to be made in both places.
 */
#pragma once
// Club tournaments: the event and its division prizes, the club's entry, the club, member
// and global leaderboards, the pending results with their prizes, and the sync's state.
// Only read.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <memory>

namespace pitlune {

// Max is one past the last real status, so the valid statuses are 0 to Max - 1, that is 0 to 3. A
// status added before Max moves Max up.
enum class ClubTournamentResultStatus : int32_t {
    NotEnoughBothRep = 0,
    NotEnoughClubRep = 1,
    NotEnoughMemberRep = 2,
    Awarding = 3,
    Max = 4,
};
BASE_WIRE_ENUM(ClubTournamentResultStatus, NotEnoughBothRep, NotEnoughClubRep, NotEnoughMemberRep, Awarding, Max)

enum class ClubTournamentRegistrationResult : int32_t {
    Unknown = 0,
    Success = 1,
    NoClubFound = 2,
    Registering = 3,
    InvalidTournament = 4,
    AlreadyRegistered = 5,
    ClubCreatedAfterEventStart = 6,
    NotEnoughMembers = 7,
    Max = 8,
};
// Names each enumerator again, Max included, so a new result has to be added to the enum and to
// this list.
BASE_WIRE_ENUM(ClubTournamentRegistrationResult, Unknown, Success, NoClubFound, Registering, InvalidTournament,
               AlreadyRegistered, ClubCreatedAfterEventStart, NotEnoughMembers, Max)

class ClubTournamentDivisionPrizeDTO {
public:
    int32_t index = 0;
    int32_t dataVersion = 0;
    base::WireText name;
    base::WireText icon;
    // The prizes come in two independent halves, one for the club and one for its members, each a
    // minimum reputation followed by its own reward list.
    int32_t minClubRewardReputation = 0;
    base::WireRecordArray<RewardDataDTO> clubRewards;
    int32_t minMemberRewardReputation = 0;
    base::WireRecordArray<RewardDataDTO> memberRewards;

    BASE_WIRE(ClubTournamentDivisionPrizeDTO, void, ReceiveOnly,
              (index, dataVersion, name, icon, minClubRewardReputation, clubRewards, minMemberRewardReputation,
               memberRewards),
              ())
};

class ClubTournamentDTO {
public:
    base::Guid id;
    int32_t version = 0;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText name;
    base::WireText description;
    // Event type and state are kept as bare numbers; no enum here limits them, so code that
    // switches on them needs a branch for unknown values.
    int32_t eventType = 0;
    int32_t state = 0;
    int32_t bucketSize = 0;
    int32_t minimumClubMembersRequired = 0;
    base::WireRecordArray<ClubTournamentDivisionPrizeDTO> prizeDefinitions;

    BASE_WIRE(ClubTournamentDTO, void, ReceiveOnly,
              (id, version, startDate, endDate, name, description, eventType, state, bucketSize,
               minimumClubMembersRequired, prizeDefinitions),
              ())
};

class ClubTournamentDataDTO {
public:
    base::Guid quarnId;
    base::Guid eventId;
    base::Guid bucketId;
    base::DateTime entryDateTime;
    base::WireText region;
    int32_t division = 0;

    BASE_WIRE(ClubTournamentDataDTO, void, ReceiveOnly, (quarnId, eventId, bucketId, entryDateTime, region, division), ())
};

// The base of the club and member rows; never read on its own.
class ClubTournamentLeaderboardEntryDTO {
public:
    // Lets a club or member row be destroyed through a pointer to this base. Declaring it also
    // removes the implicit move operations, so moving a derived row still copies the members held
    // here.
    virtual ~ClubTournamentLeaderboardEntryDTO() = default;

    base::Guid bucketId;
    base::Guid clubId;
    int64_t score = 0;
    base::WireText region;
    bool isFake = false;
    int64_t lastDelta = 0;

    BASE_WIRE(ClubTournamentLeaderboardEntryDTO, void, ReceiveOnly, (bucketId, clubId, score, region, isFake, lastDelta),
              ())
};

// Its own four members come before the base's six on the wire.
class ClubTournamentClubLeaderboardEntryDTO : public ClubTournamentLeaderboardEntryDTO {
public:
    // Unlike QZExhibitionLeaderboardEntry, this row has no GetLocation. Pass the text to
    // ClubLocationExtensions::Parse with an empty string in place of null; null and unknown names
    // then both give WORLD.
    base::WireText location;  // a ClubLocation name
    int32_t numMembers = 0;
    base::WireText eTag;
    std::shared_ptr<QZClubProperties> clubProperties;

    BASE_WIRE(ClubTournamentClubLeaderboardEntryDTO, ClubTournamentLeaderboardEntryDTO, ReceiveOnly,
              (location, numMembers, eTag, clubProperties), ())
};

// Its own six members come before the base's six on the wire.
class ClubTournamentMemberLeaderboardEntryDTO : public ClubTournamentLeaderboardEntryDTO {
public:
    base::WireText socialId;
    base::WireText socialName;
    base::WireText profileFrame;
    base::WireText pitPassProId;
    base::Guid quarnId;
    // Kept as text, unlike the DateTime members of the other records, so it has to be parsed
    // before it can be compared as a time.
    base::WireText lastStorageSync;

    BASE_WIRE(ClubTournamentMemberLeaderboardEntryDTO, ClubTournamentLeaderboardEntryDTO, ReceiveOnly,
              (socialId, socialName, profileFrame, pitPassProId, quarnId, lastStorageSync), ())
};

// Not derived from ClubTournamentLeaderboardEntryDTO, although it repeats its clubId, score,
// region, isFake and lastDelta. It has an event and a division in place of a bucket, and code
// written for the base row does not accept it.
class ClubTournamentGlobalLeaderboardEntryDTO {
public:
    // Needed because the ranked row below derives from this one and may be destroyed through a
    // pointer to it.
    virtual ~ClubTournamentGlobalLeaderboardEntryDTO() = default;

    base::Guid eventId;
    int32_t division = 0;
    base::Guid clubId;
    int64_t score = 0;
    int64_t lastDelta = 0;
    base::WireText region;
    std::shared_ptr<QZClubProperties> clubProperties;
    base::WireText location;  // a ClubLocation name
    int32_t numMembers = 0;
    bool isFake = false;

    BASE_WIRE(ClubTournamentGlobalLeaderboardEntryDTO, void, ReceiveOnly,
              (eventId, division, clubId, score, lastDelta, region, clubProperties, location, numMembers, isFake), ())
};

// Adds the rank that the plain global row lacks. On the wire the rank comes before the ten members
// of the base.
class ClubTournamentRankedGlobalLeaderboardEntryDTO : public ClubTournamentGlobalLeaderboardEntryDTO {
public:
    int32_t rank = 0;

    BASE_WIRE(ClubTournamentRankedGlobalLeaderboardEntryDTO, ClubTournamentGlobalLeaderboardEntryDTO, ReceiveOnly,
              (rank), ())
};

// An excerpt of a leaderboard around the player: the leading rows and the player's zone.
template <typename T>
class ClubTournamentContextLeaderboardDTO {
public:
    base::WireRecordArray<T> top;
    base::WireRecordArray<T> playerZone;
    int32_t playerZoneStart = 0;
    int32_t playerZoneEnd = 0;

    BASE_WIRE(ClubTournamentContextLeaderboardDTO, void, ReceiveOnly, (top, playerZone, playerZoneStart, playerZoneEnd),
              ())
};

// Has the same four members as ClubTournamentContextLeaderboardDTO of member rows but is a
// separate type: neither converts to the other, and a member added to one does not appear in the
// other.
class ClubTournamentContextMemberLeaderboardDTO {
public:
    base::WireRecordArray<ClubTournamentMemberLeaderboardEntryDTO> top;
    base::WireRecordArray<ClubTournamentMemberLeaderboardEntryDTO> playerZone;
    int32_t playerZoneStart = 0;
    int32_t playerZoneEnd = 0;

    BASE_WIRE(ClubTournamentContextMemberLeaderboardDTO, void, ReceiveOnly,
              (top, playerZone, playerZoneStart, playerZoneEnd), ())
};

// A prize waiting to be claimed, with the leaderboard it was won on.
template <typename T>
class ClubTournamentClubPendingPrizeDTO {
public:
    base::Guid bucketId;
    base::Guid userId;
    base::Guid eventId;
    int64_t finalScore = 0;
    int32_t leaderboardPosition = 0;
    int32_t numEntrants = 0;
    base::WireRecordArray<RewardDataDTO> prizes;
    // The only member that depends on T. Despite the class name, T is the club row for a club
    // prize and the member row for a member prize, as the two uses in
    // ClubTournamentMemberResultDTO show.
    std::shared_ptr<ClubTournamentContextLeaderboardDTO<T>> contextLeaderboard;

    BASE_WIRE(ClubTournamentClubPendingPrizeDTO, void, ReceiveOnly,
              (bucketId, userId, eventId, finalScore, leaderboardPosition, numEntrants, prizes, contextLeaderboard), ())
};

// One finished event as seen by one player, with separate club and member standings. Each standing
// has its own reputation, rank and prize pointer, so either prize can be null while the other is
// set.
class ClubTournamentMemberResultDTO {
public:
    base::Guid bucketId;
    base::Guid quarnId;
    base::Guid eventId;
    base::Guid clubId;
    base::WireText eventName;
    base::DateTime eventStartDate;
    base::DateTime eventEndDate;
    int32_t index = 0;
    int32_t division = 0;
    int32_t bucketCount = 0;
    // Reputations here are 64-bit while the minimums in ClubTournamentDivisionPrizeDTO are 32-bit,
    // so compare them in 64 bits. Narrowed to int32_t, 3,000,000,000 becomes -1,294,967,296 and
    // would fall below a minimum it exceeds.
    int64_t clubReputation = 0;
    int32_t clubRank = 0;
    std::shared_ptr<ClubTournamentClubPendingPrizeDTO<ClubTournamentClubLeaderboardEntryDTO>> clubPrize;
    int64_t memberReputation = 0;
    int32_t memberRank = 0;
    std::shared_ptr<ClubTournamentClubPendingPrizeDTO<ClubTournamentMemberLeaderboardEntryDTO>> memberPrize;
    int32_t globalRank = 0;
    bool isFake = false;

    BASE_WIRE(ClubTournamentMemberResultDTO, void, ReceiveOnly,
              (bucketId, quarnId, eventId, clubId, eventName, eventStartDate, eventEndDate, index, division,
               bucketCount, clubReputation, clubRank, clubPrize, memberReputation, memberRank, memberPrize, globalRank,
               isFake),
              ())
};

class ClubTournamentInfoDTO {
public:
    std::shared_ptr<ClubTournamentDTO> clubTournament;
    std::shared_ptr<ClubTournamentDataDTO> clubTournamentData;
    int32_t clubTournamentBucketDivisionIndex = 0;
    base::WireRecordArray<ClubTournamentClubLeaderboardEntryDTO> clubLeaderboardEntries;
    base::WireRecordArray<ClubTournamentMemberLeaderboardEntryDTO> memberLeaderboardEntries;
    // These rows carry no rank; the one global row that does is the separate
    // rankedGlobalLeaderboardEntry.
    base::WireRecordArray<ClubTournamentGlobalLeaderboardEntryDTO> globalLeaderboardEntries;
    std::shared_ptr<ClubTournamentRankedGlobalLeaderboardEntryDTO> rankedGlobalLeaderboardEntry;
    // Uses the same record as clubTournamentData; match the entries to an event by eventId.
    base::WireRecordArray<ClubTournamentDataDTO> clubTournamentAllEventData;
    base::WireRecordArray<ClubTournamentMemberResultDTO> clubTournamentPendingResults;
    bool clubRequiresTournamentRegister = false;
    ClubTournamentRegistrationResult clubTournamentRegistrationStatus = ClubTournamentRegistrationResult::Unknown;
    // The starting value is also a real status, so an untouched record looks like one reporting
    // NotEnoughBothRep. The registration status above differs: it starts as Unknown.
    ClubTournamentResultStatus prizeStatus = ClubTournamentResultStatus::NotEnoughBothRep;

    BASE_WIRE(ClubTournamentInfoDTO, void, ReceiveOnly,
              (clubTournament, clubTournamentData, clubTournamentBucketDivisionIndex, clubLeaderboardEntries,
               memberLeaderboardEntries, globalLeaderboardEntries, rankedGlobalLeaderboardEntry,
               clubTournamentAllEventData, clubTournamentPendingResults, clubRequiresTournamentRegister,
               clubTournamentRegistrationStatus, prizeStatus),
              ())
};

class ClubTournamentSyncResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    // Placed in the second BASE_WIRE list, so on the wire it follows the base reply's members,
    // whereas the derived leaderboard rows put their own first. Null until a reply supplies it.
    std::shared_ptr<ClubTournamentInfoDTO> clubTournamentInfo;

    BASE_WIRE(ClubTournamentSyncResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (),
              (clubTournamentInfo))
};
PITLUNE_REPLY_TYPE(ClubTournamentSyncResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in ClubTournamentRecordsWire.cpp,
// and the tests' helpers in ClubTournamentRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CLUB_TOURNAMENT_RECORDS \
    pitlune::ClubTournamentDivisionPrizeDTO, \
    pitlune::ClubTournamentDTO, \
    pitlune::ClubTournamentDataDTO, \
    pitlune::ClubTournamentLeaderboardEntryDTO, \
    pitlune::ClubTournamentClubLeaderboardEntryDTO, \
    pitlune::ClubTournamentMemberLeaderboardEntryDTO, \
    pitlune::ClubTournamentGlobalLeaderboardEntryDTO, \
    pitlune::ClubTournamentRankedGlobalLeaderboardEntryDTO, \
    pitlune::ClubTournamentContextLeaderboardDTO<pitlune::ClubTournamentClubLeaderboardEntryDTO>, \
    pitlune::ClubTournamentContextLeaderboardDTO<pitlune::ClubTournamentMemberLeaderboardEntryDTO>, \
    pitlune::ClubTournamentContextMemberLeaderboardDTO, \
    pitlune::ClubTournamentClubPendingPrizeDTO<pitlune::ClubTournamentClubLeaderboardEntryDTO>, \
    pitlune::ClubTournamentClubPendingPrizeDTO<pitlune::ClubTournamentMemberLeaderboardEntryDTO>, \
    pitlune::ClubTournamentMemberResultDTO, \
    pitlune::ClubTournamentInfoDTO, \
    pitlune::ClubTournamentSyncResponse
// Each template needs one entry per row type, because a template is compiled only for the types
// named; a new T means a new entry above. The list is split at commas, so a type with a comma
// between its angle brackets cannot be written in it directly. The names are fully qualified
// because the macro is expanded outside the namespace.
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_TOURNAMENT_RECORDS)
