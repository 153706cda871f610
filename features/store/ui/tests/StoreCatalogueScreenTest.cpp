// The store page built from the catalogue the fixture backend serves over TLS, through the real
// store manager and its "api/game/storecontent" request on the headless host's virtual clock:
// the manager's sections become the page's, each kind's tap hands the fixture's entry to its
// flow, and a rotated catalogue of the same counts is rebound in place.
#include "backend/api/testing/ApiRig.h"
#include "features/store/store/StoreManager.h"
#include "features/store/ui/StoreScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

using store::StoreItem;
namespace StoreItemType = store::StoreItemType;

// The id doubles as item id and display name, so a test can follow an entry by that one string.
// Amount 100, a limit of 0 and nothing bought are the same for each entry; type, prices, icon and
// platform id are what vary.
nlohmann::ordered_json CatalogueEntry(const std::string& id, int type, int64_t soft, int64_t hard,
                                      const char* icon = nullptr, const char* iap = nullptr) {
    // Each inner pair starts with a string, which is what makes the json library read the outer
    // list as an object and not as an array of arrays.
    nlohmann::ordered_json e = {{"id", id},         {"type", type},          {"softCurrencyPrice", soft},
                                {"hardCurrencyPrice", hard}, {"amount", 100}, {"itemId", id},
                                {"maxAmount", 0},   {"displayName", id},     {"numberPurchased", 0}};
    // Both branches are turned into json values first: a null char pointer passed on as a string
    // would not become a JSON null. The key is present either way, whereas iapID is left out when
    // there is none.
    e["displayIcon"] = icon ? nlohmann::ordered_json(icon) : nlohmann::ordered_json(nullptr);
    if (iap) e["iapID"] = iap;
    return e;
}

// Every kind the page shows, in an order none of its sections keeps, and two it does not show.
nlohmann::ordered_json Catalogue(const std::string& dearCrate = "crate-dear") {
    // Crates come in at 500, 50 and 120 and coin packs at 50 and 10, so price order differs from
    // the served order. The two boosts both cost 300 and the two power-ups both 20, so price alone
    // cannot settle those.
    return nlohmann::ordered_json::array({
        CatalogueEntry("powerup-timer", StoreItemType::CrateTimeReductionPowerUp, 0, 20),
        CatalogueEntry(dearCrate, StoreItemType::Crate, 0, 500),
        CatalogueEntry("boost-b", StoreItemType::Boost, 300, 0, "icon-b"),
        CatalogueEntry("coins-big", StoreItemType::SoftCurrency, 0, 50),
        CatalogueEntry("driver-ace", StoreItemType::Driver, 900, 0),
        CatalogueEntry("crate-cheap", StoreItemType::Crate, 0, 50),
        CatalogueEntry("cash-big", StoreItemType::HardCurrency, 0, 0, nullptr, "cashpack5"),
        CatalogueEntry("boost-a", StoreItemType::Boost, 300, 0, "icon-a"),
        CatalogueEntry("powerup-coins", StoreItemType::DoubleCoinsPowerUp, 0, 20),
        CatalogueEntry("coins-small", StoreItemType::SoftCurrency, 0, 10),
        CatalogueEntry("crate-mid", StoreItemType::Crate, 0, 120),
        CatalogueEntry("part-wing", StoreItemType::CarPart, 400, 0),
        CatalogueEntry("gold_spin", StoreItemType::PremiumSpin, 0, 0, nullptr, "gold_spin"),
        CatalogueEntry("pitpass", StoreItemType::PitPass, 0, 0, nullptr, "pitpass"),
    });
}

std::vector<std::string> Ids(const store::UIStoreSection& section, int32_t count) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(static_cast<std::size_t>(i) < section.Count() ? section.Item(i)->Id : "<none>");
    return ids;
}

class StoreCatalogueScreenTest : public ::testing::Test {
protected:
    StoreCatalogueScreenTest() {
        api.rest.backend.EnableGameSide();
        api.rest.backend.SetStoreEntries(Catalogue());
        api.LogIn();
        store::StoreManagerServices services;
        services.requestContent = store::RequestStoreContent;
        // Real UTC time plus an offset the test can raise, so a day can pass for the manager
        // without waiting.
        services.serverTime = [this] { return base::DateTime::UtcNow().AddHours(hoursAhead); };
        // Each call uses up the time since the previous one: a second call at the same clock
        // reading returns 0.
        services.deltaTime = [this] {
            const double now = api.rest.Now();
            const double delta = now - lastFrame;
            lastFrame = now;
            return delta;
        };
        services.platformStoreSetup = [] { return true; };
        services.referencePrice = [](const std::string&) -> std::optional<std::string> { return "4.99"; };
        // The text is built from the id, so a price seen on an entry tells which platform id it
        // was asked for.
        services.displayPrice = [](const std::string& id) -> std::optional<std::string> { return "$" + id; };
        services.storeItemsChanged = [this] { ++catalogueChanges; };
        manager = std::make_unique<store::StoreManager>(services);
        // Taken last, so clock time spent on the login is not counted in the first delta.
        lastFrame = api.rest.Now();
    }
    // The manager is updated before each check of the condition, so the condition sees that step's
    // state. The result must be asserted, since the wait can end without the condition being met.
    bool Run(const std::function<bool()>& done) {
        return api.rest.RunUntil([&] {
            manager->UpdateStore();
            return done();
        });
    }
    // The page's content as the store manager holds it (no offers in this catalogue).
    std::shared_ptr<const store::StoreScreenContent> Content() const {
        // A new object per call, filled from the manager's lists at that moment; after a catalogue
        // change the page needs a fresh one.
        auto c = std::make_shared<store::StoreScreenContent>();
        c->cards = manager->Cards();
        c->crates = manager->Crates();
        c->boosts = manager->Boosts();
        c->softCurrency = manager->SoftCurrency();
        c->premiumCurrency = manager->PremiumCurrency();
        c->powerUps = manager->PowerUps();
        return c;
    }
    // The handlers are matched by position, so their order here must follow the struct's; the last
    // two stay empty. Each closure holds its own copy of the kind, and adds to both lists
    // together, so taps[i] and tapped[i] describe the same press.
    store::StoreScreenHandlers Handlers() {
        auto tap = [this](std::string kind) {
            return [this, kind](const std::shared_ptr<StoreItem>& item) {
                taps.push_back(kind + ":" + item->Id);
                tapped.push_back(item);
            };
        };
        return {tap("card"), tap("crate"), tap("boost"), tap("coins"), tap("cash"), tap("powerup"), {}, {}};
    }

    // Declared before the manager, whose services read its clock, and therefore destroyed after
    // it.
    ApiRig api;
    std::unique_ptr<store::StoreManager> manager;
    double hoursAhead = 0.0, lastFrame = 0.0;
    int catalogueChanges = 0;
    std::vector<std::string> taps;
    std::vector<std::shared_ptr<StoreItem>> tapped;
};

TEST_F(StoreCatalogueScreenTest, TheFixturesCatalogueFillsTheSectionsAndEachKindsTapReachesItsFlow) {
    manager->InitialiseObjectivesStore();
    manager->InitialiseStore();
    ASSERT_TRUE(Run([&] { return manager->IsReady(); }));
    store::UIStoreScreen screen{Handlers()};
    screen.BuildAllSections(Content());

    // Ascending price: 50, 120, 500.
    EXPECT_EQ(Ids(screen.crates, 3), (std::vector<std::string>{"crate-cheap", "crate-mid", "crate-dear"}));
    EXPECT_EQ(screen.crates.RowCount(), 1) << "three crates: one row of three";
    EXPECT_EQ(Ids(screen.boosts, 2), (std::vector<std::string>{"boost-a", "boost-b"}));
    EXPECT_EQ(Ids(screen.softCurrency, 2), (std::vector<std::string>{"coins-small", "coins-big"}));
    // Equal prices, and the entry served later comes first.
    EXPECT_EQ(Ids(screen.powerUps, 2), (std::vector<std::string>{"powerup-coins", "powerup-timer"}));
    // A driver and a car part share this section; at 900 before 400 they are not sorted by
    // ascending price.
    EXPECT_EQ(Ids(screen.cards, 2), (std::vector<std::string>{"driver-ace", "part-wing"})) << "the catalogue's order";
    EXPECT_EQ(Ids(screen.premiumCurrency, 1), (std::vector<std::string>{"cash-big"}));
    EXPECT_EQ(screen.cards.RowCount() + screen.crates.RowCount() + screen.boosts.RowCount() +
                  screen.softCurrency.RowCount() + screen.premiumCurrency.RowCount() + screen.powerUps.RowCount(),
              6) << "the spin and the pit pass have no section";

    // The order of this list fixes the indexes used below: tapped[1] is the crate, tapped[4] the
    // cash pack.
    for (const store::UIStoreSection* s : {&screen.cards, &screen.crates, &screen.boosts, &screen.softCurrency,
                                           &screen.premiumCurrency, &screen.powerUps})
        s->OnClickPurchase(0);
    EXPECT_EQ(taps, (std::vector<std::string>{"card:driver-ace", "crate:crate-cheap", "boost:boost-a",
                                              "coins:coins-small", "cash:cash-big", "powerup:powerup-coins"}));
    // The flows get the manager's own entries, priced as the fixture and the platform gave them.
    for (const auto& item : tapped) EXPECT_EQ(item, manager->GetItemById(item->Id)) << item->Id;
    EXPECT_EQ(tapped[1]->HardCurrencyPrice, 50);
    EXPECT_EQ(tapped[4]->FormattedPrice, "$cashpack5");
    EXPECT_EQ(api.rest.backend.RequestsTo("api/game/storecontent").size(), 1u);
}

TEST_F(StoreCatalogueScreenTest, ARotatedCatalogueOfTheSameCountsIsReboundInPlace) {
    manager->InitialiseObjectivesStore();
    manager->InitialiseStore();
    ASSERT_TRUE(Run([&] { return manager->IsReady(); }));
    store::UIStoreScreen screen{Handlers()};
    screen.BuildAllSections(Content());
    ASSERT_EQ(screen.crates.Rebuilds(), 1);

    // The next day's catalogue swaps the dearest crate for another at the same price.
    api.rest.backend.SetStoreEntries(Catalogue("crate-weekly"));
    // Read before the expiry check, so the wait below counts only changes that follow it.
    const int changes = catalogueChanges;
    // More than a full day, so the date changes whatever the hour the test runs at.
    hoursAhead = 25.0;
    manager->CheckIfStoreContentExpired();
    ASSERT_TRUE(Run([&] { return catalogueChanges > changes && !manager->IsRequestInFlight(); }));
    EXPECT_EQ(api.rest.backend.RequestsTo("api/game/storecontent").size(), 2u);
    screen.BuildAllSections(Content());
    // Only the id differs, the price is still 500, so the new crate takes the third slot again.
    EXPECT_EQ(Ids(screen.crates, 3), (std::vector<std::string>{"crate-cheap", "crate-mid", "crate-weekly"}));
    // The count is still the 1 from the first build.
    for (const store::UIStoreSection* s : {&screen.cards, &screen.crates, &screen.boosts, &screen.softCurrency,
                                           &screen.premiumCurrency, &screen.powerUps})
        EXPECT_EQ(s->Rebuilds(), 1) << "a section was rebuilt, not rebound";
    // Slot 2 held crate-dear before; the press must deliver the entry now bound there.
    screen.crates.OnClickPurchase(2);
    EXPECT_EQ(taps.back(), "crate:crate-weekly");
}

}  // namespace
}  // namespace pitlune::testing
