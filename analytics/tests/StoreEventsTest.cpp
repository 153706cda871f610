// The store funnel's firsts, the offers seen once per source, the store item payload's discount
// and bonus forms, and the mini store's coin purchase and opening.
#include "analytics/tests/CollectorFixture.h"

namespace Quarn::Analytics {
namespace {

using namespace test;

// The base item of these tests: 1000 coins for 50 of the premium currency, with a bonus of 10
// percent. CashOffer and the bonus test start from it and change only the fields they need.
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

// Fields not overwritten here keep CoinPack's values, the "HardCurrency" price name among them, so
// that name does not show that the offer is paid in cash. A nonDiscountedCost of zero stands for
// an offer without a full price.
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

// Comparing the whole list of names checks the order and the number of events at once, so an
// unexpected extra event fails a test too.
std::vector<std::string> Names(const std::vector<std::pair<std::string, EventParameters>>& events) {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.first);
    return names;
}

TEST_F(StoreEventsTest, TheFirstPurchaseAndTheFirstRevenueAreLoggedOnce) {
    // The three numbers differ so that a mix-up between the placement's fields would show:
    // OfferPosition has to be the last one, 2.
    const OfferPlacement home{"HomeScreen", 3, 1, 2};
    collector->StorePurchaseStart(CoinPack(), std::nullopt, std::nullopt);
    collector->StorePurchaseComplete(CoinPack(), std::nullopt, std::nullopt);  // premium currency: no revenue
    collector->StorePurchaseComplete(CashOffer(4.99f, 9.99f), home, std::nullopt);
    collector->StorePurchaseComplete(CashOffer(4.99f, 9.99f), home, std::nullopt);
    EXPECT_EQ(Names(Events()), (std::vector<std::string>{"Store.PurchaseStart", "FirstPurchase", "Store.PurchaseComplete", "FirstRevenue",
                                                          "Store.PurchaseComplete", "Store.PurchaseComplete"}));
    // Starts and completions are counted apart, and a cash purchase counts in both NumPurchases
    // and NumPurchasesIAP: three completions, two of them for cash.
    EXPECT_EQ(collector->GetIntStat("NumPurchasesStarted", 0), 1);
    EXPECT_EQ(collector->GetIntStat("NumPurchases", 0), 3);
    EXPECT_EQ(collector->GetIntStat("NumPurchasesIAP", 0), 2);
    EXPECT_EQ(OwnKeys(Events()[0].second), (std::vector<std::string>{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount",
                                                                      "ItemId", "Bonus", "MiniStoreFlag"}));
    // A first is logged just before the completion that causes it, so index 4 is the first cash
    // completion, after the start, FirstPurchase, the coin pack's completion and FirstRevenue.
    // Discount is the fraction taken off the full price: 1 - 4.99 / 9.99, about 0.5005.
    const EventParameters& offer = Events()[4].second;
    EXPECT_NEAR(offer["Discount"].get<double>(), 1.0 - 4.99 / 9.99, 1e-6);
    EXPECT_EQ(offer["OfferSource"], "HomeScreen");
    EXPECT_EQ(offer["OfferPosition"], 2);
}

TEST_F(StoreEventsTest, AnOfferIsSeenOncePerSourceAndShownEveryTime) {
    const base::DateTime start{2026, 12, 29, 0, 0, 0, base::DateTimeKind::Utc};
    const base::DateTime end{2027, 1, 5, 0, 0, 0, base::DateTimeKind::Utc};
    const StoreItemFacts free = CashOffer(0.0f, 0.0f);
    // "Store" comes twice on purpose: the third pass repeats a known source and adds "Offer.Shown"
    // only, so six calls give five events.
    for (const char* source : {"Store", "HomeScreen", "Store"}) {
        collector->OfferSeen(free, start, end, OfferPlacement{source, 1, 1, 0});
        collector->OfferShown(free, start, end, OfferPlacement{source, 1, 1, 0});
    }
    EXPECT_EQ(Names(Events()),
              (std::vector<std::string>{"Offer.Seen", "Offer.Shown", "Offer.Seen", "Offer.Shown", "Offer.Shown"}));
    const EventParameters& seen = Events()[0].second;
    // The type needs its own check because a JSON comparison treats 0 and 0.0 as equal. With a
    // full price of zero there is nothing to divide by, so no ratio can be reported.
    EXPECT_TRUE(seen["Discount"].is_number_integer());  // no full price: the cost itself
    EXPECT_EQ(seen["Discount"], 0);
    EXPECT_EQ(seen["StartDate"], "2026-12-29T00:00:00.0000000Z");
}

TEST_F(StoreEventsTest, ARunningBonusOfferReplacesTheAmount) {
    StoreItemFacts item = CoinPack();
    // The running offer wins over the pack's own values: 1500 replaces the amount of 1000, and its
    // 50.0, a percentage, is reported as the fraction 0.5 in place of the pack's 10 percent.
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

TEST_F(StoreEventsTest, TheMiniStoresCoinPurchaseNamesItsTriggerAndMovesNoCounter) {
    // The trigger's 900 is absent from the keys expected below, although the mini store's opening
    // does report that field as MiniStoreTriggerCurrencyAmount.
    const MiniStoreTrigger fee{"GPRegistration", "Cup_Registration", 1, "rw-7", std::nullopt, std::nullopt, 900.0f};
    collector->MiniStoreCoinsPurchaseStart(12, 300, fee);
    collector->MiniStoreCoinsPurchaseComplete(12, 300, fee);
    ASSERT_EQ(Names(Events()), (std::vector<std::string>{"Store.PurchaseStart", "Store.PurchaseComplete"}));
    for (const auto& [name, payload] : Events()) {
        // Asserted before any value is read: the payload is const, and [] on a const JSON object
        // requires the key to exist. A missing key therefore stops the test here.
        ASSERT_EQ(OwnKeys(payload), (std::vector<std::string>{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount",
                                                               "ItemId", "MiniStoreFlag", "MiniStoreTriggerItemType",
                                                               "MiniStoreTriggerItem1Name", "MiniStoreTriggerItem1Amount",
                                                               "MiniStoreTriggerItemID", "MiniStoreTriggerOfferName",
                                                               "MiniStoreTriggerOfferType"}))
            << name;
        EXPECT_EQ(payload["CurrencyUsed"], "HardCurrency") << name;
        EXPECT_TRUE(payload["CurrencyAmount"].is_number_integer()) << name;
        EXPECT_EQ(payload["CurrencyAmount"], 12) << name;
        EXPECT_EQ(payload["ItemType"], "SoftCurrency") << name;
        EXPECT_EQ(payload["Item1Name"], "Coins") << name;
        EXPECT_EQ(payload["Item1Amount"], 300) << name;
        EXPECT_TRUE(payload["ItemId"].is_null()) << name;
        EXPECT_EQ(payload["MiniStoreFlag"], true) << name;
        EXPECT_EQ(payload["MiniStoreTriggerItemType"], "GPRegistration") << name;
        EXPECT_EQ(payload["MiniStoreTriggerItemID"], "rw-7") << name;
        EXPECT_TRUE(payload["MiniStoreTriggerOfferName"].is_null()) << name;
    }
    // StorePurchaseStart and StorePurchaseComplete move these counters; the mini store's pair logs
    // events of the same names but leaves them at zero, and logs no "FirstPurchase" either.
    EXPECT_EQ(collector->GetIntStat("NumPurchasesStarted", 0), 0);
    EXPECT_EQ(collector->GetIntStat("NumPurchases", 0), 0);
    EXPECT_EQ(collector->GetIntStat("NumPurchasesIAP", 0), 0);
}

TEST_F(StoreEventsTest, TheMiniStoresOpeningCarriesWhatIsMissingWhatOpenedItAndEachPrice) {
    struct Case {
        const char* what;
        MiniStorePopupFacts details;
        const char* missingType;
        std::vector<std::string> amountKeys;
    };
    // A missing SoftCurrency is reported as "Coins" and a missing HardCurrency as "Cash", while
    // the paying currency's text goes through as given. The last case has a default trigger and no
    // prices, to cover the empty and null values.
    const Case cases[] = {
        {"coins", {pitlune::QZCurrencyType::SoftCurrency, 300, {"RaceEntry", "Cup_RaceEntry", 1, "", std::nullopt, std::nullopt, 900.0f},
                   "HardCurrency", std::nullopt, {12.0f}},
         "Coins", {"PurchaseCurrencyAmount1"}},
        {"cash", {pitlune::QZCurrencyType::HardCurrency, 50, {"Offer", "OFFER_STARTER", 1, "offer-7", "OFFER_STARTER", "Starter", 75.0f},
                  "RealMoney", "iap_o1000", {4.99f, 9.99f, 19.99f}},
         "Cash", {"PurchaseCurrencyAmount1", "PurchaseCurrencyAmount2", "PurchaseCurrencyAmount3"}},
        {"no packs", {pitlune::QZCurrencyType::HardCurrency, 5, {}, "", std::nullopt, {}}, "Cash", {}},
    };
    for (const Case& c : cases) {
        collector->MiniStorePopupOpened(c.details);
        ASSERT_EQ(Events().back().first, "MiniStore.PopUp") << c.what;
        const EventParameters& payload = Events().back().second;
        std::vector<std::string> keys{"CurrencyMissingType",       "CurrencyMissingAmount",       "MiniStoreTriggerItemType",
                                      "MiniStoreTriggerItem1Name", "MiniStoreTriggerItem1Amount", "MiniStoreTriggerItemID",
                                      "MiniStoreTriggerCurrencyAmount", "MiniStoreTriggerOfferName", "MiniStoreTriggerOfferType",
                                      "PurchaseCurrency",          "MiniStoreOfferIAPId"};
        // Eleven keys are there in every case, null or empty where nothing is known, and one more
        // follows per price: 12 for coins, 14 for cash, 11 without packs.
        keys.insert(keys.end(), c.amountKeys.begin(), c.amountKeys.end());
        ASSERT_EQ(OwnKeys(payload), keys) << c.what;
        EXPECT_EQ(payload["CurrencyMissingType"], c.missingType) << c.what;
        EXPECT_EQ(payload["CurrencyMissingAmount"], c.details.missingAmount) << c.what;
        EXPECT_EQ(payload["MiniStoreTriggerItemType"], c.details.trigger.itemType) << c.what;
        EXPECT_EQ(payload["MiniStoreTriggerItem1Amount"], c.details.trigger.itemAmount) << c.what;
        EXPECT_FLOAT_EQ(payload["MiniStoreTriggerCurrencyAmount"].get<float>(), c.details.trigger.currencyAmount) << c.what;
        EXPECT_EQ(payload["MiniStoreTriggerOfferType"].is_null(), !c.details.trigger.offerType.has_value()) << c.what;
        EXPECT_EQ(payload["PurchaseCurrency"], c.details.purchaseCurrency) << c.what;
        if (c.details.offerIAPId) {
            EXPECT_EQ(payload["MiniStoreOfferIAPId"], *c.details.offerIAPId) << c.what;
        } else {
            EXPECT_TRUE(payload["MiniStoreOfferIAPId"].is_null()) << c.what;
        }
        // Key names count from 1 and the prices from 0, so i = 2 pairs PurchaseCurrencyAmount3
        // with 19.99. The bound is the number of keys: a new case must not list more keys than
        // prices, or this reads past the end.
        for (std::size_t i = 0; i < c.amountKeys.size(); ++i)
            EXPECT_FLOAT_EQ(payload[c.amountKeys[i]].get<float>(), c.details.purchaseCurrencyAmounts[i]) << c.what << " " << i;
    }
}

}  // namespace
}  // namespace Quarn::Analytics
