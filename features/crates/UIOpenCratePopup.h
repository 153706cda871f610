#pragma once
// The one way any feature shows crate rewards: OpenCratePopup opened by name with this payload
// (one crate's rewards and look, or parallel lists of both). The popup itself belongs to the
// crate screens; the payload is the hand-off they read.

#include "features/crates/Crate.h"
#include "features/crates/CrateRewardsData.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pitlune {

class UIOpenCratePopup {
public:
    class Data : public QuarnPopupData {
    public:
        Data(std::shared_ptr<crates::CrateRewardsData> rewards, CrateVisualInformation visual,
             int64_t increasedBucksDropChance, std::function<void()> onHasTransitionedOut)
            : m_rewards{std::move(rewards)},
              m_visuals{std::move(visual)},
              m_increasedBucksDropChance(increasedBucksDropChance),
              m_onHasTransitionedOut(std::move(onHasTransitionedOut)) {}
        Data(std::vector<std::shared_ptr<crates::CrateRewardsData>> rewards, std::vector<CrateVisualInformation> visuals,
             int64_t increasedBucksDropChance, std::function<void()> onHasTransitionedOut)
            : m_rewards(std::move(rewards)),
              m_visuals(std::move(visuals)),
              m_increasedBucksDropChance(increasedBucksDropChance),
              m_onHasTransitionedOut(std::move(onHasTransitionedOut)) {}

        const std::vector<std::shared_ptr<crates::CrateRewardsData>>& Rewards() const { return m_rewards; }
        const std::vector<CrateVisualInformation>& Visuals() const { return m_visuals; }
        int64_t IncreasedBucksDropChance() const { return m_increasedBucksDropChance; }
        // Called when the popup has gone (may be empty).
        const std::function<void()>& OnHasTransitionedOut() const { return m_onHasTransitionedOut; }

    private:
        std::vector<std::shared_ptr<crates::CrateRewardsData>> m_rewards;
        std::vector<CrateVisualInformation> m_visuals;
        int64_t m_increasedBucksDropChance = 0;  // in percent, as the server sends it (64-bit)
        std::function<void()> m_onHasTransitionedOut;
    };
};

}  // namespace pitlune
