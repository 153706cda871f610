/*
 * Most functions here are stateless: they choose a tab, a series number, a position text and the
 * challenge list from their arguments alone. The winnings flow does hold state, and what a press
 * of Continue does depends on whether rewards are still held. SetRewards stores them and picks the
 * button text; Continue passes them on and empties them, so the following press goes on to leave
 * the screen. Hooks may be unset and are then skipped.
 */
#include "features/race_events/ui/FeatureRaceScreens.h"

#include "foundation/utilities/Extensions.h"

#include <algorithm>

namespace pitlune {

// The result is a position in DifficultyTiers(), not a difficulty value. An available difficulty
// that the race does not list falls through to the lowest tier.
int32_t DetailsPanelTab(const FeatureRaceTierOrder& tiers, std::optional<FeatureRaceDifficultyType> highestAvailable) {
    if (tiers.DifficultyTiers().empty()) return -1;
    if (highestAvailable) {
        const int32_t index = tiers.IndexOfDifficulty(*highestAvailable);
        if (index >= 0) return index;
    }
    // The lowest tier by value, shown locked.
    int32_t lowest = 0;
    // The list need not be sorted: for tiers with values 3, 1, 2 this ends on index 1. The strict
    // comparison keeps the first of equal tiers.
    for (size_t i = 1; i < tiers.DifficultyTiers().size(); ++i) {
        if (tiers.DifficultyTiers()[i] < tiers.DifficultyTiers()[static_cast<size_t>(lowest)]) lowest = static_cast<int32_t>(i);
    }
    return lowest;
}

int32_t LockedTierSeries(FeatureRaceDifficultyType type) {
    switch (type) {
        case FeatureRaceDifficultyType::Challenger:
        case FeatureRaceDifficultyType::Contender:
        case FeatureRaceDifficultyType::Champion: return static_cast<int32_t>(type) * 3 + 1;
        default: return 1;
    }
}

std::vector<ClientRaceChallenge> FeatureRaceChallengesAfterRace(const std::vector<ClientRaceChallenge>& tierChallenges,
                                                                const std::function<int32_t(int32_t index)>& progressDuringRace) {
    std::vector<ClientRaceChallenge> after = tierChallenges;
    // With 3 before the race, 5 reached in it passes 5 to SetProgress, while 0 passes 3 again.
    for (ClientRaceChallenge& challenge : after) {
        // A race never takes progress away: a lower figure (a challenge the race did not track) keeps the old one.
        if (!challenge.IsCompleted() && !challenge.IsRewardClaimed && progressDuringRace)
            challenge.SetProgress(std::max(challenge.Progress, progressDuringRace(challenge.Index)));
    }
    return after;
}

std::vector<ClientRaceChallenge> FeatureRaceWinningsChallenges(const std::vector<ClientRaceChallenge>& tierChallenges,
                                                               const std::function<int32_t(int32_t index)>& progressDuringRace) {
    std::vector<ClientRaceChallenge> shown = FeatureRaceChallengesAfterRace(tierChallenges, progressDuringRace);
    // Runs on the updated copies, so a challenge finished in this race can already count as having
    // a reward to claim.
    std::erase_if(shown, [](const ClientRaceChallenge& c) { return c.IsRewardClaimed; });
    std::stable_partition(shown.begin(), shown.end(), [](const ClientRaceChallenge& c) { return c.HasToClaimReward(); });
    return shown;
}

std::string DriverPositionText(int32_t rank) {
    return rank < 1 ? "DNF" : ExtensionMethods::Extensions::ToOrdinal(rank);
}

void FeatureRaceWinningsFlow::SetRewards(FeatureRaceRewardsData rewards) {
    m_rewards = std::move(rewards);
    m_continueText = m_rewards.HasAnyRewards() ? "PITPASS_WELCOMETOEXHIBITION_POPUP_BUTTON" : "GENERAL_BUTTON_CONTINUE";
    if (!m_rewards.HasAnyRewards() && m_hooks.fadeButtonsIn) m_hooks.fadeButtonsIn();
}

void FeatureRaceWinningsFlow::OnChallengeAnimationEnded() {
    if (m_hooks.fadeButtonsIn) m_hooks.fadeButtonsIn();
}

void FeatureRaceWinningsFlow::Continue() {
    if (m_rewards.HasAnyRewards()) {
        // The first press opens the crates; the next one leaves.
        if (m_hooks.openCrateRewards) m_hooks.openCrateRewards(m_rewards);
        // The hook was given a reference to m_rewards, which is emptied here, so whatever it needs
        // later it must copy during the call.
        m_rewards = FeatureRaceRewardsData{};
        m_continueText = "GENERAL_BUTTON_CONTINUE";
        return;
    }
    if (m_type == MatchType::DebugUI) {
        if (m_hooks.goHome) m_hooks.goHome();
        return;
    }
    if (m_waitingForUnload) return;
    // Set before endMatch runs and not cleared in this class, so further presses, even one made
    // from inside the hook, cannot end the match twice.
    m_waitingForUnload = true;
    if (m_hooks.endMatch) m_hooks.endMatch();
}

}  // namespace pitlune
