#pragma once
// The collection milestones: the content's milestone list (all seasons), the season's track with
// its running totals, the player's collection points and claims, the points a card upgrade earns
// per level, and the progress arithmetic the points bars and screens read.

#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/RewardData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class CollectionMilestone {
public:
    CollectionMilestone() = default;
    explicit CollectionMilestone(const CollectionMilestoneDTO& dto);

    int32_t Index = 0;
    int32_t PointsToUnlockFromPrevious = 0;
    int32_t TotalPointsToUnlock = 0;  // computed by the season set-up
    int32_t Season = 0;
    std::vector<std::shared_ptr<RewardData>> Rewards;
};

class CollectionPlayerData {
public:
    CollectionPlayerData() = default;
    explicit CollectionPlayerData(const CollectionPlayerDataDTO& dto);

    std::string QuarnId;
    int32_t CurrentPoints = 0;
    std::vector<bool> PrizeLevelsClaimed;
};

// Kept in the save as JSON under these member names.
class CollectionMilestonesInfoCache {
public:
    int32_t m_lastRecordedMilestoneIndexReached = -1;
    int32_t m_lastSeenPointsTotal = 0;
    float m_lastSeenPointsBarValue = 0.0f;

    std::string ToJson() const;
    // Empty text is no cache; text that does not read is no cache too, logged.
    static std::optional<CollectionMilestonesInfoCache> FromJson(const std::string& text);
};

struct CollectionMilestoneProgress {
    int32_t ReachedMilestoneIndex = -1;
    int32_t NextMilestoneIndex = 0;
    int32_t NextMilestonePointsRequired = 0;
    int32_t PointsTowardsMilestone = 0;
    bool operator==(const CollectionMilestoneProgress&) const = default;
};

class CollectionMilestonesData {
public:
    // The season's track (after the set-up) and the player's record.
    std::vector<CollectionMilestone> Milestones;
    std::shared_ptr<CollectionPlayerData> PlayerData;

    // Every season's milestones as content sent them; each set-up narrows a copy.
    void SetMilestones(const base::WireRecordArray<CollectionMilestoneDTO>& dtos);
    // Keeps the season's milestones of the full list, in list order, with running totals built
    // in that order, and the legendary driver lookup. Answers false when none is left (logged).
    bool SetupMilestonesForSeason(int32_t season, const std::function<bool(const std::string&)>& isLegendaryDriver);
    size_t AllSeasonsCount() const { return m_allMilestones.size(); }

    // Points are the cached last-seen total when asked and the cache exists, else the live one;
    // the progress inside the segment always uses the live total.
    CollectionMilestoneProgress GetMilestoneProgress(const CollectionMilestonesInfoCache* cache) const;
    bool CanAffordMilestone(int32_t i) const;
    int32_t GetHighestReachedMilestoneIndex() const { return GetMilestoneProgress(nullptr).ReachedMilestoneIndex; }
    int32_t GetCurrentPointsTowardsMilestone(int32_t i) const;
    bool IsAnyMilestoneReadyToClaim(int32_t& first) const;
    int32_t GetNumPendingUnclaimedMilestones() const;
    std::shared_ptr<RewardData> GetRewardForMilestoneIndex(int32_t i) const;
    int32_t GetMilestoneUnlockIndexForLegendaryDriver(const std::string& driver) const;
    bool HasMilestoneRewardBeenClaimed(int32_t i) const;
    bool AllMilestonesClaimed() const;

private:
    bool Valid(int32_t i) const { return i >= 0 && i < static_cast<int32_t>(Milestones.size()); }
    int32_t Points() const { return PlayerData ? PlayerData->CurrentPoints : 0; }

    std::vector<CollectionMilestone> m_allMilestones;
    std::map<std::string, int32_t> m_legendaryDriverMilestones;
};

// The collection points a card earns per level, per rarity (1 Common .. 4 Legendary).
class CollectionPointsTables {
public:
    static constexpr int32_t k_maxAssetLevel = 1000;

    void SetAssetCollectionPoints(const base::WireRecordArray<AssetCollectionPointsDTO>& rows) { m_rows = rows; }
    // Builds the season's tables; without rows keeps the previous ones. Rows whose level lies
    // outside 1..1000 are skipped (logged).
    void SetUpForSeason(int32_t season);
    // The table of the card's rarity at index = its level; 0 elsewhere.
    int32_t GetCollectionPointsForAsset(int32_t rarity, int32_t level) const;
    const std::vector<int32_t>* GetCollectionPointsPerLevelListForRarity(int32_t rarity) const;

private:
    base::WireRecordArray<AssetCollectionPointsDTO> m_rows;
    std::array<std::vector<int32_t>, 4> m_tables;
};

}  // namespace pitlune
