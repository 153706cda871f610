// The pit pass manager's requests that change the player's pass: milestone claims, skips, the
// bonus bank and the premium purchase's redemption. Each applies the backend's player data to
// the pass it was asked for; a refused request leaves the pass as it was.

#include "features/progression/pit_pass/PitPassManager.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace QZ::PitPass {

using pitlune::QZLogUtil;
using pitlune::RewardData;

void PitPassManager::ClaimPrize(const std::shared_ptr<PitPass>& pass, int32_t milestoneIndex, bool isPremium,
                                std::function<void()> onFailure) {
    if (!pass || !pass->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot claim a milestone of a pit pass without player data.");
        if (onFailure) onFailure();
        return;
    }
    Network().ClaimPrize(
        pass->PlayerData()->PassId, milestoneIndex, isPremium,
        [this, pass, milestoneIndex, isPremium](const std::shared_ptr<ClaimPitPassPrizeResponse>& reply) {
            Raise(PitPassEventCodes::PitPass_ClaimedReward, milestoneIndex);
            OnClaimPrizeSuccess(*pass, milestoneIndex, isPremium, reply);
        },
        [onFailure](int32_t, const std::string&) {
            if (onFailure) onFailure();
        });
}

void PitPassManager::OnClaimPrizeSuccess(PitPass& pass, int32_t milestoneIndex, [[maybe_unused]] bool isPremium,
                                         const std::shared_ptr<ClaimPitPassPrizeResponse>& reply) {
    if (!reply) return;
    if (reply->pitPassPlayerData) UpdatePitPassPlayerData(pass, *reply->pitPassPlayerData, false);
    std::vector<RewardData> rewards;
    if (reply->rewards) {
        for (const auto& dto : *reply->rewards) {
            if (dto) rewards.emplace_back(*dto);
        }
    }
    if (!rewards.empty() && !m_infoCache) {
        QZLogUtil::LogError(k_logSectionName,
                            "No info cache found when claiming prizes for pit pass event with ID " + pass.Event()->PassId());
    }
    const bool hasCrate = std::any_of(rewards.begin(), rewards.end(),
                                      [](const RewardData& r) { return r.RewardType == RewardData::Type::Crate; });
    if (hasCrate) {
        // One id per crate to open: each crate reward's id once per unit of its amount, but never
        // more crates than the reply carries contents for (an amount the contents do not back
        // would open empty crates).
        const size_t contents = reply->crateRewards ? reply->crateRewards->size() : 0;
        std::vector<std::string> crateIds;
        for (const RewardData& r : rewards) {
            if (r.RewardType != RewardData::Type::Crate) continue;
            for (int64_t i = 0; i < r.Amount && crateIds.size() < contents; ++i) crateIds.push_back(r.ItemGuid);
        }
        if (crateIds.size() < contents) {
            QZLogUtil::LogWarning(k_logSectionName, "The claim reply carries more crate contents than crate rewards.");
        }
        if (m_services.openCrates) m_services.openCrates(crateIds, reply);
        return;
    }
    if (rewards.empty()) {
        QZLogUtil::LogWarning(k_logSectionName, "At least one element in rewardData expected, actual amount was 0");
        return;
    }
    Raise(PitPassEventCodes::PitPass_PrizeAwarded, milestoneIndex);
    if (m_services.prizeAwarded) m_services.prizeAwarded(rewards);
}

void PitPassManager::SkipMilestone(int32_t milestoneIndex, int32_t skipCost, std::function<void()> onSuccess,
                                   std::function<void()> onFailure) {
    const std::shared_ptr<PitPass> pass = m_current;
    if (!pass || !pass->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot skip a milestone without a current pit pass.");
        if (onFailure) onFailure();
        return;
    }
    Network().SkipMilestone(
        pass->PlayerData()->PassId, milestoneIndex, skipCost,
        [this, pass, milestoneIndex, onSuccess](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (reply && reply->pitPassPlayerData) UpdatePitPassPlayerData(*pass, *reply->pitPassPlayerData, true);
            if (m_infoCache) {
                m_infoCache->RecordMilestoneSkipped(milestoneIndex);
                SaveCurrentInfoCache();
            }
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t, const std::string&) {
            if (onFailure) onFailure();
        });
}

void PitPassManager::ClaimBonusBankDeposit(const std::shared_ptr<PitPass>& activePitPass,
                                           std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (!activePitPass || !activePitPass->PlayerData()) {
        QZLogUtil::LogError(k_logSectionName, "Cannot claim the bonus bank without an active pit pass.");
        if (onFailure) onFailure();
        return;
    }
    Network().ClaimBonusBank(
        activePitPass->Event()->PassId(), activePitPass->Event()->Index,
        [this, activePitPass, onSuccess](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (reply && reply->pitPassPlayerData) UpdatePitPassPlayerData(*activePitPass, *reply->pitPassPlayerData, false);
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t, const std::string&) {
            if (onFailure) onFailure();
        });
}

void PitPassManager::RedeemPitPassPurchase(pitlune::Payload payload, std::function<void()> onSuccess,
                                           std::function<void(int32_t, const std::string&)> onFailure) {
    Network().RedeemPurchase(
        std::move(payload),
        [this, onSuccess](const std::shared_ptr<UpdatedPitPassPlayerDataResponse>& reply) {
            if (m_current && reply && reply->pitPassPlayerData) {
                UpdatePitPassPlayerData(*m_current, *reply->pitPassPlayerData, false);
            }
            Raise(PitPassEventCodes::PitPass_PremiumPurchased);
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
}

}  // namespace QZ::PitPass
