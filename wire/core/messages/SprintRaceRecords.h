/*
 * Models sprint race data as records that a reader fills by key. SprintRaceInfoDTO gathers the
 * whole state and arrives inside the sync reply, while the register reply carries just the
 * player's entry, the bucket's series and its leaderboard. SprintRaceDTO takes an extra step: once
 * its fields are read, WireConstruct builds the final object from them through the full
 * constructor. Pointers start null and numbers start at 0, and nothing here checks them.
 */
#pragma once
// Sprint races: the event with its prize steps, the player's entry, the bucket's leaderboard,
// pending prizes, and the state a sync carries. Only read.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <memory>
#include <vector>

namespace pitlune {

class SprintRacePrizeDefinitionDTO {
public:
    int64_t index = 0;
    int64_t dataVersion = 0;
    // Nothing here sorts the steps or checks that the required points rise with index, so code
    // that looks for the next step must not assume either from this type.
    int64_t requiredSprintRacePoints = 0;
    base::WireRecordArray<RewardDataDTO> sprintRaceRewards;

    BASE_WIRE(SprintRacePrizeDefinitionDTO, void, ReceiveOnly,
              (index, dataVersion, requiredSprintRacePoints, sprintRaceRewards), ())
};

// Built only through its ten-value constructor.
class SprintRaceDTO {
public:
    // Has to be spelled out, because declaring the constructor below suppresses the implicit
    // default one.
    SprintRaceDTO() = default;  // for the reader, which then calls the constructor below
    // The parameters have the members' names: inside the initialiser's parentheses the name means
    // the parameter. Arrays and texts are taken by value and moved in, so a caller passing
    // temporaries avoids a copy.
    SprintRaceDTO(int64_t bucketSize, base::WireRecordArray<SprintRacePrizeDefinitionDTO> prizeDefinitions,
                  base::Guid id, int64_t version, base::DateTime startDate, base::DateTime endDate,
                  base::WireText name, base::WireText description, int64_t eventType, int64_t state)
        : bucketSize(bucketSize),
          prizeDefinitions(std::move(prizeDefinitions)),
          id(id),
          version(version),
          startDate(startDate),
          endDate(endDate),
          name(std::move(name)),
          description(std::move(description)),
          eventType(eventType),
          state(state) {}

    // Members are initialised in this declaration order, whatever order the initialiser list has.
    // The two match now; keep them so when adding a field.
    int64_t bucketSize = 0;
    base::WireRecordArray<SprintRacePrizeDefinitionDTO> prizeDefinitions;
    base::Guid id;
    int64_t version = 0;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText name;
    base::WireText description;
    int64_t eventType = 0;
    int64_t state = 0;  // the feature maps an unknown number to its first state

    // Found by argument-dependent lookup, since a friend defined in the class is not visible to
    // ordinary lookup. The arguments go by position, and startDate/endDate, name/description and
    // eventType/state are neighbours of one type, so a swapped pair still compiles. A new field
    // must be added here too, or the rebuilt object loses the value that was read.
    friend SprintRaceDTO WireConstruct(base::RecordTag<SprintRaceDTO>, const SprintRaceDTO& read) {
        return SprintRaceDTO(read.bucketSize, read.prizeDefinitions, read.id, read.version, read.startDate,
                             read.endDate, read.name, read.description, read.eventType, read.state);
    }
    BASE_WIRE(SprintRaceDTO, void, ReceiveOnly,
              (bucketSize, prizeDefinitions, id, version, startDate, endDate, name, description, eventType, state), ())
};

class SprintRacePlayerDataDTO {
public:
    base::Guid quarnId;
    base::Guid eventId;
    base::Guid bucketId;
    base::DateTime entryDateTime;
    base::WireText region;
    base::WireText socialId;
    base::WireText displayName;

    BASE_WIRE(SprintRacePlayerDataDTO, void, ReceiveOnly,
              (quarnId, eventId, bucketId, entryDateTime, region, socialId, displayName), ())
};

class SprintRaceLeaderboardEntryDTO {
public:
    base::Guid quarnId;
    base::Guid bucketId;
    int64_t eventScore = 0;
    base::WireText socialId;
    base::WireText socialName;
    base::WireText region;
    base::WireText profileFrame;
    // Starts null, so test it before reading club details.
    std::shared_ptr<QZClubProperties> clubProperties;
    bool isFake = false;  // the server marks the row as not a real player
    base::WireText pitPassProId;

    BASE_WIRE(SprintRaceLeaderboardEntryDTO, void, ReceiveOnly,
              (quarnId, bucketId, eventScore, socialId, socialName, region, profileFrame, clubProperties, isFake,
               pitPassProId),
              ())
};

class SprintRacePendingPrizeDTO {
public:
    base::Guid bucketId;
    base::Guid userId;
    base::Guid eventId;
    int64_t finalScore = 0;
    int32_t leaderboardPosition = 0;
    int32_t numEntrants = 0;
    base::WireRecordArray<RewardDataDTO> prizes;

    BASE_WIRE(SprintRacePendingPrizeDTO, void, ReceiveOnly,
              (bucketId, userId, eventId, finalScore, leaderboardPosition, numEntrants, prizes), ())
};

class SprintRaceInfoDTO {
public:
    std::shared_ptr<SprintRaceDTO> sprintRace;
    std::shared_ptr<SprintRacePlayerDataDTO> sprintRacePlayerData;
    // Not optional: a series index of 0 looks the same as one that was never given.
    int32_t sprintRaceBucketSeriesIndex = 0;
    base::WireRecordArray<SprintRaceLeaderboardEntryDTO> sprintRaceLeaderboardEntries;
    // Shares its record type with sprintRacePlayerData but is a separate field; eventId tells
    // which event an entry belongs to.
    base::WireRecordArray<SprintRacePlayerDataDTO> sprintRaceAllEventPlayerData;  // an array here
    base::WireRecordArray<SprintRacePendingPrizeDTO> sprintRacePendingEventPrizes;

    BASE_WIRE(SprintRaceInfoDTO, void, ReceiveOnly,
              (sprintRace, sprintRacePlayerData, sprintRaceBucketSeriesIndex, sprintRaceLeaderboardEntries,
               sprintRaceAllEventPlayerData, sprintRacePendingEventPrizes),
              ())
};

class SprintRaceRegisterResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    std::shared_ptr<SprintRacePlayerDataDTO> playerData;
    // The same kind of number is named sprintRaceBucketSeriesIndex in SprintRaceInfoDTO. Names are
    // wire keys, so making the two alike would change what is read.
    int32_t bucketSeries = 0;
    base::WireRecordArray<SprintRaceLeaderboardEntryDTO> leaderboardEntries;

    BASE_WIRE(SprintRaceRegisterResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (),
              (playerData, bucketSeries, leaderboardEntries))
};
PITLUNE_REPLY_TYPE(SprintRaceRegisterResponse);

class SprintRaceSyncResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    // Two pointers lead to the event: test this one first, then sprintRace inside it.
    std::shared_ptr<SprintRaceInfoDTO> sprintRaceInfo;

    BASE_WIRE(SprintRaceSyncResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (),
              (sprintRaceInfo))
};
PITLUNE_REPLY_TYPE(SprintRaceSyncResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in SprintRaceRecordsWire.cpp,
// and the tests' helpers in SprintRaceRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_SPRINT_RACE_RECORDS \
    pitlune::SprintRacePrizeDefinitionDTO, \
    pitlune::SprintRaceDTO, \
    pitlune::SprintRacePlayerDataDTO, \
    pitlune::SprintRaceLeaderboardEntryDTO, \
    pitlune::SprintRacePendingPrizeDTO, \
    pitlune::SprintRaceInfoDTO, \
    pitlune::SprintRaceRegisterResponse, \
    pitlune::SprintRaceSyncResponse
// All eight records above are in the list; a new one has to join it, with its full namespace.
BASE_WIRE_EXTERN(PITLUNE_WIRE_SPRINT_RACE_RECORDS)
