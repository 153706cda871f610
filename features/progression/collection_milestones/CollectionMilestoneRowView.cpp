/*
 * Fills one row of the track from its milestone index, asking for the milestone data at that
 * moment and driving widget callbacks that may each be unset.
 */
#include "features/progression/collection_milestones/CollectionMilestoneRowView.h"

namespace pitlune {

CollectionMilestoneRowOrientation CollectionMilestoneRowOrientationOf(int32_t milestoneIndex) {
    // Milestone 0 goes right, 1 left, 2 right.
    return milestoneIndex % 2 == 0 ? CollectionMilestoneRowOrientation::Right : CollectionMilestoneRowOrientation::Left;
}

void CollectionMilestoneRewardItemView::SetModel(std::optional<int32_t> milestoneIndex) {
    // Stored before the checks, so Model() reports the new index even when the row is left
    // unfilled.
    m_milestoneIndex = milestoneIndex;
    if (!m_milestoneIndex) return;
    const std::shared_ptr<CollectionMilestonesData> data = m_milestoneData ? m_milestoneData() : nullptr;
    if (!data) return;
    const int32_t i = *m_milestoneIndex;
    const CollectionMilestoneRowOrientation side = CollectionMilestoneRowOrientationOf(i);
    if (m_widgets.setUpNumberLine) m_widgets.setUpNumberLine(i, *data, side);
    if (m_widgets.setRewardElement) m_widgets.setRewardElement(i);
    if (m_widgets.setOrientation) m_widgets.setOrientation(side);
    if (m_widgets.setTag) {
        m_widgets.setTag(1, i == 0);
        m_widgets.setTag(2, i == 1);
    }
}

}  // namespace pitlune
