#pragma once
// The collection milestones manager: takes content (every season's milestones and the points
// table), sets up the player's season at each sync, applies the player's points and reports
// each reached milestone once per save, and claims a reached milestone's reward (the reply's
// player data, card records, liveries and crates applied). Events go to the router through
// `raise`. Main thread only.

#include "features/progression/IProgressionServices.h"
#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class ChangeContext;
class ClaimCollectionMilestonePrizeResponse;
class IRequestHandler;

struct CollectionMilestonesServices {
    std::function<bool(const std::string& itemId)> isLegendaryDriver;
    // The save's collection milestones info cache text; written on each change with the save.
    std::function<std::string()> loadInfoCacheText;
    std::function<void(const std::string&)> storeInfoCacheText;
    // Analytics: milestone index, its own points, its running total.
    std::function<void(int32_t, int32_t, int32_t)> milestoneReached;

    // The router: the event and its payload (see CollectionMilestoneEventCodes).
    std::function<void(CollectionMilestoneEventCodes, const std::any& payload)> raise;
    // Where the claim goes (none: the process-wide handler) and the season it names.
    IRequestHandler* requests = nullptr;
    std::function<int32_t()> currentSeason;
    // Analytics of a claim: the milestone index and its reward.
    std::function<void(int32_t, const RewardData&)> milestoneClaimed;
    std::function<void(const std::vector<std::shared_ptr<CardRecordDTO>>&)> updateCardRecords;
    // False when the client does not know the livery.
    std::function<bool(const std::string& liveryId)> markLiveryOwned;
    std::function<void()> newLiveryAvailable;
    std::function<void(const std::vector<std::string>& crateIds, const ClaimCollectionMilestonePrizeResponse& reply,
                       const std::shared_ptr<const ChangeContext>& context)>
        openCrates;
};

class CollectionMilestonesManager final : public ICollectionMilestonesManager {
public:
    static constexpr const char* k_logSection = "CollectionMilestonesManager";

    explicit CollectionMilestonesManager(CollectionMilestonesServices services);

    void SetDataFromContentLatest(const base::WireRecordArray<CollectionMilestoneDTO>* milestones,
                                  const base::WireRecordArray<AssetCollectionPointsDTO>* points);
    // The sync: the season's track and points tables, then the player's data.
    void OnSync(int32_t season, const CollectionPlayerDataDTO* playerData);
    void SetPlayerData(const CollectionPlayerDataDTO* dto);
    // Points earned by a card upgrade's reply; gained and balance as the bars show them.
    void ProcessCollectionPointsGain(const CollectionPlayerDataDTO* dto, int32_t& gained, int32_t& balance);
    // The crates a crate reward opens: its item id Amount times, but never more than the reply
    // carries crate rewards for.
    static std::vector<std::string> CrateIdsForReward(const RewardData& reward, size_t crateRewardsInReply);

    // Claims milestone `index` of the player's season. A refused or unsent claim is logged and
    // calls onFailure; the milestone stays claimable.
    void ClaimMilestone(int32_t index, std::function<void()> onFailure, std::function<void()> onSuccess = {});

    // The debug panel's calls (their requests exist only in builds with the debug tools; without
    // them the first two log and do nothing). Points posted to the server's debug end-point: the
    // reply's player data is stored, the new points towards the next milestone recorded as seen,
    // then onSuccess runs. Every milestone reached and not claimed is claimed, one after the
    // other, each from the reply of the one before. The fake data replaces the data by a
    // generated track (k_fakeMilestones milestones of k_fakeStep points, each paying
    // k_fakeCoins coins) and a player with no points and no claims.
    static constexpr int32_t k_fakeMilestones = 10;
    static constexpr int32_t k_fakeStep = 100;
    static constexpr int64_t k_fakeCoins = 500;
    void DebugAddCollectionPoints(int32_t points, std::function<void()> onSuccess);
    void DebugClaimAllPendingMilestoneRewards();
    void CreateFakeCollectionMilestones();

    bool TryGetCollectionMilestonesData(std::shared_ptr<CollectionMilestonesData>& data) const;
    const CollectionPointsTables& PointsTables() const { return m_points; }
    CollectionMilestonesInfoCache* InfoCache() { return m_infoCache ? &*m_infoCache : nullptr; }
    // The analytics of reached and claimed milestones (installed with the game's collector).
    void SetAnalytics(std::function<void(int32_t, int32_t, int32_t)> reached, std::function<void(int32_t, const RewardData&)> claimed) {
        m_services.milestoneReached = std::move(reached);
        m_services.milestoneClaimed = std::move(claimed);
    }
    // The bars' bookkeeping when an animation ends.
    void UpdateInfoCachePointsSeenEarned(float barValue);

private:
    void SaveInfoCache();
    void Raise(CollectionMilestoneEventCodes code, const std::any& payload = {}) const {
        if (m_services.raise) m_services.raise(code, payload);
    }
    void OnClaimMilestoneSuccess(int32_t index, const ClaimCollectionMilestonePrizeResponse& reply);

    CollectionMilestonesServices m_services;
    std::shared_ptr<CollectionMilestonesData> m_data;
    CollectionPointsTables m_points;
    std::optional<CollectionMilestonesInfoCache> m_infoCache;
    bool m_milestonesSetUp = false;
};

}  // namespace pitlune
