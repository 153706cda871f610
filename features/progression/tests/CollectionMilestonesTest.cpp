// The collection milestones: the season set-up over content with several seasons, the progress
// arithmetic from the live and the last-seen totals, claims, and the per-level points tables.

#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune;

// Builds one server record with a single reward. The item id picks the reward's type: "hc" gives
// type 1, while another id such as "driver-a" gives type 3, the type whose ids the season set-up
// passes to its card lookup.
std::shared_ptr<CollectionMilestoneDTO> Milestone(int32_t index, int32_t points, int32_t season,
                                                  const std::string& rewardItem = "hc") {
    auto dto = std::make_shared<CollectionMilestoneDTO>();
    dto->index = index;
    dto->pointsToUnlock = points;
    dto->season = season;
    auto reward = std::make_shared<RewardDataDTO>();
    reward->itemGUID = rewardItem;
    reward->type = rewardItem == "hc" ? 1 : 3;
    reward->amount = 1;
    // The reward list is optional and starts absent, so it has to be created before the push_back
    // below can reach through it.
    dto->rewards.emplace();
    dto->rewards->push_back(reward);
    return dto;
}

// Season 3: steps 5, 5; season 4: steps 10, 20, 30.
CollectionMilestonesData TwoSeasons(int32_t points, std::vector<bool> claimed = {}) {
    // std::in_place starts the wrapper with an empty list present; a default-made one would hold
    // no list to push into.
    base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
    // The two seasons are interleaved and share the indices 0 and 1, so a set-up that went by
    // position or index without checking the season would mix them.
    list->push_back(Milestone(0, 5, 3));
    list->push_back(Milestone(0, 10, 4, "driver-a"));
    list->push_back(Milestone(1, 5, 3));
    list->push_back(Milestone(1, 20, 4, "driver-b"));
    list->push_back(Milestone(2, 30, 4, "driver-a"));
    CollectionMilestonesData data;
    data.SetMilestones(list);
    // rfind with position 0 matches at the start of the id alone, so "driver-a" passes and "hc"
    // does not. EXPECT is used because the ASSERT macros cannot return from a function that has a
    // result.
    EXPECT_TRUE(data.SetupMilestonesForSeason(4, [](const std::string& id) { return id.rfind("driver", 0) == 0; }));
    data.PlayerData = std::make_shared<CollectionPlayerData>();
    data.PlayerData->CurrentPoints = points;
    data.PlayerData->PrizeLevelsClaimed = std::move(claimed);
    return data;
}

TEST(CollectionMilestones, ProgressFromLiveAndLastSeenTotals) {
    struct Case {
        int32_t points;
        CollectionMilestoneProgress progress;
    };
    // The progress fields are the highest reached index, the current milestone, its segment size
    // and the points inside it. Season 4's running totals are 10, 30 and 60, so 35 points have
    // reached milestone 1 and stand 35 - 30 = 5 into the 30 of milestone 2. From 60 on, the last
    // segment stays current and its points are capped at 30.
    const Case cases[] = {
        {0, {-1, 0, 10, 0}},
        {35, {1, 2, 30, 5}},
        {60, {2, 2, 30, 30}},
        {90, {2, 2, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const CollectionMilestonesData data = TwoSeasons(c.points);
        EXPECT_EQ(data.GetMilestoneProgress(nullptr), c.progress);
    }
    const CollectionMilestonesData data = TwoSeasons(35);
    CollectionMilestonesInfoCache cache;
    // 25 lies between the totals 10 and 30, which selects milestone 1 with a segment of 20 and
    // milestone 0 as the last one reached. The live 35 points then give 35 - 10 = 25, deliberately
    // not capped at 20.
    cache.m_lastSeenPointsTotal = 25;
    // The segment last seen (milestone 1), the points now relative to its start: past its end.
    EXPECT_EQ(data.GetMilestoneProgress(&cache), (CollectionMilestoneProgress{0, 1, 20, 25}));
    // Affording compares the live total with the running total, not with the step: 35 covers 30
    // but not 60.
    EXPECT_TRUE(data.CanAffordMilestone(1));
    EXPECT_FALSE(data.CanAffordMilestone(2));
    EXPECT_EQ(data.GetCurrentPointsTowardsMilestone(2), 5);
    EXPECT_EQ(data.GetHighestReachedMilestoneIndex(), 1);

    // With neither milestones nor player data set, the result is -1 for nothing reached and zeros,
    // so callers can ask before any set-up.
    CollectionMilestonesData none;
    EXPECT_EQ(none.GetMilestoneProgress(nullptr), (CollectionMilestoneProgress{-1, 0, 0, 0}));
}

TEST(CollectionMilestones, EachSeasonSetUpNarrowsTheFullList) {
    CollectionMilestonesData data = TwoSeasons(0);
    ASSERT_EQ(data.Milestones.size(), 3u);
    // Running totals add up the steps of the chosen season, 10 + 20 + 30; season 3's steps take no
    // part.
    EXPECT_EQ(data.Milestones[2].TotalPointsToUnlock, 60);
    EXPECT_EQ(data.GetMilestoneUnlockIndexForLegendaryDriver("driver-a"), 0);  // the first milestone wins
    EXPECT_EQ(data.GetMilestoneUnlockIndexForLegendaryDriver("driver-b"), 1);
    EXPECT_EQ(data.GetMilestoneUnlockIndexForLegendaryDriver("hc"), -1);

    // The next season still finds its milestones after season 4 was set up.
    ASSERT_TRUE(data.SetupMilestonesForSeason(3, nullptr));
    // The set-up replaces the season list instead of adding to it, and the driver lookup is
    // rebuilt with it, which is why "driver-a" is unknown below. The null card lookup suffices
    // because season 3 has no driver rewards.
    ASSERT_EQ(data.Milestones.size(), 2u);
    EXPECT_EQ(data.Milestones[1].TotalPointsToUnlock, 10);
    EXPECT_EQ(data.GetMilestoneUnlockIndexForLegendaryDriver("driver-a"), -1);
    // No milestone belongs to season -1: the call reports failure and also empties the season
    // list, while the full list keeps its five records for a later set-up.
    EXPECT_FALSE(data.SetupMilestonesForSeason(-1, nullptr));
    EXPECT_TRUE(data.Milestones.empty());
    EXPECT_EQ(data.AllSeasonsCount(), 5u);
}

// The card lookup sees only driver rewards: a coin reward names no card (the card manager logs
// an error for each empty id it is asked about).
TEST(CollectionMilestones, OnlyDriverRewardsAreLookedUpAsLegendaryDrivers) {
    base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
    list->push_back(Milestone(0, 10, 4, "driver-a"));
    list->push_back(Milestone(1, 10, 4));
    auto coins = Milestone(2, 10, 4);
    coins->rewards->front()->type = 0;
    // A coin reward carries no item id at all, so the id has to be absent here rather than some
    // other text.
    coins->rewards->front()->itemGUID.reset();
    list->push_back(coins);
    CollectionMilestonesData data;
    data.SetMilestones(list);
    std::vector<std::string> asked;
    // The lookup accepts every id it is given, so the reward type alone must keep "hc" and the
    // coins out. Recording the ids shows which questions were asked, not just what was stored.
    EXPECT_TRUE(data.SetupMilestonesForSeason(4, [&asked](const std::string& id) {
        asked.push_back(id);
        return true;
    }));
    EXPECT_EQ(asked, std::vector<std::string>{"driver-a"});
    EXPECT_EQ(data.GetMilestoneUnlockIndexForLegendaryDriver("driver-a"), 0);
}

TEST(CollectionMilestones, TotalsFollowListOrderWhenIndicesHaveGaps) {
    base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
    list->push_back(Milestone(0, 10, 1));
    list->push_back(Milestone(2, 20, 1));  // gap in the server's indices
    list->push_back(Milestone(7, 30, 1));
    CollectionMilestonesData data;
    data.SetMilestones(list);
    ASSERT_TRUE(data.SetupMilestonesForSeason(1, nullptr));
    // Milestones are addressed by list position, so server index 7 sits at position 2. The totals
    // run 10, 10 + 20 = 30, 30 + 30 = 60; looking up a predecessor by index - 1 would find none
    // for index 2 and lose the first 10.
    EXPECT_EQ(data.Milestones[0].TotalPointsToUnlock, 10);
    EXPECT_EQ(data.Milestones[1].TotalPointsToUnlock, 30);
    EXPECT_EQ(data.Milestones[2].TotalPointsToUnlock, 60);
}

TEST(CollectionMilestones, ClaimsAndPending) {
    // 35 points reach milestones 0 and 1, but the claim list has one entry. An index past its end,
    // or a negative one, counts as unclaimed.
    CollectionMilestonesData data = TwoSeasons(35, {true});
    int32_t first = -1;
    EXPECT_TRUE(data.IsAnyMilestoneReadyToClaim(first));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(data.GetNumPendingUnclaimedMilestones(), 1);
    EXPECT_TRUE(data.HasMilestoneRewardBeenClaimed(0));
    EXPECT_FALSE(data.HasMilestoneRewardBeenClaimed(1));
    EXPECT_FALSE(data.HasMilestoneRewardBeenClaimed(-1));
    // The answer comes from the claim flags present, not from the number of milestones: {true}
    // gives true, and {true, false} further down gives false.
    EXPECT_TRUE(data.AllMilestonesClaimed());
    ASSERT_NE(data.GetRewardForMilestoneIndex(1), nullptr);
    EXPECT_EQ(data.GetRewardForMilestoneIndex(1)->ItemGuid, "driver-b");
    EXPECT_EQ(data.GetRewardForMilestoneIndex(3), nullptr);

    data.PlayerData->PrizeLevelsClaimed = {true, true};
    EXPECT_FALSE(data.IsAnyMilestoneReadyToClaim(first));
    // When nothing is ready, the out value is overwritten with 0, which is also a valid index, so
    // callers must test the returned bool first.
    EXPECT_EQ(first, 0);
    data.PlayerData->PrizeLevelsClaimed = {true, false};
    EXPECT_FALSE(data.AllMilestonesClaimed());
}

TEST(CollectionPoints, TablesPerSeasonSizedByLargestValidLevel) {
    base::WireRecordArray<AssetCollectionPointsDTO> rows(std::in_place);
    const auto add = [&rows](int32_t season, int32_t level, int32_t rarity, int32_t points) {
        // All four fields are int32_t, so the compiler would not notice a swapped pair; the order
        // is season, level, rarity, points.
        rows->push_back(std::make_shared<AssetCollectionPointsDTO>(AssetCollectionPointsDTO{season, level, rarity, points}));
    };
    for (int32_t level = 1; level <= 3; ++level) add(2, level, 2, level * 10);
    // These rows make 5 the largest valid level, and that length applies to season 2's tables too:
    // its three levels are followed by two zeros.
    for (int32_t level = 1; level <= 5; ++level) add(3, level, 1, level);
    add(2, 1, 2, 999);        // a second row of one level: the first counts
    add(2, 0, 2, 7);          // outside 1..1000: skipped
    add(2, 2000000000, 1, 7); // would size the tables at two billion entries: skipped
    CollectionPointsTables tables;
    tables.SetUpForSeason(2);  // nothing stored yet: no tables
    EXPECT_EQ(tables.GetCollectionPointsForAsset(2, 1), 0);
    tables.SetAssetCollectionPoints(rows);
    tables.SetUpForSeason(2);
    const auto* rare = tables.GetCollectionPointsPerLevelListForRarity(2);
    ASSERT_NE(rare, nullptr);
    EXPECT_EQ(*rare, (std::vector<int32_t>{10, 20, 30, 0, 0}));
    // A card at level L earns the upgrade to L + 1.
    EXPECT_EQ(tables.GetCollectionPointsForAsset(2, 1), 20);
    // Level 5 would need the entry for level 6, past the end of the list, and yields 0 instead of
    // reading beyond it.
    EXPECT_EQ(tables.GetCollectionPointsForAsset(2, 5), 0);
    EXPECT_EQ(tables.GetCollectionPointsForAsset(1, 1), 0);  // no common rows in season 2
    EXPECT_EQ(tables.GetCollectionPointsForAsset(0, 1), 0);
    EXPECT_EQ(tables.GetCollectionPointsPerLevelListForRarity(5), nullptr);

    tables.SetAssetCollectionPoints(base::WireRecordArray<AssetCollectionPointsDTO>(std::in_place));
    tables.SetUpForSeason(3);  // an empty table keeps the previous ones
    // The 20 is still season 2's value. Season 3 has no rows of rarity 2, so a rebuild would have
    // given 0.
    EXPECT_EQ(tables.GetCollectionPointsForAsset(2, 1), 20);
}

TEST(CollectionMilestonesInfoCache, RoundTripAndUnreadableIsNone) {
    CollectionMilestonesInfoCache cache;
    cache.m_lastRecordedMilestoneIndexReached = 2;
    cache.m_lastSeenPointsTotal = 35;
    cache.m_lastSeenPointsBarValue = 0.75f;
    const auto back = CollectionMilestonesInfoCache::FromJson(cache.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_lastRecordedMilestoneIndexReached, 2);
    EXPECT_EQ(back->m_lastSeenPointsTotal, 35);
    EXPECT_FLOAT_EQ(back->m_lastSeenPointsBarValue, 0.75f);
    EXPECT_FALSE(CollectionMilestonesInfoCache::FromJson("not json"));
    // This text is valid JSON, but a number field holds an array; a wrong type rejects the whole
    // cache rather than falling back to a default for that field.
    EXPECT_FALSE(CollectionMilestonesInfoCache::FromJson("{\"m_lastSeenPointsTotal\":[]}"));
}

}  // namespace
