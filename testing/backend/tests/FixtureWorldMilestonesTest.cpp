// The coherent world's collection milestones as the backend answers the world player: the sync
// switches the feature on, the content carries the season's points table and a track whose crates are
// paid as coins; a claim pays a reached milestone once into his profile and the syncs carry it.
#include "pitlune_config/DebugTools.h"
#include "testing/backend/FixtureGame.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune::testing {
namespace {

constexpr const char* kClaim = "api/game/collectionmilestones/claimprize";
// The content's rows and the accepted claims all name this season; the claim test adds one to it
// for a season that is refused.
constexpr int32_t kWorldSeason = 2;

TEST(FixtureWorldMilestonesTest, TheContentCarriesThePointsTableAndATrackPaidInCoins) {
    WorldRouteRig world;
    const RouteAnswer content = world.Call("api/content/latest_v2", std::nullopt);
    ASSERT_EQ(content.status, 200) << content.message;

    // Keyed by rarity, then level. A pair listed twice would collapse into one entry, so the size
    // below counts distinct pairs.
    std::map<std::pair<int, int>, int> points;
    for (const auto& row : content.json["collectionPoints"]) {
        EXPECT_EQ(row["season"], kWorldSeason);
        points[{row["rarity"].get<int>(), row["assetLevel"].get<int>()}] = row["points"].get<int>();
    }
    // Four rarities at every level, less the one pair checked next. Size and count come before the
    // lookups, because operator[] on a map inserts a zero for a missing key.
    EXPECT_EQ(points.size(), 4u * FixtureGame::kWorldPointsLevels - 1);
    EXPECT_EQ(points.count({4, 1}), 0u) << "no legendary card at its first level";
    // Points are 5 * rarity * level, here 5 * 3 * 2. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ((points[{3, 2}]), 30);
    EXPECT_EQ((points[{1, FixtureGame::kWorldPointsLevels}]), 5 * FixtureGame::kWorldPointsLevels);

    const nlohmann::json milestones = content.json["collectionMilestones"];
    // Stops the test on a wrong size, since indexing a const json array past its end is undefined.
    ASSERT_EQ(milestones.size(), 3u);
    for (const auto& milestone : milestones) {
        EXPECT_EQ(milestone["season"], kWorldSeason);
        for (const auto& reward : milestone["rewards"]) EXPECT_NE(reward["type"], 6) << "no crate: " << milestone.dump();
    }
    EXPECT_EQ(milestones[0]["rewards"][0]["amount"], FixtureGame::kWorldMilestoneCrateCoins);
}

TEST(FixtureWorldMilestonesTest, AReachedMilestoneIsPaidOnceAndTheSyncCarriesTheClaim) {
    WorldRouteRig world;
    const nlohmann::json sync = world.Call("api/game/sync_v2", std::nullopt).json;
    // The balance before any claim; later checks are relative to it, so they also show that the
    // refused claims paid nothing.
    const int64_t coins = sync["user"]["softCurrency"].get<int64_t>();
    EXPECT_EQ(sync["collectionMilestonePlayerData"]["currentPoints"], 150);
    EXPECT_EQ(sync["configVars"]["CollectionMilestonesEnabled"], true) << "the feature is on";

    // 150 points reach milestone 0 (100) but not 1 (100 + 200).
    struct Case {
        int64_t index, season;
        int status;
    };
    // In order: a milestone not reached, an index past the last of the three, a negative index,
    // and a reached milestone under the wrong season. These run before the paid claim, so the last
    // one cannot be refused merely as claimed already.
    const Case refused[] = {{1, kWorldSeason, 400}, {3, kWorldSeason, 404}, {-1, kWorldSeason, 404}, {0, kWorldSeason + 1, 400}};
    for (const Case& c : refused) {
        const RouteAnswer answer = world.Call(kClaim, Payload{{"index", c.index}, {"season", c.season}});
        EXPECT_EQ(answer.status, c.status) << "index " << c.index << " season " << c.season;
    }
    EXPECT_EQ(world.Call(kClaim, Payload{{"index", "0"}, {"season", kWorldSeason}}).status, 400) << "the index is an integer";

    const RouteAnswer paid = world.Call(kClaim, Payload{{"index", 0}, {"season", kWorldSeason}});
    // The amounts are written out here while the balance check uses the constant, so the two must
    // agree.
    ASSERT_EQ(paid.status, 200) << paid.message;
    // Milestone 0's two crates, paid as coins.
    EXPECT_EQ(paid.json["rewards"], nlohmann::json::parse(R"([{"itemGUID":null,"type":0,"amount":1500,"displayIcon":null},
                                                               {"itemGUID":null,"type":0,"amount":1500,"displayIcon":null}])"));
    EXPECT_EQ(paid.json["user"]["softCurrency"].get<int64_t>(), coins + 2 * FixtureGame::kWorldMilestoneCrateCoins);
    // One flag per milestone, by index. The claim's reply names this record collectionPlayerData,
    // the sync collectionMilestonePlayerData.
    EXPECT_EQ(paid.json["collectionPlayerData"]["prizeLevelsClaimed"], nlohmann::json::array({true, false, false}));
    EXPECT_EQ(world.Call(kClaim, Payload{{"index", 0}, {"season", kWorldSeason}}).status, 400) << "claimed once";

    // Read after the repeated claim, so an unchanged balance shows that the second one paid
    // nothing.
    const nlohmann::json again = world.Call("api/game/sync_v2", std::nullopt).json;
    EXPECT_EQ(again["collectionMilestonePlayerData"]["prizeLevelsClaimed"], nlohmann::json::array({true, false, false}));
    EXPECT_EQ(again["user"]["softCurrency"].get<int64_t>(), coins + 2 * FixtureGame::kWorldMilestoneCrateCoins);
}

TEST(FixtureWorldMilestonesTest, ACardUpgradeEarnsTheTablesPointsForTheLevelItReached) {
    WorldRouteRig world;
    const nlohmann::json sync = world.Call("api/game/sync_v2", std::nullopt).json;
    // The world's deck: a card that can go up a level, its rarity from the content.
    const nlohmann::json content = world.Call("api/content/latest_v2", std::nullopt).json;
    // Tries the drivers in turn and checks only the first upgrade accepted: the expected total
    // builds on the starting 150, which a second upgrade would have moved.
    for (const auto& held : sync["deck"]["drivers"]) {
        const RouteAnswer upgraded = world.Call("api/game/upgradecard", Payload{{"cardId", held["cardId"]}});
        if (upgraded.status != 200) continue;
        int64_t rarity = 0;
        for (const auto& card : content["drivers"])
            if (card["id"] == held["cardId"]) rarity = card["rarity"].get<int64_t>();
        // The reply counts levels from 0, the points table from 1.
        const int64_t level = upgraded.json["card"]["level"].get<int64_t>() + 1;
        // A rarity 2 card now at table level 3 earns 5 * 2 * 3 = 30, for a total of 180. Rarity 4
        // has no row for level 1, hence the zero.
        const int64_t earned = rarity == 4 && level < 2 ? 0 : 5 * rarity * level;
        EXPECT_EQ(upgraded.json["collectionPlayerData"]["currentPoints"].get<int64_t>(), 150 + earned) << held.dump();
        EXPECT_EQ(world.Call("api/game/sync_v2", std::nullopt).json["collectionMilestonePlayerData"]["currentPoints"].get<int64_t>(),
                  150 + earned);
        return;
    }
    // Reached when no upgrade was accepted; without it the test would pass having checked nothing.
    ADD_FAILURE() << "no driver of the world's deck could be upgraded";
}

#ifdef PITLUNE_DEBUG_TOOLS
TEST(FixtureWorldMilestonesTest, TheDebugPointsReachTheNextMilestone) {
    WorldRouteRig world;
    EXPECT_EQ(world.Call("debug/api/cards/collectionmilestones/addpoints", Payload{{"points", 0}}).status, 400);
    const RouteAnswer added = world.Call("debug/api/cards/collectionmilestones/addpoints", Payload{{"points", 150}});
    ASSERT_EQ(added.status, 200) << added.message;
    // 150 held plus 150 added; the refused request for zero points left the total alone.
    EXPECT_EQ(added.json["collectionPlayerData"]["currentPoints"], 300);
    // 300 is exactly the 100 + 200 that milestone 1 needs, so meeting the threshold is enough.
    // Milestone 0 is still unclaimed, so claims need not go in order.
    const RouteAnswer paid = world.Call(kClaim, Payload{{"index", 1}, {"season", kWorldSeason}});
    EXPECT_EQ(paid.status, 200) << paid.message;
    // A claim does not spend points.
    EXPECT_EQ(world.Call("api/game/sync_v2", std::nullopt).json["collectionMilestonePlayerData"]["currentPoints"], 300);
}
#endif

}  // namespace
}  // namespace pitlune::testing
