#pragma once
// The collection milestones' entry button on the card screens, without its widgets: its state
// from the player's data (rewards waiting to be claimed, every milestone claimed, else the
// progress), the animator trigger of each state, the badge of waiting rewards, the next
// milestone's first reward, the prize sound when rewards are waiting on a refresh after the
// first, and the tap that opens the milestones screen. While a card upgrade's points are shown
// elsewhere the button holds its state until the card screens say it is in view again.
// Main thread only.

#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct CollectionMilestonesEntryButtonServices {
    // The manager's data; none while no sync set the season up (or the feature is off).
    std::function<std::shared_ptr<CollectionMilestonesData>()> data;
    std::function<void(const char* trigger)> setTrigger;  // "showProgress", "readyToClaim", "allMilestonesClaimed"
    std::function<void(int32_t count)> setBadgeCount;
    std::function<void(const RewardData* reward)> showReward;  // the next milestone's first reward, none without one
    std::function<void(const std::string& soundId)> playSound;
    // The milestones screen with the data, no initial milestone, not from the what's-new flow.
    std::function<void(std::shared_ptr<CollectionMilestonesData>)> openMilestonesScreen;
};

class CollectionMilestonesEntryButton {
public:
    enum class ButtonState : int32_t { None = 0, ShowingProgressBar = 1, ReadyToClaim = 2, AllMilestonesClaimed = 3 };
    static constexpr const char* k_prizeSound = "Spinner_Prize";

    explicit CollectionMilestonesEntryButton(CollectionMilestonesEntryButtonServices services) : m_services(std::move(services)) {}

    // Network_ReceivedCollectionPlayerData, and the button's first showing.
    void Refresh();
    // Network_CollectionPointsGained: an upgrade's points are being shown elsewhere.
    void SetAnimationStarted() { m_animationInProgress = true; }
    // CollectionMilestones_ReadyToUpdateEntryButtonState: in view again after an upgrade.
    void OnFinishedScrollingIntoView();
    // The tap: the milestones screen, only with data.
    void OpenMilestoneScreen();

    ButtonState State() const { return m_buttonState; }
    static const char* TriggerOf(ButtonState state);

private:
    CollectionMilestonesEntryButtonServices m_services;
    std::shared_ptr<CollectionMilestonesData> m_data;
    ButtonState m_buttonState = ButtonState::None;
    bool m_animationInProgress = false;
};

}  // namespace pitlune
