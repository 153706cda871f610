// The coherent world's store answers as the backend would: a purchase charges the world player's
// profile once and grants its entry (copies in the deck, a power-up's seconds, coins), a purchase
// key is granted once, refusals change nothing, and the store and the sync serve what the
// purchases left.
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

constexpr const char* kSpeedBoost = "599fd54b-4438-4928-9d4c-51eb3c0c5a24";

class WorldStoreRig : public WorldRouteRig {
public:
    RouteAnswer Buy(const std::string& entry, const std::string& currency, const std::string& key) {
        return Call("api/game/purchasestoreentry", Payload{{"storeEntryId", entry}, {"currencyType", currency}, {"idempotencyKey", key}});
    }
    nlohmann::json Sync() { return Call("api/game/sync_v2", std::nullopt).json; }
    // The amount of a card or boost in a deck list, 0 when it holds none.
    static int64_t Held(const nlohmann::json& deck, const char* list, const std::string& id) {
        for (const auto& record : deck.value(list, nlohmann::json::array()))
            if (record.value("cardId", std::string()) == id) return record.value("amount", int64_t{0});
        return 0;
    }
    static std::string Expiry(const nlohmann::json& effects, int type) {
        for (const auto& effect : effects)
            if (effect.value("type", 0) == type) return effect.value("expiresAt", std::string());
        return {};
    }
    RestRig rig;
};

TEST(FixtureWorldStoreTest, PurchasesChargeAndGrantOnceAndRefusalsChangeNothing) {
    WorldStoreRig world;
    const nlohmann::json before = world.Sync();
    const int64_t coins = before["user"]["softCurrency"].get<int64_t>();
    const int64_t bucks = before["user"]["hardCurrency"].get<int64_t>();
    const int64_t boosts = WorldStoreRig::Held(before["deck"], "boosts", kSpeedBoost);

    // Refused: an entry the store does not hold, a currency the entry has no price in, an
    // unknown currency, an entry sold for money.
    struct Refusal {
        const char* entry;
        const char* currency;
        int status;
    };
    const Refusal refusals[] = {{"no-such-entry", "softCurrency", 404},
                                {"store-boost-speed-5", "hardCurrency", 400},
                                {"store-boost-speed-5", "gems", 400},
                                {"store-powerup-coins-1h", "softCurrency", 400}};
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(world.Buy(refusal.entry, refusal.currency, std::string("refused-") + refusal.entry + refusal.currency).status, refusal.status)
            << refusal.entry << " in " << refusal.currency;
    const nlohmann::json unchanged = world.Sync();
    EXPECT_EQ(unchanged["user"], before["user"]) << "refusals change nothing";
    EXPECT_EQ(unchanged["deck"], before["deck"]);

    // Five boosts for 450 coins, once for its key however often it is sent.
    const RouteAnswer bought = world.Buy("store-boost-speed-5", "softCurrency", "key-boost");
    ASSERT_EQ(bought.status, 200) << bought.message;
    EXPECT_EQ(bought.json["user"]["softCurrency"], coins - 450);
    ASSERT_EQ(bought.json["cardRecords"].size(), 1u);
    EXPECT_EQ(bought.json["cardRecords"][0]["cardId"], kSpeedBoost);
    EXPECT_EQ(bought.json["cardRecords"][0]["amount"], boosts + 5);
    EXPECT_EQ(bought.json["storeEntry"]["numberPurchased"], 1);
    const RouteAnswer again = world.Buy("store-boost-speed-5", "softCurrency", "key-boost");
    ASSERT_EQ(again.status, 200);
    for (const char* part : {"user", "cardRecords", "storeEntry"})
        EXPECT_EQ(again.json[part], bought.json[part]) << part << ": a purchase key's second request gets the first answer";

    // Double coins runs on from its expiry, by each pack's seconds.
    const std::string expiry = WorldStoreRig::Expiry(before["powerUpEffects"], 1);
    ASSERT_FALSE(expiry.empty()) << "the world's player has double coins running";
    ASSERT_EQ(world.Buy("store-powerup-coins-30m", "hardCurrency", "key-powerup-1").status, 200);
    const RouteAnswer longer = world.Buy("store-powerup-coins-1h", "hardCurrency", "key-powerup-2");
    ASSERT_EQ(longer.status, 200) << longer.message;
    ASSERT_EQ(longer.json["powerUpEffects"].size(), 1u);
    EXPECT_EQ((base::DateTime::ParseIso(WorldStoreRig::Expiry(longer.json["powerUpEffects"], 1)) - base::DateTime::ParseIso(expiry)).TotalSeconds(),
              5400.0);
    EXPECT_EQ(longer.json["user"]["hardCurrency"], bucks - 10 - 18);

    // The coin pack to its limit of ten; the eleventh is sold out and charges nothing.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(world.Buy("store-coins-small", "hardCurrency", "key-coins-" + std::to_string(i)).status, 200) << i;
    const RouteAnswer soldOut = world.Buy("store-coins-small", "hardCurrency", "key-coins-10");
    EXPECT_EQ(soldOut.status, 400);

    // Fifteen boosts for 1,200 coins to the pack's limit of ten, then five for 450 until the
    // coins run short.
    int64_t left = coins - 450 + 10 * 1000;
    for (int i = 0; i < 10; ++i, left -= 1200) ASSERT_EQ(world.Buy("store-boost-speed-15", "softCurrency", "key-big-" + std::to_string(i)).status, 200) << i;
    int fives = 1;
    for (; left >= 450; left -= 450, ++fives) ASSERT_EQ(world.Buy("store-boost-speed-5", "softCurrency", "key-five-" + std::to_string(fives)).status, 200);
    const RouteAnswer shortOf = world.Buy("store-boost-speed-5", "softCurrency", "key-five-short");
    EXPECT_EQ(shortOf.status, 400) << "short of coins";

    // The store counts each entry's purchases, and the sync serves the balances, the deck and
    // the running power-up the purchases left.
    const nlohmann::json store = world.Call("api/game/storecontent", std::nullopt).json;
    std::map<std::string, int> counts;
    for (const auto& entry : store["entries"]) counts[entry.value("id", std::string())] = entry.value("numberPurchased", 0);
    EXPECT_EQ(counts["store-boost-speed-5"], fives);
    EXPECT_EQ(counts["store-coins-small"], 10);
    EXPECT_EQ(counts["store-boost-speed-15"], 10);
    EXPECT_EQ(counts["store-boost-speed-1"], 0);
    const nlohmann::json after = world.Sync();
    EXPECT_EQ(after["user"]["softCurrency"], left);
    EXPECT_EQ(after["user"]["hardCurrency"], bucks - 28 - 200);
    EXPECT_EQ(WorldStoreRig::Held(after["deck"], "boosts", kSpeedBoost), boosts + 5 * fives + 15 * 10);
    EXPECT_EQ(WorldStoreRig::Expiry(after["powerUpEffects"], 1), WorldStoreRig::Expiry(longer.json["powerUpEffects"], 1));
}

}  // namespace
}  // namespace pitlune::testing
