// Store and offer purchases: the currency branch over the REST client against the fixture
// backend (bodies, change contexts, retries, what the managers and analytics hear), and the
// real-money branch through the store facade with a scripted platform store.

#include "backend/api/testing/ApiRig.h"
#include "base/Guid.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace pitlune::testing {
namespace {

// The two routes serve as keys both ways: replies are scripted under them and sent requests are
// looked up by them, so they have to match what the client posts to.
constexpr const char* kPurchasePath = "api/game/purchasestoreentry";
constexpr const char* kOfferPath = "api/game/claimofferv3";

// Sets neither a price nor an IAPId. The test adds one of them, and that choice decides the path:
// a soft or hard price goes through the REST client, an IAPId goes to the platform store.
std::shared_ptr<StoreItem> MakeItem(const std::string& id, EStoreItemServerEnum type, const std::string& itemId) {
    auto item = std::make_shared<StoreItem>();
    item->Id = id;
    item->DisplayName = "Item " + id;
    item->Type = type;
    item->ItemId = itemId;
    item->Amount = 1;
    item->MaxAmount = 10;
    return item;
}

// Returns the offer wrapped in a receipt, as PurchaseOfferItem takes it; the receipt shares the
// offer, so a test can read changes back through receipt->Offer. The hard price of 50 makes cash
// the currency unless a test also sets a soft price.
std::shared_ptr<OfferReceipt> MakeOffer(const std::string& id, bool compensation, const std::string& category) {
    auto offer = std::make_shared<Offer>();
    offer->Id = id;
    offer->DisplayName = "Pack " + id;
    offer->HardCurrencyPrice = 50;
    offer->IsPlayerCompensation = compensation;
    offer->OfferAnalyticsCategory = category;
    auto receipt = std::make_shared<OfferReceipt>();
    receipt->Offer = offer;
    return receipt;
}

// The body as sent without its idempotency key, which must be a GUID; the key itself through `key`.
std::string WithoutKey(const std::string& body, std::string* key = nullptr) {
    // With exceptions off, a malformed body parses to a discarded value, which the next check
    // turns into readable text instead of a throw. The ordered variant keeps the fields as they
    // were sent, so the comparisons also pin their order.
    auto json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (!json.is_object()) return "<not an object> " + body;
    const std::string found = json.value("idempotencyKey", std::string());
    EXPECT_TRUE(base::Guid::TryParse(found).has_value()) << body;
    if (key) *key = found;
    json.erase("idempotencyKey");
    return json.dump();
}

// Counts calls instead of keeping a flag, so a callback that runs twice shows up. The callbacks
// hold a pointer to this object: it must stay in place and outlive the purchases it was given to.
struct Result {
    int successes = 0;
    int failures = 0;
    BackendAPI::Action Success() { return [this] { ++successes; }; }
    BackendAPI::Action Failure() { return [this] { ++failures; }; }
    int Total() const { return successes + failures; }
};

// The five expected values are all strings, so swapping two of them still compiles; keep the order
// of the parameters. A null context ends this helper alone, and the calling test carries on.
void ExpectContext(const std::shared_ptr<const ChangeContext>& context, const std::string& increase,
                   const std::string& decrease, const std::string& rewardSource, const std::string& source,
                   const std::string& sourceInfo) {
    ASSERT_TRUE(context);
    EXPECT_EQ(context->CurrencyIncreaseReason(), increase);
    EXPECT_EQ(context->CurrencyDecreaseReason(), decrease);
    EXPECT_EQ(context->RewardSource(), rewardSource);
    EXPECT_EQ(context->Source(), source);
    EXPECT_EQ(context->SourceInfo(), sourceInfo);
}

// One rig and one Result run through four purchases, so the success count keeps growing (1, 2, 3)
// and each wait names the total it expects. The recorder is cleared between the parts that compare
// its whole call list.
TEST(PurchaseTest, ACurrencyItemIsRetriedOn5xxAndOpensTheBoughtCrate) {
    ApiRig rig;
    rig.LogIn();
    auto crate = MakeItem("se-1", EStoreItemServerEnum::Crate, "crate-gold");
    crate->SoftCurrencyPrice = 500;

    ScriptedReply unavailable = ApiRig::Reply(R"({"message":"try later"})", 503);
    // Scripted replies are used up in the order they are added: the 503 answers the first attempt
    // and the next script answers the retry.
    rig.rest.backend.Script(kPurchasePath, unavailable);
    ScriptedReply bought = ApiRig::Reply(R"({"storeEntry":{"softCurrencyPrice":500,"id":"se-1","type":6,"numberPurchased":1},)"
                  R"("crateRewards":[{"itemGUID":"d1","type":3,"amount":2}],"hardCurrencyIncreasedChance":3})");
    rig.rest.backend.Script(kPurchasePath, bought);

    Result result;
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(crate, false, result.Success(), result.Failure());
    // The caller hears nothing about the 503. The first callback comes after the second attempt,
    // so this wait is given a limit of its own.
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.Total() > 0; }, 120.0));
    EXPECT_EQ(result.successes, 1);
    EXPECT_EQ(result.failures, 0);
    const auto sent = rig.rest.backend.RequestsTo(kPurchasePath);
    // Has to stop the test when it fails, because both entries are indexed below.
    ASSERT_EQ(sent.size(), 2u);
    // Both attempts are one purchase: the retry carries the first attempt's key.
    std::string firstKey, retryKey;
    EXPECT_EQ(WithoutKey(sent[0].body, &firstKey), R"({"storeEntryId":"se-1","currencyType":"softCurrency"})");
    EXPECT_EQ(WithoutKey(sent[1].body, &retryKey), R"({"storeEntryId":"se-1","currencyType":"softCurrency"})");
    EXPECT_EQ(retryKey, firstKey);
    // One handler call stands against two requests on the wire: the retry happens below the
    // request handler, which passes down the limit of 3 and is not asked again.
    ASSERT_EQ(rig.handler->calls.size(), 1u);
    EXPECT_EQ(rig.handler->calls[0].maxRetries, 3);
    // The request context names the bought thing by its ItemId, while the context used for opening
    // the crate, checked below, names the store entry as "Item se-1". The two must not be mixed
    // up.
    ExpectContext(rig.handler->calls[0].requestContext, "Store", "Store", "Item se-1", "StoreItemPurchase", "crate-gold");
    // The whole list is compared, so the card inside crateRewards must not also be awarded
    // directly; it belongs to the opening of the crate.
    EXPECT_EQ(rig.recorder.calls, (std::vector<std::string>{"OpenStoreCrate crate-gold 1"}));
    ASSERT_EQ(rig.recorder.crateContexts.size(), 1u);
    EXPECT_EQ(rig.recorder.crateContexts[0]->Source(), "StoreItemPurchase");
    EXPECT_EQ(rig.recorder.crateContexts[0]->SourceInfo(), "Item se-1");

    // From the mini store, with cash: the reasons say so.
    rig.recorder.calls.clear();
    auto card = MakeItem("se-2", EStoreItemServerEnum::Driver, "driver-7");
    // With just a hard price set, the body must say hardCurrency; the crate above had just a soft
    // price and said softCurrency.
    card->HardCurrencyPrice = 20;
    card->NumberPurchased = 3;
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(card, true, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.successes == 2; }));
    std::string secondKey;
    EXPECT_EQ(WithoutKey(rig.LastBody(kPurchasePath), &secondKey), R"({"storeEntryId":"se-2","currencyType":"hardCurrency"})");
    EXPECT_NE(secondKey, firstKey);  // another purchase, another key
    // The mini store flag changes the first three values and leaves the source and its info as
    // they are for the main store.
    ExpectContext(rig.handler->calls.back().requestContext, "MiniStore", "MiniStore_Store", "MiniStore_Item se-2",
                  "StoreItemPurchase", "driver-7");
    EXPECT_EQ(rig.recorder.calls, (std::vector<std::string>{"AwardCard driver-7 1 Store"}));
    // Bought a third time at an unchanged price: logged, and the purchase still completed.
    EXPECT_TRUE(rig.Logged("OnPurchaseStoreItemSuccess: Bought Card but value was same or lower after purchase "
                           "(Now: 20, Was: 20)"));

    // A boost reports its gain by its localisation key; an objectives item its spend.
    rig.recorder.calls.clear();
    // The key is looked up by the ItemId "boost-3", not by the store entry's id "se-3".
    rig.recorder.boostKeys["boost-3"] = "BOOST_DRS";
    auto boost = MakeItem("se-3", EStoreItemServerEnum::Boost, "boost-3");
    boost->SoftCurrencyPrice = 40;
    // An amount other than 1 shows that the quantity reaches both the award and the analytics
    // call; each must report 2.
    boost->Amount = 2;
    BackendAPI::PurchaseStoreItem<ObjectiveStoreItemDTO>(boost, false, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.successes == 3; }));
    // Order matters in this comparison: the card is awarded before the gain is reported.
    EXPECT_EQ(rig.recorder.calls, (std::vector<std::string>{"AwardCard boost-3 2 Store", "BoostGained BOOST_DRS 2 Store None"}));

    // A refusal is not retried: logged with the item, then the caller's failure.
    ScriptedReply refused = ApiRig::Reply(R"({"message":"not enough coins"})", 400);
    // Unlike the 503 above, a 400 is final. The crate is the same object as in the first purchase,
    // which shows that an entry can be bought again after a success.
    rig.rest.backend.Script(kPurchasePath, refused);
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(crate, false, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.failures == 1; }));
    EXPECT_TRUE(rig.Logged("OnPurchaseStoreItemFailed: ID se-1, iapID: . Error code: 400. Description: "));
    // Still the three earlier successes, so the refused purchase did not call both callbacks.
    EXPECT_EQ(result.successes, 3);
}

// The first claim carries every kind of reward this test handles and pins the order in which they
// are passed on. The rows after it vary just the naming of the source, and the last claim checks
// that a failure leaves the offer untouched.
TEST(PurchaseTest, AnOfferOpensItsCratesMarksItsLiveriesAndSumsRepeatedCards) {
    ApiRig rig;
    rig.LogIn();
    rig.recorder.knownLiveries = {"livery-1", "livery-2"};
    rig.recorder.boostKeys["boost-1"] = "BOOST_ONE";
    // This offer is kept for the whole test: its purchase count is checked after the successful
    // claim and again after the failed one.
    auto receipt = MakeOffer("of-1", true, "CommunityChampionship");

    // The liveries are listed before the cards on purpose of the check below, and driver-1 appears
    // twice, with 2 and 3. The last reward has a null id, which the client has to accept.
    ScriptedReply claimed = ApiRig::Reply(R"({"rewards":[)"
                   R"({"itemGUID":"crate-9","type":6,"amount":3},)"
                   R"({"itemGUID":"livery-1","type":16,"amount":1},)"
                   R"({"itemGUID":"livery-2","type":16,"amount":1},)"
                   R"({"itemGUID":"driver-1","type":3,"amount":2},)"
                   R"({"itemGUID":"driver-1","type":3,"amount":3},)"
                   R"({"itemGUID":"boost-1","type":2,"amount":1},)"
                   R"({"itemGUID":null,"type":0,"amount":100}],)"
                   R"("crateRewards":[{"crateId":"crate-9","rewards":[]}],"hardCurrencyIncreasedChance":2})");
    rig.rest.backend.Script(kOfferPath, claimed);
    Result result;
    BackendAPI::PurchaseOfferItem(receipt, false, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.Total() > 0; }));
    EXPECT_EQ(result.successes, 1);
    EXPECT_EQ(WithoutKey(rig.LastBody(kOfferPath)),
              R"({"offerId":"of-1","currencyType":"hardCurrency","clientCountry":"GB","clientCurrency":"GBP"})");
    ExpectContext(rig.handler->calls.back().requestContext, "CommunityChampionship", "Store", "of-1", "Offer", "of-1");
    // The order is the client's own, not the reply's: crates, then cards, then liveries, then the
    // spinner values. The crate's amount of 3 becomes three ids in one call, driver-1 is awarded
    // once with 2 + 3 = 5, and the reward without an id produces no call here.
    EXPECT_EQ(rig.recorder.calls, (std::vector<std::string>{
                                      "OpenOfferCrates crate-9 crate-9 crate-9",
                                      "AwardCard driver-1 5 CommunityChampionship of-1",
                                      "AwardCard boost-1 1 CommunityChampionship of-1",
                                      "BoostGained BOOST_ONE 1 Offer Pack of-1",
                                      "MarkOwned livery-1",
                                      "AwardLivery livery-1 CommunityChampionship of-1 4",
                                      "MarkOwned livery-2",
                                      "AwardLivery livery-2 CommunityChampionship of-1 4",
                                      "ParseSpinnerValuesFromResponse null",
                                  }));
    // One event covers both liveries; it is not raised per livery.
    EXPECT_EQ(rig.QZEventCount(QZEventCode::NewLiveryAvailable), 1);
    // The reply holds no purchase count, so the client raises it itself on the offer that the
    // receipt shares.
    EXPECT_EQ(receipt->Offer->NumberPurchased, 1);

    // The source of the awards by the kind of offer; a driver-unlock offer's name is the source info.
    struct SourceRow {
        bool compensation;
        std::string category;
        std::string source;
        std::string increase;
    };
    // The category counts just for compensation offers. The first and third rows share a category
    // and differ in the flag, so the third must fall back to "Offer". In the second row the award
    // source and the currency reason differ: "Compensation" against "PlayerCompensation".
    const std::vector<SourceRow> rows = {{true, "CommunityChampionship", "CommunityChampionship", "CommunityChampionship"},
                                         {true, "Weekend", "Compensation", "PlayerCompensation"},
                                         {false, "CommunityChampionship", "Offer", "Offer"}};
    // With a name registered for of-2, the award ends in "UnlockDriver_7", where the first claim
    // ended in its plain offer id, "of-1".
    rig.recorder.driverUnlockNames["of-2"] = "UnlockDriver_7";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.category);
        rig.recorder.calls.clear();
        ScriptedReply card = ApiRig::Reply(R"({"rewards":[{"itemGUID":"driver-4","type":4,"amount":1}]})");
        rig.rest.backend.Script(kOfferPath, card);
        auto offer = MakeOffer("of-2", row.compensation, row.category);
        // The offer now has both prices, 50 hard and 10 soft, and the body below must say
        // softCurrency: the soft price wins.
        offer->Offer->SoftCurrencyPrice = 10;
        // Earlier claims have already raised the shared counter, so each row waits for it to pass
        // its own starting value.
        const int before = result.successes;
        BackendAPI::PurchaseOfferItem(offer, false, result.Success(), result.Failure());
        ASSERT_TRUE(rig.rest.RunUntil([&] { return result.successes > before; }));
        EXPECT_EQ(WithoutKey(rig.LastBody(kOfferPath)),
                  R"({"offerId":"of-2","currencyType":"softCurrency","clientCountry":"GB","clientCurrency":"GBP"})");
        EXPECT_EQ(rig.handler->calls.back().requestContext->CurrencyIncreaseReason(), row.increase);
        // Guards the access to the first call on the next line.
        ASSERT_FALSE(rig.recorder.calls.empty());
        EXPECT_EQ(rig.recorder.calls[0], "AwardCard driver-4 1 " + row.source + " UnlockDriver_7");
    }

    // A failed claim logs the offer and reaches the caller once.
    ScriptedReply gone = ApiRig::Reply(R"({"message":"offer expired"})", 409);
    rig.rest.backend.Script(kOfferPath, gone);
    BackendAPI::PurchaseOfferItem(receipt, true, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.failures == 1; }));
    EXPECT_TRUE(rig.Logged("OnPurchaseStoreOfferFailed: ID of-1, iapID: . Error code: 409. Description: "));
    // The offer is a CommunityChampionship compensation, yet the reason is "MiniStore": where the
    // purchase was made takes precedence over the kind of offer.
    EXPECT_EQ(rig.handler->calls.back().requestContext->CurrencyIncreaseReason(), "MiniStore");
    // Still the 1 from the first claim; a failed claim must not count as a purchase.
    EXPECT_EQ(receipt->Offer->NumberPurchased, 1);
}

// The server applies a purchase and its reply is lost on the way (cut mid-body): the client
// sends the purchase again with the same key, and the fixture, which has seen the key, answers
// as it did the first time. The coins and the offer's cash are taken once; the caller hears of
// one success each.
TEST(PurchaseTest, APurchaseWhoseReplyWasLostIsRetriedAndChargedOnce) {
    ApiRig rig;
    rig.rest.backend.EnableGameSide();
    // The entry's id and price match the item built below. Here the fixture works out the charge
    // itself, so it needs an entry of its own to charge for.
    rig.rest.backend.SetStoreEntries(nlohmann::ordered_json::array(
        {{{"id", "se-crate"}, {"type", 6}, {"softCurrencyPrice", 500}, {"hardCurrencyPrice", 0}, {"amount", 1},
          {"itemId", "crate-gold"}, {"maxAmount", 10}}}));
    rig.LogIn();
    // Taking the front of the list needs at least one player in it, so the login comes first.
    const std::string player = rig.rest.backend.PlayerIds().front();
    // The starting sums make a double charge visible: one purchase at 500 leaves 700 of the 1200,
    // two would leave 200.
    rig.rest.backend.SetProfileValue(player, "softCurrency", 1200);
    rig.rest.backend.SetProfileValue(player, "hardCurrency", 300);
    // Reads the profile afresh on each call, so it shows what the backend holds now. The typed
    // zero makes the lookup return a 64-bit number.
    auto balance = [&](const char* key) { return rig.rest.backend.Profile(player).value(key, int64_t{0}); };

    ScriptedReply cut;  // the route's own answer, cut after half of it
    // No body is set, so the backend really carries out the purchase before its reply is damaged.
    // A scripted error such as the 503 in the first test would not show whether the charge was
    // made twice.
    cut.truncate = true;
    cut.gzip = false;
    rig.rest.backend.Script(kPurchasePath, cut);
    auto crate = MakeItem("se-crate", EStoreItemServerEnum::Crate, "crate-gold");
    crate->SoftCurrencyPrice = 500;
    Result result;
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(crate, false, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.Total() > 0; }, 120.0));
    EXPECT_EQ(result.successes, 1);
    const auto sent = rig.rest.backend.RequestsTo(kPurchasePath);
    ASSERT_EQ(sent.size(), 2u);
    // Both strings are used again for the offer's two claims further down.
    std::string first, retry;
    WithoutKey(sent[0].body, &first);
    WithoutKey(sent[1].body, &retry);
    // The equal keys are what let the backend recognise the retry. With a new key on each attempt
    // it would see two purchases and charge for both.
    EXPECT_EQ(retry, first);
    EXPECT_EQ(balance("softCurrency"), 700);

    // A second purchase of the same entry is a new one: charged again.
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(crate, false, result.Success(), result.Failure());
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.successes == 2; }));
    // 700 - 500 = 200. The backend tells purchases apart by key, not by entry, so a deliberate
    // second purchase is not swallowed as a repeat.
    EXPECT_EQ(balance("softCurrency"), 200);

    // The same for an offer bought with cash: the game side's "offer-starter" costs 100 cash and
    // gives 1 500 coins, once.
    rig.rest.backend.Script(kOfferPath, cut);
    // The id must be the one the game side knows. The helper's price of 50 just selects cash; the
    // amount taken is the backend's 100, as the balances below show.
    auto offer = MakeOffer("offer-starter", false, "Starter");
    BackendAPI::PurchaseOfferItem(offer, false, result.Success(), result.Failure());
    // The two crate purchases are already counted, so the third callback of either kind ends the
    // wait.
    ASSERT_TRUE(rig.rest.RunUntil([&] { return result.Total() == 3; }, 120.0));
    EXPECT_EQ(result.successes, 3);
    const auto claims = rig.rest.backend.RequestsTo(kOfferPath);
    ASSERT_EQ(claims.size(), 2u);
    WithoutKey(claims[0].body, &first);
    WithoutKey(claims[1].body, &retry);
    EXPECT_EQ(retry, first);
    // 300 - 100 = 200 in cash, and 200 + 1500 = 1700 in coins below. Had the claim been applied
    // twice, they would read 100 and 3200.
    EXPECT_EQ(balance("hardCurrency"), 200);
    EXPECT_EQ(balance("softCurrency"), 1700);
}

// Needs no rig: the context is built from the item and the store flag alone, without sending
// anything.
TEST(PurchaseTest, TheBaseContextByItemKindAndStore) {
    auto item = MakeItem("se-1", EStoreItemServerEnum::Boost, "boost-1");
    auto offer = MakeOffer("of-1", true, "Weekend")->Offer;
    struct Row {
        // Offers are held through the StoreItem base as well, so the function under test has to
        // tell them apart from the object itself, not from the declared type.
        std::shared_ptr<StoreItem> item;
        bool mini;
        std::string increase, decrease, rewardSource;
    };
    // The mini store replaces the increase reason even for a compensation offer. The reward source
    // gets the "MiniStore_" prefix for a plain item, while an offer keeps its bare id in both
    // stores.
    const std::vector<Row> rows = {
        {item, false, "Store", "Store", "Item se-1"},
        {item, true, "MiniStore", "MiniStore_Store", "MiniStore_Item se-1"},
        {offer, false, "PlayerCompensation", "Store", "of-1"},
        {offer, true, "MiniStore", "MiniStore_Store", "of-1"},
    };
    for (const auto& row : rows) {
        auto context = BackendAPI::MakeBaseCurrencyChangeContextFor(*row.item, row.mini).Build();
        EXPECT_EQ(context->CurrencyIncreaseReason(), row.increase);
        EXPECT_EQ(context->CurrencyDecreaseReason(), row.decrease);
        EXPECT_EQ(context->RewardSource(), row.rewardSource);
        // The base context leaves the source open; the purchase calls fill it in, with
        // "StoreItemPurchase" or "Offer" as the tests above show.
        EXPECT_FALSE(context->Source());
    }
}

class RealMoneyTest : public ::testing::Test {
protected:
    // Registers the products before each test, as a purchase of an unregistered one is refused.
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor. No login follows: these purchases start without one.
    RealMoneyTest() {
        EXPECT_TRUE(rig.store->AddProduct({"gems_1", 100, "hardCurrency", true, 0.99f}));
        EXPECT_TRUE(rig.store->AddProduct({"gems_2", 500, "hardCurrency", true, 4.99f}));
    }
    std::shared_ptr<StoreItem> Gems(const std::string& product) {
        auto item = MakeItem("iap-" + product, EStoreItemServerEnum::Crate, "");
        // The IAPId is what sends the item to the platform store; it has no price of its own here.
        item->IAPId = product;
        return item;
    }
    ApiRig rig;
};

TEST_F(RealMoneyTest, OnlyThePendingProductsOutcomeAnswersTheCaller) {
    Result result;
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(Gems("gems_1"), false, result.Success(), result.Failure());
    // The start happens inside the purchase call, so it can be checked without running any frames;
    // the callbacks wait for the strategy's outcome.
    EXPECT_EQ(rig.strategy->started, (std::vector<std::string>{"gems_1"}));
    EXPECT_EQ(BackendAPI::PendingIAPProductId(), std::optional<std::string>("gems_1"));

    // Another product completing (a restored purchase) or being deferred runs nothing.
    rig.strategy->Complete("gems_2", false);
    rig.strategy->Defer("gems_2");
    EXPECT_EQ(result.Total(), 0);
    EXPECT_TRUE(rig.Logged("Store - purchase of gems_2 completed while gems_1 waits; nothing runs for it."));

    rig.strategy->Complete("gems_1", true);
    EXPECT_EQ(result.successes, 1);
    // The pending product is dropped once it is answered, which is why the repeated outcomes below
    // have no one to call.
    EXPECT_FALSE(BackendAPI::PendingIAPProductId());
    EXPECT_TRUE(rig.Logged("Store - OnQuarnStorePurchaseSuccess"));
    // A repeated outcome finds nothing waiting.
    rig.strategy->Complete("gems_1", true);
    rig.strategy->Fail();
    EXPECT_EQ(result.Total(), 1);
    // A real-money purchase must not also be posted to the currency route, whatever other requests
    // the rig may have made.
    EXPECT_TRUE(rig.rest.backend.Requests().empty() || rig.rest.backend.RequestsTo(kPurchasePath).empty());
}

TEST_F(RealMoneyTest, DeferredFailedAndCancelledOutcomesFailTheCaller) {
    struct Row {
        const char* name;
        std::function<void(ScriptedStoreStrategy&)> outcome;
        const char* logged;
    };
    // A deferral names its product, and another product's is ignored, as the test above shows.
    // Fail and Cancel name none, so they apply to whichever purchase is waiting.
    const std::vector<Row> rows = {
        {"deferred", [](ScriptedStoreStrategy& s) { s.Defer("gems_1"); }, "Store - OnQuarnStorePurchaseDeferred"},
        {"failed", [](ScriptedStoreStrategy& s) { s.Fail(); }, "Store - OnQuarnStorePurchaseFailed"},
        {"cancelled", [](ScriptedStoreStrategy& s) { s.Cancel(); }, "Store - OnQuarnStorePurchaseCancelled"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Result result;
        // The receipt is built in place because its IAPId has to be set before the call reads it.
        BackendAPI::PurchaseOfferItem(
            [&] {
                auto receipt = MakeOffer("of-iap", false, "");
                receipt->Offer->IAPId = "gems_1";
                return receipt;
            }(),
            false, result.Success(), result.Failure());
        row.outcome(*rig.strategy);
        EXPECT_EQ(result.failures, 1);
        EXPECT_EQ(result.successes, 0);
        EXPECT_TRUE(rig.Logged(row.logged));
        // Each row has to end with nothing pending; otherwise the next row's purchase would first
        // fail the one left over.
        EXPECT_FALSE(BackendAPI::PendingIAPProductId());
    }
}

TEST_F(RealMoneyTest, APurchaseThatCannotStartCallsBackOnce) {
    Result item;
    // The fixture registered just gems_1 and gems_2, so this start is turned down before the
    // platform is asked.
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(Gems("not_a_product"), false, item.Success(), item.Failure());
    EXPECT_EQ(item.failures, 1);
    EXPECT_TRUE(rig.Logged("Purchase aborted for store item with IAPId: not_a_product. Probably not a valid IAP."));
    EXPECT_FALSE(BackendAPI::PendingIAPProductId());
    // Outcomes arriving after the abort must find nothing waiting, or the caller would get a
    // second answer.
    rig.strategy->Fail();
    rig.strategy->Complete("not_a_product");
    EXPECT_EQ(item.Total(), 1);

    // The platform refusing to start: the offer form of the message, once.
    rig.strategy->startSucceeds = false;
    Result offer;
    auto receipt = MakeOffer("of-iap", false, "");
    receipt->Offer->IAPId = "gems_2";
    BackendAPI::PurchaseOfferItem(receipt, false, offer.Success(), offer.Failure());
    EXPECT_EQ(offer.failures, 1);
    EXPECT_TRUE(rig.Logged("Purchase aborted for offer with IAPId: gems_2. Probably not a valid IAP."));
    rig.strategy->Cancel();
    EXPECT_EQ(offer.Total(), 1);
    // The platform did see the refused gems_2 but never the unregistered product: the two
    // purchases failed at different stages.
    EXPECT_EQ(rig.strategy->started, (std::vector<std::string>{"gems_2"}));

    // A platform that reports the failure while starting and then answers false: still one call.
    rig.strategy->duringPurchase = [&] { rig.strategy->Fail(); };
    Result reported;
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(Gems("gems_1"), false, reported.Success(), reported.Failure());
    EXPECT_EQ(reported.failures, 1);
    EXPECT_EQ(reported.successes, 0);
    EXPECT_FALSE(BackendAPI::PendingIAPProductId());
}

TEST_F(RealMoneyTest, StartingAPurchaseWhileAnotherWaitsFailsTheEarlierFirst) {
    // Both purchases write to one list, which shows the order across them; separate counters would
    // not.
    std::vector<std::string> order;
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(
        Gems("gems_1"), false, [&] { order.push_back("first succeeded"); }, [&] { order.push_back("first failed"); });
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(
        Gems("gems_2"), false, [&] { order.push_back("second succeeded"); }, [&] { order.push_back("second failed"); });
    // There is room for one pending purchase. The earlier caller is answered rather than silently
    // replaced, and this has happened by the time the second call returns.
    EXPECT_EQ(order, (std::vector<std::string>{"first failed"}));
    EXPECT_EQ(BackendAPI::PendingIAPProductId(), std::optional<std::string>("gems_2"));
    rig.strategy->Complete("gems_1");  // the earlier product finishing late answers no one
    rig.strategy->Complete("gems_2");
    EXPECT_EQ(order, (std::vector<std::string>{"first failed", "second succeeded"}));
}

// Subscribing ties the store's events to the purchase that BackendAPI holds as pending. The
// handler counts show that one subscription exists at a time; two would deliver each outcome
// twice.
TEST_F(RealMoneyTest, TheRelaySubscribesOnceAndUnsubscribesSafely) {
    // The rig subscribed already: a second call adds nothing.
    BackendAPI::SubscribeEvents(rig.store.get());
    EXPECT_EQ(rig.store->PurchaseComplete.HandlerCount(), 1u);
    EXPECT_EQ(rig.store->PurchaseDeferred.HandlerCount(), 1u);
    BackendAPI::UnsubscribeEvents();
    EXPECT_FALSE(BackendAPI::HasSubscribedEvents());
    EXPECT_EQ(rig.store->PurchaseComplete.HandlerCount(), 0u);
    EXPECT_EQ(rig.store->PurchaseHasFailed.HandlerCount(), 0u);
    BackendAPI::UnsubscribeEvents();  // nothing subscribed: nothing happens

    // Unsubscribed, the store's outcomes no longer reach a waiting purchase.
    Result result;
    // The purchase can still start and become pending without a subscription; just its outcome has
    // no way back.
    BackendAPI::PurchaseStoreItem<StoreItemDTO>(Gems("gems_1"), false, result.Success(), result.Failure());
    rig.strategy->Complete("gems_1");
    EXPECT_EQ(result.Total(), 0);
    // The pending purchase outlives the gap: after subscribing again, the next completion of
    // gems_1 answers the original caller.
    BackendAPI::SubscribeEvents(rig.store.get());
    rig.strategy->Complete("gems_1");
    EXPECT_EQ(result.successes, 1);
}

// A purchase the game's request handler refuses (here: before login) is answered at once with a
// failure, so the store's purchase flow ends instead of waiting; once logged in, the same kind
// of purchase is sent and succeeds, and the refused one is never sent late.
TEST(PurchaseTest, ARefusedPurchaseFailsAtOnceAndTheNextOneGoesThroughAfterLogin) {
    struct Case {
        const char* name;
        const char* path;
        const char* reply;
        // Returns what the purchase call returned: false when it was refused on the spot, true
        // when it was sent.
        std::function<bool(Result&)> purchase;
    };
    const std::vector<Case> cases = {
        {"store entry", kPurchasePath, R"({"storeEntry":{"id":"se-7","type":6,"numberPurchased":1}})",
         [](Result& result) {
             auto crate = MakeItem("se-7", EStoreItemServerEnum::Crate, "crate-gold");
             crate->SoftCurrencyPrice = 10;
             return BackendAPI::PurchaseStoreItem<StoreItemDTO>(crate, false, result.Success(), result.Failure());
         }},
        {"offer", kOfferPath, R"({"rewards":[]})",
         [](Result& result) { return BackendAPI::PurchaseOfferItem(MakeOffer("of-7", false, "store"), false, result.Success(), result.Failure()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so each starts logged out and with no requests recorded.
        ApiRig rig;
        Result refused;
        EXPECT_FALSE(c.purchase(refused)) << "refused before login";
        EXPECT_EQ(refused.failures, 1) << "the failure runs at once, before any frame";
        EXPECT_EQ(refused.successes, 0);

        rig.LogIn();
        // Scripted after the refused attempt, so this reply is there for the purchase made after
        // login.
        rig.rest.backend.Script(c.path, ApiRig::Reply(c.reply));
        Result next;
        EXPECT_TRUE(c.purchase(next));
        ASSERT_TRUE(rig.rest.RunUntil([&] { return next.Total() > 0; }));
        EXPECT_EQ(next.successes, 1);
        // A refused purchase that was queued until login would raise this to 2.
        EXPECT_EQ(rig.rest.backend.RequestsTo(c.path).size(), 1u) << "only the second purchase reached the server";
        EXPECT_EQ(refused.Total(), 1) << "the refused purchase hears nothing more";
    }
}

// Registration comes first, then starting purchases through IAPManager, which depends on it, and
// last the mapping from currency to country.
TEST(QuarnStoreTest, ProductsAndCountryCode) {
    auto strategy = std::make_shared<ScriptedStoreStrategy>();
    strategy->refusedProducts = {"banned"};
    QuarnStore store(strategy);
    EXPECT_EQ(QuarnStore::Instance(), &store);
    EXPECT_TRUE(store.AddProduct({"gems_1", 1, "", true, 0.99f}));
    EXPECT_FALSE(store.AddProduct({"gems_1", 1, "", true, 0.99f}));  // already registered
    EXPECT_FALSE(store.AddProduct({"", 1, "", true, 0.99f}));
    EXPECT_FALSE(store.AddProduct({"banned", 1, "", true, 0.99f}));
    // Just the accepted product is recorded; the duplicate, the empty id and the refused one leave
    // no trace.
    EXPECT_EQ(strategy->added, (std::vector<std::string>{"gems_1"}));
    IAPManager iap(&store);
    EXPECT_TRUE(iap.StartIAPPurchase("gems_1"));
    // Its registration failed above, so to the manager it is an unknown product.
    EXPECT_FALSE(iap.StartIAPPurchase("banned"));
    store.RemoveAllProducts();
    EXPECT_TRUE(store.Products().empty());
    EXPECT_FALSE(iap.StartIAPPurchase("gems_1"));
    // A manager without a store answers false instead of dereferencing the null pointer.
    EXPECT_FALSE(IAPManager(nullptr).StartIAPPurchase("gems_1"));

    // "IE" is the fallback as well as the answer for EUR: an unlisted code such as XAF and an
    // empty one both get it. Matching is case-sensitive, so "usd" falls back while "USD" gives
    // "US".
    const std::vector<std::pair<std::string, std::string>> countries = {
        {"GBP", "GB"}, {"USD", "US"}, {"JPY", "JP"}, {"EUR", "IE"}, {"XAF", "IE"}, {"", "IE"}, {"usd", "IE"}};
    for (const auto& [currency, country] : countries) {
        // Changed on the strategy while the store lives on, so the store must ask again on each
        // call and not keep an earlier answer.
        strategy->currencyCode = currency;
        EXPECT_EQ(store.CountryCode(), country) << currency;
        EXPECT_EQ(store.CurrencyCode(), currency);
    }
}

}  // namespace
}  // namespace pitlune::testing
