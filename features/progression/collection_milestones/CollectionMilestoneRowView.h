#pragma once
// The collection milestones track's row view, without its widgets: the row of milestone i puts
// its reward on the right for even i and on the left for odd i, so the rewards zig-zag down the
// track, sets up the number line on that side, and switches on the narrator's first tag only on
// milestone 0's cell and the second only on milestone 1's (the onboarding highlights them by
// those tags). A row without the manager's milestone data fills nothing.

#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pitlune {

enum class CollectionMilestoneRowOrientation : int32_t { Left = 0, Right = 1 };

CollectionMilestoneRowOrientation CollectionMilestoneRowOrientationOf(int32_t milestoneIndex);

struct CollectionMilestoneRowWidgets {
    std::function<void(int32_t milestoneIndex, const CollectionMilestonesData& data, CollectionMilestoneRowOrientation side)>
        setUpNumberLine;
    std::function<void(int32_t milestoneIndex)> setRewardElement;  // the row model's reward cell data
    std::function<void(CollectionMilestoneRowOrientation side)> setOrientation;
    // Tag 1 carries "CM Reward Box 1", tag 2 "CM Reward Box 2".
    std::function<void(int32_t tag, bool on)> setTag;
};

class CollectionMilestoneRewardItemView {
public:
    // `milestoneData` answers the manager's TryGetCollectionMilestonesData (null when it has none).
    CollectionMilestoneRewardItemView(std::function<std::shared_ptr<CollectionMilestonesData>()> milestoneData,
                                      CollectionMilestoneRowWidgets widgets)
        : m_milestoneData(std::move(milestoneData)), m_widgets(std::move(widgets)) {}

    // Each model set fills the row anew; an empty one leaves it.
    void SetModel(std::optional<int32_t> milestoneIndex);
    const std::optional<int32_t>& Model() const { return m_milestoneIndex; }
    // The screen calls it after an animated scroll; this track's rows do not pulse.
    void PlayPulsatingAnimation() const {}

private:
    std::function<std::shared_ptr<CollectionMilestonesData>()> m_milestoneData;
    CollectionMilestoneRowWidgets m_widgets;
    std::optional<int32_t> m_milestoneIndex;
};

}  // namespace pitlune
