/*
 * Drives the analytics front and the game collector end to end over recording providers, with a
 * test world for files and frames and a settable clock for dates. The front tests build a
 * QuarnAnalytics directly; the collector tests get theirs from CollectorTest, whose MakeServices
 * wires the clock, the race flag and the optional facts into the services and then initialises the
 * front. Collector calls end up as events or user properties on the providers, where the tests
 * read them back, and as saved stats and a ledger file in the world's data folder. Building the
 * services counts as one start of the game, so the number of MakeServices calls in a test decides
 * its session counts.
 */
#include "analytics/AnalyticsServices.h"

#include <gtest/gtest.h>

#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "base/DurableFile.h"
#include "engine/testing/TestWorld.h"
#include "platform/data/FeatureFlagsManager.h"

namespace Quarn::Analytics {
namespace {

using Kind = AnalyticsProviderKind;

// The order matters: the providers are expected to start in this sequence, and tests loop over the
// list to check each one.
const std::vector<Kind> k_bootProviders{Kind::Amplitude,           Kind::Appsflyer,    Kind::FirebaseAnalytics,
                                        Kind::FirebaseCrashlytics, Kind::QuarnSupport, Kind::KelvoraDataPlatform};

// With attribution set to initialise itself, Init alone is enough for AttributionInitialised to be
// true; the front test relies on that and makes no InitAttribution call before its first check.
AnalyticsConfiguration BootConfiguration() {
    return AnalyticsConfigurationBuilder()
        .VerboseLogging(false)
        .WithAnalyticsProviders(k_bootProviders)
        .WithAttributionProvider(AttributionProviderKind::Appsflyer)
        .AutoInitializeAttribution(true)
        .LogAdRevenue(true)
        .LogStoreAnalytics(true)
        .Build();
}

// Checks the fan-out to all providers, the mask that narrows it, and the event counter. The three
// events take the orders 0, 1 and 2, so the second carries event_order 1 and the counter ends at
// 3, even though the last event goes to one provider only.
TEST(QuarnAnalyticsFrontTest, TheBootsSixProvidersGetEveryEventInOrderWithTheSessionFields) {
    QuarnAnalytics front;
    front.Init(BootConfiguration());
    ASSERT_TRUE(front.IsInitialised());
    EXPECT_TRUE(front.AttributionInitialised());
    ASSERT_EQ(front.Providers().size(), 6u);
    std::vector<std::string> started;
    // Subscribed after Init and before StartSession, because starting the session is what raises
    // the event. The handle is declared after the vector its lambda fills, so it is destroyed
    // first.
    base::ScopedEventHandle handle = front.ProviderStarted.Subscribe([&](const std::string& name) { started.push_back(name); });
    front.StartSession();
    EXPECT_EQ(started, (std::vector<std::string>{"AmplitudeAnalyticsProvider", "AppsflyerAnalyticsProvider", "FirebaseAnalyticsProvider",
                                                 "FirebaseCrashlyticsProvider", "QuarnSupportAnalyticsProvider",
                                                 "KelvoraDataPlatformProvider"}));

    front.LogEvent("Boot.LoginStarted", EventParameters::object(), QuarnAnalytics::kAllProviders);
    front.LogEvent("Error.PopUp", EventParameters{{"ErrorCode", "500"}}, QuarnAnalytics::kAllProviders);
    // A mask of a single bit: the data platform provider ends with three events and the other five
    // with two.
    front.LogEvent("DISCONNECT", EventParameters::object(), ProviderMaskBit(Kind::KelvoraDataPlatform));
    for (const Kind kind : k_bootProviders) {
        auto provider = front.ProviderOfKind(kind);
        // ASSERT rather than EXPECT, since the lines below dereference the provider.
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->initialised, 1);
        EXPECT_EQ(provider->sessionsStarted, 1);
        const size_t expected = kind == Kind::KelvoraDataPlatform ? 3u : 2u;
        ASSERT_EQ(provider->events.size(), expected) << ProviderName(kind);
        EXPECT_TRUE(provider->events[0].second.empty());  // by name alone: no session fields
        EXPECT_EQ(provider->events[1].second["session_id"], front.SessionId());
        EXPECT_EQ(provider->events[1].second["event_order"], 1);
    }
    EXPECT_EQ(front.EventOrder(), 3);

    // A restart's reset forgets providers and A/B data; the counter and attribution stay.
    front.ApplyRemoteConfigValues({{"PlayerCohort", "4"}});
    // The four checks after this separate what a reset drops from what it keeps: the provider list
    // and the A/B data go, while the counter stays at 3 and does not start again at 0.
    front.Reset();
    EXPECT_TRUE(front.Providers().empty());
    EXPECT_FALSE(front.HasReceivedABTestData());
    EXPECT_EQ(front.EventOrder(), 3);
    front.InitAttribution();
    EXPECT_TRUE(front.AttributionInitialised());
}

// Follows remote config values and attribution reports from the front to its subscribers. An int
// attribute falls back to the caller's default when it is missing or its text is not a number, and
// a failed attribution report is still delivered, with its flag false.
TEST(QuarnAnalyticsFrontTest, ABTestAttributesAndAttributionEvents) {
    QuarnAnalytics front;
    EXPECT_FALSE(front.HasReceivedABTestData());
    // Nothing has been delivered yet, so the default 7 comes back.
    EXPECT_EQ(front.GetABTestAttributeInt("PlayerCohort", 7), 7);
    int received = 0;
    std::map<std::string, std::string> delivered;
    base::ScopedEventHandle a = front.ABTestDataReceived().Subscribe([&] { ++received; });
    base::ScopedEventHandle b = front.OnFirebaseRemoteConfigReceived().Subscribe([&](const auto& values) { delivered = values; });
    // One delivery with a readable number, a boolean in capitals, a text that is not a number and
    // an empty text. It raises each event once however many values it holds, and subscribers get
    // all 4 pairs, including the two that cannot be read as ints.
    front.ApplyRemoteConfigValues({{"PlayerCohort", "3"}, {"will_pay", "TRUE"}, {"Broken", "x1"}, {"Empty", ""}});
    EXPECT_EQ(received, 1);
    EXPECT_EQ(delivered.size(), 4u);
    EXPECT_TRUE(front.HasReceivedABTestData());
    EXPECT_EQ(front.GetABTestAttributeInt("PlayerCohort", 0), 3);
    // "x1" is not read in part: the result is the default 5, not 1. Each lookup here uses its own
    // default, so a wrong fallback shows which key it came from.
    EXPECT_EQ(front.GetABTestAttributeInt("Broken", 5), 5);
    EXPECT_EQ(front.GetABTestAttributeInt("Empty", 6), 6);
    EXPECT_TRUE(front.GetABTestAttributeBool("will_pay", false));

    std::vector<std::pair<bool, AttributionData>> opens, conversions;
    base::ScopedEventHandle c = front.OnAppOpenAttribution().Subscribe([&](bool ok, const AttributionData& d) { opens.emplace_back(ok, d); });
    base::ScopedEventHandle d = front.OnConversionDataReceived().Subscribe([&](bool ok, const AttributionData& x) { conversions.emplace_back(ok, x); });
    front.ReportAppOpenAttribution(true, {{"link", "pitlune://home"}});
    // The failed report carries an empty map. It must still arrive, since the subscriber learns of
    // the failure only through the flag.
    front.ReportConversionData(false, {});
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].second.at("link"), "pitlune://home");
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_FALSE(conversions[0].first);
}

// Fixture for the collector tests. It points the saved preferences at the test world's folder, so
// stats written by one MakeServices call are found by the next within a test. Tests move time by
// assigning now and the race state by assigning raceExists.
class CollectorTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the world's folder can be used here.
    // The default settings are set before the player prefs are created, and the destructor undoes
    // the two in the opposite order.
    CollectorTest() {
        pitlune::PrefsSettings prefs;
        prefs.folder = world.DataFolder();
        prefs.deviceIdentifier = "device-1";
        pitlune::Prefs::SetDefaultSettings(prefs);
        pitlune::QuarnPlayerPrefs::Create();
    }
    // Clears the global preference state so that the next test does not inherit this folder. The
    // body runs before the members are destroyed, so the world still exists while the player prefs
    // are torn down.
    ~CollectorTest() override {
        pitlune::QuarnPlayerPrefs::Destroy();
        pitlune::Prefs::SetDefaultSettings({});
    }
    // Builds the services as a boot would and initialises the front with the boot configuration.
    // It does not start an analytics session; events are recorded without one. Either facts
    // function may be left empty, and the collector then works from its own counts.
    std::unique_ptr<AnalyticsServices> MakeServices(std::function<UserUpdateFacts()> userUpdateFacts = {},
                                                    std::function<SupportFacts()> supportFacts = {}) {
        CollectorSettings settings;
        // The lambdas read the fixture's fields at the time of each call, so a later assignment to
        // now or raceExists takes effect at once. They hold this, so the services must not outlive
        // the fixture.
        settings.utcNow = [this] { return now; };
        settings.raceExists = [this] { return raceExists; };
        settings.userUpdateFacts = std::move(userUpdateFacts);
        settings.supportFacts = std::move(supportFacts);
        auto services = std::make_unique<AnalyticsServices>(settings);
        services->CreateQuarnAnalytics().Init(BootConfiguration());
        return services;
    }
    // Returns a copy, so events logged afterwards do not appear in it; call it again after logging
    // more. One provider can stand for the rest because the events read through it are sent to all
    // of them.
    std::vector<std::pair<std::string, EventParameters>> Events(AnalyticsServices& services) {
        return services.Front()->ProviderOfKind(Kind::FirebaseAnalytics)->events;
    }

    kiln::testing::TestWorld world;
    // A fixed UTC start, which keeps the expected install day and day differences constant. It is
    // set before any services are made, so the first MakeServices call in a test takes its install
    // date from it.
    base::DateTime now{2026, 12, 29, 10, 0, 0, base::DateTimeKind::Utc};
    bool raceExists = false;
};

// Three starts on two dates. The inner blocks destroy each set of services before the next is
// built, so every later count can only come from the saved stats.
TEST_F(CollectorTest, StartsAreCountedByDayAndClearStatsEmptiesTheStore) {
    {
        auto services = MakeServices();
        auto collector = services->GameCollector();
        EXPECT_EQ(collector->NumSessions(), 1);
        EXPECT_EQ(collector->NumDaysActive(), 1);
        EXPECT_EQ(collector->GetIntStat("InstallDate", 0), 20816);  // days since 1970 of 2026-12-29
    }
    {
        auto services = MakeServices();  // the same day
        EXPECT_EQ(services->GameCollector()->NumSessions(), 2);
        EXPECT_EQ(services->GameCollector()->NumDaysActive(), 1);
    }
    // Only 14 hours and one second after the first start, but a new calendar date. Active days
    // therefore go from 1 to 2 by date, not by 24 hours elapsed, while the install date keeps its
    // first value.
    now = base::DateTime(2026, 12, 30, 0, 0, 1, base::DateTimeKind::Utc);
    auto services = MakeServices();
    auto collector = services->GameCollector();
    EXPECT_EQ(collector->NumSessions(), 3);
    EXPECT_EQ(collector->NumDaysActive(), 2);
    EXPECT_EQ(collector->GetIntStat("InstallDate", 0), 20816);
    EXPECT_EQ(collector->TotalRaces(), 0);
    EXPECT_EQ(collector->NumW2ESeen(), 0);

    collector->ClearStats();
    EXPECT_EQ(collector->Stats().Count(), 0);
    // Opens the stats store afresh instead of asking the collector, whose own copy would be empty
    // even if the clearing had never been written.
    pitlune::Prefs reread("stats", false);
    EXPECT_EQ(reread.Count(), 0);  // the cleared store was saved
}

// Covers the ledger file from writing to summing, then how the sums reach the user update.
// Purchases are added oldest first and the file lists them newest first, one "seconds,amount" line
// each.
TEST_F(CollectorTest, TheLedgerRoundTripsNewestFirstAndSumsByAge) {
    auto services = MakeServices();
    auto collector = services->GameCollector();
    EXPECT_EQ(collector->SumLedgerPurchases().count, 0);  // no file yet

    now = base::DateTime(2026, 11, 1, 0, 0, 0, base::DateTimeKind::Utc);
    collector->AddPurchaseToLedger(9.99f);   // 58 days before the sum: total only
    now = base::DateTime(2026, 12, 1, 0, 0, 0, base::DateTimeKind::Utc);
    collector->AddPurchaseToLedger(4.99f);   // exactly 7 days before the sum
    now = base::DateTime(2026, 12, 8, 0, 0, 0, base::DateTimeKind::Utc);
    collector->AddPurchaseToLedger(0.99f);
    // A missing file becomes an empty text here, so the comparison below fails with a readable
    // difference instead of reading an empty optional.
    const std::string text = base::ReadWholeFile(collector->LedgerPath()).value_or("");
    // The first field counts seconds from the start of 2016 in UTC: 345081600 / 86400 is 3994
    // days, which is 2026-12-08. The line after it is 604800 lower, which is 7 days.
    EXPECT_EQ(text, "345081600,0.99\n344476800,4.99\n341884800,9.99\n");
    EXPECT_EQ(collector->LedgerPath().filename(), "ledger.dat");

    // The sum is taken on 2026-12-15, when the purchases are 7, 14 and 44 days old. The first is
    // exactly on the edge and counts for the week, the second only for the 30 days, and the third
    // only for the total.
    now = base::DateTime(2026, 12, 8, 0, 0, 0, base::DateTimeKind::Utc) + base::TimeSpan::FromDays(7);
    LedgerSums sums = collector->SumLedgerPurchases();
    // The count covers the last 7 days, not the whole ledger: it is 1 although three purchases
    // were added.
    EXPECT_EQ(sums.count, 1);
    EXPECT_FLOAT_EQ(sums.day7, 0.99f);
    EXPECT_FLOAT_EQ(sums.day30, 0.99f + 4.99f);
    EXPECT_FLOAT_EQ(sums.total, 0.99f + 4.99f + 9.99f);

    // A line that does not parse is skipped; the purchases before and after it still count.
    base::WriteFileDurably(collector->LedgerPath(), "345081600,0.99\nbroken\n,\n341884800,9.99\n");
    sums = collector->SumLedgerPurchases();
    EXPECT_FLOAT_EQ(sums.total, 0.99f + 9.99f);
    // The 9.99 purchase is in the total but too old for the week, so of the two readable lines
    // only the 0.99 one is counted.
    EXPECT_EQ(sums.count, 1);

    // The update sums the ledger again and stores the total as a stat, so it sees the file just
    // rewritten: 0.99 + 9.99, without the 4.99.
    collector->UserUpdateEvent();
    EXPECT_FLOAT_EQ(collector->GetFloatStat("CashSpentTotal", 0.0f), 0.99f + 9.99f);
    auto amplitude = services->Front()->ProviderOfKind(Kind::Amplitude);
    ASSERT_EQ(amplitude->userProperties.size(), 1u);
    // Compared exactly as a double. Widening the float 10.98 directly would give a slightly
    // different number, so the value has to pass through its short decimal form first.
    EXPECT_EQ(amplitude->userProperties[0]["TotalSpend"].get<double>(), 10.98);  // the float's shortest text
    // The app-analytics picture goes to the app-analytics and crash-reporting providers only.
    for (const Kind kind : {Kind::FirebaseAnalytics, Kind::FirebaseCrashlytics}) {
        const auto& properties = services->Front()->ProviderOfKind(kind)->userProperties;
        ASSERT_EQ(properties.size(), 1u);
        EXPECT_EQ(properties[0]["UserID"], "");
        EXPECT_EQ(properties[0]["CurrentSeries"], 1);
    }
    EXPECT_TRUE(services->Front()->ProviderOfKind(Kind::Appsflyer)->userProperties.empty());
}

// The user update carries the save's, the crates' and the device's facts beside the spend, with
// the screen's diagonal in inches from its pixels and density, the days since the install day,
// and no size at all for a screen that reports no density.
TEST_F(CollectorTest, TheUserUpdateCarriesThePlayersAndTheDevicesFacts) {
    UserUpdateFacts facts;
    facts.crateSlotsFull = 2;
    facts.notificationsEnabled = false;
    facts.playerType = 1;
    facts.totalChatMessages = 40;
    facts.chattedDays7 = 3;
    facts.chattedDays30 = 9;
    facts.cpuName = "ARM64 FP ASIMD AES";
    facts.cpuCount = 8;
    facts.cpuMHz = 2850;
    facts.systemMemoryMB = 7500;
    facts.gpuVersion = "OpenGL ES 3.2";
    facts.gpuVendor = "ARM";
    facts.gpuName = "Mali-G710";
    facts.gpuMemoryMB = 2048;
    facts.screenWidth = 1080;
    facts.screenHeight = 2400;
    facts.screenDpi = 416.0f;
    facts.connectionType = "WiFi";
    facts.emulator = "AndroidStudio";
    facts.emulatorIndicators = "Battery: 1 Full";
    facts.catalogHash = "catalog-7";
    // The lambda captures facts by reference, so the changes made to it further down reach the
    // next update without building new services.
    auto services = MakeServices([&facts] { return facts; });
    auto collector = services->GameCollector();
    // The install day was fixed when the services were made, so moving the clock three days on
    // gives a DaysSinceFirstRun of 3.
    now = now + base::TimeSpan::FromDays(3);
    collector->UserUpdateEvent();
    // A reference to the provider's own vector, so later updates show up in it. The reference p
    // into its first element must not be used after the next update, since growth may move the
    // elements; the later checks index updates again.
    const auto& updates = services->Front()->ProviderOfKind(Kind::Amplitude)->userProperties;
    ASSERT_EQ(updates.size(), 1u);
    const EventParameters& p = updates[0];
    EXPECT_EQ(p["CrateSlotsFull"], 2);
    EXPECT_EQ(p["NotificationsEnabled"], false);
    EXPECT_EQ(p["DaysSinceFirstRun"], 3);
    EXPECT_EQ(p["PlayerType"], 1);
    EXPECT_EQ(p["TotalChatMessages"], 40);
    EXPECT_EQ(p["ChattedDays7"], 3);
    EXPECT_EQ(p["ChattedDays30"], 9);
    EXPECT_EQ(p["CPU.Name"], "ARM64 FP ASIMD AES");
    EXPECT_EQ(p["CPU.Count"], 8);
    EXPECT_EQ(p["CPU.MHz"], 2850);
    // Megabytes are divided by 1000: 7500 gives 7.5, where 1024 would give about 7.32.
    EXPECT_NEAR(p["RAM.GB"].get<double>(), 7.5, 1e-6);
    EXPECT_EQ(p["GPU.Info"], "(OpenGL ES 3.2) Vendor: ARM");
    EXPECT_EQ(p["GPU.Name"], "Mali-G710");
    EXPECT_EQ(p["GPU.Mem"], 2048);
    // The diagonal is sqrt(1080² + 2400²), about 2631.8 pixels, and divided by 416 dots per inch
    // that is about 6.33.
    EXPECT_NEAR(p["ScreenSize(inches)"].get<double>(), 6.33, 0.01);
    EXPECT_EQ(p["ScreenWidth"], 1080);
    EXPECT_EQ(p["ScreenHeight"], 2400);
    EXPECT_EQ(p["ConnectionType"], "WiFi");
    EXPECT_EQ(p["Emulator"], "AndroidStudio");
    EXPECT_EQ(p["EmulatorPossibleIndicators"], "Battery: 1 Full");
    EXPECT_EQ(p["CatalogHash"], "catalog-7");

    // The easy race's configuration: one text property, to product analytics alone.
    collector->UpdateEasyRaceUserProperty("easy-config-2");
    ASSERT_EQ(updates.size(), 2u);
    // Compares the whole object, so any extra property in this update would fail the test.
    EXPECT_EQ(updates[1], (EventParameters{{"EasyRaceConfigName", "easy-config-2"}}));
    // Still 1, from the user update above: the easy race property did not reach this provider.
    EXPECT_EQ(services->Front()->ProviderOfKind(Kind::FirebaseAnalytics)->userProperties.size(), 1u);

    // A density of zero would be a division by zero in the diagonal, so the size is reported as
    // 0.0 instead.
    facts.screenDpi = 0.0f;
    facts.catalogHash.reset();
    collector->UserUpdateEvent();
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[2]["ScreenSize(inches)"].get<double>(), 0.0);
    // The key is still sent, with a null value. Reading through a const object does not add a
    // missing key, so the collector must have written it.
    EXPECT_TRUE(updates[2]["CatalogHash"].is_null());
}

// The support desk's properties: the game's facts beside the collector's own counts, each as
// text; the days since the install day count from the collector's own install date.
TEST_F(CollectorTest, TheSupportPropertiesCarryTheGamesFactsBesideTheCounts) {
    SupportFacts game;
    game.abGroup = "C";
    game.premiumCurrency = 320;
    // Larger than a 32-bit integer can hold, so the expected "5000000000" fails if the amount is
    // narrowed anywhere on its way to text.
    game.softCurrency = 5'000'000'000;
    game.division = 4;
    game.socialNetworkSignedIn = true;
    game.flags = 17;
    game.playerId = "player-7";
    game.osVersion = "Android OS 13 / API-33 (TQ3A)";
    game.platform = "Android";
    game.timezone = "GMT";
    game.version = "1.4.2";
    game.catalogHash = "catalog-7";
    // Only the support facts are supplied; the user update function stays empty because this test
    // sends no user update.
    auto services = MakeServices({}, [&game] { return game; });
    auto collector = services->GameCollector();
    now = now + base::TimeSpan::FromDays(2);
    std::map<std::string, std::string> properties;
    collector->GetSupportUserProperties(properties);
    // 19 properties with fixed values: twelve from the game's facts and seven from the collector.
    // DaysSinceInstall is 2 because the clock moved two days after the first start, while the
    // session and active-day counts stay at 1 because nothing was started again.
    const std::map<std::string, std::string> expected{
        {"ABGroup", "C"},           {"Bucks", "320"},          {"Coins", "5000000000"},      {"Division", "4"},
        {"Facebook", "YES"},        {"Flags", "17"},           {"QuarnID", "player-7"},      {"OSVersion", "Android OS 13 / API-33 (TQ3A)"},
        {"Platform", "Android"},    {"Timezone", "GMT"},       {"Version", "1.4.2"},         {"CatalogHash", "catalog-7"},
        {"DaysSinceInstall", "2"},  {"TotalSessionCount", "1"}, {"TotalPurchases", "0"},     {"TotalDaysActive", "1"},
        {"TotalOffersShown", "0"},  {"TotalOffersPurchased", "0"}, {"PurchasesLast7Days", "0"}};
    for (const auto& [key, value] : expected) {
        // Checked first because at() throws on a missing key, which would end the test without
        // naming it.
        ASSERT_TRUE(properties.count(key)) << key;
        EXPECT_EQ(properties.at(key), value) << key;
    }
    // These four are checked for presence only. With the 19 above they make the 23 expected below,
    // so a property added to the collector must be added here too.
    for (const char* key : {"CashSpent", "Playtime", "SpendLast7Days", "TotalSessionDuration"}) EXPECT_TRUE(properties.count(key)) << key;
    EXPECT_EQ(properties.size(), 23u);
}

// Walks the timers, the boot event, play time and the pause in one run. A timer that was never
// started reads -1, and stopping an unknown one also returns -1 without creating it.
TEST_F(CollectorTest, TheBootTimerPlayTimeAndPause) {
    auto services = MakeServices();
    auto collector = services->GameCollector();
    EXPECT_EQ(collector->GetTimer("BootTime"), -1.0f);
    EXPECT_EQ(collector->StopTimer("Unknown"), -1.0f);
    EXPECT_EQ(collector->GetTimer("Unknown"), -1.0f);

    collector->StartBootTracking();
    world.RunFrames(60);  // two seconds of game time
    pitlune::FeatureFlagsManager flags({}, nullptr, world.DataFolder() / "flags");
    collector->FinishBootTracking(flags.AsFeatureFlagsManager());
    const auto events = Events(*services);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "BootTime");
    // The 60 frames run between start and finish are two seconds; the tolerance allows about one
    // frame either way.
    EXPECT_NEAR(events[0].second["InteractTime"].get<double>(), 2.0, 0.05);
    EXPECT_EQ(events[0].second["InteractTime"], events[0].second["SyncTime"]);

    // Play time adds the real time between frames; it reaches the file on pause.
    collector->Update();
    // The baseline is read after an Update, so the time of the boot frames is already included and
    // the difference below holds just the 30 frames that follow, which are one second.
    const float before = collector->TotalGameTime();
    world.RunFrames(30);
    collector->Update();
    EXPECT_NEAR(collector->TotalGameTime() - before, 1.0f, 0.05f);
    // The store is opened afresh and has no GameTime yet, so the default -1 comes back. The same
    // read after the pause returns the collector's total, which shows that pausing is what saves
    // it.
    EXPECT_NEAR(pitlune::Prefs("stats", false).GetFloat("GameTime", -1.0f), -1.0f, 0.0f);  // not saved yet
    // Set before the pause because the collector asks for the race state through the fixture's
    // lambda; with false here PausedDuringRace would not be expected.
    raceExists = true;
    now = base::DateTime(2026, 12, 29, 11, 0, 0, base::DateTimeKind::Utc);
    collector->OnApplicationPause(true);
    EXPECT_TRUE(collector->PausedDuringRace);
    EXPECT_EQ(collector->TimeOfPause, now);
    EXPECT_NEAR(pitlune::Prefs("stats", false).GetFloat("GameTime", -1.0f), collector->TotalGameTime(), 0.001f);
    now = base::DateTime(2026, 12, 29, 11, 5, 0, base::DateTimeKind::Utc);
    collector->OnApplicationPause(false);
    EXPECT_EQ(collector->TimeOfResume, now);
}

// Makes nine collector calls and expects eight events, in call order, at every provider. The
// numbered checks below rely on that order, so a call added in the middle shifts their positions.
TEST_F(CollectorTest, TheBootsEventsReachEveryProvider) {
    auto services = MakeServices();
    auto collector = services->GameCollector();
    collector->LogHttpErrorPopup(503, "Service down");
    collector->LogPlayerUnresolvedRace();
    collector->SocialButtonPressed("Discord");
    collector->OnAgeGateFlowComplete();
    collector->OnCMPFailedToInitialize();
    collector->OnCMPIgnoredAsATTDenied();
    collector->OnCMPPopupFlowComplete(pitlune::ConsentPopupTriggerSource::Boot);
    collector->ATTAuthorisation(true, pitlune::ConsentPopupTriggerSource::Boot);
    collector->KDPDisconnect();  // not signed in: nothing
    const auto events = Events(*services);
    std::vector<std::string> names;
    for (const auto& [name, payload] : events) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Error.PopUp", "Race.Unresolved", "Social.Button", "Flow.AgeGateFlowComplete",
                                               "CMP.FailedToInitialize", "CMP.IgnoredAsATTDenied", "CMP.PopUpFlow", "IDFA.Choice"}));
    // The HTTP status is passed as a number and logged as text, so a comparison with the number
    // 503 would fail.
    EXPECT_EQ(events[0].second["ErrorCode"], "503");
    EXPECT_EQ(events[0].second["ErrorMessage"], "Service down");
    EXPECT_EQ(events[2].second["Destination"], "Discord");
    EXPECT_EQ(events[3].second["FlowRegion"], "UK");  // no consent manager: the gate's region
    EXPECT_EQ(events[3].second["PopUpShown"], true);
    EXPECT_EQ(events[6].second["Count"], 0);
    EXPECT_EQ(events[6].second["Source"], "Boot");
    EXPECT_EQ(events[7].second["Choice"], "opt in");
    EXPECT_EQ(events[7].second["AgeSegment"], "N/A");
    // Compares counts against the one provider read above, so an event masked to fewer providers
    // would show up here.
    for (const Kind kind : k_bootProviders) EXPECT_EQ(services->Front()->ProviderOfKind(kind)->events.size(), events.size());

    // A map that already holds anything is treated as filled in: its single entry stays alone.
    // Callers must pass an empty map to get the properties.
    std::map<std::string, std::string> support{{"ABGroup", "B"}};
    collector->GetSupportUserProperties(support);
    EXPECT_EQ(support.size(), 1u);  // already filled: left alone
    std::map<std::string, std::string> fresh;
    collector->GetSupportUserProperties(fresh);
    // No support facts function was given to these services, yet the collector's own counts are
    // still filled in.
    EXPECT_EQ(fresh.at("TotalSessionCount"), "1");
}

}  // namespace
}  // namespace Quarn::Analytics

namespace Quarn::Analytics {
namespace {

// Delivers the prediction three times. "False" sends nothing, "True" sends the event and sets the
// saved flag, and "true" finds that flag and sends nothing more, while the campaign manager counts
// all three deliveries.
TEST_F(CollectorTest, APayerPredictionIsSentOncePerInstallAndDeliveriesAreCounted) {
    auto services = MakeServices();
    auto campaigns = std::make_shared<pitlune::CampaignManager>();
    // Connected before the first delivery, because a delivery made earlier would not be in the
    // count of 3.
    services->ConnectCampaignFetchCount(campaigns);
    services->Front()->ApplyRemoteConfigValues({{"will_pay", "False"}});
    services->Front()->ApplyRemoteConfigValues({{"will_pay", "True"}});
    services->Front()->ApplyRemoteConfigValues({{"will_pay", "true"}});
    std::vector<std::string> names;
    for (const auto& [name, payload] : Events(*services)) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"prediction_payer"});
    // The flag lives in the player prefs and not in the services, which is what makes the limit
    // hold per install and not per start.
    EXPECT_EQ(pitlune::QuarnPlayerPrefs::GetInt("WillPayEventSent"), 1);
    EXPECT_EQ(campaigns->FirebaseFetchCount(), 3);
}

}  // namespace
}  // namespace Quarn::Analytics
