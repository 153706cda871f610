/*
 * Sits between the pit pass manager and the milestone screen, deciding when popups open and close
 * around a claim. An award is filtered first, then either shown at once or parked in the timer's
 * single pending slot, which Update empties from the frame loop. The two loading helpers share one
 * pattern: open the popup, send the manager's request, and close it in both answer callbacks.
 */
#include "features/progression/pit_pass/PitPassClaimPresentation.h"

#include <algorithm>

namespace QZ::PitPass {

using pitlune::RewardData;

// Works as an allow list, so a reward type not named here stays out of the popup. Order and
// duplicates are kept.
std::vector<RewardData> PitPassRewardPopupTimer::ShownRewards(const std::vector<RewardData>& rewards) {
    std::vector<RewardData> shown;
    for (const RewardData& r : rewards) {
        switch (r.RewardType) {
            case RewardData::Type::Boost:
            case RewardData::Type::Driver:
            case RewardData::Type::CarPart:
            case RewardData::Type::Livery:
            case RewardData::Type::LegacyPoints:
            case RewardData::Type::DoubleCoinsPowerUp:
            case RewardData::Type::DoubleTrophiesPowerUp:
            case RewardData::Type::DoubleFlagsPowerUp:
            case RewardData::Type::DoubleReputationPowerUp:
            case RewardData::Type::CrateTimeReductionPowerUp:
                shown.push_back(r);
                break;
            default:
                break;
        }
    }
    return shown;
}

void PitPassRewardPopupTimer::OnPrizeAwarded(const std::vector<RewardData>& rewards) {
    std::vector<RewardData> shown = ShownRewards(rewards);
    if (shown.empty()) return;
    // Looks at the full award, since the filtered list no longer holds any currency.
    const bool currency = std::any_of(rewards.begin(), rewards.end(), [](const RewardData& r) {
        return r.RewardType == RewardData::Type::SoftCurrency || r.RewardType == RewardData::Type::HardCurrency;
    });
    if (!currency) {
        if (m_services.openRewardPopup) m_services.openRewardPopup(shown);
        return;
    }
    const double now = m_services.now ? m_services.now() : 0.0;
    // An award at 10.0 s opens on the first Update at or after 12.0 s.
    m_pending = Scheduled{now + k_rewardClaimedPopupDelayTime, std::move(shown)};
}

void PitPassRewardPopupTimer::Update() {
    if (!m_pending) return;
    const double now = m_services.now ? m_services.now() : 0.0;
    if (now < m_pending->at) return;
    // The slot is emptied before the callback runs, so an award scheduled from inside it is not
    // wiped.
    const std::vector<RewardData> shown = std::move(m_pending->shown);
    m_pending.reset();
    if (m_services.openRewardPopup) m_services.openRewardPopup(shown);
}

void SkipMilestoneWithLoading(PitPassManager& manager, int32_t milestoneIndex, int32_t skipCost,
                              const PitPassLoadingPopup& loading, std::function<void()> onSkipped) {
    // Copied because the callbacks may run after the caller's popup object is gone.
    auto close = loading.close;
    // Must come before the request: without a current pass SkipMilestone fails on the spot, and
    // its close would otherwise precede the open.
    if (loading.open) loading.open();
    manager.SkipMilestone(
        milestoneIndex, skipCost,
        [close, onSkipped] {
            if (close) close();
            if (onSkipped) onSkipped();
        },
        [close] {
            if (close) close();
        });
}

void ClaimBonusBankWithLoading(PitPassManager& manager, const std::shared_ptr<PitPass>& activePitPass,
                               const PitPassLoadingPopup& loading, std::function<void()> onClaimed) {
    auto close = loading.close;
    if (loading.open) loading.open();
    manager.ClaimBonusBankDeposit(
        activePitPass,
        [close, onClaimed] {
            if (close) close();
            if (onClaimed) onClaimed();
        },
        [close] {
            if (close) close();
        });
}

}  // namespace QZ::PitPass
