#pragma once
// The player's progress through a race weekend as the server keeps it (tier, stage, one bucket
// per round entered), the results of a finished round as the results screens show them (kept in
// the save until seen), one past round's score, and the save's record of which owned crates came
// from race weekends.

#include "base/DateTime.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/race_weekends/RaceWeekendData.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class Save;

enum class PlayerDataState : int32_t { None = -1, InQualifying = 0, InOpening = 1, InAllOut = 2, Finished = 3 };
const char* PlayerDataStateName(PlayerDataState state);

enum class RaceWeekendEventDifficultyTierIndex : int32_t { Difficulty1 = 0, Difficulty2 = 1, Difficulty3 = 2, Difficulty4 = 3 };

// The text of the all-zero GUID: a round the player has not entered.
inline constexpr const char* k_emptyBucketId = "00000000-0000-0000-0000-000000000000";
inline bool IsEmptyBucket(const std::string& bucket) { return bucket == k_emptyBucketId; }

class RaceWeekendPlayerData {
public:
    static constexpr int64_t k_refreshSpacingSeconds = 30;

    RaceWeekendPlayerData() = default;
    // serverTime stamps LastRefreshed when the record came from a refresh reply.
    RaceWeekendPlayerData(const RaceWeekendPlayerDataDTO& dto, bool wasResponseFromRefresh, base::DateTime serverTime);

    bool IsExpired(base::DateTime now) const { return ExpiryDateTime < now; }
    // Expired, and the last refresh (or refresh attempt) is more than 30 s old.
    bool IsExpiredAndNeedsRefresh(base::DateTime now) const;
    bool IsRegistered() const;
    int32_t GetLastEnteredRound() const;
    std::optional<std::string> GetCurrentBucketID() const;
    std::string GetBucketID(ERaceWeekendRoundType roundType) const;
    bool TryGetLastEnteredQualifyingRound(ERaceWeekendRoundType& round) const;
    std::string GetPreviousRoundBucketID(PlayerDataState state) const;
    void SetRaceScores(std::vector<int64_t> scores) { RaceProgress = std::move(scores); }
    void SetNewScore(int64_t score) {
        RaceProgress.push_back(score);
        ++NextRace;
    }

    std::string QuarnID;
    std::string RaceWeekendID;
    int32_t EventVersion = 0;
    RaceWeekendEventDifficultyTierIndex DifficultyTierIndex = RaceWeekendEventDifficultyTierIndex::Difficulty1;
    PlayerDataState PlayerState = PlayerDataState::None;
    base::DateTime ExpiryDateTime;
    std::optional<std::vector<std::string>> AllRoundBuckets;
    std::vector<int64_t> RaceProgress;
    int32_t NextRace = 0;
    std::string Region;
    base::DateTime LastRefreshed = base::DateTime::MinValue;
};

// RaceWeekendID comes from the shown-results record the composition root knows.
class RaceWeekendResultsData : public RaceWeekendResultsToShow {
public:
    // The hooks the results intake reports through; each may be empty.
    struct Reporting {
        std::function<void(const std::string&)> logError;
        // The card's name (its level-1 definition); empty when unknown.
        std::function<std::string(const std::string& cardId)> cardName;
    };

    RaceWeekendResultsData() = default;
    RaceWeekendResultsData(const RaceWeekendPlayerData& playerData, const RaceWeekendResultsResponse& reply,
                           const Reporting& reporting = {});

    nlohmann::ordered_json ToJson() const;
    // Fails with a FormatException on a record it cannot read.
    static std::shared_ptr<RaceWeekendResultsData> FromJson(const nlohmann::ordered_json& json);

    std::string BucketID = k_emptyBucketId;
    ERaceWeekendRoundType ResultsRound = ERaceWeekendRoundType::QualifyingRound1;
    bool Success = false;
    std::string CrateIcon;
    std::optional<std::vector<std::shared_ptr<RewardData>>> CrateRewards;  // medals, reputation, then the rest
    int32_t CrateType = 1;                                                 // Standard unless the icon names one
    bool LeaderboardRequestFails = false;
    int64_t ReputationTotal = 0;  // the reputation the rewards brought (analytics)
};

class RaceWeekendHistoricalScoreData {
public:
    RaceWeekendHistoricalScoreData() = default;
    explicit RaceWeekendHistoricalScoreData(const RaceWeekendHistoricalScoreDataDTO& dto)
        : RoundScore(dto.roundScore), LeaderboardPosition(dto.leaderboardPosition),
          Scores(dto.raceScores.value_or(std::vector<int64_t>{})) {}
    static RaceWeekendHistoricalScoreData MakeEmptyScoreData() { return {}; }

    int64_t RoundScore = 0;
    int32_t LeaderboardPosition = 0;
    std::vector<int64_t> Scores;
};

// Which owned crates came from race weekends, and in which division; kept in the save's
// "m_RaceWeekendCrateMetas". Without a save every operation does nothing and answers false.
class RaceWeekendCratesStorageManager {
public:
    RaceWeekendCratesStorageManager(int32_t maxStorageCapacity, std::function<base::DateTime()> currentTimeProvider,
                                    std::function<Save*()> currentSave);

    void AddRaceWeekendCrate(const std::string& crateId, Division division);
    void RemoveRaceWeekendCrate(const std::string& crateId);
    bool IsRaceWeekendCrate(const std::string& crateId) const;
    bool TryGetRaceWeekendCrateDivision(const std::string& crateId, Division& division) const;

private:
    int32_t m_maxStorageCapacity;
    std::function<base::DateTime()> m_currentTimeProvider;
    std::function<Save*()> m_currentSave;
};

}  // namespace pitlune
