// The store's reports reach the game's collector: store entries and offers described from the
// store, offers and card rows (item type, game item name, a running bonus offer, the bonus
// against the reference pack, the mini store's trigger), the funnel's firsts, and the platform
// store facade's sales counted at the product's reference price.
#include "features/platform_services/module/PlatformCollector.h"

#include "app/game/Game.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"
#include "features/store/platform/QuarnStore.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <fstream>
#include <sstream>

namespace pitlune::test {
namespace {

using store::StoreItemType::CarPart;
using store::StoreItemType::Driver;
using store::StoreItemType::SoftCurrency;
using PlatformCollectorStoreTest = PlatformCollectorFixture;

// The same instant as the fixture's clock, so the store, the offers and the collector agree on the
// time.
const base::DateTime kNow(2027, 3, 1, 11, 0, 0, base::DateTimeKind::Utc);

// The display name and item id are built from the id so that tests can predict them: "ada" gives
// "Name of ada" and "item-ada". A null iap leaves the field as it was, since a string cannot be
// made from a null pointer.
std::shared_ptr<StoreItemDTO> Entry(const char* id, int32_t type, int64_t soft, int64_t hard, int64_t amount, const char* iap = nullptr) {
    auto e = std::make_shared<StoreItemDTO>();
    e->id = id;
    e->displayName = std::string("Name of ") + id;
    e->type = type;
    e->itemId = std::string("item-") + id;
    e->softCurrencyPrice = soft;
    e->hardCurrencyPrice = hard;
    e->amount = amount;
    if (iap != nullptr) e->iapID = iap;
    return e;
}

// Builds a bonus offer tied to a store entry by its id. The coins are the full amount the player
// gets, not the extra: 750 replaces the pack's 600.
std::shared_ptr<OfferReceiptDTO> BonusOfferFor(const char* storeId, int64_t coins) {
    auto offer = std::make_shared<OfferDTO>();
    offer->id = std::string("bonus-") + storeId;
    offer->type = 2;
    offer->duration = 24 * 60;
    offer->storeId = storeId;
    // Sold at the pack's own price: an offer with no price at all is a player compensation,
    // which the offers manager keeps out of the bonus list.
    offer->hardCurrency1Cost = 50;
    // The window runs from a day before kNow to two days after, and the receipt was triggered an
    // hour ago, so the offer is running when the test asks.
    offer->startDate = kNow - base::TimeSpan::FromDays(1);
    offer->expiryDate = kNow + base::TimeSpan::FromDays(2);
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = static_cast<int32_t>(RewardData::Type::SoftCurrency);
    reward->amount = coins;
    offer->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{reward};
    auto receipt = std::make_shared<OfferReceiptDTO>();
    receipt->offerId = offer->id;
    receipt->offer = offer;
    receipt->triggeredDate = kNow - base::TimeSpan::FromHours(1);
    return receipt;
}

// A catalogue of two coin packs (10 cash for 100 coins is the reference rate), a driver, a
// component and a power-up, priced by the platform; offers with a bonus on the big pack when
// asked for.
struct StoreWorld {
    // The offers service captures this object to reach the catalogue, so a StoreWorld must not be
    // moved once built.
    explicit StoreWorld(bool bonusOnBigPack) {
        store::StoreManagerServices services;
        services.serverTime = [] { return kNow; };
        services.platformStoreSetup = [] { return true; };
        catalogue = std::make_unique<store::StoreManager>(services);
        StoreContentResponse reply;
        reply.refreshTime = kNow + base::TimeSpan::FromDays(1);
        // The small pack sets the rate of 10 coins per cash, so 50 cash is worth 500 coins. The
        // big pack gives 600, which is 20 percent more, and with the bonus offer 750, which is
        // half as much again; the first test expects 20 and 0.5 for these.
        reply.entries = std::vector<std::shared_ptr<StoreItemDTO>>{
            Entry("coins-small", SoftCurrency, 0, 10, 100), Entry("coins-big", SoftCurrency, 0, 50, 600),
            Entry("ada", Driver, 900, 0, 1),           Entry("wing", CarPart, 0, 40, 2),
            Entry("double-coins", 10, 0, 20, 1)};
        // The content is loaded before the offers arrive, so the coin packs are there whenever the
        // offers manager asks for them.
        catalogue->HandleStoreContent(reply);
        store::OffersManagerServices offerServices;
        offerServices.offers.serverTime = [] { return kNow; };
        offerServices.softCurrencyPacks = [this] { return catalogue->SoftCurrency(); };
        offerServices.offersChanged = [] {};
        offers = std::make_unique<store::OffersManager>(offerServices);
        std::vector<std::shared_ptr<OfferReceiptDTO>> receipts;
        if (bonusOnBigPack) receipts.push_back(BonusOfferFor("coins-big", 750));
        // The call is made even with no receipts, so both kinds of shop go through the same server
        // update.
        offers->ReplaceOffersFromServer(receipts, {});
    }
    // The rows hold plain pointers into this object and are valid only while it lives. The last
    // slot stays null, which is what makes card names fall back in the first test.
    StoreRows Rows() const { return StoreRows{catalogue.get(), offers.get(), nullptr}; }
    // Declared before the offers so that it is destroyed after them, because their service reads
    // from it.
    std::unique_ptr<store::StoreManager> catalogue;
    std::unique_ptr<store::OffersManager> offers;
};

// An offer sold for real money below its undiscounted cost.
store::OfferReceipt StarterPack() {
    // A price of 4 against an undiscounted 10 gives the 0.6 discount that the purchase test
    // expects.
    store::OfferReceipt receipt;
    receipt.Offer = std::make_shared<store::Offer>();
    receipt.Offer->Id = "starter";
    receipt.Offer->IAPId = "com.pitlune.starter";
    receipt.Offer->RealMoneyPrice = 4.0f;
    receipt.Offer->NonDiscountedCost = 10;
    receipt.Offer->NameKey = "OFFER_STARTER";
    receipt.Offer->OfferAnalyticsCategory = "Starter";
    receipt.Offer->DescriptionKey = "OFFER_STARTER_DESC";
    receipt.OfferStart = kNow - base::TimeSpan::FromHours(2);
    return receipt;
}

// Each case gets a shop of its own but all share one collector, so the test reads the latest event
// each time and checks the running count at the end.
TEST_F(PlatformCollectorStoreTest, AStoreEntryIsDescribedFromTheStoreOffersAndCardRows) {
    struct Case {
        const char* entry;
        bool bonusOffer;
        const char* itemType;
        const char* itemName;
        int64_t amount;
        EventParameters bonus;
        bool cardItem;
    };
    // The card manager is absent: a card's game item name falls back to the entry's name.
    const Case cases[] = {
        {"coins-small", false, "SoftCurrency", "Name of coins-small", 100, 0, false},
        {"coins-big", false, "SoftCurrency", "Name of coins-big", 600, 20, false},
        {"coins-big", true, "SoftCurrency", "Name of coins-big", 750, 0.5, false},
        {"ada", false, "Driver", "Name of ada", 1, 0, true},
        {"wing", false, "CarPart", "Name of wing", 2, 0, true},
        {"double-coins", false, "PowerUp", "DoubleCoinsPowerUp", 1, 0, false},
    };
    for (const Case& c : cases) {
        StoreWorld shop(c.bonusOffer);
        const auto item = shop.catalogue->GetItemById(c.entry);
        ASSERT_TRUE(item) << c.entry;
        // The hooks borrow the shop by reference and are used at once, within its lifetime. The
        // null trigger means the purchase did not come from the mini store, hence the false flag
        // checked below.
        MakeStoreAnalytics(Lookup(), [&shop] { return shop.Rows(); }).purchaseStarted(*item, nullptr);
        const EventParameters start = Named("Store.PurchaseStart").back();
        SCOPED_TRACE(std::string(c.entry) + (c.bonusOffer ? " with a bonus offer" : ""));
        // The order of keys is checked as well as their presence: CardItemID sits between ItemId
        // and Bonus, and appears only for the driver and the car part.
        Strings expected{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId"};
        if (c.cardItem) expected.push_back("CardItemID");
        expected.insert(expected.end(), {"Bonus", "MiniStoreFlag"});
        EXPECT_EQ(OwnKeys(start), expected);
        EXPECT_EQ(start["ItemType"], c.itemType);
        // The power-up is the one case whose expected name is not the display name made by Entry.
        EXPECT_EQ(start["Item1Name"], c.itemName);
        EXPECT_EQ(start["Item1Amount"], c.amount);
        EXPECT_EQ(start["Bonus"], c.bonus);
        EXPECT_EQ(start["ItemId"], c.entry);
        if (c.cardItem) {
            EXPECT_EQ(start["CardItemID"], std::string("item-") + c.entry);
        }
        EXPECT_EQ(start["MiniStoreFlag"], false);
    }
    // One purchase start for each of the six cases, kept in the same stats throughout.
    EXPECT_EQ(collector->GetIntStat(Quarn::Analytics::GameAnalyticsCollector::k_numPurchasesStarted, 0), 6);
}

TEST_F(PlatformCollectorStoreTest, AMiniStorePurchaseCarriesItsTriggerAndCompletesWithoutRevenue) {
    StoreWorld shop(false);
    const auto hooks = MakeStoreAnalytics(Lookup(), [&shop] { return shop.Rows(); });
    // This purchase was prompted by a driver rather than by an offer, so the last two fields, the
    // offer's name and type, are left empty.
    const store::MiniStorePurchaseTrigger trigger{"Driver", "Driver_Ada", 1, "ada", std::nullopt, std::nullopt};
    const auto pack = shop.catalogue->GetItemById("coins-big");
    hooks.purchaseStarted(*pack, &trigger);
    hooks.purchaseCompleted(*pack, &trigger);
    // The first purchase is reported ahead of the completion. There is no "FirstRevenue" because
    // the pack was paid for in hard currency, not real money.
    EXPECT_EQ(EventNames(), (Strings{"Store.PurchaseStart", "FirstPurchase", "Store.PurchaseComplete"}));
    const EventParameters complete = Named("Store.PurchaseComplete").at(0);
    const Strings own = OwnKeys(complete);
    // Only the last seven keys are compared, so the list must hold at least seven; the trigger's
    // keys follow the flag at the very end.
    EXPECT_EQ(Strings(own.end() - 7, own.end()),
              (Strings{"MiniStoreFlag", "MiniStoreTriggerItemType", "MiniStoreTriggerItem1Name", "MiniStoreTriggerItem1Amount",
                       "MiniStoreTriggerItemID", "MiniStoreTriggerOfferName", "MiniStoreTriggerOfferType"}));
    EXPECT_EQ(complete["MiniStoreFlag"], true);
    EXPECT_EQ(complete["MiniStoreTriggerItem1Name"], "Driver_Ada");
    // A trigger without an offer still sends the key, with a null value, so the event's shape
    // stays the same.
    EXPECT_TRUE(complete["MiniStoreTriggerOfferName"].is_null());
    EXPECT_EQ(complete["CurrencyUsed"], "HardCurrency");
}

// An offer bought for real money: its placement and discount, "FirstPurchase" and
// "FirstRevenue" once, the offer views per source.
TEST_F(PlatformCollectorStoreTest, AnOfferPurchaseReportsItsPlacementAndItsFirstsOnce) {
    // Empty rows are enough here, because the events are described from the offer's receipt and
    // its placement.
    const auto hooks = MakeStoreAnalytics(Lookup(), [] { return StoreRows{}; });
    const store::OfferReceipt receipt = StarterPack();
    const store::OfferPlacementInfo placement{"Store", 1, 1, 3};
    hooks.offerShown(receipt, placement);
    // Three views give two events: the repeat from "Store" is dropped, while the view from "Boot"
    // is a new source and is reported.
    hooks.offerSeen(receipt, placement);
    hooks.offerSeen(receipt, placement);
    hooks.offerSeen(receipt, store::OfferPlacementInfo{"Boot", 1, 1, 1});
    hooks.offerPurchaseStarted(receipt, placement, nullptr);
    hooks.offerPurchaseCompleted(receipt, placement, nullptr);
    // The second completion is reported again as a purchase but brings no second "FirstPurchase"
    // or "FirstRevenue".
    hooks.offerPurchaseCompleted(receipt, placement, nullptr);
    EXPECT_EQ(EventNames(), (Strings{"Offer.Shown", "Offer.Seen", "Offer.Seen", "Store.PurchaseStart", "FirstPurchase", "FirstRevenue",
                                     "Store.PurchaseComplete", "Store.PurchaseComplete"}));
    const EventParameters complete = Named("Store.PurchaseComplete").at(0);
    EXPECT_EQ(complete["ItemType"], "Offer");
    // The expected name is the offer's description key, an underscore and its IAPId.
    EXPECT_EQ(complete["Item1Name"], "OFFER_STARTER_DESC_com.pitlune.starter") << "the offer's analytics name";
    // The expected value is worked out in float, as the prices are, because 0.6 written as a
    // double would differ in the last digits.
    EXPECT_EQ(complete["Discount"], Quarn::Analytics::AnalyticsDouble(1.0f - 4.0f / 10.0f));
    EXPECT_EQ(complete["OfferName"], "OFFER_STARTER");
    EXPECT_EQ(complete["OfferType"], "Starter");
    EXPECT_EQ(complete["OfferSource"], "Store");
    EXPECT_EQ(complete["OfferPosition"], 3);
    EXPECT_EQ(Named("Offer.Seen").at(1)["OfferSource"], "Boot");
    EXPECT_EQ(Named("Offer.Shown").at(0)["StartDate"], Quarn::Analytics::AnalyticsText(receipt.OfferStart));
}

// A product the platform store facade sells for real money: counted per product and written to
// the ledger at its reference price; a restored purchase counts nothing.
class PricedPlatformStore final : public store::IStoreStrategy {
public:
    // The product is listed under its own identifier, which is how GetProduct finds it, and its
    // price is text that has to be turned into a number before it can be summed.
    PricedPlatformStore() {
        HasProductList = true;
        auto product = std::make_shared<store::Product>();
        product->m_sProductIdentifier = "com.pitlune.gems500";
        product->m_sReferencePrice = "4.99";
        m_products[product->m_sProductIdentifier] = product;
    }
    std::string CurrencyCode() const override { return "USD"; }
    void Init(const store::StoreConfiguration&) override {}
    void Destroy() override {}
    bool StartPurchase(const std::string&) override { return false; }
    void RestorePurchases() override {}
    void FinishPendingTransactions() override {}
    void FinalisePendingPurchase(const std::string&) override {}
    void RequestProducts(bool) override {}
    bool AddProduct(const std::shared_ptr<store::Product>&) override { return false; }
    std::shared_ptr<store::Product> GetProduct(const std::string& id) const override {
        const auto it = m_products.find(id);
        // An unknown id gives null rather than an empty product.
        return it != m_products.end() ? it->second : nullptr;
    }
    store::ProductMap& GetProductList() override { return m_products; }
    bool RemoveProduct(const std::string&) override { return false; }
    void RemoveAllProducts() override {}
    void ProductPurchased(const std::string&) override {}
    // Every purchase passes as an actual sale, so the two grants in the test differ only by the
    // flag given to TransactionGranted.
    bool IsPurchaseActualSale(const std::string&) const override { return true; }

private:
    store::ProductMap m_products;
};

// Two grants of one product with opposite flags must leave a single sale, even though the
// subscription is made twice.
TEST_F(PlatformCollectorStoreTest, ThePlatformStoresSalesCountAtTheProductsReferencePrice) {
    Quarn::Analytics::CollectorSettings settings;
    settings.utcNow = [] { return kNow; };
    settings.persistentDataFolder = world.DataFolder();
    // The fixture's collector is given no price source, so this test builds its own, which looks
    // up prices through the platform store.
    settings.referencePrice = PlatformReferencePrice;
    auto priced = std::make_shared<Quarn::Analytics::GameAnalyticsCollector>(settings);
    // The store connection takes no arguments, so the collector has to be registered with the game
    // before the sales are made.
    Game::Setup().analyticsCollector = priced;
    struct Reset {
        // Clears the game's collector however the test ends, so later tests do not find this one.
        ~Reset() { Game::Setup().analyticsCollector.reset(); }
    } reset;
    {
        // The facade lives only in this block, which lets the last call of the test run without
        // one.
        store::QuarnStore platform(std::make_unique<PricedPlatformStore>(), nullptr);
        ConnectStoreAnalytics();
        ConnectStoreAnalytics();  // a second build of the rows replaces the subscription
        platform.TransactionGranted("com.pitlune.gems500", true);
        platform.TransactionGranted("com.pitlune.gems500", false);
    }
    // The count of 1 covers both rules: a subscription kept twice would double the first grant,
    // and counting the second grant would add another.
    EXPECT_EQ(priced->GetIntStat("NumPurchased_com.pitlune.gems500", 0), 1);
    EXPECT_FLOAT_EQ(priced->CashSpent(), 4.99f);
    // The ledger is summed apart from the cash stat above, so both records of the sale have to
    // agree on 4.99.
    const auto sums = priced->SumLedgerPurchases();
    EXPECT_FLOAT_EQ(static_cast<float>(sums.total), 4.99f);
    ConnectStoreAnalytics();  // no facade now: nothing is heard, nothing fails
}

}  // namespace
}  // namespace pitlune::test
