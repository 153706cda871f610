#pragma once
// What the milestone screen does around a claim, kept apart from its views: which rewards of an
// award the reward popup shows and when it opens (2 s late when currency came too, so the
// currency's own fly-in plays first), and the loading popup shown while a skip or a bonus bank
// claim is on its way, closed on the backend's answer whether it succeeded or not.

#include "features/progression/pit_pass/PitPassManager.h"

#include <functional>
#include <optional>
#include <vector>

namespace QZ::PitPass {

class PitPassRewardPopupTimer {
public:
    static constexpr double k_rewardClaimedPopupDelayTime = 2.0;
    struct Services {
        std::function<double()> now;  // seconds on the frame clock
        std::function<void(const std::vector<pitlune::RewardData>& shown)> openRewardPopup;
    };
    explicit PitPassRewardPopupTimer(Services services) : m_services(std::move(services)) {}

    // The rewards the popup shows: boosts, drivers, car parts, liveries, legacy points, power-ups.
    static std::vector<pitlune::RewardData> ShownRewards(const std::vector<pitlune::RewardData>& rewards);
    // An award (PitPass_PrizeAwarded): nothing to show opens nothing; otherwise the popup opens
    // now, or after the delay when the award held soft or hard currency.
    void OnPrizeAwarded(const std::vector<pitlune::RewardData>& rewards);
    // From the frame loop: opens a delayed popup once its time has come.
    void Update();
    bool Pending() const { return m_pending.has_value(); }

private:
    struct Scheduled {
        double at = 0;
        std::vector<pitlune::RewardData> shown;
    };
    Services m_services;
    std::optional<Scheduled> m_pending;
};

// The loading popup around the manager's requests that the player waits on.
struct PitPassLoadingPopup {
    std::function<void()> open;
    std::function<void()> close;
};

// The skip row's request: the loading popup opens, and closes on success or refusal; onSkipped
// runs on success only.
void SkipMilestoneWithLoading(PitPassManager& manager, int32_t milestoneIndex, int32_t skipCost,
                              const PitPassLoadingPopup& loading, std::function<void()> onSkipped);
// The bonus bank row's claim, the same way.
void ClaimBonusBankWithLoading(PitPassManager& manager, const std::shared_ptr<PitPass>& activePitPass,
                               const PitPassLoadingPopup& loading, std::function<void()> onClaimed);

}  // namespace QZ::PitPass
