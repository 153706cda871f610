// The fixture backend's debug routes as the collection pages' requests reach it.

#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureDebugEconomy.h"
#include "testing/backend/FixtureGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

// Answers requests in process: Post hands the path and body straight to a FixtureGame with the
// crate and debug economy routes registered, then returns the status and the parsed body. Each
// test builds its own rig.
struct FixtureRig {
    FixtureRig() {
        game.enabled = true;
        game.RegisterCrateRoutes();
        game.RegisterDebugEconomyRoutes();
    }
    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& body) {
        const auto reply = game.Answer("POST", path, "token-a", "", body, nlohmann::json::object());
        EXPECT_TRUE(reply.has_value()) << path;
        // EXPECT_TRUE records the failure but does not stop, so an unanswered path must return
        // here before the empty reply is dereferenced.
        if (!reply) return {0, {}};
        return {reply->status, nlohmann::json::parse(reply->body)};
    }
    FixtureGame game;
};

TEST(FixtureDebugEconomyTest, StatisticsMoveByTheirDeltasAndTheReplyCarriesTheProfile) {
    FixtureRig rig;
    auto [status, reply] = rig.Post("debug/api/user/updatestats", {{"stats", {"softCurrency"}}, {"deltas", {1000000000}}});
    ASSERT_EQ(status, 200);
    const int64_t afterAdd = reply["user"]["softCurrency"].get<int64_t>();
    // Takes away exactly the balance just reported, so the result is zero whatever amount the
    // player started with.
    std::tie(status, reply) = rig.Post("debug/api/user/updatestats", {{"stats", {"softCurrency"}}, {"deltas", {-afterAdd}}});
    EXPECT_EQ(reply["user"]["softCurrency"], 0);
    // Two names with one delta: the lists do not pair up, and the route answers 400.
    std::tie(status, reply) = rig.Post("debug/api/user/updatestats", {{"stats", {"softCurrency", "x"}}, {"deltas", {1}}});
    EXPECT_EQ(status, 400);
}

TEST(FixtureDebugEconomyTest, TheOtherCheatsLeaveTheirMarkOnThePlayer) {
    FixtureRig rig;
    EXPECT_EQ(rig.Post("debug/api/user/setraceswon", {{"racesWon", 4}}).second["user"]["racesWon"], 4);
    // A body without racesWon is refused.
    EXPECT_EQ(rig.Post("debug/api/user/setraceswon", nlohmann::json::object()).first, 400);
    EXPECT_EQ(rig.Post("debug/api/content/unlockuserlivery", {{"liveryId", "liv-1"}}).second["user"]["unlockedLiveries"],
              nlohmann::json::array({"liv-1"}));
    EXPECT_EQ(rig.Post("debug/api/cards/removecard", {{"cardId", "d-abe"}}).second["user"]["removedCards"],
              nlohmann::json::array({"d-abe"}));
    // This reply is dropped on purpose. The count of 2 in the next one shows that triggers add up
    // on the player, and that a null body is accepted.
    rig.Post("debug/api/user/triggersystemics", nlohmann::json(nullptr));
    EXPECT_EQ(rig.Post("debug/api/user/triggersystemics", nlohmann::json(nullptr)).second["user"]["systemicsTriggered"], 2);
}

// Slots fill in order from 0 to 3. The fifth request still gets a reply, but its crateRecord is
// null, which the crates page reports as full slots.
TEST(FixtureDebugEconomyTest, AddedCratesFillTheFourSlotsThenNoneComes) {
    FixtureRig rig;
    const std::string crate = FixtureCrates::CrateGuid(3);
    for (int slot = 0; slot < 4; ++slot) {
        const auto reply = rig.Post("debug/api/content/addcrate", {{"crateId", crate}}).second;
        EXPECT_EQ(reply["crateRecord"]["slotIndex"], slot);
        EXPECT_EQ(reply["crateRecord"]["crateId"], crate);
    }
    EXPECT_TRUE(rig.Post("debug/api/content/addcrate", {{"crateId", crate}}).second["crateRecord"].is_null());
    EXPECT_EQ(rig.Post("debug/api/content/cratetimereduction", {{"crateTimeReduction", 25}}).second["user"]["crateTimeReduction"], 25);
    // The -1 that the "0 Free Crates" button sends is kept as it is, not raised to zero.
    EXPECT_EQ(rig.Post("debug/api/content/crates/setuserfreecrates", {{"crateCount", -1}}).second["user"]["freeCrates"], -1);
}

}  // namespace
}  // namespace pitlune::testing
