// The collection milestones manager: content then sync, reached milestones reported once per
// save, points gained from a card upgrade, and the crates a crate reward may open.

#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune;

base::WireRecordArray<CollectionMilestoneDTO> Content() {
    base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
    const int32_t steps[] = {10, 20, 30};
    for (int32_t season : {3, 4}) {
        for (int32_t i = 0; i < 3; ++i) {
            auto dto = std::make_shared<CollectionMilestoneDTO>();
            dto->index = i;
            dto->pointsToUnlock = steps[i];
            dto->season = season;
            list->push_back(dto);
        }
    }
    return list;
}

CollectionPlayerDataDTO Player(int32_t points) {
    CollectionPlayerDataDTO dto;
    dto.currentPoints = points;
    return dto;
}

struct Rig {
    std::string saved;
    std::vector<int32_t> reached;
    std::unique_ptr<CollectionMilestonesManager> manager;

    explicit Rig(std::string cache = {}) : saved(std::move(cache)) {
        CollectionMilestonesServices s;
        s.loadInfoCacheText = [this] { return saved; };
        s.storeInfoCacheText = [this](const std::string& t) { saved = t; };
        s.milestoneReached = [this](int32_t i, int32_t, int32_t) { reached.push_back(i); };
        manager = std::make_unique<CollectionMilestonesManager>(std::move(s));
        const auto content = Content();
        manager->SetDataFromContentLatest(&content, nullptr);
    }
};

TEST(CollectionMilestonesManager, ReachedMilestonesReportedOncePerSave) {
    Rig rig;
    std::shared_ptr<CollectionMilestonesData> data;
    EXPECT_FALSE(rig.manager->TryGetCollectionMilestonesData(data));  // not set up before the sync
    const auto five = Player(5);
    rig.manager->OnSync(4, &five);
    ASSERT_TRUE(rig.manager->TryGetCollectionMilestonesData(data));
    EXPECT_TRUE(rig.reached.empty());

    const auto sixtyFive = Player(65);
    rig.manager->SetPlayerData(&sixtyFive);
    rig.manager->SetPlayerData(&sixtyFive);
    EXPECT_EQ(rig.reached, (std::vector<int32_t>{0, 1, 2}));

    // A restart reading the save reports nothing again; the next season is still there.
    Rig restarted(rig.saved);
    restarted.manager->OnSync(3, &sixtyFive);
    EXPECT_TRUE(restarted.reached.empty());
    ASSERT_TRUE(restarted.manager->TryGetCollectionMilestonesData(data));
    EXPECT_EQ(data->Milestones.size(), 3u);
    EXPECT_EQ(data->Milestones[0].Season, 3);
}

TEST(CollectionMilestonesManager, PointsGainAndLastSeen) {
    Rig rig;
    const auto start = Player(25);
    rig.manager->OnSync(4, &start);
    rig.manager->UpdateInfoCachePointsSeenEarned(0.5f);
    int32_t gained = 0, balance = 0;
    const auto after = Player(35);
    rig.manager->ProcessCollectionPointsGain(&after, gained, balance);
    EXPECT_EQ(gained, 10);
    EXPECT_EQ(balance, 35);
    rig.manager->ProcessCollectionPointsGain(nullptr, gained, balance);
    EXPECT_EQ(gained, 0);
    EXPECT_EQ(balance, 35);
    std::shared_ptr<CollectionMilestonesData> data;
    ASSERT_TRUE(rig.manager->TryGetCollectionMilestonesData(data));
    EXPECT_EQ(data->GetMilestoneProgress(rig.manager->InfoCache()), (CollectionMilestoneProgress{0, 1, 20, 25}));
    EXPECT_EQ(CollectionMilestonesInfoCache::FromJson(rig.saved)->m_lastSeenPointsTotal, 25);
}

TEST(CollectionMilestonesManager, CrateIdsAtMostTheReplysCrates) {
    const RewardData crate(RewardData::Type::Crate, "crate-gold", 2);
    EXPECT_EQ(CollectionMilestonesManager::CrateIdsForReward(crate, 2), (std::vector<std::string>{"crate-gold", "crate-gold"}));
    EXPECT_EQ(CollectionMilestonesManager::CrateIdsForReward(crate, 1), (std::vector<std::string>{"crate-gold"}));
    const RewardData huge(RewardData::Type::Crate, "crate-gold", 2000000000);
    EXPECT_EQ(CollectionMilestonesManager::CrateIdsForReward(huge, 3).size(), 3u);
    const RewardData negative(RewardData::Type::Crate, "crate-gold", -1);
    EXPECT_TRUE(CollectionMilestonesManager::CrateIdsForReward(negative, 3).empty());
}

}  // namespace
