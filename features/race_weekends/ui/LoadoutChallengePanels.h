#pragma once
// The loadout challenge panels' decisions: which stage panels a list shows for its display
// flags, the requirements' count (at most six cards) and equipped count, the requirements text
// key, the bonus sentence, the reward display of a bonus reward and the stat bonus rows.

#include "features/collection/cards/CarStatNames.h"
#include "features/race_weekends/RaceWeekendData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The bonus sentence of a challenge ({1} of the requirements text): its key, the stat named by a
// single stat boost, and the error logged when the challenge names no bonus the panels know.
struct LoadoutChallengeBonusText {
    std::string key;                      // empty: no text (a stat bonus of no stat)
    std::optional<ECarStat> stat;         // the one boosted stat, for SINGLE_STATBOOST
    std::string error;                    // empty unless the bonus is unsupported or missing
};
LoadoutChallengeBonusText BonusTextOf(const RaceWeekendLoadoutChallenge& challenge);

// The reward displays of the bonus and winnings panels, by reward type.
enum class LoadoutChallengeRewardDisplay : int32_t { None = -1, RaceScore = 0, Coins = 1, Trophies = 2, Reputation = 3 };
LoadoutChallengeRewardDisplay RewardDisplayFor(RewardData::Type type);

// The stat rows of a stat bonus: the one boosted stat for a single stat boost, every boosted stat
// (in stat order) for several, none for a bonus of no stat.
std::vector<std::pair<ECarStat, float>> StatBonusRowsOf(const LoadoutChallengeStatsBonusReward& bonus);

}  // namespace pitlune
