// The store catalogue against the fixture backend: the boot's fetch, sections and lookups,
// the platform's prices, a failing catalogue that no longer holds the boot for ever, and the
// store cards the player has not seen.

#include "features/store/store/StoreManager.h"
#include "features/store/tests/PurchaseTestKit.h"
#include "wire/core/messages/ObjectiveRecords.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

nlohmann::ordered_json Catalogue() {
    auto entry = [](const char* id, int type, int64_t soft, int64_t hard, int64_t amount, const char* iap = nullptr) {
        nlohmann::ordered_json e = {{"id", id}, {"type", type}, {"softCurrencyPrice", soft},
                                    {"hardCurrencyPrice", hard}, {"amount", amount}, {"itemId", id},
                                    {"maxAmount", 0}};
        if (iap) e["iapID"] = iap;
        return e;
    };
    return nlohmann::ordered_json::array({
        entry("coins-small", 1, 0, 10, 100),
        entry("coins-big", 1, 0, 50, 600),
        entry("cash-small", 2, 0, 0, 100, "cashpack1"),
        entry("cash-big", 2, 0, 0, 1200, "torvane_cashpack5"),
        entry("cash-empty", 2, 0, 0, 0, "cashpack0"),  // grants nothing: no price per unit
        entry("driver", 4, 900, 0, 1),
        entry("crate", 6, 0, 30, 1),
        entry("boost", 3, 200, 0, 1),
        entry("double-coins", 10, 0, 20, 1),
        entry("driver", 4, 900, 0, 1),  // a duplicate id
    });
}

struct CatalogueRig {
    CatalogueRig() {
        rig.rest.backend.EnableGameSide();
        rig.rest.backend.SetStoreEntries(Catalogue());
        rig.LogIn();
        store::StoreManagerServices services;
        services.requestContent = store::RequestStoreContent;
        services.serverTime = [] { return base::DateTime::UtcNow(); };
        services.deltaTime = [this] {
            const double now = rig.rest.Now();
            const double delta = now - lastFrame;
            lastFrame = now;
            return delta;
        };
        services.platformStoreSetup = [this] { return platformSetUp; };
        services.referencePrice = [](const std::string& id) -> std::optional<std::string> {
            if (id == "cashpack1") return "0.99";
            if (id == "torvane_cashpack5") return "9.99";
            return "bad price";
        };
        services.displayPrice = [](const std::string& id) -> std::optional<std::string> {
            return id == "cashpack0" ? std::nullopt : std::optional<std::string>("£" + id);
        };
        services.storeItemsChanged = [this] { ++changes; };
        services.viewedStoreCards = [this] { return hasSave ? &viewedCards : nullptr; };
        services.writeSave = [this] { ++saves; };
        services.cardsNotificationsChange = [this] { ++notices; };
        manager = std::make_unique<store::StoreManager>(services);
        manager->OnReady.push_back([this] { ++readies; });
        lastFrame = rig.rest.Now();
    }
    bool Run(const std::function<bool()>& condition, double seconds = 60.0) {
        return rig.rest.RunUntil([&] {
            manager->UpdateStore();
            return condition();
        }, seconds);
    }

    ApiRig rig;
    std::unique_ptr<store::StoreManager> manager;
    bool platformSetUp = false;
    int changes = 0;
    int readies = 0;
    double lastFrame = 0.0;
    // The save's seen store cards, its writes and the routed cards notifications' changes.
    bool hasSave = true;
    std::vector<std::string> viewedCards;
    int saves = 0;
    int notices = 0;
};

TEST(StoreManager, BootFetchesTheCatalogueAndIsReadyOnceThePlatformPricesIt) {
    CatalogueRig c;
    c.manager->InitialiseObjectivesStore();
    c.manager->InitialiseStore();
    c.manager->InitialiseStore();  // one request at a time
    ASSERT_TRUE(c.Run([&] { return c.changes > 0; }));
    EXPECT_EQ(c.rig.rest.backend.RequestsTo("api/game/storecontent").size(), 1u);
    EXPECT_FALSE(c.manager->IsReady());  // waits for the platform store
    c.platformSetUp = true;
    ASSERT_TRUE(c.Run([&] { return c.manager->IsReady(); }));
    EXPECT_EQ(c.readies, 1);

    EXPECT_EQ(c.manager->AllItemsCount(), 9u);
    EXPECT_EQ(c.manager->Cards().size(), 1u);
    EXPECT_EQ(c.manager->Crates().size(), 1u);
    EXPECT_EQ(c.manager->Boosts().size(), 1u);
    EXPECT_EQ(c.manager->PowerUps().size(), 1u);
    EXPECT_EQ(c.manager->PremiumSpin()->Id, "gold_spin");
    ASSERT_EQ(c.manager->PremiumCurrency().size(), 3u);
    auto small = c.manager->GetItemByIAPId("cashpack1");
    auto big = c.manager->GetItemById("cash-big");
    ASSERT_TRUE(small && big);
    EXPECT_FLOAT_EQ(small->RealMoneyPrice, 0.99f);
    EXPECT_EQ(small->FormattedPrice, "£cashpack1");
    EXPECT_TRUE(big->IsMostPopular);
    EXPECT_TRUE(big->IsBestValue);  // 9.99 for 1 200 beats 0.99 for 100
    // The pack of no amount and an unreadable price takes no part and keeps its price.
    EXPECT_FALSE(c.manager->GetItemById("cash-empty")->IsBestValue);
    EXPECT_FLOAT_EQ(c.manager->GetItemById("cash-empty")->RealMoneyPrice, 0.0f);
    EXPECT_EQ(c.manager->ReferenceHardCurrencyPack(), small.get());
    EXPECT_EQ(c.manager->ReferenceSoftCurrencyPack()->Id, "coins-small");
    // The catalogue rotates tomorrow: the refetch delay starts again, nothing is due.
    EXPECT_DOUBLE_EQ(c.manager->NextSyncDelay(), 1.0);
    c.manager->CheckIfStoreContentExpired();
    EXPECT_FALSE(c.manager->IsRequestInFlight());
}

// The boot waits on IsReady within its step limit: a failing catalogue holds it back for at most
// the store's limit (15 s here), then the store is ready and empty and the retries (1, 2, 4, 8
// and 16 s apart) go on behind it; a catalogue that comes later fills the store.
TEST(StoreManager, AFailingCatalogueHoldsTheBootAtMostItsLimitAndIsRetriedBehindIt) {
    struct Case {
        const char* name;
        int refusals;           // catalogue requests refused before one is served (6: none served)
        bool readyWithItems;    // the served catalogue came inside the limit
        size_t itemsAtTheEnd;
    };
    const Case cases[] = {
        {"two refusals: served at 3 s, inside the limit", 2, true, 9},
        {"five refusals: served at 31 s, behind the ready store", 5, false, 9},
        {"refused every time: empty, the attempts stop after the fifth retry", 6, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CatalogueRig c;
        c.platformSetUp = true;
        c.manager = std::make_unique<store::StoreManager>([&] {
            store::StoreManagerServices services;
            services.requestContent = store::RequestStoreContent;
            services.serverTime = [] { return base::DateTime::UtcNow(); };
            services.deltaTime = [&c] {
                const double now = c.rig.rest.Now();
                const double delta = now - c.lastFrame;
                c.lastFrame = now;
                return delta;
            };
            services.platformStoreSetup = [] { return true; };
            services.storeItemsChanged = [&c] { ++c.changes; };
            services.readyWithinSeconds = [] { return 15.0; };
            return services;
        }());
        c.manager->OnReady.push_back([&c] { ++c.readies; });
        ScriptedReply refused;
        refused.status = 400;
        refused.body = FixtureBackend::WithSessionNonce(R"({"message":"down"})", FixtureBackend::MakeNonce());
        c.rig.rest.backend.ScriptTimes("api/game/storecontent", k.refusals, refused);
        c.manager->InitialiseObjectivesStore();
        c.manager->InitialiseStore();
        const double start = c.rig.rest.Now();
        ASSERT_TRUE(c.Run([&] { return c.manager->IsReady(); }, 120.0));
        const double readyAfter = c.rig.rest.Now() - start;
        EXPECT_LE(readyAfter, 16.0) << "the store never holds the boot past its limit";
        if (k.readyWithItems) {
            EXPECT_LT(readyAfter, 5.0);
            EXPECT_EQ(c.manager->AllItemsCount(), k.itemsAtTheEnd);
        } else {
            EXPECT_GE(readyAfter, 15.0);
            EXPECT_EQ(c.manager->AllItemsCount(), 0u);
            EXPECT_TRUE(c.rig.Logged("the store content has not arrived in time"));
        }
        // The attempts go on behind the ready store: six in all, 31 s from the first.
        const size_t attempts = static_cast<size_t>(std::min(k.refusals + 1, 6));
        ASSERT_TRUE(c.Run([&] { return c.rig.rest.backend.RequestsTo("api/game/storecontent").size() >= attempts && !c.manager->IsRequestInFlight(); }, 60.0));
        c.Run([] { return false; }, 0.5);
        EXPECT_EQ(c.rig.rest.backend.RequestsTo("api/game/storecontent").size(), attempts);
        EXPECT_EQ(c.manager->AllItemsCount(), k.itemsAtTheEnd);
        EXPECT_EQ(c.readies, 1) << "ready once, however the catalogue came";
        EXPECT_EQ(c.changes, k.itemsAtTheEnd > 0 ? 1 : 0);
        EXPECT_EQ(c.rig.Logged("the store content could not be fetched; the store stays empty"), k.refusals == 6);
    }
}

// A catalogue the platform store has not priced within the limit is shown without its prices,
// and the prices are laid over it once the platform store is set up.
TEST(StoreManager, ACatalogueThePlatformHasNotPricedInTimeIsReadyAndPricedLater) {
    CatalogueRig c;
    c.manager->InitialiseObjectivesStore();
    c.manager->InitialiseStore();
    const double start = c.rig.rest.Now();
    ASSERT_TRUE(c.Run([&] { return c.manager->IsReady(); }, 60.0));
    EXPECT_GE(c.rig.rest.Now() - start, store::StoreManager::kDefaultReadyWithinSeconds);
    EXPECT_LE(c.rig.rest.Now() - start, store::StoreManager::kDefaultReadyWithinSeconds + 1.0);
    EXPECT_TRUE(c.rig.Logged("has not priced the catalogue in time"));
    ASSERT_EQ(c.manager->AllItemsCount(), 9u);
    EXPECT_EQ(c.manager->GetItemByIAPId("cashpack1")->FormattedPrice, "");
    const int changes = c.changes;
    c.platformSetUp = true;
    ASSERT_TRUE(c.Run([&] { return c.changes > changes; }, 5.0));
    EXPECT_EQ(c.manager->GetItemByIAPId("cashpack1")->FormattedPrice, "£cashpack1");
    EXPECT_FLOAT_EQ(c.manager->GetItemByIAPId("cashpack1")->RealMoneyPrice, 0.99f);
    EXPECT_EQ(c.readies, 1);
}

// The store tab's new-cards notice: a store card whose item the store screen has not shown. No
// save is a warning and no new cards; no cards are none; a recorded list holds the cards' items
// in order, is written and routed once, and a catalogue with a further card has new cards again.
TEST(StoreManager, NewCardsAreTheCardsTheStoreScreenHasNotShown) {
    CatalogueRig c;
    c.hasSave = false;
    EXPECT_FALSE(c.manager->HasNewCardsInStore());
    EXPECT_TRUE(c.rig.Logged("Trying to check new cards in store without a Save instance?"));
    c.hasSave = true;
    EXPECT_FALSE(c.manager->HasNewCardsInStore()) << "no catalogue, no cards";

    c.platformSetUp = true;
    c.manager->InitialiseObjectivesStore();
    c.manager->InitialiseStore();
    ASSERT_TRUE(c.Run([&] { return c.manager->IsReady(); }));
    struct Case {
        const char* what;
        std::vector<std::string> seen;
        bool newCards;
    };
    const Case cases[] = {
        {"no list recorded", {}, true},
        {"the list equal to the current cards", {"driver"}, false},
        {"another card seen", {"crate"}, true},
        {"more than the current cards seen", {"boost", "driver"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.viewedCards = k.seen;
        EXPECT_EQ(c.manager->HasNewCardsInStore(), k.newCards);
    }

    c.hasSave = false;
    c.manager->UpdateViewedCards();
    EXPECT_EQ(c.saves + c.notices, 0) << "nothing recorded without a save";
    c.hasSave = true;
    c.viewedCards = {"crate", "boost"};
    c.manager->UpdateViewedCards();
    EXPECT_EQ(c.viewedCards, std::vector<std::string>{"driver"});
    EXPECT_EQ(c.saves, 1);
    EXPECT_EQ(c.notices, 1);
    EXPECT_FALSE(c.manager->HasNewCardsInStore());

    nlohmann::ordered_json next = Catalogue();
    nlohmann::ordered_json card = next[5];
    card["id"] = card["itemId"] = "driver-2";
    next.push_back(card);
    c.rig.rest.backend.SetStoreEntries(next);
    const int changes = c.changes;
    c.manager->InitialiseStore();
    ASSERT_TRUE(c.Run([&] { return c.changes > changes; }));
    EXPECT_TRUE(c.manager->HasNewCardsInStore());
    c.manager->UpdateViewedCards();
    EXPECT_EQ(c.viewedCards, (std::vector<std::string>{"driver", "driver-2"}));
    EXPECT_FALSE(c.manager->HasNewCardsInStore());
}

}  // namespace
}  // namespace pitlune::testing
