#pragma once
// The season score hub's arithmetic: the fraction between the reached and the next milestone,
// the bar's animation speed, the milestone names of the achieved and next labels (every
// milestone reached: the one before the last, which for a single milestone is itself), and the
// race and win ladders' highlighted row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct HubMilestone {
    std::string name;
    float requiredPercent = 0.0f;
};

struct HubProgress {
    float fraction = 0.0f;
    bool barAnimated = false;
    float barSpeed = 1.0f;
    bool allReached = false;
    std::string achievedName;  // empty without a reached milestone
    std::string nextName;
    std::string achievedMiniName;
};
// milestones ascending by required percent; reached: the index of M (-1 none).
HubProgress ComputeHubProgress(float overallProgress, const std::vector<HubMilestone>& milestones, int32_t reached);

// The ladder row to highlight for count C over ascending steps; none below the first step.
std::optional<int32_t> LadderHighlightRow(int64_t count, const std::vector<int64_t>& steps);

}  // namespace pitlune
