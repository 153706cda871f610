/*
 * Builds the starter crate's contents and steps the popup chain around it. The chain is a state
 * machine that only moves forward: each Advance takes one step, either branch passes through Clear
 * exactly once before Done is returned, and Done absorbs further calls. StarterCrateRewards shares
 * no state with the chain.
 */
#include "features/season/ui/SeasonNarratorChain.h"

#include <algorithm>

namespace pitlune {

namespace {
constexpr int32_t kSoftCurrency = 0;
constexpr int32_t kNone = -1;
constexpr int32_t kDriver = 3;
}  // namespace

std::vector<NarratorReward> StarterCrateRewards(const std::vector<NarratorReward>& newStarterCards,
                                                const std::vector<NarratorReward>* firstMilestoneCrate,
                                                const std::function<bool(const std::string& itemId)>& isDriverCard) {
    std::vector<NarratorReward> kept;
    for (const auto& r : newStarterCards) {
        if (r.type == kSoftCurrency || (isDriverCard && isDriverCard(r.itemId))) kept.push_back(r);
    }
    // Only the first coin entry is lowered, by all coin entries of the milestone crate in turn:
    // 500 less 200 is 300, then less 400 stops at 0.
    if (firstMilestoneCrate) {
        auto coins = std::find_if(kept.begin(), kept.end(), [](const NarratorReward& r) { return r.type == kSoftCurrency; });
        if (coins != kept.end()) {
            for (const auto& r : *firstMilestoneCrate) {
                if (r.type == kSoftCurrency) coins->amount = std::max<int64_t>(coins->amount - r.amount, 0);
            }
        }
    }
    // Runs after the filter, so an entry of type None gets here only because isDriverCard accepted
    // its item.
    for (auto& r : kept) {
        if (r.type == kNone) r.type = kDriver;
    }
    return kept;
}

void SeasonNarratorChain::Clear() {
    // The result goes out before the cached rewards are cleared; an unset hook is skipped.
    if (m_hooks.sendSeasonScoreResult) m_hooks.sendSeasonScoreResult();
    if (m_hooks.clearCachedSeasonRewards) m_hooks.clearCachedSeasonRewards();
}

SeasonNarratorChain::Step SeasonNarratorChain::Advance() {
    switch (m_step) {
        case Step::Intro: m_step = Step::WhatsNew; break;
        case Step::WhatsNew: m_step = Step::CCTable; break;
        case Step::CCTable: m_step = Step::StarterCrate; break;
        case Step::StarterCrate:
            if (m_milestoneCrates) {
                m_step = Step::CrateNarrator;
            } else {
                Clear();
                m_step = Step::Done;
            }
            break;
        case Step::CrateNarrator:
            // The rewards are cleared as the milestone crates open: the chain never repeats.
            Clear();
            m_step = Step::MilestoneCrates;
            break;
        case Step::MilestoneCrates: m_step = Step::Done; break;
        case Step::Done: break;
    }
    return m_step;
}

}  // namespace pitlune
