#pragma once
// Feature races, their challenges and the player's progress, the claim reply and the grand
// slam status. The claim reply and its four progress records are written too: the client
// keeps the claim as a record of its own.

#include "base/DateTime.h"
#include "sim/race/RaceChallengeType.h"
#include "sim/race/RaceEnums.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/ReplyTypes.h"

namespace QZSimulation::FeatureRaces::RaceChallenges {
BASE_WIRE_ENUM(RaceChallengeType, None, FinishInTopXPlace, FinishOnThePodium, PerformXOvertakes, DontLosePositions,
               PerformXDefenses, FinishAheadOfDriverX, WinRace, AchieveFastestLap, AchieveLapTime)
}  // namespace QZSimulation::FeatureRaces::RaceChallenges

namespace pitlune {

BASE_WIRE_ENUM(Team, Player, Rival, AITeam1, AITeam2, AITeam3, AITeam4, AITeam5, AITeam6, AITeam7, AITeam8, AITeam9,
               AITeam10, Safety)

// The simulation's own challenge kinds, named on the wire.
using QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;

enum class ChampionsGrandSlamQualificationResult : int32_t { NotSet = 0, NotQualified = 1, Qualified = 2 };
BASE_WIRE_ENUM(ChampionsGrandSlamQualificationResult, NotSet, NotQualified, Qualified)

class RaceChallengeDTO {
public:
    RaceChallengeType type = RaceChallengeType::None;
    int32_t amount = 0;
    int32_t target = 0;
    int32_t index = 0;
    bool multipleRaces = false;
    base::WireArray<base::WireText> requiredDrivers;
    Team targetTeam = Team::Player;
    int32_t targetDriverIndex = 0;
    base::WireRecordArray<RewardDataDTO> rewards;
    BASE_WIRE(RaceChallengeDTO, void, ReceiveOnly, (),
              (type, amount, target, index, multipleRaces, requiredDrivers, targetTeam, targetDriverIndex, rewards))
};

class FeatureRaceDifficultyTierDTO {
public:
    base::WireText title;
    base::WireText description;
    base::WireText characterName;
    int32_t characterType = 0;
    base::WireRecordArray<RaceChallengeDTO> raceChallenges;
    std::shared_ptr<RaceWeekendLoadoutChallengeDTO> loadoutChallenge;
    int32_t minSeries = 0;
    int32_t entryFee = 0;
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireText theme;
    base::WireText secondDriverId;
    BASE_WIRE(FeatureRaceDifficultyTierDTO, void, ReceiveOnly, (),
              (title, description, characterName, characterType, raceChallenges, loadoutChallenge, minSeries, entryFee,
               rewards, theme, secondDriverId))
};

class FeatureRaceDTO {
public:
    int32_t version = 0;
    base::WireText id;
    base::WireRecordArray<FeatureRaceDifficultyTierDTO> difficulties;
    base::DateTime startDate;
    base::DateTime endDate;
    base::WireText trackId;
    bool isSingleDriver = false;
    base::WireText internalName;
    BASE_WIRE(FeatureRaceDTO, void, ReceiveOnly, (),
              (version, id, difficulties, startDate, endDate, trackId, isSingleDriver, internalName))
};

class RaceChallengeProgressDTO {
public:
    int32_t type = 0;
    int32_t progress = 0;
    bool operator==(const RaceChallengeProgressDTO&) const = default;
    BASE_WIRE(RaceChallengeProgressDTO, void, Written, (), (type, progress))
};

// `status` null or empty: no; any other text: yes.
class RaceChallengeStatusDTO {
public:
    int32_t type = 0;
    base::WireText status;
    bool operator==(const RaceChallengeStatusDTO&) const = default;
    BASE_WIRE(RaceChallengeStatusDTO, void, Written, (), (type, status))
};

// Entry i of each array belongs to race challenge i of the tier. The three questions check the
// index against the array first; an index outside it logs an error and answers "no" (progress
// 0). The arrays are always sent: a missing one fails with "Array is null". A null entry
// answers "no" as well.
class FeatureRaceDifficultyProgressDTO {
public:
    bool TryGetChallengeProgress(int32_t index, int32_t& progressValue) const;
    bool IsChallengeComplete(int32_t index) const;
    bool IsChallengeRewardClaimed(int32_t index) const;

    bool completed = false;
    bool claimed = false;
    base::WireRecordArray<RaceChallengeProgressDTO> progress;
    base::WireRecordArray<RaceChallengeStatusDTO> completedChallenges;
    base::WireRecordArray<RaceChallengeStatusDTO> claimedRewards;
    BASE_WIRE(FeatureRaceDifficultyProgressDTO, void, Written, (),
              (completed, claimed, progress, completedChallenges, claimedRewards))
};

class FeatureRaceUserProgressDTO {
public:
    base::WireText quarnId;
    base::WireText featureRaceId;
    base::WireRecordArray<FeatureRaceDifficultyProgressDTO> difficulties;  // entry i: the race's tier i
    BASE_WIRE(FeatureRaceUserProgressDTO, void, Written, (), (quarnId, featureRaceId, difficulties))
};

class FeatureRacesDTO {
public:
    base::WireRecordArray<FeatureRaceDTO> featureRaces;
    base::WireRecordArray<FeatureRaceUserProgressDTO> featureRaceUserProgress;
    BASE_WIRE(FeatureRacesDTO, void, ReceiveOnly, (), (featureRaces, featureRaceUserProgress))
};

// `rewards` null: the rewards are not ready yet and the client asks again.
class FeatureRaceClaimRewardsResponseDTO : public ProfileResponse, public ICardRecordsResponse {
public:
    base::WireRecordArray<RewardDataDTO> rewards;
    base::WireRecordArray<CrateRewardsDataDTO> crateRewards;
    base::WireRecordArray<FeatureRaceUserProgressDTO> updatedProgressEntries;
    base::WireRecordArray<CardRecordDTO> cardRecords;

    PITLUNE_CARD_RECORDS_VIEW

    BASE_WIRE(FeatureRaceClaimRewardsResponseDTO, ProfileResponse, Written, (),
              (rewards, crateRewards, updatedProgressEntries, cardRecords))
};
PITLUNE_REPLY_TYPE(FeatureRaceClaimRewardsResponseDTO);

class GrandSlamInfoDTO {
public:
    ChampionsGrandSlamQualificationResult qualificationStatus = ChampionsGrandSlamQualificationResult::NotSet;
    BASE_WIRE(GrandSlamInfoDTO, void, ReceiveOnly, (), (qualificationStatus))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in FeatureRaceMessagesWire.cpp,
// and the tests' helpers in FeatureRaceMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_FEATURE_RACE_MESSAGES \
    pitlune::RaceChallengeDTO, \
    pitlune::FeatureRaceDifficultyTierDTO, \
    pitlune::FeatureRaceDTO, \
    pitlune::RaceChallengeProgressDTO, \
    pitlune::RaceChallengeStatusDTO, \
    pitlune::FeatureRaceDifficultyProgressDTO, \
    pitlune::FeatureRaceUserProgressDTO, \
    pitlune::FeatureRacesDTO, \
    pitlune::FeatureRaceClaimRewardsResponseDTO, \
    pitlune::GrandSlamInfoDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_FEATURE_RACE_MESSAGES)
