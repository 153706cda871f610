/*
 * Describes one event as a tree: the event holds rounds with their tracks, and difficulty tiers
 * with loadout challenges, requirements and rewards. The player's state, leaderboard entries, past
 * scores and prizes arrive apart from that tree, in replies built on ProfileResponse. The records
 * only hold values, and BASE_WIRE names the members to read, so a member left out of its list
 * keeps its initial value. Lists and texts can be missing as well as empty, and record lists can
 * hold null entries, so readers test for both before use.
 */
#pragma once
// Race weekend (grand prix event) records and replies, medals and the debug event list
// entry. All receive-only.

#include "base/DateTime.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CatalogueRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ReplyTypes.h"

#include <map>
#include <string>

namespace pitlune {

// Both identifiers are plain texts, so the compiler does not notice when one is passed where the
// other is meant.
class RaceWeekendTrackConfigDTO {
public:
    base::WireText id;         // GUID of the track data
    base::WireText trackGuid;  // GUID of the track layout
    int32_t lapCount = 0;
    std::shared_ptr<TrackWeatherDTO> weather;
    BASE_WIRE(RaceWeekendTrackConfigDTO, void, ReceiveOnly, (), (id, trackGuid, lapCount, weather))
};

class RaceWeekendRoundDTO {
public:
    // The same number orders the per-round lists of other records, buckets and scoreHistory: the
    // all-out round, type 2, is found at position 2 there.
    int32_t roundType = 0;  // 0 qualifying, 1 opening, 2 all-out
    base::DateTime startDate;
    base::DateTime endDate;
    int32_t bucketSize = 0;
    base::WireRecordArray<RaceWeekendTrackConfigDTO> tracks;
    BASE_WIRE(RaceWeekendRoundDTO, void, ReceiveOnly, (), (roundType, startDate, endDate, bucketSize, tracks))
};

class LoadoutChallengeRequirementDTO {
public:
    base::WireText cardId;
    // A wire value of 4 therefore means the fifth level; convert before comparing with a level
    // counted from 1.
    int32_t minLevel = 0;  // counted from 0 on the wire
    int32_t rarity = 0;
    int32_t cardType = 0;
    BASE_WIRE(LoadoutChallengeRequirementDTO, void, ReceiveOnly, (), (cardId, minLevel, rarity, cardType))
};

class RaceWeekendLoadoutChallengeDTO {
public:
    base::WireText name;
    base::WireText description;
    base::WireText theme;
    bool winnerOnly = false;
    bool requiresAll = false;
    base::WireRecordArray<LoadoutChallengeRequirementDTO> requirements;
    // Both bonus records are pointers and may be null, independently of each other, so a challenge
    // can carry one, both or neither.
    std::shared_ptr<DriverStatPercentageBonusesDTO> driverStatsBonus;
    std::shared_ptr<ComponentStatPercentageBonusesDTO> carPartStatsBonus;
    base::WireRecordArray<RewardDataDTO> rewards;
    // Optional here, so a missing value can be told from a sent 0;
    // RaceWeekendLoadoutChallengeRewardsDTO cannot make that difference. Code that copies from
    // here to there has to choose 0 for the missing case.
    std::optional<int32_t> pitPassTrophies;
    BASE_WIRE(RaceWeekendLoadoutChallengeDTO, void, ReceiveOnly, (),
              (name, description, theme, winnerOnly, requiresAll, requirements, driverStatsBonus, carPartStatsBonus,
               rewards, pitPassTrophies))
};

class RaceWeekendLoadoutChallengeRewardsDTO {
public:
    bool winnerOnly = false;
    base::WireRecordArray<RewardDataDTO> rewards;
    int32_t pitPassTrophies = 0;  // a plain number here; 0 means none
    BASE_WIRE(RaceWeekendLoadoutChallengeRewardsDTO, void, ReceiveOnly, (), (winnerOnly, rewards, pitPassTrophies))
};

class RaceWeekendDifficultyTierDTO {
public:
    int32_t index = 0;
    int32_t eventEntryFee = 0;
    int32_t raceEntryFee = 0;
    int32_t divisionRequired = 0;
    int32_t cardPrizeSeries = 0;
    int32_t maxSeries = 0;
    // The position is the stage, so null entries must stay in place. In a list of challenge, null,
    // challenge, the second challenge belongs to position 2; dropping the null would move it to
    // position 1.
    base::WireRecordArray<RaceWeekendLoadoutChallengeDTO> loadoutChallenges;  // by stage; null entries: none
    base::WireRecordArray<RewardDataDTO> gpRaceCrates;
    BASE_WIRE(RaceWeekendDifficultyTierDTO, void, ReceiveOnly, (),
              (index, eventEntryFee, raceEntryFee, divisionRequired, cardPrizeSeries, maxSeries, loadoutChallenges,
               gpRaceCrates))
};

class RaceWeekendDTO {
public:
    base::WireText id;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText name;
    base::DateTime advertiseFrom;
    // The rounds carry their own start and end dates, and nothing here ties those to the event's
    // dates or sorts the rounds. Find a round by its roundType rather than by its position.
    base::WireRecordArray<RaceWeekendRoundDTO> rounds;
    base::WireText themeName;
    int32_t season = 0;
    base::WireRecordArray<RaceWeekendDifficultyTierDTO> difficultyTiers;
    base::WireArray<base::WireText> buffedCards;
    int32_t buffPercentage = 0;
    bool enableLegendaryDrivers = false;
    BASE_WIRE(RaceWeekendDTO, void, ReceiveOnly, (),
              (id, startDate, endDate, name, advertiseFrom, rounds, themeName, season, difficultyTiers, buffedCards,
               buffPercentage, enableLegendaryDrivers))
};

// The player's side of one event, tied to it by eventId. It is held by pointer in
// RaceWeekendResponse, so a reply without it leaves that pointer null.
class RaceWeekendPlayerDataDTO {
public:
    base::WireText quarnId;
    base::WireText eventId;
    int32_t eventVersion = 0;
    base::DateTime expiryDate;
    int32_t difficultyTier = 0;
    // A newly made record holds 0, which is the qualifying state and not the -1 of none, so a
    // default record does not read as "no state".
    int32_t status = 0;  // PlayerDataState: -1 none, 0..3 qualifying to finished
    // Entry 0 is the qualifying bucket, 1 the opening and 2 the all-out one. Check the length as
    // well as the list itself before indexing by round type.
    base::WireArray<base::WireText> buckets;  // one bucket id per round type
    BASE_WIRE(RaceWeekendPlayerDataDTO, void, ReceiveOnly, (),
              (quarnId, eventId, eventVersion, expiryDate, difficultyTier, status, buckets))
};

// One row of a leaderboard. Scores, totals and position are held as received: nothing here adds up
// raceScores or ranks the rows, so changing one member leaves the others as they were.
class RaceWeekendLeaderboardEntryDTO {
public:
    base::WireText quarnId;
    base::WireText displayName;
    base::WireText socialId;
    base::WireText profileFrame;
    base::WireArray<int64_t> raceScores;
    base::WireText region;
    int32_t eventRacesPlayed = 0;
    int32_t numRacesPlayedToQualify = 0;
    base::WireText pitPassProId;
    // Null when the row carries no club record, so test it before reading club details.
    std::shared_ptr<QZClubProperties> clubProperties;
    int64_t eventScore = 0;
    int64_t totalScore = 0;
    base::WireArray<int64_t> bestLapTimes;
    base::WireArray<int64_t> eventBestLapTimes;
    base::WireArray<int64_t> eventBestLapTimesPreviousRounds;
    int32_t position = 0;
    base::WireText bucketId;
    BASE_WIRE(RaceWeekendLeaderboardEntryDTO, void, ReceiveOnly, (),
              (quarnId, displayName, socialId, profileFrame, raceScores, region, eventRacesPlayed,
               numRacesPlayedToQualify, pitPassProId, clubProperties, eventScore, totalScore, bestLapTimes,
               eventBestLapTimes, eventBestLapTimesPreviousRounds, position, bucketId))
};

// The past result of one round. Its round type is not stored inside; it follows only from the
// entry's position in scoreHistory, so keep that position when passing an entry on.
class RaceWeekendHistoricalScoreDataDTO {
public:
    int64_t roundScore = 0;
    int32_t leaderboardPosition = 0;
    base::WireArray<int64_t> raceScores;
    BASE_WIRE(RaceWeekendHistoricalScoreDataDTO, void, ReceiveOnly, (), (roundScore, leaderboardPosition, raceScores))
};

class RaceWeekendPrizeDefDTO {
public:
    int32_t width = 0;
    base::WireText crateIcon;
    int32_t numRewards = 0;
    int32_t commons = 0;
    int32_t rares = 0;
    int32_t epics = 0;
    int64_t coins = 0;
    int64_t rep = 0;
    // A missing map differs from an empty one. Entries iterate in the order of their GUID text,
    // not in the order sent, and each GUID appears once.
    std::optional<std::map<std::string, int32_t>> boosts;  // boost card GUID to amount
    BASE_WIRE(RaceWeekendPrizeDefDTO, void, ReceiveOnly, (),
              (width, crateIcon, numRewards, commons, rares, epics, coins, rep, boosts))
};

// One event of the debug event list; a value record.
struct GPEventInfo {
    base::WireText id;
    base::WireText name;
    base::WireText theme;
    BASE_WIRE(GPEventInfo, void, ReceiveOnly, (), (id, name, theme))
    BASE_WIRE_VALUE_TYPE(GPEventInfo)
};

class MedalItemDTO {
public:
    base::WireText grandPrixId;
    int32_t season = 0;
    int32_t difficulty = 0;
    int32_t tier = 0;
    base::WireText icon;
    base::DateTime dateAwarded;
    BASE_WIRE(MedalItemDTO, void, ReceiveOnly, (), (grandPrixId, season, difficulty, tier, icon, dateAwarded))
};

// The common base of replies about the player's event state; RaceWeekendResultsResponse adds its
// rewards to these two members, so code written for this type also accepts results.
class RaceWeekendResponse : public ProfileResponse {
public:
    std::shared_ptr<RaceWeekendPlayerDataDTO> gpEventPlayerData;
    base::WireRecordArray<RaceWeekendLeaderboardEntryDTO> gpLeaderboardEntries;
    BASE_WIRE(RaceWeekendResponse, ProfileResponse, ReceiveOnly, (), (gpEventPlayerData, gpLeaderboardEntries))
};
// The name is registered as written, without its namespace, and it also becomes part of a variable
// name. That is why the macro stands inside the namespace and takes an unqualified name. The
// variable is inline, so including this header in several files still defines it once.
PITLUNE_REPLY_TYPE(RaceWeekendResponse);

// Adds what a finished stage hands out. The view bases let shared reply handling reach receipts,
// card records, crate records, power-up effects and legacy points without knowing this type. The
// icon, medal, rewards and crateRewards have no view, so code that needs them must read them from
// this type.
class RaceWeekendResultsResponse : public RaceWeekendResponse,
                                   public ICardRecordsResponse,
                                   public IOfferReceiptsResponse,
                                   public ICrateRecordsResponse,
                                   public IPowerUpEffectsResponse,
                                   public ILegacyPointsResponse {
public:
    // A single receipt and a list of receipts are separate members, and one view exposes both.
    // Either may be missing, so a reader has to look at both.
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    base::WireRecordArray<CardRecordDTO> cardRecords;
    base::WireText crateIcon;
    std::shared_ptr<MedalItemDTO> medal;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<CrateRecordDTO> crateRecords;
    base::WireRecordArray<PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;

    // These macros return the members by their exact names, so renaming one breaks the build here.
    // Apart from legacyPoints, which is returned by value, they hand out references that last only
    // as long as the reply.
    PITLUNE_CARD_RECORDS_VIEW
    PITLUNE_OFFER_RECEIPTS_VIEW
    PITLUNE_CRATE_RECORDS_VIEW
    PITLUNE_POWER_UPS_VIEW
    PITLUNE_LEGACY_POINTS_VIEW

    BASE_WIRE(RaceWeekendResultsResponse, RaceWeekendResponse, ReceiveOnly, (),
              (offerReceipt, offerReceipts, cardRecords, crateIcon, medal, rewards, crateRewards, crateRecords,
               powerUpEffects, legacyPoints))
};
PITLUNE_REPLY_TYPE(RaceWeekendResultsResponse);

class RaceWeekendPastScoresResponse : public ProfileResponse {
public:
    // A list of score, null, score means that qualifying and all-out were raced and the opening
    // was not. Removing the null would credit the all-out score to the opening.
    base::WireRecordArray<RaceWeekendHistoricalScoreDataDTO> scoreHistory;  // by round type; null: not raced
    BASE_WIRE(RaceWeekendPastScoresResponse, ProfileResponse, ReceiveOnly, (), (scoreHistory))
};
PITLUNE_REPLY_TYPE(RaceWeekendPastScoresResponse);

class RaceWeekendPrizeDefinitionsResponse : public ProfileResponse {
public:
    base::WireRecordArray<RaceWeekendPrizeDefDTO> prizeTiers;
    BASE_WIRE(RaceWeekendPrizeDefinitionsResponse, ProfileResponse, ReceiveOnly, (), (prizeTiers))
};
PITLUNE_REPLY_TYPE(RaceWeekendPrizeDefinitionsResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in RaceWeekendMessagesWire.cpp,
// and the tests' helpers in RaceWeekendMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_RACE_WEEKEND_MESSAGES \
    pitlune::RaceWeekendTrackConfigDTO, \
    pitlune::RaceWeekendRoundDTO, \
    pitlune::LoadoutChallengeRequirementDTO, \
    pitlune::RaceWeekendLoadoutChallengeDTO, \
    pitlune::RaceWeekendLoadoutChallengeRewardsDTO, \
    pitlune::RaceWeekendDifficultyTierDTO, \
    pitlune::RaceWeekendDTO, \
    pitlune::RaceWeekendPlayerDataDTO, \
    pitlune::RaceWeekendLeaderboardEntryDTO, \
    pitlune::RaceWeekendHistoricalScoreDataDTO, \
    pitlune::RaceWeekendPrizeDefDTO, \
    pitlune::GPEventInfo, \
    pitlune::MedalItemDTO, \
    pitlune::RaceWeekendResponse, \
    pitlune::RaceWeekendResultsResponse, \
    pitlune::RaceWeekendPastScoresResponse, \
    pitlune::RaceWeekendPrizeDefinitionsResponse
// Stands outside the namespace, hence the full names in the list. The testing file instantiates
// from the same list, so a new record has to be added there as well as defined above.
BASE_WIRE_EXTERN(PITLUNE_WIRE_RACE_WEEKEND_MESSAGES)
