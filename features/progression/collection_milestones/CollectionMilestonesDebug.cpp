// The collection milestones manager's debug calls: points through the server's debug end-point,
// the claim of every waiting milestone, and a generated track. Only the debug panel calls them.
#include "pitlune_config/DebugTools.h"

#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/DebugMessages.h"

namespace pitlune {

// The request exists only in builds with the debug tools. Elsewhere the call logs a warning and
// onSuccess does not run.
void CollectionMilestonesManager::DebugAddCollectionPoints(int32_t points, std::function<void()> onSuccess) {
#ifdef PITLUNE_DEBUG_TOOLS
    auto request =
        Request<DebugAddCollectionPointsResponse>::Builder(CollectionMilestoneEndpoints::k_DebugAddCollectionMilestonePointsEndpoint)
            .WithPayload(Payload{{"points", points}})
            .WithSuccessCallback([this, onSuccess](const std::shared_ptr<DebugAddCollectionPointsResponse>& reply) {
                // An empty reply leaves the player data as it was, yet onSuccess is still called;
                // this differs from ClaimMilestone, where an empty reply is a failure.
                if (reply) SetPlayerData(reply->collectionPlayerData.get());
                std::shared_ptr<CollectionMilestonesData> data;
                // Passing null makes the progress pick its segment by the live total, not by the
                // last-seen one.
                if (TryGetCollectionMilestonesData(data))
                    UpdateInfoCachePointsSeenEarned(static_cast<float>(data->GetMilestoneProgress(nullptr).PointsTowardsMilestone));
                if (onSuccess) onSuccess();
            })
            .WithFailureCallback([](int32_t status, const std::string& message) {
                QZLogUtil::LogError("CollectionMilestonesNetworkHandler",
                                    base::Format("Failed to debug add points, error code: {0}. Error Message: {1}.", status, message));
            })
            .Build();
    IRequestHandler* handler = m_services.requests ? m_services.requests : RequestHandlerWrapper::GlobalRequestHandler;
    // A refusal to queue is only logged, as is a failed request: this call has no failure callback
    // to tell its caller.
    if (!request->Execute(handler)) QZLogUtil::LogError(k_logSection, "The debug points request was not queued.");
#else
    (void)points;
    (void)onSuccess;
    QZLogUtil::LogWarning(k_logSection, "Collection points can be added only in builds with the debug tools.");
#endif
}

// Claims one milestone at a time: each success callback calls this method again, so a new claim
// starts only after the previous reply was applied. The chain ends when nothing is ready, and a
// failed claim ends it too because no failure callback is passed.
void CollectionMilestonesManager::DebugClaimAllPendingMilestoneRewards() {
    std::shared_ptr<CollectionMilestonesData> data;
    int32_t first = -1;
    if (!TryGetCollectionMilestonesData(data) || !data->IsAnyMilestoneReadyToClaim(first)) return;
    // The reply's player data marks the claim: the next search finds the one after it.
    ClaimMilestone(data->Milestones[static_cast<size_t>(first)].Index, nullptr, [this] { DebugClaimAllPendingMilestoneRewards(); });
}

// Builds the track locally and puts it in place of the manager's current data, without any
// request. It goes through the same SetMilestones and set-up as real content, so totals and
// lookups are computed the same way.
void CollectionMilestonesManager::CreateFakeCollectionMilestones() {
    const int32_t season = m_services.currentSeason ? m_services.currentSeason() : 0;
    // Constructs the list in place, because an absent one would be read as having no milestones.
    base::WireRecordArray<CollectionMilestoneDTO> milestones(std::in_place);
    for (int32_t i = 0; i < k_fakeMilestones; ++i) {
        auto milestone = std::make_shared<CollectionMilestoneDTO>();
        milestone->index = i;
        milestone->season = season;
        // The same step for each milestone, so the running totals are one step, two steps, three
        // steps and so on.
        milestone->pointsToUnlock = k_fakeStep;
        auto reward = std::make_shared<RewardDataDTO>();
        reward->type = static_cast<int32_t>(RewardData::Type::SoftCurrency);
        reward->amount = k_fakeCoins;
        // The reward list starts out absent and has to be created before anything is added to it.
        milestone->rewards.emplace();
        milestone->rewards->push_back(reward);
        milestones->push_back(milestone);
    }
    auto data = std::make_shared<CollectionMilestonesData>();
    data->SetMilestones(milestones);
    // Leaving here keeps the manager's current data, as m_data is replaced only further down.
    if (!data->SetupMilestonesForSeason(season, m_services.isLegendaryDriver)) return;
    data->PlayerData = std::make_shared<CollectionPlayerData>();
    data->PlayerData->CurrentPoints = 0;
    // One false flag per milestone. With an empty list AllMilestonesClaimed would answer true for
    // a track nobody has claimed from.
    data->PlayerData->PrizeLevelsClaimed.assign(static_cast<size_t>(k_fakeMilestones), false);
    m_data = std::move(data);
    m_milestonesSetUp = true;
    // Raised last, so that listeners which read the manager's data find the finished track.
    Raise(CollectionMilestoneEventCodes::Network_ReceivedCollectionPlayerData);
}

}  // namespace pitlune
