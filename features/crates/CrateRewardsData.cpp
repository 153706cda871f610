/*
 * Builds and copies the reward list of an opened crate, keeping Rewards non-null on each path here
 * so that an empty crate is an empty list.
 */
#include "features/crates/CrateRewardsData.h"

#include <algorithm>

namespace pitlune::crates {

CrateRewardsData::CrateRewardsData(std::shared_ptr<RewardList> rewards, bool hasDivisionBonus) : HasDivisionBonus(hasDivisionBonus) {
    Rewards = rewards ? std::move(rewards) : std::make_shared<RewardList>();
}

void CrateRewardsData::SetData(const CrateRewardsDataDTO& dto) {
    GUID = dto.crateId.value_or(std::string());
    // A fresh list, because the old one may be shared with whoever passed it in.
    Rewards = std::make_shared<RewardList>();
    if (dto.rewards) {
        Rewards->reserve(dto.rewards->size());
        for (const auto& reward : *dto.rewards) {
            // Null entries are dropped, so the list can be shorter than the reply's.
            if (reward) Rewards->push_back(std::make_shared<RewardData>(*reward));
        }
    }
    RareCardCount = dto.rareCardCount;
    EpicCardCount = dto.epicCardCount;
}

std::shared_ptr<CrateRewardsData> CrateRewardsData::CreateCopy() const {
    return std::make_shared<CrateRewardsData>(std::make_shared<RewardList>(Rewards ? *Rewards : RewardList{}), HasDivisionBonus);
}

// A null list or null element counts as no match.
bool CrateRewardsData::ContainsReputationReward() const {
    return Rewards && std::any_of(Rewards->begin(), Rewards->end(), [](const std::shared_ptr<RewardData>& reward) {
               return reward && reward->RewardType == RewardData::Type::Reputation;
           });
}

}  // namespace pitlune::crates
