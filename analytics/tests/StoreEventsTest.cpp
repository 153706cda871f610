// The store funnel's firsts, the offers seen once per source, and the store item payload's
// discount and bonus forms.
#include "analytics/tests/CollectorFixture.h"

namespace Quarn::Analytics {
namespace {

using namespace test;

StoreItemFacts CoinPack() {
    StoreItemFacts item;
    item.analyticsPriceName = "HardCurrency";
    item.price = 50.0f;
    item.itemType = "SoftCurrency";
    item.gameItemName = "Coins";
    item.amount = 1000;
    item.id = "coins-1";
    item.bonusPercentage = 10;
    return item;
}

StoreItemFacts CashOffer(float price, float nonDiscountedCost) {
    StoreItemFacts offer = CoinPack();
    offer.id = "offer-7";
    offer.price = price;
    offer.isOffer = true;
    offer.isInAppPurchase = true;
    offer.nonDiscountedCost = nonDiscountedCost;
    offer.offerNameKey = "OFFER_STARTER";
    offer.offerCategory = "Starter";
    return offer;
}

using StoreEventsTest = CollectorFixture;

std::vector<std::string> Names(const std::vector<std::pair<std::string, EventParameters>>& events) {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.first);
    return names;
}

TEST_F(StoreEventsTest, TheFirstPurchaseAndTheFirstRevenueAreLoggedOnce) {
    const OfferPlacement home{"HomeScreen", 3, 1, 2};
    collector->StorePurchaseStart(CoinPack(), std::nullopt, std::nullopt);
    collector->StorePurchaseComplete(CoinPack(), std::nullopt, std::nullopt);  // premium currency: no revenue
    collector->StorePurchaseComplete(CashOffer(4.99f, 9.99f), home, std::nullopt);
    collector->StorePurchaseComplete(CashOffer(4.99f, 9.99f), home, std::nullopt);
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"Store.PurchaseStart", "FirstPurchase", "Store.PurchaseComplete", "FirstRevenue",
                                                          "Store.PurchaseComplete", "Store.PurchaseComplete"}));
    EXPECT_EQ(collector->GetIntStat("NumPurchasesStarted", 0), 1);
    EXPECT_EQ(collector->GetIntStat("NumPurchases", 0), 3);
    EXPECT_EQ(collector->GetIntStat("NumPurchasesIAP", 0), 2);
    EXPECT_EQ(OwnKeys(Events()[0].second), (std::vector<std::string>{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount",
                                                                      "ItemId", "Bonus", "MiniStoreFlag"}));
    const EventParameters& offer = Events()[4].second;
    EXPECT_NEAR(offer["Discount"].get<double>(), 1.0 - 4.99 / 9.99, 1e-6);
    EXPECT_EQ(offer["OfferSource"], "HomeScreen");
    EXPECT_EQ(offer["OfferPosition"], 2);
}

TEST_F(StoreEventsTest, AnOfferIsSeenOncePerSourceAndShownEveryTime) {
    const base::DateTime start{2026, 12, 29, 0, 0, 0, base::DateTimeKind::Utc};
    const base::DateTime end{2027, 1, 5, 0, 0, 0, base::DateTimeKind::Utc};
    const StoreItemFacts free = CashOffer(0.0f, 0.0f);
    for (const char* source : {"Store", "HomeScreen", "Store"}) {
        collector->OfferSeen(free, start, end, OfferPlacement{source, 1, 1, 0});
        collector->OfferShown(free, start, end, OfferPlacement{source, 1, 1, 0});
    }
    EXPECT_EQ(Names(Events()),
              (std::vector<std::string>{"Offer.Seen", "Offer.Shown", "Offer.Seen", "Offer.Shown", "Offer.Shown"}));
    const EventParameters& seen = Events()[0].second;
    EXPECT_TRUE(seen["Discount"].is_number_integer());  // no full price: the cost itself
    EXPECT_EQ(seen["Discount"], 0);
    EXPECT_EQ(seen["StartDate"], "2026-12-29T00:00:00.0000000Z");
}

TEST_F(StoreEventsTest, ARunningBonusOfferReplacesTheAmount) {
    StoreItemFacts item = CoinPack();
    item.bonusOffer = std::pair<int64_t, double>{1500, 50.0};
    collector->StorePurchaseStart(item, std::nullopt, MiniStoreTrigger{"Boost", "BOOST_X", 2, "b-1", std::nullopt, std::nullopt});
    const EventParameters& payload = Events().back().second;
    EXPECT_EQ(payload["Item1Amount"], 1500);
    EXPECT_EQ(payload["Bonus"].get<double>(), 0.5);
    EXPECT_EQ(payload["MiniStoreFlag"], true);
    EXPECT_TRUE(payload["MiniStoreTriggerOfferName"].is_null());
    collector->GoldSpinShown();
    EXPECT_TRUE(Events().back().second.empty());
}

}  // namespace
}  // namespace Quarn::Analytics
