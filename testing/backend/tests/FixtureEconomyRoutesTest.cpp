// The fixture's card upgrade: copies, coins and legacy points taken by the level's price, the
// record a level up, collection points earned, and every refusal leaving the player as it was.

#include "testing/backend/FixtureEconomyRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

class FixtureEconomyRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    RouteAnswer Upgrade(const std::string& cardId) { return Call("api/game/upgradecard", Payload{{"cardId", cardId}}); }
};

TEST_F(FixtureEconomyRoutesTest, AnUpgradeTakesThePriceOfTheLevelItLeaves) {
    rig.backend.SetProfileValue(player, "softCurrency", 1000);
    const RouteAnswer first = Upgrade("fixture-part-engine");
    ASSERT_EQ(first.status, 200) << first.message;
    EXPECT_EQ(first.json["card"], (nlohmann::json{{"level", 1}, {"amount", 7}, {"cardId", "fixture-part-engine"}}));
    EXPECT_EQ(first.json["user"]["softCurrency"], 900);
    EXPECT_EQ(first.json["collectionPlayerData"]["currentPoints"], kFixtureCollectionPointsPerUpgrade);
    EXPECT_EQ(first.json["legacyPoints"], kFixtureStartLegacyPoints);  // a part costs none

    // Level 2 costs 10 copies: 7 are left, so the player is refused and keeps coins and card.
    const RouteAnswer short_ = Upgrade("fixture-part-engine");
    EXPECT_EQ(short_.status, 400);
    EXPECT_EQ(Balance("softCurrency"), 900);

    // A driver: 4 copies, 50 coins and 7 legacy points at level 1.
    const RouteAnswer driver = Upgrade("fixture-driver-ace");
    ASSERT_EQ(driver.status, 200) << driver.message;
    EXPECT_EQ(driver.json["card"]["level"], 1);
    EXPECT_EQ(driver.json["card"]["amount"], 0);
    EXPECT_EQ(driver.json["legacyPoints"], kFixtureStartLegacyPoints - 7);
    EXPECT_EQ(driver.json["user"]["softCurrency"], 850);
    EXPECT_EQ(driver.json["collectionPlayerData"]["currentPoints"], 2 * kFixtureCollectionPointsPerUpgrade);
}

TEST_F(FixtureEconomyRoutesTest, RefusalsChangeNothing) {
    struct Refusal {
        const char* name;
        Payload body;
        int32_t status;
    };
    const Refusal refusals[] = {
        {"no card id", Payload::object(), 400},
        {"a number for an id", {{"cardId", 7}}, 400},
        {"a card not owned", {{"cardId", "fixture-part-unknown"}}, 404},
        {"at its last level", {{"cardId", "fixture-part-maxed"}}, 400},
        {"too few copies", {{"cardId", "fixture-part-scarce"}}, 400},
    };
    rig.backend.SetProfileValue(player, "softCurrency", 1000);
    for (const Refusal& r : refusals) EXPECT_EQ(Call("api/game/upgradecard", r.body).status, r.status) << r.name;
    // Too few coins: refused, and the copies are still there for the upgrade once it is affordable.
    rig.backend.SetProfileValue(player, "softCurrency", 99);
    EXPECT_EQ(Upgrade("fixture-part-engine").status, 400);
    EXPECT_EQ(Balance("softCurrency"), 99);
    rig.backend.SetProfileValue(player, "softCurrency", 100);
    const RouteAnswer done = Upgrade("fixture-part-engine");
    ASSERT_EQ(done.status, 200) << done.message;
    EXPECT_EQ(done.json["card"]["amount"], 7);
    EXPECT_EQ(done.json["collectionPlayerData"]["currentPoints"], kFixtureCollectionPointsPerUpgrade);
}

TEST_F(FixtureEconomyRoutesTest, LegacyPointsRunOutBeforeADriversCopies) {
    rig.backend.SetProfileValue(player, "softCurrency", 100000);
    // 7, 14, 21 and 28 of the 100 legacy points: the fifth upgrade needs 35 of the 30 left.
    for (int level = 1; level <= 4; ++level) ASSERT_EQ(Upgrade("fixture-driver-veteran").status, 200) << level;
    const int64_t coins = Balance("softCurrency");
    const RouteAnswer refused = Upgrade("fixture-driver-veteran");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(Balance("softCurrency"), coins);
    // The copies, coins and points were all kept: a part still upgrades, and reports the 30 left.
    const RouteAnswer part = Upgrade("fixture-part-engine");
    ASSERT_EQ(part.status, 200) << part.message;
    EXPECT_EQ(part.json["legacyPoints"], kFixtureStartLegacyPoints - 70);
}

}  // namespace
}  // namespace pitlune::testing
