/*
 * Fills one shared data object from content, syncs and replies. New content installs the
 * milestones and marks them as not set up; the next sync prepares the season's track, then stores
 * the player data and compares the reached milestone with the saved info cache.
 * TryGetCollectionMilestonesData hands the data out once there are milestones, a sync has set them
 * up and player data is present, so new content closes it again until the following sync.
 */
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace pitlune {

CollectionMilestonesManager::CollectionMilestonesManager(CollectionMilestonesServices services)
    : m_services(std::move(services)) {
    if (m_services.loadInfoCacheText) m_infoCache = CollectionMilestonesInfoCache::FromJson(m_services.loadInfoCacheText());
}

void CollectionMilestonesManager::SaveInfoCache() {
    if (m_services.storeInfoCacheText) m_services.storeInfoCacheText(m_infoCache ? m_infoCache->ToJson() : std::string());
}

void CollectionMilestonesManager::SetDataFromContentLatest(const base::WireRecordArray<CollectionMilestoneDTO>* milestones,
                                                           const base::WireRecordArray<AssetCollectionPointsDTO>* points) {
    // Taken before the milestones are checked, so a delivery without milestones still updates the
    // points table; a missing table keeps the old one.
    if (points && *points) m_points.SetAssetCollectionPoints(*points);
    const char* noneMessage =
        "We received no collection milestones from Server in Content Latest, even though the feature is enabled!";
    if (!milestones || !*milestones) {
        QZLogUtil::LogError(k_logSection, noneMessage);
        return;
    }
    if ((*milestones)->empty()) QZLogUtil::LogError(k_logSection, noneMessage);
    if (!m_data) m_data = std::make_shared<CollectionMilestonesData>();
    m_data->SetMilestones(*milestones);
    m_milestonesSetUp = false;
}

void CollectionMilestonesManager::OnSync(int32_t season, const CollectionPlayerDataDTO* playerData) {
    if (m_data) {
        // The season's track has to be in place before SetPlayerData runs, because that measures
        // the reached milestone against it.
        m_data->SetupMilestonesForSeason(season, m_services.isLegendaryDriver);
        m_milestonesSetUp = true;
    }
    m_points.SetUpForSeason(season);
    SetPlayerData(playerData);
}

void CollectionMilestonesManager::SetPlayerData(const CollectionPlayerDataDTO* dto) {
    if (!dto) {
        QZLogUtil::LogError(k_logSection, "CollectionPlayerDataDTO from server response was null.");
        return;
    }
    if (!m_infoCache) m_infoCache = CollectionMilestonesInfoCache();
    if (!m_data) m_data = std::make_shared<CollectionMilestonesData>();
    m_data->PlayerData = std::make_shared<CollectionPlayerData>(*dto);
    Raise(CollectionMilestoneEventCodes::Network_ReceivedCollectionPlayerData);
    if (m_data->Milestones.empty()) return;
    const int32_t reached = m_data->GetHighestReachedMilestoneIndex();
    // With 1 recorded and 3 reached, the loop covers milestones 2 and 3, then 3 is saved; the same
    // data arriving again stops here. A lower reached index leaves the record unchanged.
    if (m_infoCache->m_lastRecordedMilestoneIndexReached >= reached) return;
    for (int32_t i = m_infoCache->m_lastRecordedMilestoneIndexReached + 1; i <= reached; ++i) {
        if (!m_data->CanAffordMilestone(i)) continue;
        const CollectionMilestone& m = m_data->Milestones[static_cast<size_t>(i)];
        if (m_services.milestoneReached) m_services.milestoneReached(i, m.PointsToUnlockFromPrevious, m.TotalPointsToUnlock);
    }
    m_infoCache->m_lastRecordedMilestoneIndexReached = reached;
    SaveInfoCache();
}

void CollectionMilestonesManager::ProcessCollectionPointsGain(const CollectionPlayerDataDTO* dto, int32_t& gained,
                                                              int32_t& balance) {
    // Read before SetPlayerData replaces the player data: 120 points held and 150 in the reply
    // give gained 30, balance 150. A null reply gives gained 0 and the old balance.
    const int32_t before = m_data && m_data->PlayerData ? m_data->PlayerData->CurrentPoints : 0;
    int32_t after = before;
    if (dto) {
        // Handlers called here still find the old points in the data; SetPlayerData raises its own
        // event once the new ones are stored.
        Raise(CollectionMilestoneEventCodes::Network_CollectionPointsGained);
        SetPlayerData(dto);
        after = dto->currentPoints;
    } else {
        QZLogUtil::LogError(k_logSection, "CollectionPlayerDataDTO was null when trying to process gaining of collection points.");
    }
    gained = after - before;
    balance = after;
}

std::vector<std::string> CollectionMilestonesManager::CrateIdsForReward(const RewardData& reward, size_t crateRewardsInReply) {
    // Clamped as a signed number, so a negative Amount gives no crates instead of a huge count.
    // Amount 5 with 3 crate rewards gives 3 ids.
    const auto count = static_cast<size_t>(std::clamp<int64_t>(reward.Amount, 0, static_cast<int64_t>(crateRewardsInReply)));
    return std::vector<std::string>(count, reward.ItemGuid);
}

bool CollectionMilestonesManager::TryGetCollectionMilestonesData(std::shared_ptr<CollectionMilestonesData>& data) const {
    data = nullptr;
    if (m_data && !m_data->Milestones.empty() && m_data->PlayerData && m_milestonesSetUp) {
        data = m_data;
        return true;
    }
    return false;
}

void CollectionMilestonesManager::UpdateInfoCachePointsSeenEarned(float barValue) {
    if (!m_infoCache || !m_data || !m_data->PlayerData) return;
    m_infoCache->m_lastSeenPointsTotal = m_data->PlayerData->CurrentPoints;
    m_infoCache->m_lastSeenPointsBarValue = barValue;
    SaveInfoCache();
}

}  // namespace pitlune
