// The fixture's rewarded adverts through the real REST client: the ladder's stages granted in
// order up to the cap, a refusal past it that changes nothing, the count starting over with the
// next period of the server's clock, the crate timer's record shortened, and the rating reward
// claimed once.

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureRewardedAds.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

using AdsFixture = FixtureRewardedAds;
// Test times are built from whole days since the epoch, so the day boundary can be worked out
// exactly. kAdsMonday is 20000 * 86400 + 3600 = 1728003600, and the next midnight is 82800 seconds
// later at 20001 * 86400 = 1728086400.
constexpr int64_t kAdsDay = 86400;
constexpr int64_t kAdsMonday = 20000 * kAdsDay + 3600;  // 01:00 UTC of a day

// googletest builds a new fixture object for each test, so the counts below can be asserted as
// plain totals, such as 4 claims or 3 watched adverts.
class FixtureRewardedAdsTest : public ::testing::Test, public RouteCallRig {
protected:
    // The adverts get a set time instead of the running one, so a count starts over just where a
    // test moves the clock past midnight.
    void SetUp() override {
        rig.backend.RewardedAds().Enable();
        rig.backend.RewardedAds().SetNowSeconds(kAdsMonday);
    }
    // Reads the count from the progress route's reply, as the client would, rather than from the
    // fixture's own counter. The key must be in the reply, because indexing a const json does not
    // add a missing one. The status check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    int64_t Watched(const char* progressPath, const char* key) {
        const RouteAnswer progress = Call(progressPath, std::nullopt);
        EXPECT_EQ(progress.status, 200) << progress.message;
        return progress.json[key]["adRewardProgress"]["numAdsWatched"].get<int64_t>();
    }
};

TEST_F(FixtureRewardedAdsTest, TheLadderGrantsItsStagesInOrderUpToTheCap) {
    const RouteAnswer before = Call("api/user/adprogress_v2", std::nullopt);
    ASSERT_EQ(before.status, 200) << before.message;
    EXPECT_EQ(before.json["adRewardWTE"]["adRewardConfig"]["cap"].get<int>(), 4);
    EXPECT_EQ(before.json["adRewardWTE"]["adRewardConfig"]["gameConfig"]["stageRewards"].size(), 4u);

    // The amounts are what one claim adds, not totals; crate says whether the reply must carry
    // crateRewards.
    struct Step {
        int type;
        int64_t coins, cash;
        int32_t boosts;
        bool crate;
    };
    // The rows stand in ladder order, since a claim names no stage and the backend picks the next
    // one. The third row, for example, expects type 2, two more boosts and no change in coins or
    // cash.
    const Step steps[] = {{0, 500, 0, 0, false}, {1, 0, 20, 0, false}, {2, 0, 0, 2, false}, {6, AdsFixture::kCrateCoins, 0, 0, true}};
    for (const Step& step : steps) {
        // Taken before the claim, so that the differences below belong to this stage alone.
        const int64_t coins = Balance("softCurrency"), cash = Balance("hardCurrency");
        const int32_t boosts = rig.backend.RewardedAds().BoostsGranted(player);
        const RouteAnswer claim = Call("api/game/claimad_v2");
        ASSERT_EQ(claim.status, 200) << claim.message;
        EXPECT_EQ(claim.json["reward"]["type"].get<int>(), step.type);
        EXPECT_EQ(claim.json.contains("crateRewards"), step.crate) << step.type;
        EXPECT_EQ(Balance("softCurrency") - coins, step.coins) << step.type;
        EXPECT_EQ(Balance("hardCurrency") - cash, step.cash) << step.type;
        EXPECT_EQ(rig.backend.RewardedAds().BoostsGranted(player) - boosts, step.boosts) << step.type;
        EXPECT_EQ(claim.json["user"]["softCurrency"].get<int64_t>(), Balance("softCurrency"));
    }
    // The four stages are used up here, so the next claim must be refused, with the balance and
    // the claim count left as they were.
    const int64_t coins = Balance("softCurrency");
    EXPECT_EQ(Call("api/game/claimad_v2").status, 400);
    EXPECT_EQ(Balance("softCurrency"), coins);
    EXPECT_EQ(rig.backend.RewardedAds().Claims(player, AdsFixture::kWatchToEarn), 4);
    const RouteAnswer sync = Call("api/game/sync_v2", std::nullopt);
    ASSERT_EQ(sync.status, 200) << sync.message;
    EXPECT_EQ(sync.json["rewardedAd"]["adRewardWTE"]["adRewardProgress"]["numAdsWatched"].get<int>(), 4);
}

TEST_F(FixtureRewardedAdsTest, ANewPeriodStartsTheCountOverAndTheCrateTimerShortensTheRecord) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("api/game/claimfreeboostad_v2").status, 200);
    EXPECT_EQ(Call("api/game/claimfreeboostad_v2").status, 400);
    // 86400 - 3600 takes away the hour in kAdsMonday and lands on midnight; one second less is
    // still the old day, so the three watched adverts must still count.
    rig.backend.RewardedAds().SetNowSeconds(kAdsMonday + kAdsDay - 3600 - 1);  // the last second of that day
    EXPECT_EQ(Watched("api/user/adprogressboost_v2", "adRewardBoost"), 3);
    rig.backend.RewardedAds().SetNowSeconds(kAdsMonday + kAdsDay - 3600);
    EXPECT_EQ(Watched("api/user/adprogressboost_v2", "adRewardBoost"), 0);
    EXPECT_EQ(Call("api/game/claimfreeboostad_v2").status, 200);
    // Three boosts from the first day and one from the second: the new period resets the watched
    // count but not the boosts already granted.
    EXPECT_EQ(rig.backend.RewardedAds().BoostsGranted(player), 4);

    EXPECT_EQ(Call("api/game/claimcratetimereductionad_v2", Payload{{"crateRecordId", "no-such-record"}}).status, 404);
    EXPECT_EQ(rig.backend.RewardedAds().Watched(player, AdsFixture::kCrateTimer), 0);
    // The record's expiry is in milliseconds while the clock and kCrateTimeReduction are in
    // seconds, hence the factors of 1000.
    const int64_t expiry = (kAdsMonday + 4 * 3600) * 1000;
    rig.backend.Crates().PutRecord(player, {"record-1", FixtureCrates::CrateGuid(3), 1, expiry, 0});
    const RouteAnswer shortened = Call("api/game/claimcratetimereductionad_v2", Payload{{"crateRecordId", "record-1"}});
    ASSERT_EQ(shortened.status, 200) << shortened.message;
    EXPECT_EQ(rig.backend.Crates().Records(player).at(0).expiryMs, expiry - AdsFixture::kCrateTimeReduction * 1000);
    EXPECT_EQ(shortened.json["crates"][0]["id"].get<std::string>(), "record-1");
    // One and not two, because the request for the unknown record did not use up an advert.
    EXPECT_EQ(shortened.json["adRewardCrateTimeReduction"]["adRewardProgress"]["numAdsWatched"].get<int>(), 1);
}

TEST_F(FixtureRewardedAdsTest, TheRatingRewardIsClaimedOnce) {
    const int64_t coins = Balance("softCurrency");
    const RouteAnswer first = Call("api/game/claimratingreward");
    ASSERT_EQ(first.status, 200) << first.message;
    // Masking leaves out the user's other flags, so the check holds whatever else is set.
    EXPECT_EQ(first.json["user"]["flags"].get<uint32_t>() & AdsFixture::kRatingRewardFlag, AdsFixture::kRatingRewardFlag);
    EXPECT_EQ(Call("api/game/claimratingreward").status, 400);
    // Read after the refused second claim, so a reward paid twice would show here.
    EXPECT_EQ(Balance("softCurrency"), coins + AdsFixture::kRatingRewardCoins);
}

}  // namespace
}  // namespace pitlune::testing
