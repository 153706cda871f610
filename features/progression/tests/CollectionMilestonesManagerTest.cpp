// The collection milestones manager: content then sync, reached milestones reported once per
// save, points gained from a card upgrade, and the crates a crate reward may open.

#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include "backend/request/testing/RecordingRequestHandler.h"
#include "wire/core/messages/ClaimMessages.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune;

// The same three milestones for seasons 3 and 4, with indexes starting again at 0 in each. The
// steps add up, so the totals within a season are 10, 30 and 60.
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

// A manager whose saved cache is a plain string. Building a second rig from the first one's saved
// text plays the part of a restart. The service lambdas hold this, so a rig must not be moved once
// built.
struct CollectionMilestonesManagerRig {
    std::string saved;
    std::vector<int32_t> reached;
    std::unique_ptr<CollectionMilestonesManager> manager;

    explicit CollectionMilestonesManagerRig(std::string cache = {}) : saved(std::move(cache)) {
        CollectionMilestonesServices s;
        s.loadInfoCacheText = [this] { return saved; };
        s.storeInfoCacheText = [this](const std::string& t) { saved = t; };
        // Keeps just the first argument, the milestone's index; the other two are not checked.
        s.milestoneReached = [this](int32_t i, int32_t, int32_t) { reached.push_back(i); };
        manager = std::make_unique<CollectionMilestonesManager>(std::move(s));
        const auto content = Content();
        manager->SetDataFromContentLatest(&content, nullptr);
    }
};

TEST(CollectionMilestonesManager, ReachedMilestonesReportedOncePerSave) {
    CollectionMilestonesManagerRig rig;
    std::shared_ptr<CollectionMilestonesData> data;
    EXPECT_FALSE(rig.manager->TryGetCollectionMilestonesData(data));  // not set up before the sync
    const auto five = Player(5);
    rig.manager->OnSync(4, &five);
    ASSERT_TRUE(rig.manager->TryGetCollectionMilestonesData(data));
    // 5 points are below the first step of 10, so the sync has nothing to report.
    EXPECT_TRUE(rig.reached.empty());

    const auto sixtyFive = Player(65);
    rig.manager->SetPlayerData(&sixtyFive);
    rig.manager->SetPlayerData(&sixtyFive);
    // 65 points pass the last total of 60, so a single update reports all three milestones in
    // order, and the identical second update adds none.
    EXPECT_EQ(rig.reached, (std::vector<int32_t>{0, 1, 2}));

    // A restart reading the save reports nothing again; the next season is still there.
    CollectionMilestonesManagerRig restarted(rig.saved);
    // Season 3 has the same steps as season 4, so 65 points reach all three of its milestones too,
    // and still none is reported.
    restarted.manager->OnSync(3, &sixtyFive);
    EXPECT_TRUE(restarted.reached.empty());
    ASSERT_TRUE(restarted.manager->TryGetCollectionMilestonesData(data));
    // The content holds six milestones over two seasons; the data keeps the three of the synced
    // season.
    EXPECT_EQ(data->Milestones.size(), 3u);
    EXPECT_EQ(data->Milestones[0].Season, 3);
}

TEST(CollectionMilestonesManager, PointsGainAndLastSeen) {
    CollectionMilestonesManagerRig rig;
    const auto start = Player(25);
    rig.manager->OnSync(4, &start);
    // Puts the 25 points of the sync into the save as the last seen total, which the end of the
    // test reads back.
    rig.manager->UpdateInfoCachePointsSeenEarned(0.5f);
    int32_t gained = 0, balance = 0;
    const auto after = Player(35);
    // The gain is measured against the balance held so far: 35 - 25 = 10.
    rig.manager->ProcessCollectionPointsGain(&after, gained, balance);
    EXPECT_EQ(gained, 10);
    EXPECT_EQ(balance, 35);
    // Without player data the gain is written as 0, not left at the earlier 10, and the balance
    // stays at 35.
    rig.manager->ProcessCollectionPointsGain(nullptr, gained, balance);
    EXPECT_EQ(gained, 0);
    EXPECT_EQ(balance, 35);
    std::shared_ptr<CollectionMilestonesData> data;
    ASSERT_TRUE(rig.manager->TryGetCollectionMilestonesData(data));
    EXPECT_EQ(data->GetMilestoneProgress(rig.manager->InfoCache()), (CollectionMilestoneProgress{0, 1, 20, 25}));
    // The gain to 35 has not moved the last seen total, which is still the 25 stored before it.
    EXPECT_EQ(CollectionMilestonesInfoCache::FromJson(rig.saved)->m_lastSeenPointsTotal, 25);
}

TEST(CollectionMilestonesManager, CrateIdsAtMostTheReplysCrates) {
    const RewardData crate(RewardData::Type::Crate, "crate-gold", 2);
    // The id is repeated once per crate, and the count is the smaller of the reward's amount and
    // the reply's crates: 2 and 2 give two, 2 and 1 give one.
    EXPECT_EQ(CollectionMilestonesManager::CrateIdsForReward(crate, 2), (std::vector<std::string>{"crate-gold", "crate-gold"}));
    EXPECT_EQ(CollectionMilestonesManager::CrateIdsForReward(crate, 1), (std::vector<std::string>{"crate-gold"}));
    const RewardData huge(RewardData::Type::Crate, "crate-gold", 2000000000);
    // The reply's count bounds the list, so a huge amount cannot make it grow to two thousand
    // million entries.
    EXPECT_EQ(CollectionMilestonesManager::CrateIdsForReward(huge, 3).size(), 3u);
    const RewardData negative(RewardData::Type::Crate, "crate-gold", -1);
    // A negative amount gives no crates; turned into an unsigned size without a check it would be
    // enormous.
    EXPECT_TRUE(CollectionMilestonesManager::CrateIdsForReward(negative, 3).empty());
}

// The claim: the request names the milestone and the schedule's season; a reply's player data
// is applied after the claimed event, then the award event for anything but a crate, whose
// crates open instead (at most as many as the reply carries contents for); a refused or unsent
// claim calls the caller's failure action and raises nothing.
struct ClaimRig {
    // Declared before manager, and so destroyed after it, since the manager's services point here.
    pitlune::testing::RecordingRequestHandler requests;
    std::vector<std::string> events;  // "claimed 1", "data", "award 0x300"
    std::vector<std::pair<int32_t, int64_t>> claimedReports;
    std::vector<std::vector<std::string>> openedCrates;
    std::vector<std::string> liveries;
    int newLiveries = 0;
    std::unique_ptr<CollectionMilestonesManager> manager;

    ClaimRig() {
        CollectionMilestonesServices s;
        s.requests = &requests;
        s.currentSeason = [] { return 4; };
        // The payload's type depends on the code: an int32_t index for a claim, a RewardData for
        // an award. any_cast throws on another type, so a wrong payload fails the test. Codes not
        // named here leave no entry.
        s.raise = [this](CollectionMilestoneEventCodes code, const std::any& payload) {
            if (code == CollectionMilestoneEventCodes::CollectionMilestones_ClaimedReward) {
                events.push_back("claimed " + std::to_string(std::any_cast<int32_t>(payload)));
            } else if (code == CollectionMilestoneEventCodes::CollectionMilestones_PrizeAwarded) {
                const auto& reward = std::any_cast<const RewardData&>(payload);
                events.push_back("award " + std::to_string(static_cast<int32_t>(reward.RewardType)) + "x" + std::to_string(reward.Amount));
            } else if (code == CollectionMilestoneEventCodes::Network_ReceivedCollectionPlayerData) {
                events.push_back("data");
            }
        };
        // Carries the reward as well as the index, so a claim whose reply has no reward is not
        // reported here.
        s.milestoneClaimed = [this](int32_t index, const RewardData& reward) { claimedReports.emplace_back(index, reward.Amount); };
        // Answers false for one fixed id, which lets a test mix a livery that can be marked with
        // one that cannot.
        s.markLiveryOwned = [this](const std::string& id) {
            liveries.push_back(id);
            return id != "unknown-livery";
        };
        s.newLiveryAvailable = [this] { ++newLiveries; };
        s.openCrates = [this](const std::vector<std::string>& ids, const ClaimCollectionMilestonePrizeResponse&,
                              const std::shared_ptr<const ChangeContext>&) { openedCrates.push_back(ids); };
        manager = std::make_unique<CollectionMilestonesManager>(std::move(s));
        const auto content = Content();
        manager->SetDataFromContentLatest(&content, nullptr);
        // 35 points reach the totals 10 and 30 but not 60, so milestones 0 and 1 can be claimed
        // and milestone 2 cannot.
        const auto start = Player(35);
        manager->OnSync(4, &start);
        // The sync raises the data event too; it is checked and cleared here so that the tests see
        // just what a claim raises.
        EXPECT_EQ(events, (std::vector<std::string>{"data"}));
        events.clear();
    }

    // Builds a successful reply. crateContents is independent of the amounts in rewards, so a
    // reply can back fewer crates than its reward names. The rewards and crate lists are present
    // even when empty, while the livery list is filled in just when ids are given.
    static std::shared_ptr<ClaimCollectionMilestonePrizeResponse> Reply(std::vector<std::tuple<int32_t, const char*, int64_t>> rewards,
                                                                         size_t crateContents = 0,
                                                                         std::vector<std::string> liveryIds = {}) {
        auto reply = std::make_shared<ClaimCollectionMilestonePrizeResponse>();
        reply->collectionPlayerData = std::make_shared<CollectionPlayerDataDTO>(Player(35));
        // One flag only: the reply marks milestone 0 as claimed, whichever milestone the test
        // asked for.
        reply->collectionPlayerData->prizeLevelsClaimed = base::WireArray<bool>(std::in_place, std::vector<bool>{true});
        reply->rewards = base::WireRecordArray<RewardDataDTO>(std::in_place);
        for (const auto& [type, item, amount] : rewards) {
            auto dto = std::make_shared<RewardDataDTO>();
            dto->type = type;
            // A null item leaves the id unset, as for coins, instead of building a string from a
            // null pointer, which is undefined.
            if (item != nullptr) dto->itemGUID = std::string(item);
            dto->amount = amount;
            reply->rewards->push_back(dto);
        }
        reply->crateRewards = base::WireRecordArray<CrateRewardsDataDTO>(std::in_place);
        for (size_t i = 0; i < crateContents; ++i) reply->crateRewards->push_back(std::make_shared<CrateRewardsDataDTO>());
        if (!liveryIds.empty()) {
            reply->unlockedLiveries = base::WireRecordArray<UnlockedLiveryDTO>(std::in_place);
            for (const auto& id : liveryIds) {
                auto livery = std::make_shared<UnlockedLiveryDTO>();
                livery->id = id;
                reply->unlockedLiveries->push_back(livery);
            }
        }
        return reply;
    }
};

TEST(CollectionMilestonesManager, AClaimNamesTheSeasonAppliesTheReplyAndAwardsOrOpensItsCrates) {
    constexpr int32_t kCoins = static_cast<int32_t>(RewardData::Type::SoftCurrency);
    constexpr int32_t kCrate = static_cast<int32_t>(RewardData::Type::Crate);
    struct Case {
        const char* name;
        std::vector<std::tuple<int32_t, const char*, int64_t>> rewards;
        size_t crateContents;
        std::vector<std::string> events;
        std::vector<std::vector<std::string>> crates;
        size_t claimedReports;
    };
    // In "award 0x300" the text is the reward type 0, an x and the amount 300, not a hexadecimal
    // number. The crate cases expect no award entry, because their crates open instead, and the
    // third opens one crate of the two since the reply has contents for one.
    const std::vector<Case> cases = {
        {"coins", {{kCoins, nullptr, 300}}, 0, {"claimed 0", "data", "award 0x300"}, {}, 1},
        {"a crate of amount 2", {{kCrate, "crate-gold", 2}}, 2, {"claimed 0", "data"}, {{"crate-gold", "crate-gold"}}, 1},
        {"a crate the reply backs once", {{kCrate, "crate-gold", 2}}, 1, {"claimed 0", "data"}, {{"crate-gold"}}, 1},
        {"no reward", {}, 0, {"claimed 0", "data"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case, so the request is at position 0 and the events start empty.
        ClaimRig rig;
        int failures = 0;
        // The request is recorded and stays unanswered, so its payload can be checked before the
        // reply is delivered below.
        rig.manager->ClaimMilestone(0, [&] { ++failures; });
        ASSERT_EQ(rig.requests.calls.size(), 1u);
        const RequestCall& call = rig.requests.Last();
        EXPECT_EQ(call.Url, "api/game/collectionmilestones/claimprize");
        ASSERT_TRUE(call.Payload.has_value());
        EXPECT_EQ((*call.Payload)["index"].get<int32_t>(), 0);
        EXPECT_EQ((*call.Payload)["season"].get<int32_t>(), 4);
        EXPECT_FALSE(call.IsQuietRequest);
        EXPECT_EQ(call.MaxRetries, 3);
        // The 0 is the request's position among the recorded calls, not the milestone's index.
        rig.requests.Succeed(0, ClaimRig::Reply(c.rewards, c.crateContents));
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(rig.events, c.events);
        EXPECT_EQ(rig.openedCrates, c.crates);
        EXPECT_EQ(rig.claimedReports.size(), c.claimedReports);
        std::shared_ptr<CollectionMilestonesData> data;
        ASSERT_TRUE(rig.manager->TryGetCollectionMilestonesData(data));
        // Shows that the reply's player data was applied, as the sync's data had no claimed flags
        // set.
        EXPECT_TRUE(data->HasMilestoneRewardBeenClaimed(0));
    }
}

TEST(CollectionMilestonesManager, AClaimsLiveriesAreMarkedAndAnnouncedOnceAndAFailedClaimRaisesNothing) {
    ClaimRig rig;
    // Passes an empty failure action, which a claim that succeeds does not need.
    rig.manager->ClaimMilestone(1, {});
    rig.requests.Succeed(0, ClaimRig::Reply({{static_cast<int32_t>(RewardData::Type::Livery), "livery-a", 1}}, 0,
                                            {"livery-a", "unknown-livery"}));
    // Both ids are offered for marking although the second is answered with false, and a single
    // announcement follows.
    EXPECT_EQ(rig.liveries, (std::vector<std::string>{"livery-a", "unknown-livery"}));
    EXPECT_EQ(rig.newLiveries, 1);
    EXPECT_EQ(rig.claimedReports, (std::vector<std::pair<int32_t, int64_t>>{{1, 1}}));

    // Refused by the backend, or never queued: the caller's action runs once, nothing is raised.
    rig.events.clear();
    int failures = 0;
    rig.manager->ClaimMilestone(2, [&] { ++failures; });
    // Position 1 is this claim, the second request of the rig. Milestone 2 needs 60 points and the
    // player has 35, yet the claim was sent: the refusal comes from the backend.
    rig.requests.Fail(1, 400, "The collection milestone 2 is not reached.");
    EXPECT_EQ(failures, 1);
    rig.requests.dropAll = true;
    // Nothing is queued now, so the failure action runs within this call, without a Fail from the
    // test.
    rig.manager->ClaimMilestone(2, [&] { ++failures; });
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(rig.events.empty());
}

}  // namespace
