#pragma once
// The narrator chain after a season change: intro, what's new, the CC table with the starter
// rewards crate, then the milestone crates' narrator when milestone crates were received. The
// chain ends by clearing the cached season rewards, so it runs once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct NarratorReward {
    int32_t type = 0;  // RewardData.Type: SoftCurrency 0, None -1, Driver 3
    std::string itemId;
    int64_t amount = 0;
};

// The starter crate: the soft currency and driver card rewards of the new starter cards; the
// first coin reward lowered by the first milestone crate's coins (never below 0: the crate shows
// the rest the player gets); type None becomes Driver.
std::vector<NarratorReward> StarterCrateRewards(const std::vector<NarratorReward>& newStarterCards,
                                                const std::vector<NarratorReward>* firstMilestoneCrate,
                                                const std::function<bool(const std::string& itemId)>& isDriverCard);

class SeasonNarratorChain {
public:
    enum class Step : int32_t { Intro = 0, WhatsNew = 1, CCTable = 2, StarterCrate = 3, CrateNarrator = 4, MilestoneCrates = 5, Done = 6 };
    struct Hooks {
        std::function<void()> sendSeasonScoreResult;
        std::function<void()> clearCachedSeasonRewards;
    };
    SeasonNarratorChain(bool milestoneCratesReceived, Hooks hooks)
        : m_milestoneCrates(milestoneCratesReceived), m_hooks(std::move(hooks)) {}

    Step Current() const { return m_step; }
    // The shown popup finished (or closed); the chain moves on.
    Step Advance();

private:
    void Clear();

    bool m_milestoneCrates;
    Hooks m_hooks;
    Step m_step = Step::Intro;
};

}  // namespace pitlune
