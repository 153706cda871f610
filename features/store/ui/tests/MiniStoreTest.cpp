/*
 * Checks which packs and offer a mini store proposes, then drives the coin and cash popups against
 * recorded services. The fixture holds each quote and purchase outcome until the test releases it,
 * so a popup can be closed, reopened or pressed again while an answer is pending. Most of the
 * later tests guard one rule: an answer belongs to the opening that asked for it, while a purchase
 * in flight blocks another even across openings.
 */
#include "features/store/ui/MiniStorePopups.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

// The id doubles as the name, and the product id is derived from it: "a" gives "iap_a".
std::shared_ptr<StoreItem> CashPack(const std::string& id, int64_t amount, float price) {
    auto pack = std::make_shared<StoreItem>(id, id, StoreItemType::HardCurrency, "iap_" + id);
    pack->Amount = amount;
    pack->RealMoneyPrice = price;
    return pack;
}

std::shared_ptr<OfferReceipt> CashOffer(const std::string& iap, int64_t cash) {
    auto receipt = std::make_shared<OfferReceipt>();
    receipt->Offer = std::make_shared<Offer>();
    receipt->Offer->IAPId = iap;
    // A larger soft-currency reward comes first, so a choice that took the first reward, or did
    // not look at its type, would pick by the wrong amount.
    receipt->Offer->Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 9999));
    receipt->Offer->Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::HardCurrency, "", cash));
    return receipt;
}

std::vector<int64_t> Amounts(const std::vector<std::shared_ptr<StoreItem>>& packs) {
    std::vector<int64_t> out;
    for (const auto& p : packs) out.push_back(p->Amount);
    return out;
}

TEST(MiniStoreChoice, PacksCoverTheNeedOrFallBackToTheDearest) {
    // Listed out of price order: the choice orders them by price.
    const std::vector<std::shared_ptr<StoreItem>> packs{CashPack("c", 1200, 9.99f), CashPack("a", 100, 0.99f),
                                                        CashPack("d", 2500, 19.99f), CashPack("b", 550, 4.99f)};
    struct Case {
        int64_t needed;
        std::vector<int64_t> shown;
    };
    // In price order the packs hold 100, 550, 1200 and 2500. A need of 50 leaves out the 100 pack
    // although it would cover it. A need of 2500 is met exactly, so equal counts as covered, and
    // 5000 is beyond them all and falls back to the dearest.
    const Case cases[] = {{50, {550, 1200, 2500}}, {1000, {1200, 2500}}, {5000, {2500}}, {2500, {2500}}};
    for (const Case& c : cases) EXPECT_EQ(Amounts(ChooseMiniStorePacks(packs, c.needed)), c.shown) << c.needed;
}

TEST(MiniStoreChoice, FewerThanTwoPacksShowWhatThereIs) {
    EXPECT_TRUE(ChooseMiniStorePacks({}, 50).empty());
    // A lone pack is shown even when it falls short, 100 against 5000. With two packs the cheaper
    // one is left out again, so a need of 50 shows only 550.
    EXPECT_EQ(Amounts(ChooseMiniStorePacks({CashPack("a", 100, 0.99f)}, 5000)), std::vector<int64_t>{100});
    EXPECT_EQ(Amounts(ChooseMiniStorePacks({CashPack("a", 100, 0.99f), CashPack("b", 550, 4.99f)}, 50)),
              std::vector<int64_t>{550});
}

TEST(MiniStoreChoice, TheOfferGrantingTheLeastCashThatCoversTheNeed) {
    const std::vector<std::shared_ptr<OfferReceipt>> offers{CashOffer("o500", 500), CashOffer("o2000", 2000),
                                                            CashOffer("o1000", 1000), CashOffer("o1000b", 1000)};
    // Both offers of 1000 beat the 2000 one for a need of 800, and the later of the two is taken.
    // Unlike packs, offers have no fallback: a need of 2500 gives null.
    EXPECT_EQ(ChooseMiniStoreOffer(offers, 800)->Offer->IAPId, "o1000b") << "a later offer of the same cash wins";
    EXPECT_EQ(ChooseMiniStoreOffer(offers, 500)->Offer->IAPId, "o500");
    EXPECT_EQ(ChooseMiniStoreOffer(offers, 2500), nullptr);
}

// A mini store whose server answers when the test says so.
struct MiniStoreFixture : ::testing::Test {
    // Quotes are kept in the order of the openings, so quotes.at(1) answers the second. A test may
    // call an old one again to play a late answer, and at() throws if the popup did not ask.
    std::vector<std::function<void(int64_t)>> quotes;
    std::vector<std::string> sounds;
    // Enough for the quotes of 12 and 90 used below; a test lowers it to make the cash check fail.
    int64_t cash = 100;
    int coinPurchases = 0, packPurchases = 0, offerPurchases = 0, cashMiniStores = 0;
    // These hold the callbacks of the latest purchase only, so a test must release an outcome
    // before the next purchase replaces it.
    MiniStoreServices::Done purchaseDone, purchaseFailed;
    bool loadingOpen = false;
    // Null unless a test sets it, which makes a pack purchase go through the plain store item
    // path.
    std::shared_ptr<OfferReceipt> bonus;
    std::vector<MiniStoreTriggerInfo> cashChecks;
    std::vector<MiniStorePopupDetails> opened;
    // "start|complete <price> <coins> <what opened the mini store>".
    std::vector<std::string> coinReports;
    // "start|complete <the offer's IAP id> <what opened the mini store> <the offer that did>".
    std::vector<std::string> bonusReports;

    // Each popup gets its own set of services, but they all record into this fixture. Counts and
    // lists therefore add up over popups within one test.
    MiniStoreServices Services() {
        MiniStoreServices s;
        s.getCoinsPurchasePrice = [this](int64_t, auto onPrice) { quotes.push_back(std::move(onPrice)); };
        s.validateCurrency = [this](QZCurrencyType currency, int64_t price, const MiniStoreTriggerInfo& trigger, auto ok) {
            EXPECT_EQ(currency, QZCurrencyType::HardCurrency);
            cashChecks.push_back(trigger);
            // Answers at once, unlike the quotes and purchases. Cash equal to the price is enough;
            // a shortfall only counts a cash mini store and leaves ok uncalled.
            if (cash >= price) ok();
            else ++cashMiniStores;
        };
        s.purchaseCoins = [this](int64_t, const std::string& source, const std::string& reason, auto done, auto fail) {
            EXPECT_EQ(source, "MiniStore_CoinsPurchase");
            EXPECT_EQ(reason, "MiniStore");
            ++coinPurchases;
            purchaseDone = std::move(done);
            purchaseFailed = std::move(fail);
        };
        // With these three packs a need of 50 shows 550 and 1200, while 1000 or 5000 shows 1200
        // alone.
        s.premiumCurrencyPacks = [] {
            return std::vector{CashPack("a", 100, 0.99f), CashPack("b", 550, 4.99f), CashPack("c", 1200, 9.99f)};
        };
        s.currentOffers = [] { return std::vector{CashOffer("o1000", 1000)}; };
        // Only the 550 pack can carry the bonus. It is pack 0 for a need of 50, but for a need of
        // 1000 pack 0 is the 1200 one, which has none.
        s.checkForBonus = [this](const StoreItem& pack) { return pack.Amount == 550 ? bonus : nullptr; };
        s.purchaseOffer = [this](const auto&, auto done, auto fail) {
            ++offerPurchases;
            purchaseDone = std::move(done);
            purchaseFailed = std::move(fail);
        };
        s.purchaseItemViaMiniStore = [this](const auto&, const auto&, auto done, auto fail) {
            ++packPurchases;
            purchaseDone = std::move(done);
            purchaseFailed = std::move(fail);
        };
        s.loadingPopup = [this](const std::string&, bool open) { loadingOpen = open; };
        s.playSound = [this](const std::string& clip) { sounds.push_back(clip); };
        s.reports.popupOpened = [this](const MiniStorePopupDetails& details) { opened.push_back(details); };
        // The returned callback outlives this call, so the word is captured by value.
        const auto coinReport = [this](std::string what) {
            return [this, what](int64_t price, int64_t coins, const MiniStoreTriggerInfo& trigger) {
                coinReports.push_back(what + " " + std::to_string(price) + " " + std::to_string(coins) + " " + trigger.itemType);
            };
        };
        s.reports.coinsPurchaseStarted = coinReport("start");
        s.reports.coinsPurchaseCompleted = coinReport("complete");
        const auto bonusReport = [this](std::string what) {
            return [this, what](const OfferReceipt& receipt, const MiniStoreTriggerInfo& trigger) {
                // A dash stands in for the offer's name when something other than an offer opened
                // the store.
                bonusReports.push_back(what + " " + receipt.Offer->IAPId + " " + trigger.itemType + " " +
                                       (trigger.offerInfo ? trigger.offerInfo->offerName : "-"));
            };
        };
        s.reports.bonusOfferPurchaseStarted = bonusReport("start");
        s.reports.bonusOfferPurchaseCompleted = bonusReport("complete");
        return s;
    }
};

TEST_F(MiniStoreFixture, CoinsAreBoughtOnceAtTheQuoteOfThisOpening) {
    UIMiniStorePopupCoins popup(Services());
    const MiniStoreTriggerInfo fee{"GPRegistration", "Cup_Registration", 1, "rw-7", 900, QZCurrencyType::SoftCurrency};
    // The popup is short of 300 coins; the 900 in the trigger is the price of what the player
    // wanted and must not be mistaken for the amount to buy.
    popup.OnDataReceived({300, fee, {}});
    EXPECT_TRUE(loadingOpen);
    // Pressed before the quote is in, this must buy nothing, and the opening is not reported yet
    // either.
    popup.PurchaseCoins();  // no price yet
    EXPECT_EQ(coinPurchases, 0);
    EXPECT_TRUE(opened.empty()) << "reported once it has its price";
    quotes.at(0)(12);
    EXPECT_FALSE(loadingOpen);
    EXPECT_EQ(popup.PurchasePriceText(), "12");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].missingCurrency, QZCurrencyType::SoftCurrency);
    EXPECT_EQ(opened[0].missingAmount, 300);
    EXPECT_EQ(opened[0].triggerInfo.itemName, "Cup_Registration");
    EXPECT_EQ(opened[0].purchaseCurrency, "HardCurrency");
    EXPECT_EQ(opened[0].offerIAPId, "");
    EXPECT_EQ(opened[0].purchaseCurrencyAmounts, std::vector<float>{12.0f});
    popup.PurchaseCoins();
    popup.PurchaseCoins();  // a second press while the first runs buys nothing
    EXPECT_EQ(coinPurchases, 1);
    EXPECT_EQ(coinReports, std::vector<std::string>{"start 12 300 GPRegistration"});
    popup.OnDataReceived({300, fee, {}});
    // The first purchase is still reported complete, with the price and coins it started with, but
    // it neither closes the new opening nor plays its sound.
    purchaseDone();  // the coins were bought though the popup was opened again meanwhile
    EXPECT_EQ(coinReports, (std::vector<std::string>{"start 12 300 GPRegistration", "complete 12 300 GPRegistration"}));
    EXPECT_TRUE(popup.IsOpen()) << "the new opening stays";
    EXPECT_TRUE(sounds.empty());

    quotes.at(1)(12);
    popup.PurchaseCoins();
    EXPECT_EQ(coinPurchases, 2);
    // This outcome belongs to the current opening, so the popup closes and the sound is played.
    purchaseDone();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(sounds, std::vector<std::string>{"Currency_Soft_Purchased"});
}

// Reopened while its purchase is in flight, the coin store starts no second purchase until the
// first one's outcome, even with the new opening's quote in hand.
TEST_F(MiniStoreFixture, AReopenedCoinStoreStartsNoSecondPurchaseWhileTheFirstIsInFlight) {
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "first succeeds" : "first fails");
        // Both passes share the fixture, so the count and the quotes are cleared to let the
        // indexes and totals start afresh.
        coinPurchases = 0;
        quotes.clear();
        UIMiniStorePopupCoins popup(Services());
        popup.OnDataReceived({300, {}, {}});
        quotes.at(0)(12);
        popup.PurchaseCoins();
        ASSERT_EQ(coinPurchases, 1);
        popup.Close();
        popup.OnDataReceived({300, {}, {}});
        // The new opening has its own valid price, so only the purchase still in flight can hold
        // back the next press.
        quotes.at(1)(12);
        popup.PurchaseCoins();
        EXPECT_EQ(coinPurchases, 1) << "the first purchase is still in flight";
        (succeeds ? purchaseDone : purchaseFailed)();
        EXPECT_TRUE(popup.IsOpen()) << "the new opening is not closed by the old purchase";
        // Either outcome must release the block: the success pass and the failure pass both expect
        // a second purchase here.
        popup.PurchaseCoins();
        EXPECT_EQ(coinPurchases, 2) << "the first purchase's outcome frees the store";
    }
}

TEST_F(MiniStoreFixture, AReopenedCoinStoreWaitsForItsOwnQuote) {
    UIMiniStorePopupCoins popup(Services());
    popup.OnDataReceived({300, {}, {}});
    quotes.at(0)(12);
    popup.Close();
    popup.OnDataReceived({5000, {}, {}});
    // The price reads -1 until this opening's quote arrives, so the 12 quoted for 300 coins cannot
    // be paid for 5000.
    EXPECT_EQ(popup.PurchasePrice(), -1);
    EXPECT_EQ(popup.CoinsAmountText(), "5,000");
    popup.PurchaseCoins();
    EXPECT_EQ(coinPurchases, 0) << "the last opening's quote is not bought";
    // Calling the first quote again plays an answer that arrives after the reopening. The price
    // must stay at -1 until the second quote brings 90.
    quotes.at(0)(12);  // a late answer to the first opening changes nothing
    EXPECT_EQ(popup.PurchasePrice(), -1);
    quotes.at(1)(90);
    EXPECT_EQ(popup.PurchasePrice(), 90);
}

TEST_F(MiniStoreFixture, ShortCashOpensTheCashStoreAndAFailedPurchaseAllowsAnother) {
    UIMiniStorePopupCoins popup(Services());
    // Below the quoted 12, so the check fails and the purchase service is not reached.
    cash = 5;
    popup.OnDataReceived({300, {}, {}});
    quotes.at(0)(12);
    popup.PurchaseCoins();
    EXPECT_EQ(cashMiniStores, 1);
    EXPECT_EQ(coinPurchases, 0);
    EXPECT_TRUE(popup.IsOpen());
    // The check's trigger names the coins bought and their price in cash (its mini store is the cash one).
    ASSERT_EQ(cashChecks.size(), 1u);
    // The popup builds a new trigger for this check instead of passing on its own, so the cash
    // store knows it was opened for 300 coins at 12.
    EXPECT_EQ(cashChecks[0].itemType, "MiniStore_CoinsPurchase");
    EXPECT_EQ(cashChecks[0].itemAmount, 300);
    EXPECT_EQ(cashChecks[0].currencyAmount, 12);
    EXPECT_EQ(cashChecks[0].currency, QZCurrencyType::HardCurrency);
    EXPECT_TRUE(coinReports.empty()) << "no purchase started short of cash";
    // The popup stayed open with its quote, so a press after topping up works without a new one.
    cash = 100;
    popup.PurchaseCoins();
    purchaseFailed();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_TRUE(sounds.empty());
    // The trailing space is part of the expected text: the trigger is empty here, so no item type
    // follows it.
    EXPECT_EQ(coinReports, std::vector<std::string>{"start 12 300 "}) << "a failed purchase does not complete";
    popup.PurchaseCoins();
    EXPECT_EQ(coinPurchases, 2);
}

TEST_F(MiniStoreFixture, ACashPackWithABonusOfferIsBoughtAsThatOfferAndAFailedPurchaseAllowsAnother) {
    bonus = CashOffer("bonus550", 550);
    UIMiniStorePopupBucks popup(Services());
    // Opened by an offer the cash did not cover.
    MiniStoreTriggerInfo dearOffer{"Offer", "DearOffer", 1, "dear", 900, QZCurrencyType::HardCurrency};
    // The offer's name in the reports comes from this part, not from the item name "DearOffer".
    dearOffer.offerInfo = MiniStoreTriggerOfferInfo{"OFFER_DEAR", "store"};
    popup.OnDataReceived({50, dearOffer, {}});
    ASSERT_EQ(Amounts(popup.ShownPacks()), (std::vector<int64_t>{550, 1200}));
    // The prices follow the order of the shown packs, and the opened report carries the same list.
    EXPECT_EQ(popup.PurchaseAmounts(), (std::vector<float>{4.99f, 9.99f}));
    EXPECT_EQ(popup.OfferIAPId(), "o1000");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].missingCurrency, QZCurrencyType::HardCurrency);
    EXPECT_EQ(opened[0].missingAmount, 50);
    EXPECT_EQ(opened[0].purchaseCurrency, "RealMoney");
    EXPECT_EQ(opened[0].offerIAPId, "o1000");
    EXPECT_EQ(opened[0].purchaseCurrencyAmounts, popup.PurchaseAmounts());
    // Refused: the popup stays open, silent, with no purchase pending and nothing reported bought.
    popup.PurchasePack(0);
    EXPECT_TRUE(popup.PurchasePending());
    purchaseFailed();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_FALSE(popup.PurchasePending());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(bonusReports, std::vector<std::string>{"start bonus550 Offer OFFER_DEAR"});
    // Bought at the second press; a press while it runs buys nothing.
    popup.PurchasePack(0);
    popup.PurchasePack(0);
    // Two purchases for three presses: the refused one and the first press after it. The last
    // press came while that one was pending.
    EXPECT_EQ(offerPurchases, 2);
    EXPECT_EQ(packPurchases, 0);
    purchaseDone();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(sounds, std::vector<std::string>{"Currency_Hard_Purchased"});
    EXPECT_EQ(bonusReports, (std::vector<std::string>{"start bonus550 Offer OFFER_DEAR", "start bonus550 Offer OFFER_DEAR",
                                                      "complete bonus550 Offer OFFER_DEAR"}));

    // Only the 1200 pack is left for this need, so pack 0 now has no bonus and takes the other
    // purchase path.
    popup.OnDataReceived({1000, {}, {}});
    EXPECT_TRUE(popup.AlwaysHideTag());
    popup.PurchasePack(0);
    EXPECT_EQ(packPurchases, 1) << "without a bonus the pack is bought as a store item";
    // The one current offer grants 1000, too little for 5000, so the popup has no offer to name.
    popup.OnDataReceived({5000, {}, {}});
    EXPECT_EQ(popup.OfferIAPId(), "");
}

}  // namespace
}  // namespace pitlune::store
