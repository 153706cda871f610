/*
 * Maps JSON onto data-only records: each class declares its fields with defaults, then names them
 * in a BASE_WIRE line, so a member's name is also its wire key. Replies are the outer layer and
 * add a payload to a server-response base, either as a shared_ptr that starts null or as a record
 * array. Payloads nest down to RewardDataDTO: a weekly league holds prize definitions, these hold
 * brackets, and brackets hold rewards. Nothing here validates or computes, so callers check
 * pointers and ranges themselves.
 */
#pragma once
// Series, seasons, season milestones and refresh settings, divisions with their prize
// brackets, and the weekly leagues. Series, milestone data, refresh settings and divisions
// are content (written by the content cache); the rest is only read.

#include "base/DateTime.h"
#include "base/JsonWire.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

// All three fields are optional, so index 0 or stage 0 can be told from a value that was not
// given. Test a field before reading it: value() on an empty optional throws
// std::bad_optional_access.
class SeasonDTO {
public:
    std::optional<int32_t> index;
    std::optional<base::DateTime> startDate;
    std::optional<int32_t> seasonStage;

    BASE_WIRE(SeasonDTO, void, ReceiveOnly, (index, startDate, seasonStage), ())
};

class SeasonMilestoneDTO {
public:
    base::WireText portraitFrame;
    int32_t crateTimeReduction = 0;
    int32_t ccPoints = 0;

    BASE_WIRE(SeasonMilestoneDTO, void, ReceiveOnly, (portraitFrame, crateTimeReduction, ccPoints), ())
};

class SeasonMilestoneDataDTO {
public:
    // A whole number, while milestonePercentage in SeasonScoreProgressDataDTO is a float.
    // Comparing the two converts this one to float, so 49.9 does not reach a required 50.
    int32_t seasonScorePercentRequired = 0;
    base::WireText milestoneName;
    int32_t ccPointsEarned = 0;
    int32_t crateTimeReductionPercent = 0;
    int32_t crateTimeReductionPeriod = 0;
    base::WireText crateId;
    base::WireText profileFramePaletteID;
    int32_t totalCCPointsEarned = 0;

    BASE_WIRE(SeasonMilestoneDataDTO, void, Written,
              (seasonScorePercentRequired, milestoneName, ccPointsEarned, crateTimeReductionPercent,
               crateTimeReductionPeriod, crateId, profileFramePaletteID, totalCCPointsEarned),
              ())
};

// The keys start with capitals, as the server writes them.
class SeasonRefreshConfigDTO {
public:
    // std::map keeps its keys sorted: here by number, so 5 comes before 10, but in the
    // string-keyed map below by character, so "10" comes before "5". Code that walks both maps in
    // step would pair the wrong entries.
    std::optional<std::map<int64_t, int64_t>> CoinsToCCPointsMap;  // keys written as text
    std::optional<std::map<std::string, int64_t>> CoinsToCCPointsStringsMap;
    // Rows are arrays of their own and may differ in length, so check the size of the row as well
    // as that of the outer array.
    base::WireArray<base::WireArray<float>> MedalValues;
    base::WireArray<base::WireArray<float>> HighestGrandPrixEventPositionValues;
    base::WireArray<int32_t> WinsLadderSteps;
    base::WireArray<int32_t> RacesLadderSteps;
    // The records nested in a Written record are Written too: the milestones here, and the
    // brackets and rewards under DivisionPrizeDataDTO. Keep that when adding a nested record to
    // either.
    base::WireRecordArray<SeasonMilestoneDataDTO> SeasonMilestoneList;

    BASE_WIRE(SeasonRefreshConfigDTO, void, Written,
              (CoinsToCCPointsMap, CoinsToCCPointsStringsMap, MedalValues, HighestGrandPrixEventPositionValues,
               WinsLadderSteps, RacesLadderSteps, SeasonMilestoneList),
              ())
};

// The scores arrive as finished values beside the counts they belong to; nothing here derives one
// from the other. The maximums start at 0, so test them before dividing, and convert first: 12 of
// 40 drivers is 0 in integer division but 0.3 in float.
class SeasonScoreProgressDataDTO {
public:
    int32_t driversUnlocked = 0;
    int32_t maxNumDrivers = 0;
    float driverScore = 0.0f;
    int32_t numDriverUpgrades = 0;
    int32_t maxDriverUpgrades = 0;
    float driverUpgradeScore = 0.0f;
    int32_t carPartsUnlocked = 0;
    int32_t maxNumCarParts = 0;
    float carPartScore = 0.0f;
    int32_t numCarPartUpgrades = 0;
    int32_t maxCarPartUpgrades = 0;
    float carPartUpgradeScore = 0.0f;
    float gpEventScore = 0.0f;
    int32_t highestDivision = 0;
    int32_t maxDivision = 0;
    float weeklyLeagueScore = 0.0f;
    int32_t currentSeries = 0;
    int32_t maxSeries = 0;
    float seriesScore = 0.0f;
    float bestGpEventScore = 0.0f;
    int64_t raceCompleted = 0;
    float raceCompletedScore = 0.0f;
    int64_t raceWon = 0;
    float raceWonScore = 0.0f;
    int64_t softCurrency = 0;
    float milestonePercentage = 0.0f;

    BASE_WIRE(SeasonScoreProgressDataDTO, void, ReceiveOnly,
              (driversUnlocked, maxNumDrivers, driverScore, numDriverUpgrades, maxDriverUpgrades, driverUpgradeScore,
               carPartsUnlocked, maxNumCarParts, carPartScore, numCarPartUpgrades, maxCarPartUpgrades,
               carPartUpgradeScore, gpEventScore, highestDivision, maxDivision, weeklyLeagueScore, currentSeries,
               maxSeries, seriesScore, bestGpEventScore, raceCompleted, raceCompletedScore, raceWon, raceWonScore,
               softCurrency, milestonePercentage),
              ())
};

class SeasonScoreResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    // Null until a value is read into it, so test it before use.
    std::shared_ptr<SeasonScoreProgressDataDTO> results;

    BASE_WIRE(SeasonScoreResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (), (results))
};
// Each of the five reply classes in this header is followed by such a line; a new reply class
// needs its own.
PITLUNE_REPLY_TYPE(SeasonScoreResponse);

class DivisionPrizeBracketDataDTO {
public:
    int32_t width = 0;
    // Both the array and single entries can be absent, as the handling in
    // RewardDataDTOExtensions::GetCurrencyBonuses shows, so check for both when walking it.
    base::WireRecordArray<RewardDataDTO> prizes;

    BASE_WIRE(DivisionPrizeBracketDataDTO, void, Written, (width, prizes), ())
};

class DivisionPrizeDataDTO {
public:
    // Lets a DivisionDataDTO be destroyed through a pointer to this base. Declaring it also
    // suppresses the implicit move operations, so moving a DivisionPrizeDataDTO copies its texts
    // and arrays.
    virtual ~DivisionPrizeDataDTO() = default;

    int32_t index = 0;
    base::WireText name;
    int32_t promotionThreshold = 0;
    int32_t demotionThreshold = 0;
    int32_t dataVersion = 0;
    base::WireRecordArray<DivisionPrizeBracketDataDTO> prizeTiers;
    base::WireText firstPlaceCrate;
    base::WireText secondPlaceCrate;
    base::WireText thirdPlaceCrate;
    base::WireText rewardBracketCrate;
    // Empty means no size was given, which is different from a size of 0.
    std::optional<int32_t> rewardBracketSize;

    BASE_WIRE(DivisionPrizeDataDTO, void, Written,
              (index, name, promotionThreshold, demotionThreshold, dataVersion, prizeTiers, firstPlaceCrate,
               secondPlaceCrate, thirdPlaceCrate, rewardBracketCrate, rewardBracketSize),
              ())
};

// Its own two members come before the base's eleven on the wire.
class DivisionDataDTO : public DivisionPrizeDataDTO {
public:
    // Separate from the inherited dataVersion; a DivisionDataDTO carries both numbers.
    int32_t version = 0;
    float bonusCardMultiplier = 0.0f;

    BASE_WIRE(DivisionDataDTO, DivisionPrizeDataDTO, Written, (version, bonusCardMultiplier), ())
};

class WeeklyLeagueDTO {
public:
    int32_t version = 0;
    base::WireText id;
    // Not optional, unlike SeasonDTO::startDate, so a date that was never given cannot be
    // recognised by an empty value.
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText name;
    base::WireText description;
    // Like state below, carried as a bare number: a value the client does not know is not rejected
    // here, so whoever turns it into an enum has to handle it.
    int32_t eventType = 0;
    int32_t state = 0;
    int32_t bucketSize = 0;
    // Typed as the base record, so a league's definitions have no version or bonusCardMultiplier
    // of DivisionDataDTO.
    base::WireRecordArray<DivisionPrizeDataDTO> prizeDefinitions;

    BASE_WIRE(WeeklyLeagueDTO, void, ReceiveOnly,
              (version, id, startDate, endDate, name, description, eventType, state, bucketSize, prizeDefinitions), ())
};

class WeeklyLeaguePlayerDataDTO {
public:
    // The ids in the weekly league records are text, while the sprint race records hold theirs as
    // base::Guid. Comparing a quarnId across the two needs a conversion first.
    base::WireText quarnId;
    base::WireText eventId;
    int32_t eventVersion = 0;
    base::DateTime entryDateTime;
    base::WireText region;
    base::WireText socialId;
    base::WireText displayName;
    base::WireText bucketId;

    BASE_WIRE(WeeklyLeaguePlayerDataDTO, void, ReceiveOnly,
              (quarnId, eventId, eventVersion, entryDateTime, region, socialId, displayName, bucketId), ())
};

class WeeklyLeaguePendingPrizeDTO {
public:
    base::WireText userId;
    base::WireText bucketId;
    base::WireText eventId;
    int64_t finalScore = 0;
    int32_t leaderboardPosition = 0;
    int32_t numEntrants = 0;
    base::WireRecordArray<RewardDataDTO> prizes;

    BASE_WIRE(WeeklyLeaguePendingPrizeDTO, void, ReceiveOnly,
              (userId, bucketId, eventId, finalScore, leaderboardPosition, numEntrants, prizes), ())
};

class WeeklyLeagueResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    // Independent of playerData: either pointer can be null while the other is set, so test each
    // one.
    std::shared_ptr<WeeklyLeagueDTO> qzEvent;
    std::shared_ptr<WeeklyLeaguePlayerDataDTO> playerData;

    BASE_WIRE(WeeklyLeagueResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (),
              (qzEvent, playerData))
};
PITLUNE_REPLY_TYPE(WeeklyLeagueResponse);

class WeeklyLeagueRewardsResponse : public Quarn::ServerResponses::BaseResponse<QZUserAppProfile> {
public:
    // Prizes come in two levels: each entry is one finished result with its position and score,
    // and has its own prizes array of rewards. Collecting all rewards takes a loop inside a loop.
    base::WireRecordArray<WeeklyLeaguePendingPrizeDTO> prizes;

    BASE_WIRE(WeeklyLeagueRewardsResponse, Quarn::ServerResponses::BaseResponse<QZUserAppProfile>, ReceiveOnly, (),
              (prizes))
};
PITLUNE_REPLY_TYPE(WeeklyLeagueRewardsResponse);

class LeaderboardEntryDTO {
public:
    base::WireText quarnId;
    base::WireText socialId;
    base::WireText socialName;
    base::WireText region;
    int64_t eventScore = 0;
    int64_t flags = 0;
    base::WireText profileFrame;
    // Starts null; test it before reading club details for a row.
    std::shared_ptr<QZClubProperties> clubProperties;
    base::WireText pitPassProId;

    BASE_WIRE(LeaderboardEntryDTO, void, ReceiveOnly,
              (quarnId, socialId, socialName, region, eventScore, flags, profileFrame, clubProperties, pitPassProId), ())
};

// Derives from QuarnResponse directly, not from BaseResponse<QZUserAppProfile> as the other three
// direct replies here do. WeeklyLeagueRegisterResponse inherits that, so neither names a profile
// type.
class WeeklyLeagueLeaderboardResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireRecordArray<LeaderboardEntryDTO> leaderboardEntries;

    BASE_WIRE(WeeklyLeagueLeaderboardResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (leaderboardEntries))
};
PITLUNE_REPLY_TYPE(WeeklyLeagueLeaderboardResponse);

// Its own playerData comes before the leaderboard of its base on the wire.
class WeeklyLeagueRegisterResponse : public WeeklyLeagueLeaderboardResponse {
public:
    std::shared_ptr<WeeklyLeaguePlayerDataDTO> playerData;

    BASE_WIRE(WeeklyLeagueRegisterResponse, WeeklyLeagueLeaderboardResponse, ReceiveOnly, (), (playerData))
};
PITLUNE_REPLY_TYPE(WeeklyLeagueRegisterResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in SeasonRecordsWire.cpp,
// and the tests' helpers in SeasonRecordsWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_SEASON_RECORDS \
    pitlune::SeasonDTO, \
    pitlune::SeasonMilestoneDTO, \
    pitlune::SeasonMilestoneDataDTO, \
    pitlune::SeasonRefreshConfigDTO, \
    pitlune::SeasonScoreProgressDataDTO, \
    pitlune::SeasonScoreResponse, \
    pitlune::DivisionPrizeBracketDataDTO, \
    pitlune::DivisionPrizeDataDTO, \
    pitlune::DivisionDataDTO, \
    pitlune::WeeklyLeagueDTO, \
    pitlune::WeeklyLeaguePlayerDataDTO, \
    pitlune::WeeklyLeaguePendingPrizeDTO, \
    pitlune::WeeklyLeagueResponse, \
    pitlune::WeeklyLeagueRewardsResponse, \
    pitlune::LeaderboardEntryDTO, \
    pitlune::WeeklyLeagueLeaderboardResponse, \
    pitlune::WeeklyLeagueRegisterResponse
// A new record must be added to the list above. Names are fully qualified because the macro is
// expanded outside the namespace, and every line but the last needs its comma and backslash.
BASE_WIRE_EXTERN(PITLUNE_WIRE_SEASON_RECORDS)
