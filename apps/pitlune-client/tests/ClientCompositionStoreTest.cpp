// The store in the booted program: its reports, purchases, objectives section, pre-season
// confirmation, catalogue page and the premium pit pass.

#include "apps/pitlune-client/tests/ClientCompositionRig.h"

// The store's reports over the program's rows: the composition installs them into the store and
// offers managers, and an entry of the fixture's catalogue bought and an offer of the heavy
// player's sync shown reach the providers, described from those rows.
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"

namespace pitlune::client {
namespace {

// Boots the whole client headlessly against a fixture backend, plays scripted steps in it and
// checks what the player, the backend and the analytics providers saw. The game is driven from a
// callback inside the run, which copies observations into a local struct; the expectations read
// that struct after the run has ended, when the game's objects may no longer be touched. Steps
// inside a callback build on each other: balances, request counts and popups left by one are the
// starting point of the next. Waits run frames until a condition holds, so a later value check
// exposes a wait that gave up.
struct StoreAnalyticsBoot {
    ClientOutcome outcome;
    std::string text;
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> events;
    std::string entryId, entryPriceName, offerId;
    bool hooksInstalled = false;
};

// Boots the heavy player with the platform store's rows and the fixture's game side (whose
// catalogue sells a crate; the recorded sample catalogue sells none); once the catalogue has
// arrived after the first screen, buys its first crate through the store manager's reports, and
// once the sync's offers are there, shows the first through the offers manager's.
StoreAnalyticsBoot BootHeavyPlayerAndReportTheStore() {
    // The settings start from the program's own rows and differ in the platform store alone. They
    // are set before the platform is built below, so that the boot sees them.
    FeatureRowSettings settings = ProgramRowSettings();
    settings.platformStore = true;
    SetFeatureRowSettings(settings);
    // A guard, so the settings are reset on each way out of the function. Locals are destroyed in
    // reverse order, and this one is declared ahead of the platform store, the fixture and the
    // client platform, so the reset runs after those are gone.
    struct ClearSettings {
        ~ClearSettings() { SetFeatureRowSettings({}); }
    } clearSettings;
    store::QuarnStore platformStore(std::make_unique<ReadyPlatformStore>(), nullptr);
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-analytics-");
    ProgramOptions options = boot_rig::BootOptions(data);
    // The run has to go on past the first screen, because the catalogue and the offers arrive
    // after it; the callback below needs those later frames to find them.
    options.client.secondsAfterFirstScreen = 0.5;
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    StoreAnalyticsBoot boot;
    // Called again on later frames, so each early return means "not yet" and the next call tries
    // again. Whatever is still missing when the run ends stays empty in the result, and the test's
    // assertions on the hooks and the two ids report it.
    parties.afterFirstScreenFrame = [&boot] {
        auto* catalogue = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        if (catalogue == nullptr || offers == nullptr) return;
        const store::StoreAnalyticsHooks& hooks = catalogue->AnalyticsHooks();
        // All three reports must be installed before one is called: calling an empty std::function
        // throws. The flag is recorded first, so the test can tell missing reports from a missing
        // catalogue.
        boot.hooksInstalled = hooks.purchaseStarted && hooks.purchaseCompleted && offers->AnalyticsHooks().offerShown;
        if (!boot.hooksInstalled) return;
        // The recorded id doubles as the "already done" mark: once it is filled, later frames skip
        // the block. Without it each frame would report another purchase, and the test expects
        // exactly one start and one completion.
        if (boot.entryId.empty() && !catalogue->Crates().empty()) {
            const store::StoreItem& entry = *catalogue->Crates().front();
            boot.entryId = entry.Id;
            // Taken from the entry itself rather than written out in the test, so the payload's
            // CurrencyUsed is compared with what the store's own row says.
            boot.entryPriceName = entry.AnalyticPriceName();
            // The reports are called directly and no purchase is made through the manager: what is
            // under test is the payload built from the entry, start before completion.
            hooks.purchaseStarted(entry, nullptr);
            hooks.purchaseCompleted(entry, nullptr);
        }
        // The same once-only mark as for the crate, kept apart from it because the offers may
        // arrive on a different frame from the catalogue.
        if (boot.offerId.empty() && !offers->Offers().empty()) {
            store::OfferReceipt receipt;
            receipt.Offer = offers->Offers().front();
            boot.offerId = receipt.Offer->Id;
            // The placement's "Store" comes back in the payload as OfferSource, which the test
            // checks by value; the other placement fields are checked by the presence and order of
            // their keys.
            offers->AnalyticsHooks().offerShown(receipt, store::OfferPlacementInfo{"Store", 1, 1, 1});
        }
    };
    std::ostringstream out, err;
    boot.outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    boot.text = out.str();
    if (auto* front = dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(parties.analytics->GetQuarnAnalytics())) {
        if (!front->Providers().empty()) {
            if (auto* recording = dynamic_cast<const Quarn::Analytics::NamedRecordingProvider*>(front->Providers().front().get()))
                boot.events = recording->events;
        }
    }
    return boot;
}

// The keys of a payload from `first` on.
std::vector<std::string> KeysFrom(const Quarn::Analytics::EventParameters& payload, const std::string& first) {
    std::vector<std::string> keys;
    for (const auto& item : payload.items()) {
        // A non-empty result means `first` was already met, so it serves as the "started" flag and
        // every later key is taken whatever its name.
        if (item.key() == first || !keys.empty()) keys.push_back(item.key());
    }
    return keys;
}

TEST(ClientCompositionTest, TheStoresPurchasesAndOfferViewsReachTheProvidersFromTheRows) {
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    // The program is gone once this returns, so the events are read from the inspector created
    // before the boot, not from an object of the run.
    const StoreAnalyticsBoot boot = BootHeavyPlayerAndReportTheStore();
    const auto events = productAnalytics.Events();
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text;
    ASSERT_TRUE(boot.hooksInstalled) << "the composition installs the store's reports";
    ASSERT_FALSE(boot.entryId.empty()) << "the fixture's catalogue sells crates";
    // Collects copies of the payloads sent under one event name, in sending order. An event that
    // was never sent gives an empty vector, so the size checks below also cover absence.
    const auto named = [&events](const std::string& name) {
        std::vector<Quarn::Analytics::EventParameters> found;
        for (const auto& [event, payload] : events)
            if (event == name) found.push_back(payload);
        return found;
    };
    const auto starts = named("Store.PurchaseStart");
    const auto completions = named("Store.PurchaseComplete");
    // The sizes are asserted, not just expected, because the loop below indexes the first element
    // of both vectors.
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(named("FirstPurchase").size(), 1u) << "a fresh data folder's first purchase";
    // The event's own keys after the standard payload, then the session's two that the analytics
    // front adds to every payload it hands to the providers.
    const std::vector<std::string> own{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId", "Bonus",
                                       "MiniStoreFlag", "session_id", "event_order"};
    for (const auto& payload : {starts[0], completions[0]}) {
        EXPECT_EQ(KeysFrom(payload, "CurrencyUsed"), own) << payload.dump();
        EXPECT_EQ(payload.value("ItemId", std::string()), boot.entryId);
        EXPECT_EQ(payload.value("ItemType", std::string()), "Crate");
        EXPECT_EQ(payload.value("CurrencyUsed", std::string()), boot.entryPriceName);
        // The key comparison starts at CurrencyUsed and so ignores everything ahead of it; this
        // line is what shows that the standard payload is there at all.
        EXPECT_TRUE(payload.contains("UserId") && payload.at("UserId").is_string()) << "after the standard payload";
    }
    ASSERT_FALSE(boot.offerId.empty()) << "the heavy player's sync holds offers";
    const auto shown = named("Offer.Shown");
    ASSERT_EQ(shown.size(), 1u);
    // The offer's list shares its first six keys with the purchase list and then goes its own way,
    // with Discount in the place of Bonus and the placement's keys just before the session's two.
    const std::vector<std::string> offerKeys{"CurrencyUsed", "CurrencyAmount", "ItemType", "Item1Name", "Item1Amount", "ItemId",
                                             "Discount", "StartDate", "EndDate", "Price", "OfferName", "OfferType", "OfferGroupSize",
                                             "OfferGroupNumber", "OfferSource", "OfferPosition", "session_id", "event_order"};
    EXPECT_EQ(KeysFrom(shown[0], "CurrencyUsed"), offerKeys) << shown[0].dump();
    EXPECT_EQ(shown[0].value("ItemId", std::string()), boot.offerId);
    EXPECT_EQ(shown[0].value("ItemType", std::string()), "Offer");
    EXPECT_EQ(shown[0].value("OfferSource", std::string()), "Store");
}

}  // namespace
}  // namespace pitlune::client

// The heavy player's objectives and his club's tournament over the fixture's game side.
#include "features/platform_rows/ObjectiveScreensRow.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "testing/backend/FixtureTournamentRoutes.h"

namespace pitlune::client {
namespace {

// The sync gives the player both campaigns, the running one current with its points; at home the
// ended one is completed: the loading popup, then the points-to-coins popup with its own claimed
// points, and closing it credits as many coins, once.
TEST(ClientCompositionTest, AnEndedCampaignBecomesCoinsThroughThePopupAtHome) {
    // The defaults are values that a good run cannot leave behind: -1 for the amounts, false for
    // the flags. If the callback returns early, the untouched fields fail the expectations instead
    // of passing by chance.
    struct Seen {
        size_t campaigns = 0;
        std::string current;
        int64_t points = -1;
        bool popup = false, closed = false;
        std::string convertedText;
        int64_t softBefore = -1, softAfter = -1, softLater = -1;
    } seen;
    std::string text;
    // The callback runs inside the booted program, with `host` stepping its frames. An ASSERT in
    // it leaves just the callback, not the test, so the test judges the run again afterwards
    // through the exit code and `seen`.
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesEndedFile, [&seen](kiln::HeadlessHost& host) {
        Objectives::ObjectivesManager* objectives = GameObjectives();
        ASSERT_NE(objectives, nullptr);
        seen.campaigns = objectives->Campaigns().size();
        const auto current = objectives->CurrentCampaign();
        seen.current = current ? current->ID.ToString() : "";
        seen.points = objectives->GetCurrentObjectivePoints();
        // Both sides must agree: the popup's own model holds a campaign to show, and the screen
        // manager has the popup open. The loading popup comes first, so checking at once instead
        // of running frames would be too early.
        seen.popup = ObjectiveFramesUntil(host, [] { return ObjectivesToCoinsPopup().Shown().has_value() && PopupOpen(PopupNames::ObjectivesToCoinsPopup); });
        if (!seen.popup) return;
        seen.convertedText = ObjectivesToCoinsPopup().Texts().coinsReward;
        // Read while the popup is still open, because closing it is what credits the coins. Taken
        // any later, the balance could already hold the 200 and the difference below would be 0.
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        QuarnScreenManager::ClosePopup(PopupNames::ObjectivesToCoinsPopup);
        // The popup's model empties after the close, so frames have to run before the new balance
        // is read.
        seen.closed = ObjectiveFramesUntil(host, [] { return !ObjectivesToCoinsPopup().Shown().has_value(); });
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
        // One more second of frames gives a repeated credit time to show up. With a second credit
        // softLater would be softBefore + 400 rather than + 200.
        boot_rig::RunFor(host, 1.0);
        seen.softLater = Game::BackendSessionState()->SoftCurrency;
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    // The expected campaigns and points come from the same recorded reply that the fixture serves,
    // so a change to the sample moves both sides together. The running campaign is the first in
    // its list.
    const auto sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply(testing::kFixtureObjectivesEndedFile));
    EXPECT_EQ(seen.campaigns, sync["objectivesCampaigns"].size());
    EXPECT_EQ(seen.current, sync["objectivesCampaigns"][0]["id"].get<std::string>());
    EXPECT_EQ(seen.points, sync["totalObjectivePoints"].get<int64_t>());
    ASSERT_TRUE(seen.popup) << text;
    // The ended campaign's two claimed objectives: 120 and 80 points, a coin each.
    EXPECT_EQ(seen.convertedText, "200");
    EXPECT_TRUE(seen.closed);
    // The rate is one coin for a point: 120 + 80 claimed points make 200 coins, the same number as
    // the popup's text.
    EXPECT_EQ(seen.softAfter, seen.softBefore + 200);
    EXPECT_EQ(seen.softLater, seen.softAfter) << "credited once";
}

// The objectives tab's screen shows the current campaign's sections; a tap on the daily
// objective that is complete claims it: its points join the player's before the element shows
// it claimed.
TEST(ClientCompositionTest, TheObjectivesScreenClaimsACompleteObjectiveForItsPoints) {
    struct Seen {
        bool screen = false, claimed = false;
        size_t daily = 0, weekly = 0, special = 0;
        int64_t pointsBefore = -1, pointsAfter = -1;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        // Looks the screen up anew on each call, since it changes while frames run. It gives null
        // while there is no screen manager, while another screen is current, or while the
        // objectives screen has not yet built its content.
        auto shown = [] {
            const QuarnScreenManager* screens = Game::ScreenManager();
            auto* screen = screens != nullptr ? dynamic_cast<UIGameObjectivesScreen*>(screens->CurrentScreen()) : nullptr;
            return screen != nullptr ? screen->Screen() : nullptr;
        };
        QuarnScreenManager::GoToScreen(ScreenNames::ObjectivesScreen);
        seen.screen = ObjectiveFramesUntil(host, [&] { return shown() != nullptr; });
        if (!seen.screen) return;
        // The reference is taken only after the wait has seen a non-null screen, and it is used
        // without leaving that screen.
        Objectives::UIObjectivesScreen& screen = *shown();
        using Objectives::RefreshType;
        seen.daily = screen.Root(RefreshType::Daily).elements.size();
        seen.weekly = screen.Root(RefreshType::Weekly).elements.size();
        seen.special = screen.Root(RefreshType::Special).elements.size();
        seen.pointsBefore = GameObjectives()->GetCurrentObjectivePoints();
        Objectives::UIObjectivesElement* daily = nullptr;
        // An element without a current objective has nothing to claim and is passed over. If none
        // has one, the callback returns with pointsAfter still -1 and the points check fails.
        for (const auto& element : screen.Root(RefreshType::Daily).elements)
            if (element->CurrentObjective()) daily = element.get();
        if (daily == nullptr) return;
        daily->OnClickElement();
        // The result of the wait is not needed: if the points never move, pointsAfter equals
        // pointsBefore and the expected difference of 150 fails.
        ObjectiveFramesUntil(host, [&] { return GameObjectives()->GetCurrentObjectivePoints() != seen.pointsBefore; });
        seen.pointsAfter = GameObjectives()->GetCurrentObjectivePoints();
        const auto& progress = *daily->CurrentObjective()->Progress;
        // A claim may stand in the progress itself or in the update attached to it, so either one
        // counts. The update is optional and is tested before it is read.
        seen.claimed = progress.Claimed || (progress.Update && progress.Update->Claimed);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.screen) << text;
    EXPECT_EQ(seen.daily, 1u);
    EXPECT_EQ(seen.weekly, 1u);
    EXPECT_EQ(seen.special, 2u);
    EXPECT_EQ(seen.pointsAfter, seen.pointsBefore + 150) << text;
    EXPECT_TRUE(seen.claimed);
}

}  // namespace
}  // namespace pitlune::client

// The objectives section of the booted program's store screen over the fixture's objectives store.
#include "features/platform_rows/ObjectivesStoreRow.h"

namespace pitlune::client {
namespace {

// The heavy player's campaign holds 1196 points. Opening the store fetches the objectives store:
// coins without a limit for 400, one crate for 300, bucks for 900. Buying the coins lowers the
// campaign's points and the section's header by 400 before the popup closes; the bucks are then
// out of reach: the popup says so and the fixture refuses the purchase, which leaves the popup
// open; the crate sells out while shown and plays its collect animation once. Leaving the store
// drops the section.
TEST(ClientCompositionTest, TheStoresObjectivesSectionBuysWithCampaignPointsAtTheFixture) {
    // The two flags that should end up false, bucksEnough and left, start as true, and the others
    // start as false. A callback that stops halfway therefore leaves values that fail.
    struct Seen {
        bool shown = false, coinsEnough = false, coinsBought = false, coinsClosed = false, bucksEnough = true,
             bucksRefused = false, bucksOpen = false, crateBought = false, left = true;
        size_t entries = 0;
        std::string headerBefore, headerAfterCoins, coinsRemaining, crateRemaining;
        int64_t pointsBefore = -1, pointsAfterCoins = -1, pointsAfterBucks = -1, pointsAfterCrate = -1;
        std::vector<std::string> crateTriggers;
        size_t purchases = 0;
    } seen;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&seen](kiln::HeadlessHost& host) {
        GameObjectivesStore& store = ObjectivesStore();
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        // The section appears after the store screen has opened and its own fetch has answered, so
        // the entries must not be read before this wait ends.
        seen.shown = ObjectiveFramesUntil(host, [&] { return store.Shown(); });
        if (!seen.shown) return;
        seen.entries = store.Items().size();
        seen.headerBefore = store.Header().PointsText();
        seen.pointsBefore = GameObjectives()->GetCurrentObjectivePoints();
        // Finds an entry by its price, which is different for each of the three, so the steps do
        // not depend on the order of the fixture's list. With no match it returns the item count,
        // one past the last valid index.
        auto indexOf = [&store](int64_t price) {
            for (size_t i = 0; i < store.Items().size(); ++i) {
                if (store.Items()[i]->ObjectivePointsPrice == price) return i;
            }
            return store.Items().size();
        };
        const size_t coins = indexOf(400), crate = indexOf(300), bucks = indexOf(900);
        // Guards the indexing below: an index equal to the entry count means that the price was
        // not found. The callback then stops with coinsBought still false.
        if (coins >= seen.entries || crate >= seen.entries || bucks >= seen.entries) return;
        // For the coins the text is a localisation key that says there is no limit; for the crate
        // it is the plain count "0/1", none bought of one. Both are read before the first
        // purchase.
        seen.coinsRemaining = store.Entries()[coins].RemainingText().key;
        seen.crateRemaining = store.Entries()[crate].RemainingText().key;

        // Pressing an entry opens its popup, and the purchase press then acts on the entry in that
        // popup, so the two calls belong together in this order.
        store.OnEntryPressed(coins);
        seen.coinsEnough = store.Popup() != nullptr && store.Popup()->HasEnoughPoints();
        store.OnPurchasePressed();
        // The points are awaited before the popup's closing, because that is the order being
        // shown: 1196 - 400 = 796 is in place before the popup goes.
        seen.coinsBought = ObjectiveFramesUntil(host, [&] { return GameObjectives()->GetCurrentObjectivePoints() != seen.pointsBefore; });
        seen.pointsAfterCoins = GameObjectives()->GetCurrentObjectivePoints();
        seen.coinsClosed = ObjectiveFramesUntil(host, [&] { return store.Popup() == nullptr; });
        seen.headerAfterCoins = store.Header().PointsText();
        // A purchase makes the section fetch again. The next press waits for that to finish, so
        // that it works on the refreshed entries.
        ObjectiveFramesUntil(host, [&] { return !store.Fetching(); });

        store.OnEntryPressed(bucks);
        // With 796 points left and a price of 900 the popup must say no. The purchase is pressed
        // all the same, to show that the fixture refuses it too.
        seen.bucksEnough = store.Popup() != nullptr && store.Popup()->HasEnoughPoints();
        store.OnPurchasePressed();
        seen.bucksRefused = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        // An extra second lets a late close or a late deduction show itself. A refusal is then
        // recognised by the popup still being open and the points still being 796.
        boot_rig::RunFor(host, 1.0);
        seen.bucksOpen = store.Popup() != nullptr;
        seen.pointsAfterBucks = GameObjectives()->GetCurrentObjectivePoints();
        // The refusal left this popup open, so it is closed by hand. The crate's wait below needs
        // a null popup, which should come from the crate's own success.
        store.ClosePopup();

        store.OnEntryPressed(crate);
        store.OnPurchasePressed();
        // Three things must hold together: the popup closed by the success, the follow-up fetch
        // finished, and the collect animation triggered on the sold-out entry.
        seen.crateBought = ObjectiveFramesUntil(host, [&] {
            return store.Popup() == nullptr && !store.Fetching() && !store.Entries()[crate].Triggers().empty();
        });
        seen.pointsAfterCrate = GameObjectives()->GetCurrentObjectivePoints();
        // The triggers are read a second later than the first one was seen, so an animation played
        // twice would appear as two elements and fail the comparison with a single one.
        boot_rig::RunFor(host, 1.0);
        seen.crateTriggers = store.Entries()[crate].Triggers();

        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        // The wait's result is not used; the field below keeps whether the section is still shown
        // after going home, and is expected to be false.
        ObjectiveFramesUntil(host, [&] { return !store.Shown(); });
        seen.left = store.Shown();
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.shown) << text;
    EXPECT_EQ(seen.entries, 3u);
    EXPECT_EQ(seen.pointsBefore, 1196);
    EXPECT_EQ(seen.headerBefore, "1,196");
    EXPECT_EQ(seen.coinsRemaining, Objectives::UIStoreObjectivesItem::k_unlimitedKey);
    EXPECT_EQ(seen.crateRemaining, "0/1");
    EXPECT_TRUE(seen.coinsEnough);
    EXPECT_TRUE(seen.coinsBought);
    // The running balance through the three purchases is 1196 - 400 = 796 after the coins, still
    // 796 after the refused bucks, and 796 - 300 = 496 after the crate.
    EXPECT_EQ(seen.pointsAfterCoins, 796);
    EXPECT_TRUE(seen.coinsClosed);
    EXPECT_EQ(seen.headerAfterCoins, "796");
    EXPECT_FALSE(seen.bucksEnough);
    EXPECT_TRUE(seen.bucksRefused);
    EXPECT_TRUE(seen.bucksOpen) << "only a success closes the popup";
    EXPECT_EQ(seen.pointsAfterBucks, 796);
    EXPECT_TRUE(seen.crateBought) << text;
    EXPECT_EQ(seen.pointsAfterCrate, 496);
    EXPECT_EQ(seen.crateTriggers, std::vector<std::string>{Objectives::UIStoreObjectivesItem::k_collectTrigger});
    EXPECT_FALSE(seen.left);
}

}  // namespace
}  // namespace pitlune::client

// The store manager's purchases in the booted program, against the fixture backend with its game
// side: a coin purchase runs one at a time behind the loading popup and charges the entry's price
// once; an entry priced in both currencies is charged in cash; a price above the balance opens the coin mini store and sends nothing; a real-money entry
// goes through the platform store (the scripted purchase service, the purchase journal, the
// backend's grant of the receipt) and its gems reach the player, and the program's local wallet
// follows the completed purchase; with a kind's flag off the purchasing-unavailable notice shows
// and nothing is sent.
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnCurrency.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheStoresPurchaseFlowBuysForCoinsAndRealMoneyAgainstTheFixture) {
    const boot_rig::ProgramRows programRows;
    // The backend's grant is 80, while the local wallet is later expected to hold 100, the
    // quantity of the configured pack. The differing numbers show which of the two sources
    // credited which balance.
    constexpr int64_t kBoostPrice = 7, kGems = 80;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // Builds a catalogue entry with a coin price and no cash price. Callers that need another kind
    // of price change the fields afterwards.
    auto entry = [](const char* id, int type, int64_t soft, int64_t amount) {
        return nlohmann::ordered_json{{"id", id}, {"type", type}, {"softCurrencyPrice", soft}, {"hardCurrencyPrice", 0},
                                      {"amount", amount}, {"itemId", id}, {"maxAmount", 5}};
    };
    // Both currency prices stay 0; the product id in iapID is what sends this entry to the
    // platform store and comes back as productId in the grant request.
    nlohmann::ordered_json gems = entry("flow-gems", 2, 0, kGems);
    gems["iapID"] = "gems_small";
    gems["itemType"] = 1;  // the fixture's grant credits hard currency
    // Priced in both currencies: charged, and so checked, in cash.
    nlohmann::ordered_json dual = entry("flow-dual", 3, 5, 1);
    dual["hardCurrencyPrice"] = 2;
    // The dear entry costs 2^50 coins, about 1.1 quadrillion, so that the player's balance cannot
    // cover it whatever the fixture's sync gives him.
    fixture.SetStoreEntries(nlohmann::ordered_json::array(
        {entry("flow-boost", 3, kBoostPrice, 1), entry("flow-dear", 3, int64_t{1} << 50, 1), gems, dual}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-flow-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, loadingWhileRunning = false, loadingClosed = false, miniStore = false, unavailable = false;
        int coinSuccesses = 0, coinFailures = 0, gemSuccesses = 0, gemFailures = 0, shortCallbacks = 0, offCallbacks = 0;
        int64_t softBefore = 0, softAfter = 0, hardBefore = 0, hardAfter = 0, dualSoftBefore = 0, dualSoftAfter = 0,
                dualHardBefore = 0, dualHardAfter = 0;
        int dualSuccesses = 0;
        size_t coinRequests = 0, requestsAfterShort = 0, grantRequests = 0, requestsAfterOff = 0;
        std::string grantBody;
        std::vector<store::JournalledPurchase> journal;
        bool journalRead = false, wallet = false;
        int32_t walletBalance = -1, storedBalance = -1;
    } seen;
    // Counts all purchase requests since the fixture started, not those of one step. Each step
    // therefore compares with a count taken earlier.
    auto purchases = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    // Returning a ClientPlay with code 1 is for a program that lacks its parts. A catalogue that
    // never arrives returns a plain ClientPlay instead, and the assertion on `ready` reports it.
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        if (manager == nullptr || flags == nullptr) return ClientPlay{1, "no store manager or flags"};
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("flow-gems") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        // Both kinds of purchase are switched on explicitly, so the steps do not depend on the
        // flags' defaults and the later switch-off is the one change that brings the notice.
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RealMoneyPurchasingEnabled, true);
        std::vector<PopupNames> asked;
        // Records the popups asked for, in order. The event's parameter is either the bare popup
        // name or an array with the name first, so both shapes are read and anything else is
        // ignored.
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&asked](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) asked.push_back(*name);
            if (const auto* array = std::any_cast<EventParameterArray>(&p); array != nullptr && !array->empty()) {
                if (const auto* name = std::any_cast<PopupNames>(&array->front())) asked.push_back(*name);
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        auto askedFor = [&asked](PopupNames name) { return std::find(asked.begin(), asked.end(), name) != asked.end(); };

        // Coins: one purchase at a time, the loading popup over it.
        seen.softBefore = Game::BackendSessionState()->SoftCurrency;
        // Two purchases are started back to back, with no frame between them, so the second meets
        // the first still running. It must be dropped without running either of its callbacks: one
        // success and no failure in total.
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.coinSuccesses; }, [&] { ++seen.coinFailures; });
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.coinSuccesses; }, [&] { ++seen.coinFailures; });
        // A short step of about 0.07 seconds, enough for the loading popup to open but meant to
        // end before the backend's answer does, so that both can be seen together.
        boot_rig::RunFor(host, 2.0 / 30.0);
        seen.loadingWhileRunning = manager->IsPurchaseRunning() && PopupOpen(PopupNames::LoadingPopup);
        ObjectiveFramesUntil(host, [&] { return seen.coinSuccesses + seen.coinFailures > 0; });
        seen.loadingClosed = ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        // Time for a second request or a second charge to show up before the balance and the count
        // are read.
        boot_rig::RunFor(host, 0.5);
        seen.softAfter = Game::BackendSessionState()->SoftCurrency;
        seen.coinRequests = purchases();

        // The dual-priced entry: cash is charged, the coins stay.
        seen.dualSoftBefore = Game::BackendSessionState()->SoftCurrency;
        seen.dualHardBefore = Game::BackendSessionState()->PremiumCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-dual"), [&] { ++seen.dualSuccesses; }, [] {});
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning(); });
        boot_rig::RunFor(host, 0.5);
        seen.dualSoftAfter = Game::BackendSessionState()->SoftCurrency;
        seen.dualHardAfter = Game::BackendSessionState()->PremiumCurrency;
        // The count covers both steps so far: one request for the boost bought twice in a row and
        // one for the dual-priced entry, 2 in all. A boost request that was not ignored would make
        // it 3.
        seen.coinRequests = purchases();

        // Short of coins: the mini store instead, nothing sent.
        asked.clear();
        // Both callbacks raise the same counter, which must stay 0: opening the mini store counts
        // neither as a success nor as a failure of the purchase.
        manager->PurchaseItem(manager->GetItemById("flow-dear"), [&] { ++seen.shortCallbacks; }, [&] { ++seen.shortCallbacks; });
        boot_rig::RunFor(host, 0.5);
        seen.miniStore = askedFor(PopupNames::MiniStorePopupCoins) && !manager->IsPurchaseRunning();
        seen.requestsAfterShort = purchases();
        // The mini store is closed before the next purchase, so that step starts from the screen
        // without a popup over it.
        QuarnScreenManager::ClosePopup(PopupNames::MiniStorePopupCoins);
        boot_rig::RunFor(host, 0.5);

        // Real money: the platform store's order, journalled, granted by the backend, confirmed.
        // The program's wallet, given a currency named by the pack's game item, credits it too.
        store::QuarnCurrency* wallet = store::QuarnCurrency::Get();
        seen.wallet = wallet != nullptr;
        // The wallet credits a currency it knows by id. It is added with a balance of 0 before the
        // purchase, so what it holds afterwards came from this one pack.
        store::QuarnCurrency::Currency walletGems{"1", {}, 0};
        if (wallet != nullptr) wallet->AddCurrency(walletGems);
        seen.hardBefore = Game::BackendSessionState()->PremiumCurrency;
        manager->PurchaseItem(manager->GetItemById("flow-gems"), [&] { ++seen.gemSuccesses; }, [&] { ++seen.gemFailures; });
        // Either callback ends the wait, so a failed purchase is seen as gemFailures rather than
        // as a long timeout.
        ObjectiveFramesUntil(host, [&] { return seen.gemSuccesses + seen.gemFailures > 0; });
        ObjectiveFramesUntil(host, [] { return !PopupOpen(PopupNames::LoadingPopup); });
        boot_rig::RunFor(host, 0.5);
        seen.hardAfter = Game::BackendSessionState()->PremiumCurrency;
        if (wallet != nullptr) seen.walletBalance = wallet->GetBalance("1");
        // The preference is read with a default of -1, which tells a balance that was never stored
        // from one stored as 0.
        seen.storedBalance = QuarnPlayerPrefs::GetInt("1", -1);
        // The count after the short-of-coins step is subtracted, which leaves the requests of this
        // purchase: 3 - 2 = 1.
        seen.grantRequests = purchases() - seen.requestsAfterShort;
        // Guarded because back() on an empty list is undefined. The real-money request is the
        // latest one sent, so the last body is its body.
        if (seen.grantRequests > 0) seen.grantBody = fixture.RequestsTo("api/game/purchasestoreentry").back().body;
        // A separate journal object reads the same file from the data folder, so the check sees
        // what was written to disk and not what the program holds in memory.
        store::PurchaseJournal journal(data / "purchase-journal.json");
        // An empty journal proves nothing if the file was never written. That the file exists is
        // recorded on its own, so "emptied" and "never used" can be told apart.
        seen.journalRead = std::filesystem::exists(data / "purchase-journal.json");
        journal.Load();
        seen.journal = journal.Entries();

        // The coin purchases switched off: the notice, nothing sent.
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, false);
        asked.clear();
        const size_t before = purchases();
        // The same entry was bought with this flag on, so the flag is the one thing that stands in
        // the way now. As with the mini store, neither callback may run.
        manager->PurchaseItem(manager->GetItemById("flow-boost"), [&] { ++seen.offCallbacks; }, [&] { ++seen.offCallbacks; });
        boot_rig::RunFor(host, 1.0);
        // The notice is shown through the general yes/no popup, so that is the name to look for.
        seen.unavailable = askedFor(PopupNames::YesNoPopup) && !manager->IsPurchaseRunning();
        seen.requestsAfterOff = purchases() - before;
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    // The folder goes before the first assertion, because a failed ASSERT returns from the test at
    // once and would leave the folder behind. The journal's entries were copied out during the
    // run.
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    EXPECT_TRUE(seen.loadingWhileRunning);
    EXPECT_TRUE(seen.loadingClosed);
    EXPECT_EQ(seen.coinSuccesses, 1);
    EXPECT_EQ(seen.coinFailures, 0);
    EXPECT_EQ(seen.coinRequests, 2u) << "the second purchase was ignored while the first ran";
    EXPECT_EQ(seen.dualSuccesses, 1);
    EXPECT_EQ(seen.dualHardAfter, seen.dualHardBefore - 2);
    EXPECT_EQ(seen.dualSoftAfter, seen.dualSoftBefore);
    EXPECT_EQ(seen.softAfter, seen.softBefore - kBoostPrice);
    EXPECT_TRUE(seen.miniStore);
    EXPECT_EQ(seen.shortCallbacks, 0);
    EXPECT_EQ(seen.requestsAfterShort, seen.coinRequests);
    EXPECT_EQ(seen.gemSuccesses, 1) << out.str();
    EXPECT_EQ(seen.gemFailures, 0);
    EXPECT_EQ(seen.grantRequests, 1u);
    // An empty body is parsed as an empty object, so the lookups below fall back to their empty
    // defaults and the expectations fail with the body printed. Parsing is told not to throw on
    // malformed text.
    const nlohmann::json grant = nlohmann::json::parse(seen.grantBody.empty() ? std::string("{}") : seen.grantBody, nullptr, false);
    EXPECT_EQ(grant.value("storeEntryId", std::string()), "flow-gems") << seen.grantBody;
    EXPECT_EQ(grant.value("productId", std::string()), "gems_small") << seen.grantBody;
    EXPECT_FALSE(grant.value("transactionId", std::string()).empty()) << seen.grantBody;
    EXPECT_FALSE(grant.value("signature", std::string()).empty()) << seen.grantBody;
    EXPECT_EQ(seen.hardAfter, seen.hardBefore + kGems);
    EXPECT_TRUE(seen.journalRead) << "the purchase went through the journal's file";
    EXPECT_TRUE(seen.journal.empty()) << "the granted order was confirmed and left the journal";
    ASSERT_TRUE(seen.wallet);
    // The wallet follows the pack's configured quantity of 100, while the server-side balance
    // above rose by the grant's 80.
    EXPECT_EQ(seen.walletBalance, 100) << "the configured pack's quantity";
    EXPECT_EQ(seen.storedBalance, 100) << "kept in the player's preferences";
    EXPECT_TRUE(seen.unavailable);
    EXPECT_EQ(seen.offCallbacks, 0);
    EXPECT_EQ(seen.requestsAfterOff, 0u);
}

}  // namespace
}  // namespace pitlune::client

// The pre-season confirmation in the booted program: while the season's score hub is open, a
// coin pack's purchase first opens the popup (the coins text, the toggle off); rejecting it runs
// the refusal and sends nothing; confirming with the toggle on buys the pack and records the
// announced season in the save, so the next purchase goes through without asking.
#include "features/season/SeasonScoreCalculator.h"
#include "features/store/ui/PreSeasonConfirmPopup.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePreSeasonConfirmationAsksOnceASeasonBeforeACoinPurchaseInTheScoreHub) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // A pack of 100 coins for 1 cash. Being a coin pack, it is a kind of purchase that the
    // confirmation asks about.
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "season-coins"}, {"type", 1}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 1}, {"amount", 100},
        {"itemId", "season-coins"}, {"maxAmount", 5}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-preseason-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        // askedThird starts as true because it must end as false; a callback that stops before the
        // third purchase cannot pass it by accident.
        bool ready = false, askedFirst = false, coinsText = false, toggleStartsOff = false, closedOnReject = false,
             askedSecond = false, askedThird = true;
        int successes = 0, failures = 0, failuresAfterReject = 0;
        size_t requestsAfterReject = 0, requestsAfterConfirm = 0, requestsAfterThird = 0;
        int32_t year = 0, recordedYear = -1;
    } seen;
    auto purchases = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry").size(); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* season = dynamic_cast<SeasonScoreCalculator*>(Game::SeasonScoreCalculator());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (manager == nullptr || flags == nullptr || season == nullptr || save == nullptr) {
            return ClientPlay{1, "no store manager, flags, season row or save"};
        }
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("season-coins") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        // The score hub opens and the next season is announced.
        auto current = std::make_shared<SeasonDTO>();
        current->index = Game::BackendSessionState()->UserSeason;
        current->seasonStage = static_cast<int32_t>(SeasonStage::ScoreHubOpen);
        auto next = std::make_shared<SeasonDTO>();
        next->index = Game::BackendSessionState()->UserSeason + 1;
        season->SetFromSyncResponse(current, next);
        // Read after the seasons are applied, since it is the year the popup is expected to
        // record. The test also asserts that it is above 0, because 0 is the value the save is
        // reset to and the two must differ.
        seen.year = Game::Instance()->HighestAnnouncedSeasonYear();
        // Clears the record in the save, so the first purchase has to ask whatever the booted save
        // held.
        save->m_preSeasonConfirmCoinsPopupShown = 0;
        // Fetches the popup anew each time, since it is gone after a close and opened again for
        // the next purchase. Null means that it is not open, or that there is no screen manager.
        auto popup = [] {
            QuarnScreenManager* screens = Game::ScreenManager();
            return screens != nullptr ? dynamic_cast<store::UIPreSeasonConfirmPopup*>(screens->GetPopupIfOpen(PopupNames::PreSeasonConfrimPopup))
                                      : nullptr;
        };
        int asks = 0;
        // Counts openings of this popup. The count is what later proves that something did not
        // happen, which looking at the screen at one moment could miss.
        RouterSubscription opened(EventRouter::Global(), EventRouter::Handler2([&asks](EventValue, const EventParameter& p) {
            const auto* array = std::any_cast<EventParameterArray>(&p);
            const auto* name = array != nullptr && !array->empty() ? std::any_cast<PopupNames>(&array->front()) : nullptr;
            if (name != nullptr && *name == PopupNames::PreSeasonConfrimPopup) ++asks;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        const auto item = manager->GetItemById("season-coins");
        // Starts one purchase of the pack. Its callbacks feed totals that run over all three
        // purchases, so the waits below compare with earlier totals.
        auto buy = [&] { manager->PurchaseItem(item, [&] { ++seen.successes; }, [&] { ++seen.failures; }); };

        buy();
        seen.askedFirst = ObjectiveFramesUntil(host, [&] { return popup() != nullptr && popup()->IsOpen(); });
        if (!seen.askedFirst) return ClientPlay{};
        // The popup has a text for coins and one for drivers. Checking both shows that the coin
        // purchase picked its own and switched the other off.
        seen.coinsText = popup()->m_coinsText.Get()->IsActiveSelf() && !popup()->m_driversText.Get()->IsActiveSelf();
        // Rejecting runs the purchase's failure callback, and that is the single failure in the
        // final total. The toggle was left alone, so nothing is recorded for the season.
        popup()->Cancel(nullptr);
        seen.closedOnReject = ObjectiveFramesUntil(host, [&] { return !PopupOpen(PopupNames::PreSeasonConfrimPopup); });
        // A second for a request that should not come; the count read afterwards must be 0.
        boot_rig::RunFor(host, 1.0);
        seen.failuresAfterReject = seen.failures;
        seen.requestsAfterReject = purchases();

        // Bought again after the rejection: the popup must come back, since a refusal is not an
        // answer for the season.
        buy();
        seen.askedSecond = ObjectiveFramesUntil(host, [&] { return popup() != nullptr && popup()->IsOpen(); });
        if (!seen.askedSecond) return ClientPlay{};
        // The toggle is read before it is switched on, so this sees its state as opened.
        seen.toggleStartsOff = !popup()->m_doNotShowAgain.Get()->GetIsOn();
        popup()->m_doNotShowAgain.Get()->SetIsOn(true);
        popup()->Confirm(nullptr);
        // After the rejection the total is 1 (0 successes, 1 failure), so the wait ends when this
        // purchase brings it to 2, by whichever callback.
        ObjectiveFramesUntil(host, [&] { return seen.successes + seen.failures > seen.failuresAfterReject; });
        // The running purchase must be over and its loading popup gone before the third one
        // starts, because a purchase started while another runs is ignored.
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning() && !PopupOpen(PopupNames::LoadingPopup); });
        seen.requestsAfterConfirm = purchases();
        seen.recordedYear = save->m_preSeasonConfirmCoinsPopupShown;

        buy();
        ObjectiveFramesUntil(host, [&] { return seen.successes >= 2 || seen.failures > seen.failuresAfterReject; });
        // The first two purchases account for two openings, so a third opening would make the
        // count exceed 2.
        seen.askedThird = asks > 2;
        ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning(); });
        // The total over the three purchases is 0 for the rejected one, 1 for the confirmed one
        // and 1 for the one that did not ask.
        seen.requestsAfterThird = purchases();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.message << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    ASSERT_GT(seen.year, 0);
    EXPECT_TRUE(seen.askedFirst);
    EXPECT_TRUE(seen.coinsText);
    EXPECT_TRUE(seen.closedOnReject);
    EXPECT_EQ(seen.failuresAfterReject, 1) << "the rejection ran the refusal";
    EXPECT_EQ(seen.requestsAfterReject, 0u);
    EXPECT_TRUE(seen.askedSecond);
    EXPECT_TRUE(seen.toggleStartsOff);
    EXPECT_EQ(seen.requestsAfterConfirm, 1u);
    EXPECT_EQ(seen.recordedYear, seen.year);
    EXPECT_FALSE(seen.askedThird) << "shown once for the season";
    EXPECT_EQ(seen.successes, 2);
    EXPECT_EQ(seen.failures, 1);
    EXPECT_EQ(seen.requestsAfterThird, 2u);
}

}  // namespace
}  // namespace pitlune::client

// The store page in the booted program, against the fixture's catalogue: opening the store screen
// builds its sections from the game's store manager (boosts, crates, coin and cash packs; coins
// and cash by price); each kind's tap reaches its flow (a standard boost the buy-boost popup,
// another boost the boost offer, a crate its information popup, a coin pack the coin popup after
// the season confirmation); opening the store again with the same catalogue rebinds the sections
// in place.
#include "apps/pitlune-client/StoreScreenWiring.h"
#include "features/collection/cards/Card.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheStoreScreenShowsTheFixturesCatalogueAndEachKindsTapReachesItsFlow) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // Unlike the earlier builders this one takes both prices and the item id, since a tap's target
    // depends on the item as well as the type.
    auto entry = [](const std::string& id, int type, int64_t soft, int64_t hard, const std::string& itemId) {
        return nlohmann::ordered_json{{"id", id},     {"type", type},     {"softCurrencyPrice", soft}, {"hardCurrencyPrice", hard},
                                      {"amount", 1}, {"itemId", itemId}, {"maxAmount", 5}};
    };
    // Any id out of the standard set will do: it is what sets the first boost apart from the
    // second, whose "special-boost" leads to the other popup.
    const std::string standardBoost = *BoostCard::StandardBoostGuids().begin();
    // The dear coin pack (40 cash) is listed ahead of the cheap one (10 cash) on purpose, so the
    // expected order, cheap then dear, can come only from sorting by price.
    fixture.SetStoreEntries(nlohmann::ordered_json::array({entry("page-boost-standard", 3, 50, 0, standardBoost),
                                                           entry("page-boost-special", 3, 0, 12, "special-boost"),
                                                           entry("page-crate", 6, 900, 0, "crate-id"),
                                                           entry("page-coins-dear", 1, 0, 40, ""), entry("page-coins-cheap", 1, 0, 10, ""),
                                                           entry("page-cash", 2, 0, 0, "")}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-store-page-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool ready = false, shown = false, reopened = false;
        std::vector<std::string> boosts, crates, coins, cash;
        std::vector<PopupNames> asked;
        int32_t rebuildsBefore = -1, rebuildsAfter = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        if (manager == nullptr) return ClientPlay{1, "no store manager"};
        // Waits for an id of this test's own catalogue, since a ready manager alone does not show
        // which entries it holds.
        seen.ready = ObjectiveFramesUntil(host, [&] { return manager->IsReady() && manager->GetItemById("page-cash") != nullptr; });
        if (!seen.ready) return ClientPlay{};
        GameStorePage& page = StorePageOfGame();
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.shown = ObjectiveFramesUntil(host, [&] { return page.Shown(); });
        if (!seen.shown || page.Page() == nullptr) return ClientPlay{};
        store::UIStoreScreen& screen = *page.Page();
        // Lists the entry ids in the order the section shows them, which makes the sorting visible
        // to the expectations.
        const auto ids = [](const store::UIStoreSection& section) {
            std::vector<std::string> out;
            for (std::size_t i = 0; i < section.Count(); ++i) out.push_back(section.Item(i)->Id);
            return out;
        };
        seen.boosts = ids(screen.boosts), seen.crates = ids(screen.crates);
        seen.coins = ids(screen.softCurrency), seen.cash = ids(screen.premiumCurrency);

        // Subscribed after the store has opened, so popups belonging to the opening are not
        // counted, just those that the taps below ask for.
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&seen](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<PopupNames>(&p)) seen.asked.push_back(*name);
            if (const auto* array = std::any_cast<EventParameterArray>(&p); array != nullptr && !array->empty()) {
                if (const auto* name = std::any_cast<PopupNames>(&array->front())) seen.asked.push_back(*name);
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        // All boosts are tapped, so the test need not know which of the two comes first; each must
        // ask for its own popup once.
        for (std::size_t i = 0; i < screen.boosts.Count(); ++i) screen.boosts.OnClickPurchase(i);
        screen.crates.OnClickPurchase(0);
        // Index 0 is the cheap pack after sorting. A coin pack passes through the season
        // confirmation on its way to the coin popup.
        screen.softCurrency.OnClickPurchase(0);
        // About 0.17 seconds of frames for popups that are not asked for within the tap itself.
        boot_rig::RunFor(host, 5.0 / 30.0);

        // The sum of the three sections' rebuild counters, taken after the taps, so the difference
        // to the later sum belongs to leaving and reopening alone.
        seen.rebuildsBefore = screen.boosts.Rebuilds() + screen.crates.Rebuilds() + screen.softCurrency.Rebuilds();
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        // The page must be seen gone before the store is opened again; otherwise the next wait
        // would be satisfied by the first visit and nothing would have been reopened.
        ObjectiveFramesUntil(host, [&] { return !page.Shown(); });
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        seen.reopened = ObjectiveFramesUntil(host, [&] { return page.Shown(); });
        // Read from the same screen object as before. Were the sections built anew rather than
        // rebound, this sum would be higher.
        seen.rebuildsAfter = screen.boosts.Rebuilds() + screen.crates.Rebuilds() + screen.softCurrency.Rebuilds();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << out.str();
    ASSERT_TRUE(seen.shown) << out.str();
    EXPECT_EQ(seen.boosts.size(), 2u);
    EXPECT_EQ(seen.crates, std::vector<std::string>{"page-crate"});
    EXPECT_EQ(seen.coins, (std::vector<std::string>{"page-coins-cheap", "page-coins-dear"})) << "by price";
    EXPECT_EQ(seen.cash, std::vector<std::string>{"page-cash"});
    // Counts the requests for one popup, so the expectations of exactly 1 catch both a tap that
    // went nowhere and one that asked twice.
    const auto asked = [&seen](PopupNames name) { return std::count(seen.asked.begin(), seen.asked.end(), name); };
    EXPECT_EQ(asked(PopupNames::BuyBoostPopup), 1) << "the standard boost";
    EXPECT_EQ(asked(PopupNames::BoostOfferPopup), 1) << "the other boost";
    EXPECT_EQ(asked(PopupNames::CrateInfoPopup), 1);
    EXPECT_EQ(asked(PopupNames::BuySoftCurrencyPopup), 1) << "after the season confirmation";
    EXPECT_TRUE(seen.reopened);
    EXPECT_EQ(seen.rebuildsAfter, seen.rebuildsBefore) << "the same counts rebind in place";
}

}  // namespace
}  // namespace pitlune::client

// The premium pit pass bought for real money in the booted program: the pass's purchase goes
// through the store's entry for the pass's product and the platform store's order; the grant
// is the pit pass's redeem (the order's receipt and transaction in its body), not the store
// entry's purchase; the manager applies the premium player data, sets the profile's premium
// flag and announces it once; the order is confirmed and leaves the journal. A second purchase,
// refused by the server (the premium pass is held), keeps the flag and stays unconfirmed.
#include "features/store/platform/QuarnStore.h"

namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, ThePremiumPitPassBoughtInTheStoreIsRedeemedByThePitPassManager) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // The content with the pass switched on is made and checked before the boot; with an empty
    // text the program would never reach the purchase, so the test stops here.
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    // Scripted ahead of the run, so the program's content request gets this body.
    fixture.Script("api/content/latest_v2", contentReply);
    // The entry ties the two sides together: itemId names the pass and iapID its product, by which
    // the store finds the entry. Both currency prices are 0, since it is paid for with real money.
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "store-pit-pass"}, {"type", store::StoreItemType::PitPass}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 0},
        {"amount", 1}, {"itemId", testing::kFixturePitPassId}, {"maxAmount", 1}, {"iapID", testing::kFixturePitPassProduct}}}));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-store-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What one purchase left behind. Two are kept, so the refused purchase can be compared with
    // the granted one field by field.
    struct Attempt {
        int successes = 0, failures = 0;
        bool premiumFlag = false, premiumData = false;
        size_t redeems = 0, entryPurchases = 0;
        std::string redeemBody;
        std::vector<store::JournalledPurchase> journal;
    };
    struct Seen {
        bool ready = false, premiumBefore = true;
        int announced = 0;
        Attempt first, second;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        SessionState* session = Game::BackendSessionState();
        if (pass == nullptr || manager == nullptr || flags == nullptr || session == nullptr || !session->PlayerUserData ||
            !SaveManager::HasInstance()) {
            return ClientPlay{1, "no pit pass, store, flags or session"};
        }
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::RealMoneyPurchasingEnabled, true);
        // Subscribed once, ahead of both purchases, so the count covers the two together: 1 from
        // the first and none from the second.
        RouterSubscription premium(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.announced; }),
                                   std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumPurchased});
        pass->PitPassSync();
        // The purchase needs everything listed here: the synced pass with the player's data, the
        // store's entry for the product, and a platform store to order from. Missing any one
        // leaves `ready` false.
        seen.ready = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->PlayerData() && manager->IsReady() &&
                   manager->GetItemByIAPId(testing::kFixturePitPassProduct) != nullptr && store::QuarnStore::Get() != nullptr;
        });
        if (!seen.ready) return ClientPlay{};
        // The content registers the pass's product with the platform store.
        store::QuarnStore::Get()->AddProduct(testing::kFixturePitPassProduct, 1, true);
        seen.premiumBefore = session->PlayerUserData->HasCurrentPremiumPitPass;

        // Buys the pass once and fills one attempt. The redeems are counted as a difference from
        // the start of this attempt, while the store-entry purchases are the total of the whole
        // run, since that must stay 0 throughout.
        const auto buy = [&](Attempt& attempt) {
            const size_t redeemsBefore = fixture.RequestsTo("api/game/pitpass/redeempurchase").size();
            pass->PurchasePremiumPitPass([&] { ++attempt.successes; }, [&] { ++attempt.failures; });
            ObjectiveFramesUntil(host, [&] { return attempt.successes + attempt.failures > 0; });
            // The callback may come before the purchase has fully wound up. The next purchase
            // would be ignored while this one runs, so the lambda waits for the end and for the
            // loading popup to close.
            ObjectiveFramesUntil(host, [&] { return !manager->IsPurchaseRunning() && !PopupOpen(PopupNames::LoadingPopup); });
            boot_rig::RunFor(host, 0.5);
            const auto redeems = fixture.RequestsTo("api/game/pitpass/redeempurchase");
            attempt.redeems = redeems.size() - redeemsBefore;
            if (!redeems.empty()) attempt.redeemBody = redeems.back().body;
            attempt.entryPurchases = fixture.RequestsTo("api/game/purchasestoreentry").size();
            // The premium state is kept in two places, the flag in the player's profile and the
            // pass's own player data; both are read, because a grant has to set both.
            attempt.premiumFlag = session->PlayerUserData->HasCurrentPremiumPitPass;
            attempt.premiumData = pass->Current() && pass->Current()->PlayerData() && pass->Current()->PlayerData()->IsPremiumUnlocked;
            // The journal's file is read again after each attempt, so the first result shows the
            // order gone and the second shows the new one still waiting.
            store::PurchaseJournal journal(data / "purchase-journal.json");
            journal.Load();
            attempt.journal = journal.Entries();
        };
        buy(seen.first);
        // The second purchase depends on the first having been granted: the server refuses it
        // because the premium pass is already held.
        buy(seen.second);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.ready) << "no synced pass or no store entry for the pass's product";
    EXPECT_FALSE(seen.premiumBefore);

    EXPECT_EQ(seen.first.successes, 1) << out.str();
    EXPECT_EQ(seen.first.failures, 0);
    EXPECT_EQ(seen.first.redeems, 1u);
    // A grant that went through the store entry's route would raise this count and leave the
    // redeems at 0.
    EXPECT_EQ(seen.first.entryPurchases, 0u) << "the pass's product is redeemed, not bought as a store entry";
    const nlohmann::json body = nlohmann::json::parse(seen.first.redeemBody.empty() ? std::string("{}") : seen.first.redeemBody, nullptr, false);
    EXPECT_EQ(body.value("productId", std::string()), testing::kFixturePitPassProduct) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("transactionId", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("receipt", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_FALSE(body.value("idempotencyKey", std::string()).empty()) << seen.first.redeemBody;
    EXPECT_TRUE(seen.first.premiumFlag);
    EXPECT_TRUE(seen.first.premiumData);
    EXPECT_TRUE(seen.first.journal.empty()) << "the granted order was confirmed and left the journal";

    // Refused: held already. The premium stays, nothing is announced again, the order waits.
    EXPECT_EQ(seen.second.successes, 0);
    EXPECT_EQ(seen.second.failures, 1);
    EXPECT_EQ(seen.second.redeems, 1u);
    EXPECT_EQ(seen.second.entryPurchases, 0u);
    EXPECT_TRUE(seen.second.premiumFlag);
    EXPECT_TRUE(seen.second.premiumData);
    // Asserted, because the next line indexes the entry. One entry, the second order, is expected,
    // since the first had already left.
    ASSERT_EQ(seen.second.journal.size(), 1u);
    // The order was not granted, so it must not be marked as such; which of the other states it
    // holds is left open.
    EXPECT_NE(seen.second.journal[0].state, store::JournalledPurchase::State::Granted);
    EXPECT_EQ(seen.announced, 1);
}

}  // namespace
}  // namespace pitlune::client
