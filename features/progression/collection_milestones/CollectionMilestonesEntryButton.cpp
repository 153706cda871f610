/*
 * Derives the button's state from the milestone data and pushes it out through callbacks that may
 * be unset. The data is fetched on first need and then kept. Refresh does the work, and the end of
 * an upgrade's animation leads back into it.
 */
#include "features/progression/collection_milestones/CollectionMilestonesEntryButton.h"

namespace pitlune {

const char* CollectionMilestonesEntryButton::TriggerOf(ButtonState state) {
    switch (state) {
        case ButtonState::ShowingProgressBar: return "showProgress";
        case ButtonState::ReadyToClaim: return "readyToClaim";
        case ButtonState::AllMilestonesClaimed: return "allMilestonesClaimed";
        // None has no trigger; Refresh picks another state before it asks for one.
        case ButtonState::None: return nullptr;
    }
    return nullptr;
}

void CollectionMilestonesEntryButton::Refresh() {
    if (!m_data && m_services.data) m_data = m_services.data();
    if (!m_data || m_animationInProgress) return;
    int32_t first = -1;
    if (m_data->IsAnyMilestoneReadyToClaim(first)) {
        // Must run before the state is overwritten: None here means that this is the first refresh
        // with data, which stays silent.
        if (m_buttonState != ButtonState::None && m_services.playSound) m_services.playSound(k_prizeSound);
        if (m_services.setBadgeCount) m_services.setBadgeCount(m_data->GetNumPendingUnclaimedMilestones());
        m_buttonState = ButtonState::ReadyToClaim;
    } else {
        m_buttonState = m_data->AllMilestonesClaimed() ? ButtonState::AllMilestonesClaimed : ButtonState::ShowingProgressBar;
    }
    if (m_services.setTrigger) m_services.setTrigger(TriggerOf(m_buttonState));
    if (m_services.showReward) {
        const std::shared_ptr<RewardData> reward = m_data->GetRewardForMilestoneIndex(m_data->GetMilestoneProgress(nullptr).NextMilestoneIndex);
        m_services.showReward(reward.get());
    }
}

void CollectionMilestonesEntryButton::OnFinishedScrollingIntoView() {
    // Cleared first, since Refresh returns at once while the flag is set.
    m_animationInProgress = false;
    Refresh();
}

void CollectionMilestonesEntryButton::OpenMilestoneScreen() {
    if (!m_data && m_services.data) m_data = m_services.data();
    if (m_data && m_services.openMilestonesScreen) m_services.openMilestonesScreen(m_data);
}

}  // namespace pitlune
