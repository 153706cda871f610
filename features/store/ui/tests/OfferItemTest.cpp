/*
 * Checks how an offer item shows its price and rewards and how it carries out a purchase, with
 * lambdas in place of the real services. The fixture holds the clock, the counters and the pending
 * confirmation, and the lambdas read and write them through its pointer. A test sets a receipt,
 * starts a purchase, may move the clock, then runs the stored confirmation itself.
 */
#include "features/store/ui/OfferItem.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

const base::DateTime kNow{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};

std::shared_ptr<OfferReceipt> CoinOffer(int64_t price, int32_t undiscounted, base::DateTime end, std::size_t rewards = 2) {
    auto offer = std::make_shared<Offer>();
    offer->Id = "o";
    offer->SoftCurrencyPrice = price;
    offer->NonDiscountedCost = undiscounted;
    for (std::size_t i = 0; i < rewards; ++i)
        offer->Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 10));
    return std::make_shared<OfferReceipt>(offer, end, kNow - base::TimeSpan::FromMinutes(10), OfferContext{});
}

struct OfferItemFixture : ::testing::Test {
    base::DateTime now = kNow;
    int purchases = 0, expired = 0, changed = 0, completes = 0;
    std::vector<std::string> closed, errors;
    std::function<void()> confirmYes;
    OfferItemServices Services() {
        OfferItemServices s;
        // Reads the member at every call, so a test can move the clock after the item is built.
        s.serverTime = [this] { return now; };
        // Only stores the callback: nothing is bought until the test calls confirmYes, which is
        // empty before the first PurchaseOffer.
        s.confirmPurchase = [this](QZCurrencyType, int64_t, auto yes) { confirmYes = std::move(yes); };
        // Answers at once, as purchaseOffer does, so the counters can be checked right after
        // confirmYes returns.
        s.validateCurrency = [](QZCurrencyType, int64_t, auto ok) { ok(); };
        s.purchaseOffer = [this](const auto&, auto done) {
            ++purchases;
            done();
        };
        s.routeOffersChanged = [this] { ++changed; };
        s.showOfferExpired = [this] { ++expired; };
        s.closePopup = [this](const std::string& n) { closed.push_back(n); };
        s.onPurchaseComplete = [this] { ++completes; };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        return s;
    }
};

TEST_F(OfferItemFixture, TheDiscountedLayoutAndAtMostFourRewards) {
    UIBaseOfferItem item(Services());
    // Six rewards exceed the four slots, and 500 against 800 gives the discounted layout.
    item.SetReceipt(CoinOffer(500, 800, kNow + base::TimeSpan::FromMinutes(60), 6));
    EXPECT_TRUE(item.Price().discounted);
    EXPECT_EQ(item.Price().price, "500");
    EXPECT_EQ(item.Price().oldPrice, "800");
    EXPECT_EQ(item.RewardSlotsShown(), 4u);
    EXPECT_EQ(errors.size(), 1u);
    // Equal prices are no discount.
    item.SetReceipt(CoinOffer(800, 800, kNow + base::TimeSpan::FromMinutes(60)));
    EXPECT_FALSE(item.Price().discounted);
    EXPECT_EQ(item.Price().price, "800");
}

TEST_F(OfferItemFixture, AnOfferThatEndedWhileConfirmingIsNotBought) {
    UIBaseOfferItem item(Services());
    item.SetReceipt(CoinOffer(500, 0, kNow + base::TimeSpan::FromMinutes(25)));
    item.PurchaseOffer();
    // 26 minutes on is one minute past the offer's end.
    now = now + base::TimeSpan::FromMinutes(26);  // the player waits on the confirmation
    confirmYes();
    EXPECT_EQ(purchases, 0);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(changed, 1);
    // Back to 25 minutes before the end, so the same receipt can be bought.
    now = kNow;
    item.PurchaseOffer();
    confirmYes();
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(closed.front(), "HomeScreenOffersPopup");
    // The list is not cleared between the two attempts.
    EXPECT_EQ(closed.size(), 8u);
}

}  // namespace
}  // namespace pitlune::store
