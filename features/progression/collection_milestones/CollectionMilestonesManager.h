#pragma once
// The collection milestones manager: takes content (every season's milestones and the points
// table), sets up the player's season at each sync, applies the player's points and reports
// each reached milestone once per save. Claims and their replies come in through the callbacks
// and operations below. Main thread only.

#include "features/progression/IProgressionServices.h"
#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct CollectionMilestonesServices {
    std::function<bool(const std::string& itemId)> isLegendaryDriver;
    // The save's collection milestones info cache text; written on each change with the save.
    std::function<std::string()> loadInfoCacheText;
    std::function<void(const std::string&)> storeInfoCacheText;
    // Analytics: milestone index, its own points, its running total.
    std::function<void(int32_t, int32_t, int32_t)> milestoneReached;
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

    bool TryGetCollectionMilestonesData(std::shared_ptr<CollectionMilestonesData>& data) const;
    const CollectionPointsTables& PointsTables() const { return m_points; }
    CollectionMilestonesInfoCache* InfoCache() { return m_infoCache ? &*m_infoCache : nullptr; }
    // The bars' bookkeeping when an animation ends.
    void UpdateInfoCachePointsSeenEarned(float barValue);

private:
    void SaveInfoCache();

    CollectionMilestonesServices m_services;
    std::shared_ptr<CollectionMilestonesData> m_data;
    CollectionPointsTables m_points;
    std::optional<CollectionMilestonesInfoCache> m_infoCache;
    bool m_milestonesSetUp = false;
};

}  // namespace pitlune
