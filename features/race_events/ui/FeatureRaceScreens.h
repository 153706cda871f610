#pragma once
// The feature race details panel's tab choice and lock text, and the winnings screen's flow:
// the rewards of the round-up (or none), the first Continue opening the crates, the second
// ending the match once; the drivers' position texts.

#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRaceTiers.h"
#include "features/race_events/feature_races/FeatureRacesRewardsManager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The tab the details panel selects: the highest tier open to the player; a race with no tier
// for the player shows its lowest tier, locked. -1 for a race without tiers.
int32_t DetailsPanelTab(const FeatureRaceTierOrder& tiers, std::optional<FeatureRaceDifficultyType> highestAvailable);
// The series a locked tier needs: type × 3 + 1 for Challenger, Contender and Champion (4, 7, 10), else 1.
int32_t LockedTierSeries(FeatureRaceDifficultyType type);
// "DNF" below rank 1, else the ordinal ("1st", "2nd").
std::string DriverPositionText(int32_t rank);

// The winnings screen's challenge list, as the tier's challenges stand after the race just run:
// one completed neither on the server nor by its progress before the race takes the progress it
// reached in the race (`progressDuringRace` by the challenge's Index, capped at its amount, never
// below the progress before; none: the tier's progress stays). Challenges whose reward is claimed are left out; those with a
// reward to claim come first, each part in its order.
std::vector<ClientRaceChallenge> FeatureRaceWinningsChallenges(const std::vector<ClientRaceChallenge>& tierChallenges,
                                                               const std::function<int32_t(int32_t index)>& progressDuringRace);
// Every challenge of the tier, in its order, as the race left it: one completed neither on the
// server nor by its progress (nor with its reward claimed) takes the progress it reached in the
// race (as above, never below the progress before). The winnings' data holds these; FeatureRaceWinningsChallenges lists them.
std::vector<ClientRaceChallenge> FeatureRaceChallengesAfterRace(const std::vector<ClientRaceChallenge>& tierChallenges,
                                                                const std::function<int32_t(int32_t index)>& progressDuringRace);

class FeatureRaceWinningsFlow {
public:
    enum class MatchType : int32_t { OnlineFeatureRace = 0, DebugLocalFeatureRace = 1, DebugUI = 2 };
    struct Hooks {
        std::function<void(const FeatureRaceRewardsData&)> openCrateRewards;
        std::function<void()> endMatch;      // MatchMakingManager.EndMatch; its unload goes home
        std::function<void()> goHome;        // the debug UI leaves at once
        std::function<void()> fadeButtonsIn;
    };
    explicit FeatureRaceWinningsFlow(MatchType type, Hooks hooks) : m_type(type), m_hooks(std::move(hooks)) {}

    // The rewards arrived (the claim's answer, or none): with nothing to claim the buttons show now,
    // with rewards after the challenge animation.
    void SetRewards(FeatureRaceRewardsData rewards);
    void OnChallengeAnimationEnded();
    void Continue();

    const std::string& ContinueText() const { return m_continueText; }
    bool ContinueInteractable() const { return !m_waitingForUnload; }
    bool HasRewardsToClaim() const { return m_rewards.HasAnyRewards(); }

private:
    MatchType m_type;
    Hooks m_hooks;
    FeatureRaceRewardsData m_rewards;
    bool m_waitingForUnload = false;
    std::string m_continueText = "GENERAL_BUTTON_CONTINUE";
};

}  // namespace pitlune
