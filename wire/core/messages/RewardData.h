#pragma once
// The client's model of a reward, shared by crate opening, prize lists, popups and the
// reward display, and kept in the save inside cached season and race-weekend results.

#include "wire/core/messages/RewardDataDTO.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune {

template <typename TDto>
class IModel {
public:
    virtual ~IModel() = default;
    virtual void SetData(const TDto& dto) = 0;
};

class CrateRewardsData;

class RewardData : public IModel<RewardDataDTO> {
public:
    enum class Type : int32_t {
        None = -1,
        SoftCurrency = 0,
        HardCurrency = 1,
        Boost = 2,
        Driver = 3,
        CarPart = 4,
        Medal = 5,
        Crate = 6,
        RateRewardFlag = 7,
        RacePoints = 8,
        DivisionChange = 9,
        CommonCards = 10,
        RareCards = 11,
        EpicCards = 12,
        FreeSpinTicket = 13,
        GoldSpinTicket = 14,
        Reputation = 15,
        Livery = 16,
        DoubleCoinsPowerUp = 17,
        DoubleTrophiesPowerUp = 18,
        DoubleFlagsPowerUp = 19,
        DoubleReputationPowerUp = 20,
        CrateTimeReductionPowerUp = 21,
        LegacyPoints = 24,
        PitPassTrophy = 25,
        ObjectivesCoins = 26,
    };

    RewardData() = default;
    // Copies the record; a type number outside the table is kept as it is. A missing record
    // fails with an ArgumentNullException.
    explicit RewardData(const std::shared_ptr<const RewardDataDTO>& data);
    explicit RewardData(const RewardDataDTO& data) { SetData(data); }
    RewardData(Type type, std::string itemGuid, int64_t amount);

    void SetData(const RewardDataDTO& dto) override;
    void OverrideDisplayIcon(base::WireText icon) { DisplayIcon = std::move(icon); }

    // The shared "no reward" value: lookups that find nothing return this object and callers
    // test for it by identity. It is immutable: a caller that wants to change it copies it.
    static const std::shared_ptr<const RewardData>& kDummyRewardData();

    // The rewards of one opened crate in display order: medals, then reputation, then the
    // rest, each group in its input order. A missing array is logged and gives none.
    static std::shared_ptr<std::vector<std::shared_ptr<RewardData>>> GetCrateRewardsFromServerResponse(
        const std::shared_ptr<std::vector<std::shared_ptr<RewardData>>>& crateRewards);
    // The same for the crateCount-th entry (from 1) whose GUID is crateId and not empty; an
    // empty list when there is none. An entry without rewards counts as an empty list.
    static std::shared_ptr<std::vector<std::shared_ptr<RewardData>>> GetCrateRewardsFromServerResponse(
        const std::shared_ptr<std::vector<std::shared_ptr<CrateRewardsData>>>& crateRewardsDatas,
        const std::string& crateId, int32_t crateCount);

    Type RewardType = Type::SoftCurrency;
    std::string ItemGuid;
    int64_t Amount = 0;
    base::WireText DisplayIcon;
};

// What one opened crate gave, as the crate feature keeps it.
class CrateRewardsData {
public:
    std::string GUID;  // the crate definition's id
    std::shared_ptr<std::vector<std::shared_ptr<RewardData>>> Rewards;
    int32_t RareCardCount = 0;
    int32_t EpicCardCount = 0;
};

}  // namespace pitlune
