// A real-money purchase in the booted program reaches the outside-service providers through the
// store logs over the program's store facade: the scripted purchase service sells the pack, the
// fixture backend grants it, and the facade's receipt becomes one purchase attempt at the front.

#include "apps/pitlune-client/StoreAnalyticsWiring.h"

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"

#include "analytics/QuarnAnalytics.h"
#include "app/compose/BootSetup.h"
#include "app/game/Game.h"
#include "app/compose/FeatureRowSettings.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/store/StoreManager.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

namespace qa = Quarn::Analytics;

// The program's feature rows (the platform store among them) while a test boots.
struct StoreAnalyticsProgramRows {
    // Runs before anything boots in the test, so the program's rows are already set when the
    // client starts.
    StoreAnalyticsProgramRows() { SetFeatureRowSettings(ProgramRowSettings()); }
    // Puts the settings back to empty however the test ends, including an early return from a
    // failed ASSERT.
    ~StoreAnalyticsProgramRows() { SetFeatureRowSettings({}); }
    // Copying is deleted because a copy's destructor would clear the rows while the first holder
    // still needs them.
    StoreAnalyticsProgramRows(const StoreAnalyticsProgramRows&) = delete;
    StoreAnalyticsProgramRows& operator=(const StoreAnalyticsProgramRows&) = delete;
};

// Frames until the condition holds, for at most two minutes of game time (the fixture answers
// on its own threads: game time stands while a reply is on its way).
boot_rig::FramesRun StoreAnalyticsFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    // The result tells whether the condition came true within the limit; callers store it as a
    // bool, so running out of game time shows up as false, not as a hang.
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0});
}

// Returns copies of the payloads in the order the provider holds them, and an empty vector when no
// event has that name, so callers can count with size() or poll with empty().
std::vector<qa::EventParameters> StoreAnalyticsEventsNamed(const qa::InspectedProviderEvents& provider, const std::string& name) {
    std::vector<qa::EventParameters> found;
    for (const auto& [eventName, payload] : provider.Events())
        if (eventName == name) found.push_back(payload);
    return found;
}

TEST(StoreAnalyticsWiringTest, APurchaseInTheBootedProgramReachesTheProvidersOnceThroughTheStoreFacade) {
    // Declared first and so destroyed last: the rows stay set until the platform and the fixture
    // below are gone.
    const StoreAnalyticsProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // The iapID ties this entry to the purchase: play looks the pack up by "gems_small", buys that
    // product, and later expects the same string in both providers' events.
    fixture.SetStoreEntries(nlohmann::ordered_json::array({nlohmann::ordered_json{
        {"id", "analytics-gems"}, {"type", 2}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 0}, {"amount", 80},
        {"itemId", "analytics-gems"}, {"maxAmount", 5}, {"iapID", "gems_small"}, {"itemType", 1}}}));
    // The process id keeps test processes running at the same time out of each other's folder; the
    // removal below clears what an earlier run with the same id may have left.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-store-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    const qa::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const qa::InspectedProviderEvents appAnalytics("OfflineAppAnalytics");
    // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // Filled during play and checked after the run, since gtest's ASSERT macros return void and
    // can't be used in a callback that returns ClientPlay.
    struct Seen {
        bool ready = false, started = false, granted = false, loggedAtFront = false;
        size_t attemptsBefore = 0, purchasesBefore = 0;
        std::string transactionId;
    } seen;
    // Asks the fixture again on each call, so the wait below sees requests that arrive between
    // frames.
    const auto grants = [&fixture] { return fixture.RequestsTo("api/game/purchasestoreentry"); };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        store::QuarnStore* facade = store::QuarnStore::Get();
        auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
        if (facade == nullptr || manager == nullptr) return ClientPlay{1, "no store facade or store manager"};
        // Waits for both sides of the sale: the facade's products and the catalogue entry that
        // maps the product to a pack.
        seen.ready = StoreAnalyticsFramesUntil(host, [&] {
            return facade->IsStoreSetup() && manager->IsReady() && manager->GetItemByIAPId("gems_small") != nullptr;
        });
        // Ends play early with ready still false, which the assertion after the run reports
        // together with the log.
        if (!seen.ready) return ClientPlay{};
        // Counts taken before buying: with 0 here and 1 at the end, the one event must come from
        // this purchase.
        seen.attemptsBefore = StoreAnalyticsEventsNamed(productAnalytics, "IAP").size();
        seen.purchasesBefore = StoreAnalyticsEventsNamed(appAnalytics, "purchase").size();
        // Reports only the start; the grant and the events come in later frames.
        seen.started = facade->StartPurchaseStoreProduct("gems_small");
        // Needs both the request and the event, so it doesn't depend on which comes first.
        seen.granted = StoreAnalyticsFramesUntil(host, [&] {
            return !grants().empty() && !StoreAnalyticsEventsNamed(productAnalytics, "IAP").empty();
        });
        // Half a second more of game time lets a repeated attempt turn up, which would break the
        // counts of one below.
        boot_rig::RunFor(host, 0.5);
        const auto sent = grants();
        if (!sent.empty()) {
            // Parsing without exceptions turns a malformed body into a non-object, which leaves
            // the transaction id empty and fails the later check.
            const nlohmann::json body = nlohmann::json::parse(sent.back().body, nullptr, false);
            if (body.is_object()) seen.transactionId = body.value("transactionId", std::string());
        }
        const auto front = BootSetup::Get().services.analytics ? BootSetup::Get().services.analytics->GetQuarnAnalytics() : nullptr;
        // Comes after the id is read from the grant, because the front's log is queried by that
        // id.
        if (const auto* quarn = dynamic_cast<const qa::QuarnAnalytics*>(front)) seen.loggedAtFront = quarn->PurchaseLogged(seen.transactionId);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    // Removed before the assertions, as a failing ASSERT returns at once and would leave the
    // folder behind.
    std::filesystem::remove_all(data);
    const std::string log = out.str() + err.str();

    ASSERT_EQ(outcome.exitCode, 0) << log;
    ASSERT_TRUE(seen.ready) << "the store facade's products and the catalogue's pack\n" << log;
    EXPECT_EQ(seen.attemptsBefore, 0u) << "nothing was bought before the test's purchase";
    EXPECT_EQ(seen.purchasesBefore, 0u);
    ASSERT_TRUE(seen.started);
    ASSERT_TRUE(seen.granted) << "the grant was sent and a purchase attempt reached product analytics\n" << log;
    // Without this check, an empty id would equal the default read from a purchase that has no
    // transaction_id, and the comparison at the end would pass.
    ASSERT_FALSE(seen.transactionId.empty());
    EXPECT_TRUE(seen.loggedAtFront) << "the receipt went through the front's purchase log";

    // One receipt, one attempt at each provider: the product analytics' event with the store's
    // product and the reference currency, the app-analytics suite's purchase with the transaction.
    const std::vector<qa::EventParameters> attempts = StoreAnalyticsEventsNamed(productAnalytics, "IAP");
    // Must stop the test on a wrong count, because front() on an empty vector is undefined.
    ASSERT_EQ(attempts.size(), 1u) << ::testing::PrintToString(productAnalytics.Events().size());
    const qa::EventParameters& attempt = attempts.front();
    // Each default differs from the expected value, so a missing key fails its check and prints
    // the payload.
    EXPECT_EQ(attempt.value("ProductId", std::string()), "gems_small") << attempt.dump();
    EXPECT_EQ(attempt.value("Validated", std::string()), "yes") << attempt.dump();
    EXPECT_EQ(attempt.value("CurrencyCode", std::string()), "USD") << attempt.dump();
    EXPECT_EQ(attempt.value("Quantity", 0), 1) << attempt.dump();
    EXPECT_DOUBLE_EQ(attempt.value("Price", 0.0), 0.99) << attempt.dump();
    EXPECT_EQ(StoreAnalyticsEventsNamed(productAnalytics, "revenue").size(), 1u) << "a validated purchase is revenue";
    const std::vector<qa::EventParameters> purchases = StoreAnalyticsEventsNamed(appAnalytics, "purchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases.front().value("transaction_id", std::string()), seen.transactionId) << purchases.front().dump();
    EXPECT_EQ(purchases.front().value("item_id", std::string()), "gems_small") << purchases.front().dump();
}

}  // namespace
}  // namespace pitlune::client
