// Real-money purchases end to end: the platform store facade over the scripted purchase
// service, the journal on disk and the grant through the backend client against the fixture
// backend, which checks each receipt's signature and grants a transaction once.

#include "features/store/tests/PurchaseTestKit.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

using Outcome = ScriptedPurchaseService::Outcome;

struct Buyer {
    Buyer() {
        rig.rest.backend.EnableGameSide();
        rig.rest.backend.SetClaims({{"userId", "buyer"}});
        rig.rest.backend.SetStoreEntries(GemsEntries());
        rig.LogIn();
        startBalance = Gems();
    }
    int64_t Gems() const { return rig.rest.backend.Profile("buyer").value("hardCurrency", int64_t{0}); }
    int64_t Credited() const { return Gems() - startBalance; }
    // Starts the platform store on the rig's files and waits for its product list.
    std::unique_ptr<StoreStart> Start() {
        auto start = std::make_unique<StoreStart>(folder.Path(), rig.handler.get());
        start->store->RequestProductList(true);
        EXPECT_TRUE(RunStore(rig.rest, start->service, [&] { return start->setups > 0; }));
        return start;
    }
    size_t GrantRequests() const { return rig.rest.backend.RequestsTo("api/game/purchasestoreentry").size(); }

    ApiRig rig;
    TempFolder folder;
    int64_t startBalance = 0;
};

TEST(PlatformStore, ProductListFillsStoreDetailsAndCountry) {
    Buyer buyer;
    auto start = buyer.Start();
    ASSERT_TRUE(start->store->IsStoreSetup());
    auto gems = start->store->GetProduct(kGemsProduct);
    ASSERT_TRUE(gems);
    EXPECT_EQ(gems->m_available, store::Product::Availability::k_eAvailable);
    EXPECT_EQ(gems->m_sTitle, "500 Gems");
    EXPECT_EQ(gems->m_sPrice, "4.99");
    EXPECT_EQ(gems->m_sCurrencySymbol, "£");
    EXPECT_EQ(start->store->CurrencyCode(), "GBP");
    EXPECT_EQ(start->store->CountryCode(), "GB");
    // A second request while the list is held does nothing.
    start->store->RequestProductList(false);
    EXPECT_EQ(start->service.Pump(), 0);
}

TEST(PlatformStore, EachOutcomeEndsOnceAndOnlyASuccessIsConfirmed) {
    struct Case {
        const char* name;
        Outcome outcome;
        int completes, failures, cancels, deferrals;
        int64_t credited;
        size_t pendingAtPlatform;
        size_t grantRequests;
    };
    const Case cases[] = {
        {"success", Outcome::Success, 1, 0, 0, 0, kGemsAmount, 0, 1},
        {"cancel", Outcome::Cancel, 0, 0, 1, 0, 0, 0, 0},
        {"failure", Outcome::Failure, 0, 1, 0, 0, 0, 0, 0},
        {"deferral", Outcome::Deferral, 0, 0, 0, 1, 0, 0, 0},
        // No receipt: nothing the server could check, so a failure, never granted, left pending.
        {"no receipt", Outcome::NoReceipt, 0, 1, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buyer buyer;
        auto start = buyer.Start();
        start->service.ScriptNext(c.outcome);
        ASSERT_TRUE(start->store->StartPurchaseStoreProduct(kGemsProduct));
        RunStore(buyer.rig.rest, start->service, [&] {
            return start->completes + start->failures + start->cancels + start->deferrals > 0 &&
                   !start->grant->IsProductGrantPending(kGemsProduct);
        });
        buyer.rig.rest.RunFor(1.0);
        start->service.Pump();
        EXPECT_EQ(start->completes, c.completes);
        EXPECT_EQ(start->failures, c.failures);
        EXPECT_EQ(start->cancels, c.cancels);
        EXPECT_EQ(start->deferrals, c.deferrals);
        EXPECT_EQ(buyer.Credited(), c.credited);
        EXPECT_EQ(start->service.PendingOrders().size(), c.pendingAtPlatform);
        EXPECT_EQ(buyer.GrantRequests(), c.grantRequests);
        // Revenue is counted once per granted purchase, after its outcome.
        EXPECT_EQ(start->receipts.size(), static_cast<size_t>(c.completes));
        EXPECT_TRUE(start->journal.Entries().empty());
    }
}

TEST(PlatformStore, GrantCarriesTheReceiptAndAKeyPerAttempt) {
    Buyer buyer;
    auto start = buyer.Start();
    ASSERT_TRUE(start->store->StartPurchaseStoreProduct(kGemsProduct));
    ASSERT_TRUE(RunStore(buyer.rig.rest, start->service, [&] { return start->completes == 1; }));
    const auto body = nlohmann::json::parse(buyer.rig.LastBody("api/game/purchasestoreentry"));
    EXPECT_EQ(body.value("storeEntryId", ""), kGemsEntry);
    EXPECT_EQ(body.value("productId", ""), kGemsProduct);
    EXPECT_FALSE(body.value("receipt", "").empty());
    EXPECT_EQ(body.value("idempotencyKey", ""), start->transport.keys.at(0));
    ASSERT_EQ(start->receipts.size(), 1u);
    EXPECT_TRUE(start->receipts[0].m_bSuccessful);
    EXPECT_EQ(start->receipts[0].m_sTransactionID, body.value("transactionId", ""));
}

TEST(PlatformStore, AReplayedOrForgedReceiptCreditsNothing) {
    Buyer buyer;
    auto start = buyer.Start();
    ASSERT_TRUE(start->store->StartPurchaseStoreProduct(kGemsProduct));
    ASSERT_TRUE(RunStore(buyer.rig.rest, start->service, [&] { return start->completes == 1; }));
    ASSERT_EQ(buyer.Credited(), kGemsAmount);
    const store::Receipt receipt = start->receipts.at(0);

    // The same receipt from a client with an empty journal: answered as granted, no credit.
    TempFolder other;
    StoreStart replay(other.Path(), buyer.rig.handler.get());
    ASSERT_TRUE(replay.grant->HandPurchase(kGemsProduct, receipt.m_sTransactionID, receipt.m_sData,
                                           receipt.m_sSignature, true));
    ASSERT_TRUE(RunStore(buyer.rig.rest, replay.service, [&] { return replay.completes == 1; }));
    EXPECT_EQ(buyer.Credited(), kGemsAmount);

    // A receipt signed with another key is refused and stays journalled for a later try.
    auto forged = replay.service.MakeOrder(kGemsProduct);
    ASSERT_TRUE(replay.grant->HandPurchase(kGemsProduct, forged.transactionId, forged.receipt,
                                           std::string(forged.signature.size(), '0'), true));
    ASSERT_TRUE(RunStore(buyer.rig.rest, replay.service, [&] { return replay.failures == 1; }));
    EXPECT_EQ(buyer.Credited(), kGemsAmount);
    EXPECT_NE(replay.journal.Find(forged.transactionId), nullptr);
}

TEST(PlatformStore, APurchaseNothingSellsIsKeptUntilTheNextSync) {
    Buyer buyer;
    auto start = buyer.Start();
    start->contentKnown = false;
    ASSERT_TRUE(start->store->StartPurchaseStoreProduct(kGemsProduct));
    ASSERT_TRUE(RunStore(buyer.rig.rest, start->service, [&] { return start->failures == 1; }));
    EXPECT_EQ(start->completes, 0);
    EXPECT_EQ(buyer.GrantRequests(), 0u);
    EXPECT_EQ(start->journal.Entries().size(), 1u);
    EXPECT_EQ(start->service.PendingOrders().size(), 1u);

    start->contentKnown = true;  // the next sync brought the entry
    start->grant->ResendJournalled();
    ASSERT_TRUE(RunStore(buyer.rig.rest, start->service, [&] {
        return start->completes == 1 && start->journal.Entries().empty();
    }));
    EXPECT_EQ(buyer.Credited(), kGemsAmount);
    EXPECT_TRUE(start->service.PendingOrders().empty());
}

TEST(PlatformStore, AFailedGrantIsSentAgainAtTheNextStartAndCreditedOnce) {
    Buyer buyer;
    ScriptedReply refused;
    refused.status = 400;  // not retried by the client: one attempt fails
    refused.body = FixtureBackend::WithSessionNonce(R"({"message":"busy"})", FixtureBackend::MakeNonce());
    buyer.rig.rest.backend.Script("api/game/purchasestoreentry", refused);
    {
        auto start = buyer.Start();
        ASSERT_TRUE(start->store->StartPurchaseStoreProduct(kGemsProduct));
        ASSERT_TRUE(RunStore(buyer.rig.rest, start->service, [&] { return start->failures == 1; }));
        EXPECT_EQ(start->completes, 0);
        EXPECT_EQ(buyer.Credited(), 0);
        EXPECT_EQ(start->journal.Entries().size(), 1u);
        EXPECT_EQ(start->service.PendingOrders().size(), 1u);
    }
    // The fixture answers again; the next start sends the journalled grant after login and the
    // platform's re-delivery of the same order is matched to it.
    auto restart = std::make_unique<StoreStart>(buyer.folder.Path(), buyer.rig.handler.get());
    restart->grant->ResendJournalled();
    restart->store->RequestProductList(true);
    ASSERT_TRUE(RunStore(buyer.rig.rest, restart->service, [&] {
        return restart->journal.Entries().empty() && restart->service.PendingOrders().empty();
    }, 300.0));
    EXPECT_EQ(buyer.Credited(), kGemsAmount);
    EXPECT_EQ(restart->completes, 1);
}

}  // namespace
}  // namespace pitlune::testing
