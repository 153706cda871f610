#pragma once
// What the collection milestones screen opens after a claim's award: nothing for currency (the
// currency display shows it), the legendary driver unlock screen for a legendary driver the
// player held no copy of before, the reward-claimed popup for anything else.

#include "wire/core/messages/RewardData.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>

namespace QZ::CollectionMilestones {

struct CollectionRewardPopupServices {
    std::function<void(const char* sound)> playSound;  // "Spinner_Prize"
    std::function<bool(const std::string& driverId)> isLegendaryDriver;  // the level-1 card's rarity
    // The copies held before this reward was applied.
    std::function<int32_t(const pitlune::RewardData& reward)> copiesHeldBefore;
    std::function<void(const std::string& driverId)> openLegendaryDriverUnlock;  // not from a crate
    std::function<void(const pitlune::RewardData& reward)> openRewardClaimed;
};

// The award's payload (CollectionMilestones_PrizeAwarded): a RewardData, anything else ignored.
void ShowCollectionMilestoneRewardPopup(const CollectionRewardPopupServices& services, const std::any& payload);

}  // namespace QZ::CollectionMilestones
