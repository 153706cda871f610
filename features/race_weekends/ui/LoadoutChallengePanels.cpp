/*
 * Turns loadout challenge data into what the panels show: panel visibility, text keys, formatted
 * percentages, reward displays and stat rows. The functions keep no state and can be called in any
 * order. BonusTextOf and StatBonusRowsOf read the same stat bonus, so the sentence and the rows
 * should change together.
 */
#include "features/race_weekends/ui/LoadoutChallengePanels.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace pitlune {

bool ShowStagePanel(ERaceWeekendStage stage, bool hasChallenge, std::optional<ERaceWeekendStage> currentStage,
                    int32_t displayFlags) {
    // The order of the checks sets priority. With both round flags set (2 + 4 = 6) the
    // relevant-rounds rule decides and the current-round rule is not reached.
    // ShowIfRequirementsMet has no effect here. The <= test relies on stages being declared in the
    // order they are played.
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
    // Rounding to whole tenths comes before the choice of format, so a value that rounds up to an
    // integer loses its decimal: 9.96 becomes 100 tenths and prints "+10%", while 12.5 becomes 125
    // tenths and prints "+12.5%".
    const double tenths = std::round(static_cast<double>(percentage) * 10.0);
    char text[32];
    if (std::fmod(tenths, 10.0) == 0.0) {
        std::snprintf(text, sizeof text, "+%.0f%%", tenths / 10.0);
    } else {
        std::snprintf(text, sizeof text, "+%.1f%%", tenths / 10.0);
    }
    return text;
}

LoadoutChallengeBonusText BonusTextOf(const RaceWeekendLoadoutChallenge& challenge) {
    LoadoutChallengeBonusText text;
    const LoadoutChallengeStatsBonusReward& bonus = challenge.StatsBonusReward;
    // A stat bonus takes precedence: once HasBonus is true, Rewards is not looked at, even if the
    // bonus type yields no key.
    if (bonus.HasBonus()) {
        switch (bonus.BonusType) {
            case StatsBonusType::MultiStat: text.key = "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_MULTI_STATBOOST"; break;
            case StatsBonusType::SingleStat: {
                const std::map<ECarStat, float> stats = bonus.GetStatBonusPercentages();
                text.key = "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_SINGLE_STATBOOST";
                // The map is sorted by stat, so this is the lowest ECarStat value, matching the
                // single row StatBonusRowsOf returns. With no percentages the key is set but stat
                // stays empty, which callers must handle.
                if (!stats.empty()) text.stat = stats.begin()->first;
                break;
            }
            case StatsBonusType::None: break;
        }
        return text;
    }
    // Just the first reward names the bonus. An empty list and a null first entry both end in the
    // generic word plus an error text.
    const std::shared_ptr<RewardData> first = challenge.Rewards.empty() ? nullptr : challenge.Rewards.front();
    if (first == nullptr) {
        text.key = "SINGLE_WORD_BONUS";
        text.error = "Could not get bonus for loadout challenge";
        return text;
    }
    switch (first->RewardType) {
        case RewardData::Type::SoftCurrency: text.key = "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_COINS"; break;
        case RewardData::Type::RacePoints: text.key = "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_RACEPOINTS"; break;
        case RewardData::Type::Reputation: text.key = "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_REP"; break;
        case RewardData::Type::PitPassTrophy: text.key = "SPONSOR_TASK_REQUIREMENTS_DESC_BONUSTEXT_TROPHIES"; break;
        default:
            text.key = "SINGLE_WORD_BONUS";
            text.error = "Unsupported loadout challenge bonus reward data type - " + std::to_string(static_cast<int32_t>(first->RewardType));
            break;
    }
    return text;
}

// Covers the same four reward types as BonusTextOf; a new type needs a case in both, or it gets no
// display here and an error there.
LoadoutChallengeRewardDisplay RewardDisplayFor(RewardData::Type type) {
    switch (type) {
        case RewardData::Type::SoftCurrency: return LoadoutChallengeRewardDisplay::Coins;
        case RewardData::Type::RacePoints: return LoadoutChallengeRewardDisplay::RaceScore;
        case RewardData::Type::Reputation: return LoadoutChallengeRewardDisplay::Reputation;
        case RewardData::Type::PitPassTrophy: return LoadoutChallengeRewardDisplay::Trophies;
        default: return LoadoutChallengeRewardDisplay::None;
    }
}

std::vector<std::pair<ECarStat, float>> StatBonusRowsOf(const LoadoutChallengeStatsBonusReward& bonus) {
    std::vector<std::pair<ECarStat, float>> rows;
    if (!bonus.HasBonus() || bonus.BonusType == StatsBonusType::None) return rows;
    for (const auto& [stat, percentage] : bonus.GetStatBonusPercentages()) {
        rows.emplace_back(stat, percentage);
        // Stops after the first row, so a single stat boost yields one row even if several
        // percentages are present.
        if (bonus.BonusType == StatsBonusType::SingleStat) break;
    }
    return rows;
}

}  // namespace pitlune
