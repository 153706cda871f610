/*
 * Plays the prize sound for a claimed milestone reward and then opens at most one popup, chosen by
 * the reward's type.
 */
#include "features/progression/collection_milestones/CollectionMilestoneRewardPopup.h"

#include <memory>

namespace QZ::CollectionMilestones {

void ShowCollectionMilestoneRewardPopup(const CollectionRewardPopupServices& services, const std::any& payload) {
    if (services.playSound) services.playSound("Spinner_Prize");
    const pitlune::RewardData* reward = std::any_cast<pitlune::RewardData>(&payload);
    // any_cast matches the exact type, so a reward held by value and one held by shared_ptr are
    // tried separately; an empty pointer ends in the return below.
    if (reward == nullptr) {
        if (const auto* shared = std::any_cast<std::shared_ptr<pitlune::RewardData>>(&payload)) reward = shared->get();
    }
    if (reward == nullptr) return;
    using T = pitlune::RewardData::Type;
    if (reward->RewardType == T::SoftCurrency || reward->RewardType == T::HardCurrency) return;
    // With either service unset this is false, and a driver gets the ordinary popup.
    const bool newLegendary = reward->RewardType == T::Driver && services.isLegendaryDriver &&
                              services.isLegendaryDriver(reward->ItemGuid) && services.copiesHeldBefore &&
                              services.copiesHeldBefore(*reward) < 1;
    if (newLegendary) {
        if (services.openLegendaryDriverUnlock) services.openLegendaryDriverUnlock(reward->ItemGuid);
        return;
    }
    if (services.openRewardClaimed) services.openRewardClaimed(*reward);
}

}  // namespace QZ::CollectionMilestones
