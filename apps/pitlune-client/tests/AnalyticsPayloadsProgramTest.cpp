// What the program's analytics carry of its own state, read at one of its providers: the boot's
// event carries the standard payload and the store's set-up as the store manager and the store
// facade have it; an objective claimed by taps on the fixture's objectives book reports the
// player, the active campaign and the player's objective points at the moment of the claim; the
// boot's asset breakdown names every card of the season the player holds, and the boot's heavy
// steps ran under their profiler markers.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "analytics/QuarnAnalytics.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/sync/SessionState.h"
#include "engine/Profiler.h"
#include "features/collection/cards/CardManager.h"
#include "foundation/ProfileMarkers.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/store/StoreManager.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pitlune::client {
namespace {

namespace qa = Quarn::Analytics;

// The book's daily objective, complete and not claimed.
constexpr const char* kReadyDaily = "6f1c2a30-5b7e-4c1d-9a2e-0b0b00000001";

// Copies out the payloads sent under that name, in the provider's order, and gives an empty list
// when there are none. The tests use it as a count, as a lookup and, polled each frame, as the
// condition of a wait.
std::vector<qa::EventParameters> EventsNamed(const qa::InspectedProviderEvents& provider, const std::string& name) {
    std::vector<qa::EventParameters> found;
    for (const auto& [eventName, payload] : provider.Events())
        if (eventName == name) found.push_back(payload);
    return found;
}

// Null when there is no manager and also when the game's manager is of another type, so one check
// by the caller covers both.
Objectives::ObjectivesManager* ObjectivesRow() { return dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager()); }

// The play only records what it sees into `seen`; the checks run after the program has ended,
// against those copies and the provider's record. A play that returns early leaves start values
// behind, which the checks then reject.
TEST(AnalyticsPayloadsProgramTest, TheBootsEventAndAClaimedObjectiveCarryTheProgramsOwnState) {
    const boot_rig::ProgramRows rows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.ServePitPassInSync();
    // Made before the boot, because the boot's own event is among those read from it.
    const qa::InspectedProviderEvents provider("OfflineProductAnalytics");
    struct Seen {
        // TapPath answers a tap that worked with an empty string, so the start text "not tapped"
        // keeps a tap that was never tried from passing as one that worked.
        std::string userId, campaignId, tabTap = "not tapped", rowTap = "not tapped";
        double fetchMilliseconds = -1.0;
        size_t products = 0;
        bool storeReady = false, claimed = false;
        int64_t pointsAtClaim = -1;
    } seen;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-analytics-payloads-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager& screens = *Game::ScreenManager();
        // The set-up holds a function that may be unset and may itself give null, hence one test
        // before the call and another before the user's id is read.
        const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
        if (backend != nullptr) seen.userId = backend->UserId();
        const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
        seen.storeReady = store != nullptr && store->IsReady();
        // Turned into milliseconds here because the event reports that unit: a fetch of 0.25
        // seconds is compared as 250.
        if (store != nullptr) seen.fetchMilliseconds = store->FetchSeconds() * 1000.0;
        if (store::QuarnStore* facade = store::QuarnStore::Get()) seen.products = facade->GetProductList().size();

        Objectives::ObjectivesManager* objectives = ObjectivesRow();
        // Leaving here keeps both taps at "not tapped", so the test fails on them below instead of
        // reading a campaign that is not there.
        if (objectives == nullptr || !objectives->HasActiveCampaign()) return;
        seen.campaignId = objectives->CurrentCampaign()->ID.ToString();
        boot_rig::RunFor(host, 1.0);
        if (screens.IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
            tappaths::TapPath(host, screens, tappaths::k_backControl, 30.0);
            boot_rig::RunFor(host, 0.5);
        }
        seen.tabTap = tappaths::TapPath(host, screens, "HomeScreen/ObjectivesTab", 30.0);
        // The row is tapped only once its control resolves on the opened screen. If it never does,
        // the play ends with `rowTap` unchanged.
        if (!boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(screens, "ObjectivesScreen/DailyObjective0") != nullptr; })) return;
        // Read before the tap, since the event is expected to carry the points held when the claim
        // was made, not a total read after it.
        seen.pointsAtClaim = objectives->GetCurrentObjectivePoints();
        seen.rowTap = tappaths::TapPath(host, screens, "ObjectivesScreen/DailyObjective0", 30.0);
        // Waits for the event itself, as that is what is checked; a play that ended right after
        // the tap could close the program before the event was sent.
        seen.claimed = boot_rig::RunUntil(host, [&] { return !EventsNamed(provider, "Objectives.CurrencyClaimed").empty(); });
    }, text);
    ASSERT_EQ(code, 0) << text;

    const std::vector<qa::EventParameters> boots = EventsNamed(provider, "BootTime");
    ASSERT_EQ(boots.size(), 1u) << text;
    const qa::EventParameters& boot = boots.front();
    // An event without a UserId reads as an empty string below, which an empty recorded id would
    // match.
    ASSERT_FALSE(seen.userId.empty());
    EXPECT_EQ(boot.value("UserId", std::string()), seen.userId) << "the standard payload leads the boot's event: " << boot.dump();
    EXPECT_TRUE(boot.contains("NumSessions") && boot.contains("AgeSegment")) << boot.dump();
    ASSERT_TRUE(seen.storeReady) << "the store is ready when the boot ends";
    ASSERT_GT(seen.products, 0u) << "the program's store facade lists its products";
    EXPECT_EQ(boot.value("TotalIAPsFetched", -1), static_cast<int>(seen.products)) << boot.dump();
    // Indexing a const JSON object needs the key to be present, so its absence must stop the test
    // before the next line reads it.
    ASSERT_TRUE(boot.contains("IAPFetchTimeMilliseconds")) << boot.dump();
    EXPECT_DOUBLE_EQ(boot["IAPFetchTimeMilliseconds"].get<double>(), seen.fetchMilliseconds) << "the fetch ended before the boot did";
    EXPECT_TRUE(boot.contains("InteractTime") && boot.contains("SyncTime")) << boot.dump();

    EXPECT_EQ(seen.tabTap, "");
    EXPECT_EQ(seen.rowTap, "");
    ASSERT_TRUE(seen.claimed) << text;
    const std::vector<qa::EventParameters> claims = EventsNamed(provider, "Objectives.CurrencyClaimed");
    ASSERT_EQ(claims.size(), 1u);
    const qa::EventParameters& claim = claims.front();
    EXPECT_EQ(claim.value("ObjectiveID", std::string()), kReadyDaily) << claim.dump();
    EXPECT_EQ(claim.value("UserId", std::string()), seen.userId) << "the claim's standard payload is the player's";
    EXPECT_EQ(claim.value("ObjectivesEventID", std::string()), seen.campaignId) << "the active campaign's keys: " << claim.dump();
    ASSERT_TRUE(claim.contains("CurrentObjectivePoints")) << claim.dump();
    EXPECT_EQ(claim["CurrentObjectivePoints"].get<int64_t>(), seen.pointsAtClaim) << "the points held when the claim was made: " << claim.dump();
    EXPECT_TRUE(claim.contains("ObjectivesDaily1Progress")) << "each objective's progress: " << claim.dump();
}

TEST(AnalyticsPayloadsProgramTest, TheBootsAssetBreakdownNamesTheSeasonsOwnedCardsAndTheBootsStepsRanUnderTheirMarkers) {
    const boot_rig::ProgramRows rows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    const qa::InspectedProviderEvents provider("OfflineProductAnalytics");
    // The default profiler is shared by the whole process; clearing it makes the samples counted
    // at the end those of this boot.
    kiln::Profiler::Default().ClearStats();
    // What the breakdown should say of one card. The `%` in a driver's key stands where the name
    // of the reported part goes; a boost's key is complete and its level and `copiesBelow` stay 0.
    struct Owned {
        std::string key;
        int32_t level = 0, held = 0, copiesBelow = 0;
    };
    std::vector<Owned> drivers, boosts;
    int32_t season = -1;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-asset-breakdown-", [&](kiln::HeadlessHost&) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        const SessionState* session = Game::BackendSessionState();
        // Leaves `drivers` empty, which the check on it after the boot turns into a failure.
        if (cards == nullptr || session == nullptr) return;
        season = session->UserSeason;
        for (const auto& driver : cards->GetOwnedDrivers()) {
            // Drivers of other seasons are left out of the expectation; the boosts below are taken
            // without regard to season.
            if (driver->Season != session->UserSeason) continue;
            Owned owned{"OwnedDrivers.%." + driver->GUID, cards->GetCardRecordLevel(driver->GUID), cards->GetCardRecordAmount(driver->GUID)};
            // Adds what each level below the present one cost to leave. At level 3, with upgrades
            // of 2 and 4 copies from levels 1 and 2, the sum is 6, and with 3 copies held the
            // breakdown must report 9. At level 1 the loop does not run and only the held copies
            // count.
            for (int32_t below = 1; below < owned.level; ++below) owned.copiesBelow += cards->GetCard(driver->GUID, below)->CardsToUpgrade;
            drivers.push_back(owned);
        }
        for (const auto& boost : cards->GetOwnedBoostsInOrder())
            boosts.push_back({"OwnedBoosts." + boost->GUID, 0, cards->GetNumOwnedBoosts(boost->GUID)});
    }, text);
    ASSERT_EQ(code, 0) << text;

    const std::vector<qa::EventParameters> breakdowns = EventsNamed(provider, "UserAssetsBreakdown");
    ASSERT_EQ(breakdowns.size(), 1u) << "once a boot";
    const qa::EventParameters& breakdown = breakdowns.front();
    // The next line reads the first key, which an empty payload does not have.
    ASSERT_FALSE(breakdown.empty());
    EXPECT_EQ(breakdown.begin().key(), "NumSessions") << "the standard payload first: " << breakdown.dump();
    EXPECT_EQ(breakdown.value("Season", -1), season) << breakdown.dump();
    EXPECT_TRUE(breakdown.contains("WKND.totalMedals")) << "the medal database's count: " << breakdown.dump();
    // With no drivers the loop below would check nothing and still pass.
    ASSERT_FALSE(drivers.empty()) << "the world player holds drivers of his season";
    // Works on its own copy of the key: "OwnedDrivers.%.abc" with "Level" gives
    // "OwnedDrivers.Level.abc". The key must contain a `%`, as replacing at a position not found
    // throws.
    auto keyed = [](std::string key, const char* part) { return key.replace(key.find('%'), 1, part); };
    for (const Owned& driver : drivers) {
        SCOPED_TRACE(driver.key);
        EXPECT_EQ(breakdown.value(keyed(driver.key, "Level"), -1), driver.level) << breakdown.dump();
        EXPECT_EQ(breakdown.value(keyed(driver.key, "Assets"), -1), driver.held + driver.copiesBelow)
            << "the copies held and every upgrade below his level";
    }
    for (const Owned& boost : boosts) EXPECT_EQ(breakdown.value(boost.key, -1), boost.held) << boost.key;

    // The boot loaded and wrote the save and both caches, and sent events: each step's samples
    // were counted, and none was left open.
    for (const std::string_view marker : {std::string_view("Analytics.UserAssetsBreakdown"), std::string_view("Analytics.AddStandardPayload"),
                                          std::string_view("Save.LocalSave"), std::string_view("Save.ContentCache"),
                                          std::string_view("Load.ContentCache"), std::string_view("Load.FeatureFlagsCache"),
                                          std::string_view("Save.FeatureFlagsCache")}) {
        // Empty for a marker without recorded stats, so it is tested before its fields are read.
        const std::optional<kiln::ProfilerMarkerStats> stats = kiln::Profiler::Default().Stats(marker);
        ASSERT_TRUE(stats.has_value()) << marker;
        EXPECT_GE(stats->samples, 1) << marker;
        EXPECT_EQ(stats->open, 0) << marker;
        EXPECT_EQ(stats->category, kiln::ProfilerCategory::Scripts) << marker;
    }
}

}  // namespace
}  // namespace pitlune::client
