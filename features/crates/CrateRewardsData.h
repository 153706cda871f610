#pragma once
// What came out of one opened crate, as the open-crate popup plays it: made from a reply's
// per-crate entry, from a reward list a feature already holds (kept as it is, not copied), or
// as a copy. The record the wire layer shares (pitlune::CrateRewardsData: id, rewards, card
// counts) is its base, so the reward ordering of the wire layer reads it directly.

#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/RewardData.h"

#include <memory>
#include <vector>

namespace pitlune::crates {

using RewardList = std::vector<std::shared_ptr<RewardData>>;

class CrateRewardsData : public pitlune::CrateRewardsData {
public:
    CrateRewardsData() { Rewards = std::make_shared<RewardList>(); }
    explicit CrateRewardsData(const CrateRewardsDataDTO& dto) { SetData(dto); }
    // Keeps the array itself; no id, counts 0.
    CrateRewardsData(std::shared_ptr<RewardList> rewards, bool hasDivisionBonus);

    void SetData(const CrateRewardsDataDTO& dto);
    // A new array of the same reward objects and the same flag; no id, counts 0.
    std::shared_ptr<CrateRewardsData> CreateCopy() const;
    bool ContainsReputationReward() const;

    bool HasDivisionBonus = true;
};

// A reward made from its values rather than from a reply (no display icon).
class StarterRewardData : public RewardData {
public:
    StarterRewardData(RewardData::Type type, std::string itemGuid, int64_t amount)
        : RewardData(type, std::move(itemGuid), amount) {}
};

}  // namespace pitlune::crates
