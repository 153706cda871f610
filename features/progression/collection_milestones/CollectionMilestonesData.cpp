/*
 * Turns the content's milestone list into one season's track and answers progress and claim
 * questions about it. SetMilestones stores the full list, and SetupMilestonesForSeason then
 * narrows it and computes the running totals that the point queries compare against, so it must
 * run before them. Queries take positions in the season's list, and the same position looks up the
 * player's claim flags. Missing player data counts as 0 points and nothing claimed. The points
 * tables are separate: they keep the content's rows and rebuild one table per rarity for a season.
 */
#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

namespace pitlune {

namespace {
constexpr const char* k_logSection = "CollectionMilestonesManager";
}

// TotalPointsToUnlock stays 0 here, since it depends on the milestones before this one. Null
// rewards are dropped, so Rewards may end up empty.
CollectionMilestone::CollectionMilestone(const CollectionMilestoneDTO& dto)
    : Index(dto.index), PointsToUnlockFromPrevious(dto.pointsToUnlock), Season(dto.season) {
    if (dto.rewards) {
        for (const auto& r : *dto.rewards) {
            if (r) Rewards.push_back(std::make_shared<RewardData>(*r));
        }
    }
}

CollectionPlayerData::CollectionPlayerData(const CollectionPlayerDataDTO& dto)
    : QuarnId(dto.quarnId.value_or(std::string())),
      CurrentPoints(dto.currentPoints),
      PrizeLevelsClaimed(dto.prizeLevelsClaimed.value_or(std::vector<bool>())) {}

// FromJson looks up these same keys, so renaming one on either side makes the saved value fall
// back to its default.
std::string CollectionMilestonesInfoCache::ToJson() const {
    nlohmann::json j;
    j["m_lastRecordedMilestoneIndexReached"] = m_lastRecordedMilestoneIndexReached;
    j["m_lastSeenPointsTotal"] = m_lastSeenPointsTotal;
    j["m_lastSeenPointsBarValue"] = m_lastSeenPointsBarValue;
    return j.dump();
}

// A missing or null key keeps the member's default, so a save with fewer fields still reads. A
// value of the wrong type throws inside get_to and discards the whole cache.
std::optional<CollectionMilestonesInfoCache> CollectionMilestonesInfoCache::FromJson(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        // The text "null" means no cache and is not logged, unlike the non-object values refused
        // on the next line.
        if (j.is_null()) return std::nullopt;
        if (!j.is_object()) throw std::runtime_error("not an object");
        CollectionMilestonesInfoCache c;
        const auto read = [&j](const char* key, auto& field) {
            const auto it = j.find(key);
            if (it != j.end() && !it->is_null()) it->get_to(field);
        };
        read("m_lastRecordedMilestoneIndexReached", c.m_lastRecordedMilestoneIndexReached);
        read("m_lastSeenPointsTotal", c.m_lastSeenPointsTotal);
        read("m_lastSeenPointsBarValue", c.m_lastSeenPointsBarValue);
        return c;
    } catch (const std::exception& e) {
        QZLogUtil::LogError(k_logSection,
                            std::string("The saved collection milestones info cache does not read, starting without one: ") +
                                e.what());
        return std::nullopt;
    }
}

// ---- set-up ----

void CollectionMilestonesData::SetMilestones(const base::WireRecordArray<CollectionMilestoneDTO>& dtos) {
    m_allMilestones.clear();
    if (dtos) {
        for (const auto& dto : *dtos) {
            if (dto) m_allMilestones.emplace_back(*dto);
        }
    }
    // Until the season set-up runs, the track holds every season's milestones with totals of 0.
    Milestones = m_allMilestones;
}

// Copies from the full list each time, so it can run again for another season without the earlier
// totals leaking in. When it answers false, both the track and the driver lookup are empty.
bool CollectionMilestonesData::SetupMilestonesForSeason(int32_t season,
                                                        const std::function<bool(const std::string&)>& isLegendaryDriver) {
    Milestones.clear();
    for (const auto& m : m_allMilestones) {
        if (m.Season == season) Milestones.push_back(m);
    }
    m_legendaryDriverMilestones.clear();
    // Summed in 64 bits and clamped when stored, so a long or faulty list cannot wrap the 32-bit
    // total.
    int64_t total = 0;
    for (size_t pos = 0; pos < Milestones.size(); ++pos) {
        CollectionMilestone& m = Milestones[pos];
        // The totals build in list order; the server's Index is expected to match it.
        if (m.Index != static_cast<int32_t>(pos)) {
            QZLogUtil::LogError(k_logSection, "Collection milestone at position " + std::to_string(pos) +
                                                  " of season " + std::to_string(season) + " carries index " +
                                                  std::to_string(m.Index) + "; totals follow the list order.");
        }
        // Steps of 100, 200 and 300 give totals of 100, 300 and 600.
        total += m.PointsToUnlockFromPrevious;
        m.TotalPointsToUnlock = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
        // Only a driver reward names a card to look up (coins and bucks name none).
        for (const auto& reward : m.Rewards) {
            if (reward && reward->RewardType == RewardData::Type::Driver && isLegendaryDriver && isLegendaryDriver(reward->ItemGuid)) {
                // emplace leaves an existing entry alone. The stored value is the milestone's
                // Index, not its position in the list.
                m_legendaryDriverMilestones.emplace(reward->ItemGuid, m.Index);  // the first milestone wins
            }
        }
    }
    if (Milestones.empty()) {
        QZLogUtil::LogError(k_logSection, "We ended up with no collection milestones for player's season: " +
                                              std::to_string(season) + ", even though the feature is enabled!");
        return false;
    }
    return true;
}

// ---- queries ----

CollectionMilestoneProgress CollectionMilestonesData::GetMilestoneProgress(const CollectionMilestonesInfoCache* cache) const {
    if (Milestones.empty()) return {-1, 0, 0, 0};
    const int64_t current = Points();
    // The last-seen total only picks the segment. If 80 was last seen and 150 is live, milestone 0
    // is still next and the progress is 100 + 150 - 100 = 150 of 100, so it can exceed the
    // required points.
    const int64_t p = cache ? cache->m_lastSeenPointsTotal : current;
    for (size_t i = 0; i < Milestones.size(); ++i) {
        const CollectionMilestone& m = Milestones[i];
        // A total equal to the points counts as reached, which agrees with the >= in
        // CanAffordMilestone.
        if (m.TotalPointsToUnlock > p) {
            const auto towards = static_cast<int32_t>(m.PointsToUnlockFromPrevious + current - m.TotalPointsToUnlock);
            return {static_cast<int32_t>(i) - 1, static_cast<int32_t>(i), m.PointsToUnlockFromPrevious, towards};
        }
    }
    // Past the last total, reached and next are both the last milestone and its segment reads as
    // full.
    const auto last = static_cast<int32_t>(Milestones.size()) - 1;
    const int32_t required = Milestones.back().PointsToUnlockFromPrevious;
    return {last, last, required, required};
}

bool CollectionMilestonesData::CanAffordMilestone(int32_t i) const {
    return Valid(i) && Points() >= Milestones[static_cast<size_t>(i)].TotalPointsToUnlock;
}

int32_t CollectionMilestonesData::GetCurrentPointsTowardsMilestone(int32_t i) const {
    if (!Valid(i)) return 0;
    const CollectionMilestone& m = Milestones[static_cast<size_t>(i)];
    // With steps 100 and 200 and 150 points, milestone 0 is reached and gives its full 100, while
    // milestone 1 gives 150 + 200 - 300 = 50.
    return Points() < m.TotalPointsToUnlock ? Points() + m.PointsToUnlockFromPrevious - m.TotalPointsToUnlock
                                            : m.PointsToUnlockFromPrevious;
}

// The lowest affordable, unclaimed position wins. On false the out value is 0, which is also a
// valid position, so callers must test the answer and not the number.
bool CollectionMilestonesData::IsAnyMilestoneReadyToClaim(int32_t& first) const {
    for (int32_t i = 0; i < static_cast<int32_t>(Milestones.size()); ++i) {
        if (CanAffordMilestone(i) && !HasMilestoneRewardBeenClaimed(i)) {
            first = i;
            return true;
        }
    }
    first = 0;
    return false;
}

int32_t CollectionMilestonesData::GetNumPendingUnclaimedMilestones() const {
    int32_t n = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Milestones.size()); ++i) {
        if (CanAffordMilestone(i) && !HasMilestoneRewardBeenClaimed(i)) ++n;
    }
    return n;
}

std::shared_ptr<RewardData> CollectionMilestonesData::GetRewardForMilestoneIndex(int32_t i) const {
    if (!Valid(i) || Milestones[static_cast<size_t>(i)].Rewards.empty()) return nullptr;
    return Milestones[static_cast<size_t>(i)].Rewards.front();
}

int32_t CollectionMilestonesData::GetMilestoneUnlockIndexForLegendaryDriver(const std::string& driver) const {
    // -1 means that no milestone of this season awards the driver as a legendary.
    const auto it = m_legendaryDriverMilestones.find(driver);
    return it == m_legendaryDriverMilestones.end() ? -1 : it->second;
}

bool CollectionMilestonesData::HasMilestoneRewardBeenClaimed(int32_t i) const {
    // A position beyond the player's claim list counts as not claimed, so a short list from the
    // server is no error.
    if (!PlayerData || i < 0 || i >= static_cast<int32_t>(PlayerData->PrizeLevelsClaimed.size())) return false;
    return PlayerData->PrizeLevelsClaimed[static_cast<size_t>(i)];
}

// Judged by the claim flags alone, without looking at the track. No player data or an empty flag
// list answers true.
bool CollectionMilestonesData::AllMilestonesClaimed() const {
    if (!PlayerData) return true;
    for (bool claimed : PlayerData->PrizeLevelsClaimed) {
        if (!claimed) return false;
    }
    return true;
}

// ---- points tables ----

void CollectionPointsTables::SetUpForSeason(int32_t season) {
    // Leaves the tables untouched, so values built earlier stay readable when the content brings
    // no rows.
    if (!m_rows || m_rows->empty()) return;
    // The highest valid level over all seasons and rarities sets one common length for the four
    // tables. The upper level limit also bounds how much memory a bad row can claim.
    int32_t n = 0;
    for (const auto& row : *m_rows) {
        if (!row) continue;
        if (row->assetLevel < 1 || row->assetLevel > k_maxAssetLevel) {
            QZLogUtil::LogError(k_logSection, "Skipping collection points row with asset level " +
                                                  std::to_string(row->assetLevel) + " (season " +
                                                  std::to_string(row->season) + ", rarity " +
                                                  std::to_string(row->rarity) + "): levels run from 1 to 1000.");
            continue;
        }
        n = std::max(n, row->assetLevel);
    }
    // Levels without a row stay 0. If the highest level is 5 and a rarity has rows for 1, 2 and 5
    // only, its levels 3 and 4 hold 0.
    for (auto& table : m_tables) table.assign(static_cast<size_t>(n), 0);
    for (int32_t rarity = 1; rarity <= 4; ++rarity) {
        auto& table = m_tables[static_cast<size_t>(rarity - 1)];
        // Tracked apart from the points because 0 can be a row's real value: a first row with 0
        // points must still win over a later duplicate.
        std::vector<bool> filled(table.size(), false);
        for (const auto& row : *m_rows) {
            if (!row || row->season != season || row->rarity != rarity) continue;
            if (row->assetLevel < 1 || row->assetLevel > n) continue;
            const auto at = static_cast<size_t>(row->assetLevel - 1);
            if (filled[at]) continue;  // the first row of a level counts
            table[at] = row->points;
            filled[at] = true;
        }
    }
}

int32_t CollectionPointsTables::GetCollectionPointsForAsset(int32_t rarity, int32_t level) const {
    const std::vector<int32_t>* table = GetCollectionPointsPerLevelListForRarity(rarity);
    if (!table || level < 0 || level >= static_cast<int32_t>(table->size())) return 0;
    return (*table)[static_cast<size_t>(level)];
}

const std::vector<int32_t>* CollectionPointsTables::GetCollectionPointsPerLevelListForRarity(int32_t rarity) const {
    // Rarities start at 1 and the array at 0. The pointer refers to a member, so its contents
    // change with the next SetUpForSeason and it must not outlive this object.
    if (rarity < 1 || rarity > 4) return nullptr;
    return &m_tables[static_cast<size_t>(rarity - 1)];
}

}  // namespace pitlune
