// The collection milestones manager's claim: the request for one milestone of the player's
// season and the application of its reply (player data, card records, liveries, then the award
// event or the crates a crate reward opens).

#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/ClaimMessages.h"

namespace pitlune {

namespace collection_claim {
// Log section of a failed claim; the application of the reply logs under the manager's own section
// instead.
constexpr const char* kNetworkSection = "CollectionMilestonesNetworkHandler";
constexpr const char* kSource = "CollectionMilestone";
}  // namespace collection_claim

// Builds and queues the claim, then leaves the rest to the callbacks. A failed request, an empty
// reply and a request that could not be queued all go through the same lambda, so each is logged
// and reaches onFailure when one is given.
void CollectionMilestonesManager::ClaimMilestone(int32_t index, std::function<void()> onFailure, std::function<void()> onSuccess) {
    using namespace collection_claim;
    // Without a season service the request still goes out, with season -1.
    const int32_t season = m_services.currentSeason ? m_services.currentSeason() : -1;
    // For index 3 this is "CollectionMilestone_3". It names the single milestone, while kSource
    // names the feature as a whole.
    const std::string sourceInfo = base::Format("CollectionMilestone_{0}", index);
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason(std::string(kSource))
                       .WithCurrencyDecreaseReason(std::string(kSource))
                       .WithSource(std::string(kSource))
                       .WithSourceInfo(sourceInfo)
                       .WithRewardSource(sourceInfo)
                       .Build();
    // Captures by value because it can run after this method has returned.
    auto failed = [season, index, onFailure](int32_t status, const std::string& message) {
        QZLogUtil::LogError(kNetworkSection,
                            base::Format("Failed to claim collection milestone reward, error code: {0}. Season: {1}, index: {2}. "
                                         "Error Message: {3}.",
                                         status, season, index, message));
        if (onFailure) onFailure();
    };
    auto request = Request<ClaimCollectionMilestonePrizeResponse>::Builder(
                       CollectionMilestoneEndpoints::k_ClaimCollectionMilestonePrizeEndpoint)
                       .WithPayload(Payload{{"index", index}, {"season", season}})
                       .WithChangeContext(std::move(context))
                       .WithSuccessCallback([this, index, failed, onSuccess](const std::shared_ptr<ClaimCollectionMilestonePrizeResponse>& reply) {
                           // A success without a body is treated as a failure: nothing is applied,
                           // no event is raised and onSuccess does not run. The logged code is -1
                           // here and 0 for a request that was not queued, which tells the two
                           // apart.
                           if (!reply) {
                               failed(-1, "The claim's reply is empty.");
                               return;
                           }
                           // This event comes before the reply is applied and onSuccess comes
                           // after. A caller that claims again from onSuccess, as
                           // DebugClaimAllPendingMilestoneRewards does, therefore searches after
                           // the new player data was handed over.
                           Raise(CollectionMilestoneEventCodes::CollectionMilestones_ClaimedReward, index);
                           OnClaimMilestoneSuccess(index, *reply);
                           if (onSuccess) onSuccess();
                       })
                       .WithFailureCallback(failed)
                       .Build();
    // A handler given through the services takes precedence over the global one.
    IRequestHandler* handler = m_services.requests ? m_services.requests : RequestHandlerWrapper::GlobalRequestHandler;
    if (!request->Execute(handler)) failed(0, "The request was not queued");
}

void CollectionMilestonesManager::OnClaimMilestoneSuccess(int32_t index, const ClaimCollectionMilestonePrizeResponse& reply) {
    using namespace collection_claim;
    // Player data comes first, so it is handed over even when the reply names no reward and the
    // method stops early below. ClaimMilestone still calls onSuccess in that case.
    SetPlayerData(reply.collectionPlayerData.get());
    std::vector<RewardData> rewards;
    if (reply.rewards) {
        for (const auto& dto : *reply.rewards) {
            // Null entries are dropped here, so front() below is the first real reward.
            if (dto) rewards.emplace_back(*dto);
        }
    }
    if (rewards.empty()) {
        QZLogUtil::LogWarning(k_logSection, "No rewardData in claim milestone prize response");
        return;
    }
    // Only the first reward is reported, and its type alone decides between the award event and
    // the crate opening. The reference points into the local vector, which must not change from
    // here on.
    const RewardData& reward = rewards.front();
    if (m_services.milestoneClaimed) m_services.milestoneClaimed(index, reward);
    if (reply.cardRecords && m_services.updateCardRecords) {
        std::vector<std::shared_ptr<CardRecordDTO>> records;
        for (const auto& record : *reply.cardRecords) {
            if (record) records.push_back(record);
        }
        // A list holding nothing but null records does not reach the service.
        if (!records.empty()) m_services.updateCardRecords(records);
    }
    if (reply.unlockedLiveries && !reply.unlockedLiveries->empty()) {
        bool unlocked = false;
        for (const auto& livery : *reply.unlockedLiveries) {
            if (!livery || !livery->id) continue;
            // An unknown livery is logged and skipped without holding up the others. With no
            // service set, a livery that has an id counts as unlocked.
            if (m_services.markLiveryOwned && !m_services.markLiveryOwned(*livery->id)) {
                QZLogUtil::LogError(k_logSection, "A collection milestone unlocked livery " + *livery->id + ", which the client does not know.");
                continue;
            }
            unlocked = true;
        }
        // One notice covers all the liveries of the reply, however many were unlocked.
        if (unlocked && m_services.newLiveryAvailable) m_services.newLiveryAvailable();
    }
    if (reward.RewardType != RewardData::Type::Crate) {
        Raise(CollectionMilestoneEventCodes::CollectionMilestones_PrizeAwarded, reward);
        return;
    }
    // The crate opening shows the rewards; no award event.
    const size_t contents = reply.crateRewards ? reply.crateRewards->size() : 0;
    if (!m_services.openCrates) return;
    const std::string sourceInfo = base::Format("CollectionMilestone_{0}", index);
    auto context = ChangeContext::Builder().WithSource(std::string(kSource)).WithSourceInfo(sourceInfo).Build();
    // The whole reply goes along with the crate ids, and this context carries only the source,
    // without the currency reasons of the claim request.
    m_services.openCrates(CrateIdsForReward(reward, contents), reply, context);
}

}  // namespace pitlune
