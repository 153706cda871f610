// The coherent world's crate routes answer as the backend would: the world player's records,
// profile and adverts change by his requests, refusals change nothing, and the sync serves what
// the routes left.
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

constexpr const char* kUnlocking = "0c3d9a5e-71b2-4e8f-a604-2f9b1d7c8e10";
constexpr const char* kReady = "0c3d9a5e-71b2-4e8f-a604-2f9b1d7c8e11";
constexpr const char* kWaiting = "0c3d9a5e-71b2-4e8f-a604-2f9b1d7c8e12";

// The world on the fixture with the game side off, as the program's embedded backend serves it.
class WorldCratesRig : public WorldRouteRig {
public:
    // The record of that id in a reply's (or the sync's) "crates"; null when it holds none.
    static nlohmann::json Record(const nlohmann::json& reply, const std::string& id) {
        for (const auto& record : reply.value("crates", nlohmann::json::array()))
            if (record.value("id", std::string()) == id) return record;
        return nullptr;
    }
};

TEST(FixtureWorldCratesTest, StartRushOpenAndAdvertChangeTheWorldAndRefusalsChangeNothing) {
    WorldCratesRig world;
    const nlohmann::json before = world.Call("api/game/sync_v2", std::nullopt).json;
    const int64_t cash = before["user"]["hardCurrency"].get<int64_t>();
    const int64_t coins = before["user"]["softCurrency"].get<int64_t>();

    // Refused: a locked crate opened without cash, an advert on a crate not unlocking.
    struct Refusal {
        const char* path;
        Payload body;
    };
    const Refusal refusals[] = {{"api/game/opencrate", {{"recordId", kWaiting}, {"usePremium", false}}},
                                {"api/game/claimcratetimereductionad_v2", {{"crateRecordId", kWaiting}}},
                                {"api/game/unlockcrate", {{"crateRecordId", "no-such-record"}}}};
    for (const auto& refusal : refusals) EXPECT_EQ(world.Call(refusal.path, refusal.body).status / 100, 4) << refusal.path;
    EXPECT_EQ(world.Call("api/game/sync_v2", std::nullopt).json["crates"], before["crates"]) << "refusals change nothing";

    // A ready crate opens for nothing; the unlocking one is rushed for cash.
    const RouteAnswer ready = world.Call("api/game/opencrate", Payload{{"recordId", kReady}, {"usePremium", false}});
    ASSERT_EQ(ready.status, 200) << ready.message;
    EXPECT_TRUE(WorldCratesRig::Record(ready.json, kReady).is_null());
    EXPECT_EQ(ready.json["user"]["hardCurrency"], cash);
    EXPECT_EQ(ready.json["crateRewards"].size(), 2u) << "coins and a driver";
    EXPECT_EQ(ready.json["cardRecords"].size(), 1u);
    const RouteAnswer rushed = world.Call("api/game/opencrate", Payload{{"recordId", kUnlocking}, {"usePremium", true}});
    ASSERT_EQ(rushed.status, 200) << rushed.message;
    const int64_t cashAfter = rushed.json["user"]["hardCurrency"].get<int64_t>();
    EXPECT_LT(cashAfter, cash) << "the rush is paid in cash";
    EXPECT_EQ(rushed.json["user"]["softCurrency"], coins + 200) << "each crate's coins";

    // The waiting crate starts with nothing in front of it, and an advert cuts its timer.
    const RouteAnswer started = world.Call("api/game/unlockcrate", Payload{{"crateRecordId", kWaiting}});
    ASSERT_EQ(started.status, 200) << started.message;
    const std::string end = WorldCratesRig::Record(started.json, kWaiting).value("expiryDate", std::string());
    ASSERT_FALSE(end.empty());
    const RouteAnswer advert = world.Call("api/game/claimcratetimereductionad_v2", Payload{{"crateRecordId", kWaiting}});
    ASSERT_EQ(advert.status, 200) << advert.message;
    const std::string cut = WorldCratesRig::Record(advert.json, kWaiting).value("expiryDate", std::string());
    EXPECT_EQ((base::DateTime::ParseIso(end) - base::DateTime::ParseIso(cut)).TotalSeconds(), 1800.0);
    EXPECT_EQ(advert.json["adRewardCrateTimeReduction"]["adRewardProgress"]["numAdsWatched"], 1);

    // The sync serves what the routes left.
    const nlohmann::json after = world.Call("api/game/sync_v2", std::nullopt).json;
    EXPECT_EQ(after["crates"], advert.json["crates"]);
    EXPECT_EQ(after["user"]["hardCurrency"], cashAfter);
    EXPECT_EQ(after["rewardedAd"]["adRewardCrateTimeReduction"]["adRewardProgress"]["numAdsWatched"], 1);
    EXPECT_EQ(after["deck"]["drivers"][0]["amount"], before["deck"]["drivers"][0]["amount"].get<int>() + 2);
}

}  // namespace
}  // namespace pitlune::testing
