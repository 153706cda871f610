/*
 * Turns the overall progress and the reached index into the hub's bar and label values, and picks
 * the highlighted ladder row, without keeping state between calls.
 */
#include "features/season/ui/SeasonScoreHub.h"

#include <algorithm>

namespace pitlune {

HubProgress ComputeHubProgress(float overallProgress, const std::vector<HubMilestone>& milestones, int32_t reached) {
    HubProgress h;
    const auto n = static_cast<int32_t>(milestones.size());
    const HubMilestone* m = reached >= 0 && reached < n ? &milestones[static_cast<size_t>(reached)] : nullptr;
    const HubMilestone* next = reached + 1 >= 0 && reached + 1 < n ? &milestones[static_cast<size_t>(reached + 1)] : nullptr;
    if (!next) {
        h.fraction = 1.0f;
    } else {
        // With milestones at 20 and 50 and progress 35, the fraction is 15 / 30 = 0.5 and the bar
        // speed 1.5. Before the first milestone the span starts at 0.
        const float from = m ? m->requiredPercent : 0.0f;
        const float span = next->requiredPercent - from;
        h.fraction = span > 0.0f ? (overallProgress - from) / span : 1.0f;
    }
    h.barAnimated = h.fraction > 0.05f;
    h.barSpeed = 2.0f - h.fraction;
    if (m) {
        h.achievedName = m->name;
        h.achievedMiniName = m->name;
    }
    if (next) {
        h.nextName = next->name;
    } else if (m) {
        // Every milestone reached: the mini labels step back one, the first names itself.
        h.allReached = true;
        h.barSpeed = 1.0f;
        h.achievedMiniName = reached >= 1 ? milestones[static_cast<size_t>(reached - 1)].name : m->name;
        h.nextName = m->name;
    }
    return h;
}

std::optional<int32_t> LadderHighlightRow(int64_t count, const std::vector<int64_t>& steps) {
    if (count < 1 || steps.empty() || count < steps.front()) return std::nullopt;
    size_t b = steps.size() - 1;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The check above ensures that step 0 does not exceed count, so i - 1 cannot fall below 0.
        if (steps[i] > count) {
            b = i - 1;
            break;
        }
    }
    // Rows run from the highest step down: steps 1, 3, 10 with count 5 give b = 1 and row 3 - 1 -
    // 1 = 1.
    return static_cast<int32_t>(steps.size() - 1 - b);
}

}  // namespace pitlune
