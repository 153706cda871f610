// The in-app products manager over a store facade whose platform side the test plays: the
// purchase state machine as the facade's events drive it, the display and reference prices, and
// a configured product's timed offer judged on the server's clock (the device's may be off).

#include "features/store/platform/IAPManager.h"
#include "features/store/platform/PlatformPurchaseWait.h"
#include "features/store/platform/QuarnStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pitlune::store {
namespace {

// HeldProducts keeps products in a map and completes nothing by itself, so a test moves a purchase
// on by calling the facade's event methods. IAPManagerRig puts this strategy in a facade, gives
// the facade to a manager and starts it. From then on the manager takes its state from the
// facade's events, and its prices and offers from the products held there. The
// PlatformPurchaseWait test uses a bare facade without a manager, so what it hears comes from the
// raised event or from the start being refused.
class HeldProducts final : public IStoreStrategy {
public:
    std::string CurrencyCode() const override { return "GBP"; }
    void Init(const StoreConfiguration&) override {}
    void Destroy() override {}
    // Says only whether the id is held. No event follows, so the purchase stays open until the
    // test raises one.
    bool StartPurchase(const std::string& id) override { return m_products.contains(id); }
    void RestorePurchases() override {}
    void FinishPendingTransactions() override {}
    void FinalisePendingPurchase(const std::string&) override {}
    void RequestProducts(bool) override {
        ++requests;
        // Nothing in this class lowers the flag again, which is how a second Start finds the
        // request still waiting.
        WaitingForProductList = true;
    }
    bool AddProduct(const std::shared_ptr<Product>& product) override {
        // emplace doesn't overwrite: a second product with a held id returns false and the first
        // one stays.
        return m_products.emplace(product->m_sProductIdentifier, product).second;
    }
    std::shared_ptr<Product> GetProduct(const std::string& id) const override {
        auto it = m_products.find(id);
        return it == m_products.end() ? nullptr : it->second;
    }
    ProductMap& GetProductList() override { return m_products; }
    bool RemoveProduct(const std::string& id) override { return m_products.erase(id) > 0; }
    void RemoveAllProducts() override { m_products.clear(); }
    void ProductPurchased(const std::string&) override {}
    bool IsPurchaseActualSale(const std::string&) const override { return true; }

    int requests = 0;

private:
    ProductMap m_products;
};

const base::DateTime kServerNow = base::DateTime(2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc);

// Quantity 100, percentage 30 and reference price "0.99" are the same for each caller, so the
// tests can expect fixed numbers and vary only the offer flag and its period.
std::shared_ptr<IAP> Gems(bool offer, base::DateTime start, base::DateTime end) {
    auto gems = std::make_shared<IAP>();
    gems->m_sProductIdentifier = "gems_small";
    gems->m_nQuantity = 100;
    gems->m_sGameItem = "1";
    gems->m_sReferencePrice = "0.99";
    gems->m_bIsOfferActive = offer;
    gems->m_nOfferPercentage = 30;
    gems->m_offerPeriodStartDate = start;
    gems->m_offerPeriodEndDate = end;
    return gems;
}

struct IAPManagerRig {
    explicit IAPManagerRig(std::vector<std::shared_ptr<IAP>> configured, bool android = true,
                 IAPManager::IAPFormatMode mode = IAPManager::IAPFormatMode::UseProductFormattedPrice) {
        auto held = std::make_unique<HeldProducts>();
        // The raw pointer is taken before the move, because held is null afterwards. The facade
        // owns the strategy from then on.
        strategy = held.get();
        facade = std::make_unique<QuarnStore>(std::move(held), nullptr);
        IAPManagerServices services;
        services.ensureStore = [this] { return facade.get(); };
        // Reads serverNow on each call, so the manager follows the rig's clock and not the
        // device's.
        services.serverTime = [this] { return serverNow; };
        services.android = android;
        manager = std::make_unique<IAPManager>(std::move(services), std::move(configured), mode);
        manager->Start();
    }
    HeldProducts* strategy = nullptr;
    // Declared before the manager and so destroyed after it: the manager never outlives the facade
    // it listens to.
    std::unique_ptr<QuarnStore> facade;
    std::unique_ptr<IAPManager> manager;
    base::DateTime serverNow = kServerNow;
};

using EState = IAPManager::EState;

TEST(IAPManager, TheFacadesEventsMoveThePurchaseState) {
    IAPManagerRig rig({Gems(false, base::DateTime::MinValue, base::DateTime::MaxValue)});
    IAPManager& m = *rig.manager;
    EXPECT_EQ(m.State(), EState::k_eWaitForProductList);
    EXPECT_EQ(rig.strategy->requests, 1) << "waiting for the list asks for it";
    ASSERT_NE(rig.facade->GetProduct("gems_small"), nullptr) << "the configured product is registered";
    rig.manager->Start();
    EXPECT_EQ(rig.strategy->requests, 1) << "a second start neither subscribes again nor asks again while waiting";

    rig.facade->StoreSetup();
    EXPECT_EQ(m.State(), EState::k_eProductListReceived);
    rig.facade->PurchaseStart("gems_small");
    EXPECT_EQ(m.State(), EState::k_ePurchaseStarted);
    EXPECT_EQ(m.PurchaseProductId(), "gems_small");
    // A re-delivered sale that is no actual sale leaves the state where it is.
    rig.facade->PurchaseComplete("gems_small", false);
    EXPECT_EQ(m.State(), EState::k_ePurchaseStarted);
    // The product id is cleared even though the state stays at started, so the two can't be read
    // as one value.
    EXPECT_EQ(m.PurchaseProductId(), "");
    // Started again because the completion above cleared the product id.
    rig.facade->PurchaseStart("gems_small");
    rig.facade->PurchaseComplete("gems_small", true);
    EXPECT_EQ(m.State(), EState::k_ePurchaseComplete);
    // A failure counts only from a started purchase; a cancellation always.
    rig.facade->PurchaseHasFailed("gems_small");
    // The purchase is already complete, so a late failure for the same product must not undo it.
    EXPECT_EQ(m.State(), EState::k_ePurchaseComplete);
    rig.facade->PurchaseStart("gems_small");
    rig.facade->PurchaseHasFailed("coins_big");  // another product's grant, sent again
    EXPECT_EQ(m.State(), EState::k_ePurchaseStarted);
    EXPECT_EQ(m.PurchaseProductId(), "gems_small");
    rig.facade->PurchaseHasFailed("gems_small");
    EXPECT_EQ(m.State(), EState::k_ePurchaseFailed);
    rig.facade->PurchaseIsCancelled();
    EXPECT_EQ(m.State(), EState::k_ePurchaseCancelled);

    struct Case {
        bool android;
        EState after;
    };
    // Only on Android does a deferral move the state; elsewhere the purchase still counts as
    // started. These rigs configure no product at all, as the events alone drive the state.
    for (const Case c : {Case{true, EState::k_ePurchaseDeferred}, Case{false, EState::k_ePurchaseStarted}}) {
        IAPManagerRig other({}, c.android);
        other.facade->PurchaseStart("gems_small");
        other.facade->PurchaseDeferred("gems_small");
        EXPECT_EQ(other.manager->State(), c.after) << "android " << c.android;
    }
}

TEST(IAPManager, PricesFollowTheFormatModeAndFallBackToTheReferencePrice) {
    for (auto mode : {IAPManager::IAPFormatMode::UseProductFormattedPrice, IAPManager::IAPFormatMode::UseProductPriceAndCurrencyCode}) {
        IAPManagerRig rig({Gems(false, base::DateTime::MinValue, base::DateTime::MaxValue)}, true, mode);
        std::optional<std::string> price;
        ASSERT_TRUE(rig.manager->GetIAPFormattedPrice("gems_small", price));
        // Until the store fills in its own price, "USD" is put before the reference price "0.99",
        // in either mode.
        EXPECT_EQ(price, "USD0.99") << "before the store priced it";
        auto product = rig.facade->GetProduct("gems_small");
        // GetProduct hands out the held object itself, so writing to it here plays the store's
        // pricing and the manager sees it.
        product->m_sFormattedPrice = "£0.99";
        product->m_sPrice = "0.99";
        product->m_sCurrencyCode = "GBP";
        ASSERT_TRUE(rig.manager->GetIAPFormattedPrice("gems_small", price));
        // One mode returns the store's text "£0.99" as it is; the other joins price, space and
        // currency code into "0.99 GBP".
        EXPECT_EQ(price, mode == IAPManager::IAPFormatMode::UseProductFormattedPrice ? "£0.99" : "0.99 GBP");
        EXPECT_FALSE(rig.manager->GetIAPFormattedPrice("unknown", price));
        // An unknown id resets the output, which still held the price from the call before.
        EXPECT_EQ(price, std::nullopt);
    }
    IAPManagerRig rig({Gems(false, base::DateTime::MinValue, base::DateTime::MaxValue)});
    std::optional<std::string> text;
    int32_t quantity = 0;
    EXPECT_TRUE(rig.manager->GetIAPReward("gems_small", text, quantity));
    EXPECT_EQ(text, "1");
    EXPECT_EQ(quantity, 100);
    EXPECT_FALSE(rig.manager->GetIAPReward("unknown", text, quantity));
    // A quantity of -1 marks an unknown product, so it can't be taken for a reward of 0.
    EXPECT_EQ(quantity, -1);
    EXPECT_TRUE(rig.manager->GetIAPReferencePrice("gems_small", text));
    EXPECT_EQ(text, "0.99");
    EXPECT_FALSE(rig.manager->IsIAPAvailable("gems_small")) << "not before the store is set up";
}

TEST(IAPManager, ATimedOfferIsOpenStrictlyInsideItsPeriodOnTheServersClock) {
    const auto day = base::TimeSpan::FromDays(1);
    struct Case {
        const char* name;
        bool offer;
        base::DateTime start, end;
        bool active;
        // The time left, as days and then hours, minutes and seconds. 7 days and 3725 s give "07D
        // 01:02:05", since 3725 = 3600 + 2 * 60 + 5. An open offer without an end has no such text
        // either, so nullopt alone doesn't mean closed.
        std::optional<std::string> expiry;
    };
    const std::vector<Case> cases = {
        {"yesterday to a week on", true, kServerNow - day, kServerNow + base::TimeSpan::FromDays(7) + base::TimeSpan::FromSeconds(3725), true,
         std::string("07D 01:02:05")},
        {"no end", true, kServerNow - day, base::DateTime::MaxValue, true, std::nullopt},
        {"starts now", true, kServerNow, kServerNow + day, false, std::nullopt},
        {"ended now", true, kServerNow - day, kServerNow, false, std::nullopt},
        {"offer off", false, kServerNow - day, kServerNow + day, false, std::nullopt},
    };
    for (const Case& c : cases) {
        IAPManagerRig rig({Gems(c.offer, c.start, c.end)});
        int32_t quantity = 0, percentage = 0;
        // Starts with a text no case expects, so a call that returned false without writing its
        // output would fail the check.
        std::optional<std::string> expiry = "unset";
        EXPECT_EQ(rig.manager->GetIAPIsOfferActiveNow("gems_small"), c.active) << c.name;
        EXPECT_EQ(rig.manager->GetIAPOfferIfActive("gems_small", quantity, percentage, expiry), c.active) << c.name;
        // A closed offer reports -1 for both numbers instead of the product's usual 100 and 30.
        EXPECT_EQ(quantity, c.active ? 100 : -1) << c.name;
        EXPECT_EQ(percentage, c.active ? 30 : -1) << c.name;
        EXPECT_EQ(expiry, c.expiry) << c.name;
    }
    // The content registering the same id in its place takes the offer away.
    IAPManagerRig rig({Gems(true, kServerNow - day, kServerNow + day)});
    // Needed before the same id can be added, because HeldProducts keeps the first product under
    // an id and refuses the second.
    rig.facade->RemoveAllProducts();
    rig.facade->AddProduct("gems_small", 100, true);
    // The new product carries no offer, and the manager must go by it, not by the configured one
    // it was started with.
    EXPECT_FALSE(rig.manager->GetIAPIsOfferActiveNow("gems_small"));
}

// A real-money purchase waits for its own product's outcome: a failed grant of another product
// (a journalled purchase sent again at a sync), another product's completion or deferral leave it
// waiting; its own outcome, a cancellation, or a failure naming no product end it, once.
TEST(PlatformPurchaseWait, OnlyItsOwnProductsOutcomeEndsThePurchase) {
    struct Case {
        const char* name;
        // Raises one event on the facade. It runs after the wait has started, as an event raised
        // earlier would not be heard.
        std::function<void(QuarnStore&)> raise;
        const char* heard;  // "" while it still waits
    };
    const std::vector<Case> cases = {
        {"another product's grant failed", [](QuarnStore& f) { f.TransactionGrantFailed("coins_big", true, 500); }, ""},
        {"another product completed", [](QuarnStore& f) { f.TransactionGranted("coins_big", true); }, ""},
        {"another product deferred", [](QuarnStore& f) { f.PurchaseDeferred("coins_big"); }, ""},
        {"its grant failed", [](QuarnStore& f) { f.TransactionGrantFailed("gems_small", true, 500); }, "failure"},
        {"a failure naming no product", [](QuarnStore& f) { f.PurchaseHasFailed(std::string()); }, "failure"},
        {"cancelled", [](QuarnStore& f) { f.PurchaseIsCancelled(); }, "failure"},
        {"deferred", [](QuarnStore& f) { f.PurchaseDeferred("gems_small"); }, "failure"},
        {"granted", [](QuarnStore& f) { f.TransactionGranted("gems_small", true); }, "success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuarnStore facade(std::make_unique<HeldProducts>(), nullptr);
        std::vector<std::string> heard;
        // The first lambda stands for the platform's answer to starting: true means the purchase
        // is under way and its outcome will come as an event.
        PlatformPurchaseWait::Start(facade, "gems_small", [] { return true; }, [&] { heard.push_back("success"); },
                                    [&] { heard.push_back("failure"); });
        c.raise(facade);
        // An empty expected text stands for an empty list, not for a list holding one empty
        // string.
        EXPECT_EQ(heard, std::string(c.heard).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
        // Its own grant then ends a purchase still waiting; an ended one hears nothing more.
        facade.TransactionGranted("gems_small", true);
        // One entry is right on both paths: a waiting purchase adds its first one now, and an
        // ended one adds no second.
        EXPECT_EQ(heard.size(), 1u);
    }
    QuarnStore facade(std::make_unique<HeldProducts>(), nullptr);
    std::vector<std::string> heard;
    // The start returns false, so failure has to be reported without an event, and the grant that
    // follows must add nothing.
    PlatformPurchaseWait::Start(facade, "gems_small", [] { return false; }, [&] { heard.push_back("success"); },
                                [&] { heard.push_back("failure"); });
    facade.TransactionGranted("gems_small", true);
    EXPECT_EQ(heard, std::vector<std::string>{"failure"}) << "a purchase the platform would not start fails at once, once";
}

}  // namespace
}  // namespace pitlune::store
