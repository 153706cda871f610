#pragma once
// The weekly league's divisions and the prize data of each, built from the backend's division
// records: which leaderboard positions win which rewards, and how many places promote or
// relegate. The leaderboards keep it for as long as the league data that holds it.
//
//     DivisionPrizeData prizes(record);
//     prizes.GetCrateRewardForLeaderboardPosition(0);   // the winner's crate, if any

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/SeasonRecords.h"

namespace pitlune {

// The weekly-league divisions, carried as numbers from the lowest.
enum class Division : int32_t {
    Beginner = 0,
    ProspectI = 1,
    ProspectII = 2,
    ProspectIII = 3,
    ChallengerI = 4,
    ChallengerII = 5,
    ChallengerIII = 6,
    ExpertI = 7,
    ExpertII = 8,
    ExpertIII = 9,
    Champion = 10,
    SuperChampion = 11,
    Legend = 12,
};

struct DivisionExtensions {
    // The localised "DIVISION_<number>_NAME" through the composition root's localise
    // operation; the key itself when none is installed.
    static std::string LocalizedName(Division division);
};

// One run of leaderboard positions (counted from 0, end inclusive) and what each wins.
struct DivisionPrizeBracketData {
    int32_t BracketStartIndex = -1;
    int32_t BracketEndIndex = -1;
    int32_t BracketLength = 0;
    // None for an empty bracket (no positions).
    std::shared_ptr<std::vector<std::shared_ptr<RewardData>>> Prizes;

    DivisionPrizeBracketData() = default;
    // Positions start .. start + length - 1; a length below 1 gives an empty bracket.
    DivisionPrizeBracketData(int32_t start, int32_t length, std::vector<std::shared_ptr<RewardData>> prizes);

    bool IsEmpty() const { return BracketStartIndex < 0; }
    // The item GUID of the first crate prize.
    std::optional<std::string> GetCrateID() const;
};

class DivisionPrizeData {
public:
    DivisionPrizeData() = default;
    // Data version 4 and later lay the record's prize tiers end to end from position 0; older
    // records give the first, second and third place crates and one bracket of
    // rewardBracketSize positions (none when absent) from position 3 with rewardBracketCrate.
    explicit DivisionPrizeData(const DivisionPrizeDataDTO& record);

    int32_t Index() const { return m_index; }
    int32_t DataVersion() const { return m_dataVersion; }
    Division DivisionID() const { return m_divisionID; }
    const std::string& Name() const { return m_name; }
    int32_t PromotionSlots() const { return m_promotionSlots; }
    int32_t RelegationSlots() const { return m_relegationSlots; }
    const std::shared_ptr<std::vector<DivisionPrizeBracketData>>& PrizeBracketData() const { return m_prizeBracketData; }

    // The crate of the first bracket that holds the position; none when no bracket does.
    std::optional<std::string> GetCrateRewardForLeaderboardPosition(int32_t index) const;

protected:
    int32_t m_index = 0;
    int32_t m_dataVersion = 0;
    Division m_divisionID = Division::Beginner;
    std::string m_name;
    int32_t m_promotionSlots = 0;
    int32_t m_relegationSlots = 0;
    std::shared_ptr<std::vector<DivisionPrizeBracketData>> m_prizeBracketData =
        std::make_shared<std::vector<DivisionPrizeBracketData>>();
};

// A division as the league's content describes it: its prizes, its version and the bonus
// multiplier of card drops.
class DivisionData : public DivisionPrizeData {
public:
    DivisionData() = default;
    explicit DivisionData(const DivisionDataDTO& record);

    int32_t Version() const { return m_version; }
    float CardDropMultiplier() const { return m_cardDropMultiplier; }

    // Takes another record's prize data (the bracket list is shared, not copied), keeping this
    // division's version and card drop multiplier.
    void ApplyDivisionPrizeData(const DivisionPrizeData& prizeData);

private:
    int32_t m_version = 0;
    float m_cardDropMultiplier = 0.0f;
};

// The configuration asset of the divisions.
struct Divisions {
    std::vector<DivisionData> dataArray;
};

}  // namespace pitlune
