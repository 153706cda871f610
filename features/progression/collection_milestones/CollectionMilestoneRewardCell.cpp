/*
 * Works out a milestone reward's state and drives its cell through optional callbacks.
 * SetRewardElement has to come first, since taps, claimed events and the info popup go by the
 * index it stores. OnClick hands over only a failure callback; success arrives separately, through
 * OnRewardClaimed.
 */
#include "features/progression/collection_milestones/CollectionMilestoneRewardCell.h"

namespace pitlune {

CollectionMilestoneRewardState CollectionMilestoneRewardStateOf(const CollectionMilestonesData& data, int32_t milestoneIndex) {
    // Claimed is tested first, so a claimed reward never shows as claimable again, however many
    // points are held.
    if (data.HasMilestoneRewardBeenClaimed(milestoneIndex)) return CollectionMilestoneRewardState::Claimed;
    return data.CanAffordMilestone(milestoneIndex) ? CollectionMilestoneRewardState::Claimable : CollectionMilestoneRewardState::Locked;
}

void CollectionMilestoneRewardCell::SetRewardElement(int32_t milestoneIndex, CollectionMilestoneRewardState state) {
    m_index = milestoneIndex;
    m_state = state;
    const char* trigger = nullptr;
    switch (state) {
        case CollectionMilestoneRewardState::Locked: trigger = "FreeLocked"; break;
        case CollectionMilestoneRewardState::Claimable: trigger = "Claimable"; break;
        case CollectionMilestoneRewardState::Claimed: trigger = "Claimed"; break;
        // Unset has no trigger, so the widgets are left as they are, though the index and state
        // are already stored.
        case CollectionMilestoneRewardState::Unset: return;
    }
    if (state != CollectionMilestoneRewardState::Locked && m_services.showInfoButton) m_services.showInfoButton(false);
    if (m_services.setTrigger) m_services.setTrigger(trigger);
}

void CollectionMilestoneRewardCell::OnClick() {
    if (m_state != CollectionMilestoneRewardState::Claimable || !m_services.claim) return;
    auto loading = m_services.loadingPopup;
    // The claim may fail at once (the feature off, the request refused): the popup opens first
    // so that failure closes it rather than leaving it open behind.
    if (loading) loading(true);
    // The callback holds its own copy of the popup function, not the cell, so it still works if
    // the cell is gone.
    m_services.claim(m_index, [loading] {
        if (loading) loading(false);
    });
}

void CollectionMilestoneRewardCell::OnRewardClaimed(const std::any& payload) {
    if (m_services.loadingPopup) m_services.loadingPopup(false);
    // The pointer form of any_cast gives null on another type instead of throwing.
    const int32_t* claimed = std::any_cast<int32_t>(&payload);
    if (claimed == nullptr || *claimed != m_index) return;
    m_state = CollectionMilestoneRewardState::Claimed;
    if (m_services.setTrigger) m_services.setTrigger("Claimed");
}

void CollectionMilestoneRewardCell::ShowInfoPopup() const {
    if (m_index < 0 || !m_services.showInfo) return;
    m_services.showInfo(m_index);
}

}  // namespace pitlune
