#pragma once
// The loadout challenge panels' decisions: which stage panels a list shows for its display
// flags, the requirements' count (at most six cards) and equipped count, the requirements text
// key, and the stat bonus text.

#include "features/race_weekends/RaceWeekendData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pitlune {

enum class LoadoutChallengeDisplayFlags : int32_t {
    None = 0,
    ShowIfRequirementsMet = 1,
    ShowOnlyRelevantRounds = 2,
    ShowOnlyCurrentRound = 4,
};

// Whether the panel of a stage shows: it has a challenge and, with a current round of stage c,
// c ≤ stage for relevant rounds only, c = stage for the current round only; every stage with a
// challenge shows without a current round.
bool ShowStagePanel(ERaceWeekendStage stage, bool hasChallenge, std::optional<ERaceWeekendStage> currentStage,
                    int32_t displayFlags);

inline constexpr int32_t k_MaxLoadoutChallengeRequirements = 6;
// The requirements shown, clamped to six (the clamp is logged by the caller).
inline int32_t ShownRequirements(int32_t requirements) {
    return requirements > k_MaxLoadoutChallengeRequirements ? k_MaxLoadoutChallengeRequirements : requirements;
}
// AMOUNT_EQUIPPED's arguments: the met cards and what the challenge asks (all of them, or one).
struct AmountEquipped {
    int32_t met = 0;
    int32_t required = 0;
};
inline AmountEquipped AmountEquippedFor(int32_t metCards, int32_t shownRequirements, bool requiresAll) {
    return {metCards, requiresAll ? shownRequirements : 1};
}

std::string RequirementsDescriptionKey(bool requiresAll, bool winnerOnly);
// "+12.5%", "+10%": at most one decimal place.
std::string StatBonusText(float percentage);

}  // namespace pitlune
