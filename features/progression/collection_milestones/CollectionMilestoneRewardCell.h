#pragma once
// The collection milestones track's reward cell without its widgets: its state from the
// player's data (claimed, else claimable once the points reach it, else locked), the animator
// trigger of each state, the tap that claims a claimable reward behind the loading popup (a
// failed claim closes it and leaves the cell claimable), the claimed event that closes the
// loading popup in every cell and marks the claimed one, and the info of its milestone's first
// reward. Main thread only.

#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <any>
#include <cstdint>
#include <functional>

namespace pitlune {

enum class CollectionMilestoneRewardState : int32_t { Unset = -1, Locked = 0, Claimable = 1, Claimed = 2 };

CollectionMilestoneRewardState CollectionMilestoneRewardStateOf(const CollectionMilestonesData& data, int32_t milestoneIndex);

struct CollectionMilestoneRewardCellServices {
    // The manager's claim; onFailure closes the loading popup.
    std::function<void(int32_t milestoneIndex, std::function<void()> onFailure)> claim;
    std::function<void(bool open)> loadingPopup;
    std::function<void(const char* trigger)> setTrigger;  // "FreeLocked", "Claimable", "Claimed"
    std::function<void(bool shown)> showInfoButton;
    // The info popup of the milestone's first reward, by its type.
    std::function<void(int32_t milestoneIndex)> showInfo;
};

class CollectionMilestoneRewardCell {
public:
    explicit CollectionMilestoneRewardCell(CollectionMilestoneRewardCellServices services) : m_services(std::move(services)) {}

    void SetRewardElement(int32_t milestoneIndex, CollectionMilestoneRewardState state);
    // The tap: claims only a claimable reward.
    void OnClick();
    // CollectionMilestones_ClaimedReward with the claimed milestone's index (int32_t).
    void OnRewardClaimed(const std::any& payload);
    // The info button: the first reward's info, for a cell set to a milestone.
    void ShowInfoPopup() const;

    int32_t MilestoneIndex() const { return m_index; }
    CollectionMilestoneRewardState State() const { return m_state; }

private:
    CollectionMilestoneRewardCellServices m_services;
    int32_t m_index = -1;
    CollectionMilestoneRewardState m_state = CollectionMilestoneRewardState::Unset;
};

}  // namespace pitlune
