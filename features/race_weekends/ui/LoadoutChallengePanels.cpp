#include "features/race_weekends/ui/LoadoutChallengePanels.h"

#include <cmath>
#include <cstdio>

namespace pitlune {

bool ShowStagePanel(ERaceWeekendStage stage, bool hasChallenge, std::optional<ERaceWeekendStage> currentStage,
                    int32_t displayFlags) {
    if (!hasChallenge) return false;
    if (!currentStage) return true;
    if (displayFlags & static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowOnlyRelevantRounds)) return *currentStage <= stage;
    if (displayFlags & static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowOnlyCurrentRound)) return *currentStage == stage;
    return true;
}

std::string RequirementsDescriptionKey(bool requiresAll, bool winnerOnly) {
    if (requiresAll && winnerOnly) return "SPONSOR_TASK_REQUIREMENTS_DESC_USE_ALL_WIN";
    if (requiresAll) return "SPONSOR_TASK_REQUIREMENTS_DESC_USE_ALL_NO_WIN";
    if (winnerOnly) return "SPONSOR_TASK_REQUIREMENTS_DESC_USE_ONE_WIN";
    return "SPONSOR_TASK_REQUIREMENTS_DESC_USE_ONE_NO_WIN";
}

std::string StatBonusText(float percentage) {
    const double tenths = std::round(static_cast<double>(percentage) * 10.0);
    char text[32];
    if (std::fmod(tenths, 10.0) == 0.0) {
        std::snprintf(text, sizeof text, "+%.0f%%", tenths / 10.0);
    } else {
        std::snprintf(text, sizeof text, "+%.1f%%", tenths / 10.0);
    }
    return text;
}

}  // namespace pitlune
