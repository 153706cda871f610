#include "platform/data/PlatformDataServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <tuple>
#include <unistd.h>

#include "app/core/QuarnCore.h"
#include "base/DurableFile.h"

namespace pitlune {
namespace {

FeatureFlagInfoDTO Flag(FeatureFlagKey key, bool defaultValue, bool logChanged = false, std::string analyticsName = "") {
    FeatureFlagInfoDTO dto;
    dto.key = static_cast<int32_t>(key);
    dto.defaultValue = defaultValue;
    dto.logChangedAnalytics = logChanged;
    if (!analyticsName.empty()) dto.analyticsName = analyticsName;
    return dto;
}

class FeatureFlagsTest : public testing::Test {
protected:
    FeatureFlagsTest() {
        folder = std::filesystem::temp_directory_path() / ("i34p_flags_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~FeatureFlagsTest() override { std::filesystem::remove_all(folder); }
    std::filesystem::path CacheFile() const { return folder / "feature_flags_cache"; }

    std::filesystem::path folder;
};

TEST_F(FeatureFlagsTest, FlagsTakeTheDatabaseDefaultsAndUnknownKeysAreOff) {
    const std::vector<FeatureFlagInfoDTO> database{Flag(FeatureFlagKey::ClubsEnabled, true),
                                                   Flag(FeatureFlagKey::SprintRacesEnabled, false),
                                                   Flag(FeatureFlagKey::CratesPaletteUnloadedForRaces, true)};
    FeatureFlagsManager flags(database, nullptr, CacheFile());
    const std::tuple<FeatureFlagKey, bool> cases[] = {
        {FeatureFlagKey::ClubsEnabled, true},
        {FeatureFlagKey::SprintRacesEnabled, false},
        {FeatureFlagKey::CratesPaletteUnloadedForRaces, true},
        {FeatureFlagKey::CollectionMilestonesEnabled, false},  // not in the database
    };
    for (const auto& [key, enabled] : cases) {
        EXPECT_EQ(flags.IsFeatureEnabled(key), enabled) << static_cast<int>(key);
        EXPECT_EQ(flags.GetFeatureFlagDefaultValue(key), enabled) << static_cast<int>(key);
        EXPECT_FALSE(flags.HasFeatureFlagKeyBeenSetByAProvider(key));
    }
    EXPECT_EQ(flags.AsFeatureFlagsManager(), &flags);
    EXPECT_FALSE(flags.IsReady());
    EXPECT_EQ(flags.GetFeatureFlagAnalyticsName(FeatureFlagKey::ClubsEnabled), "ClubsEnabled");
}

TEST_F(FeatureFlagsTest, TheServersListReplacesTheDatabaseWithItsOwnDefaults) {
    FeatureFlagsManager flags({Flag(FeatureFlagKey::ClubsEnabled, false)}, nullptr, CacheFile());
    std::vector<bool> heard;
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, [&](bool v) { heard.push_back(v); });

    const std::vector<FeatureFlagInfoDTO> server{Flag(FeatureFlagKey::ClubsEnabled, true), Flag(FeatureFlagKey::WebStoreEnabled, true),
                                                 Flag(FeatureFlagKey::SpinnersEnabled, false)};
    flags.SetDatabaseFromContentLatest(&server);
    EXPECT_TRUE(flags.IsReady());
    EXPECT_TRUE(flags.IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
    EXPECT_TRUE(flags.IsFeatureEnabled(FeatureFlagKey::WebStoreEnabled));
    EXPECT_FALSE(flags.IsFeatureEnabled(FeatureFlagKey::SpinnersEnabled));
    EXPECT_EQ(heard, (std::vector<bool>{true}));  // the handler stays with its key and hears the change once

    FeatureFlagsManager kept({Flag(FeatureFlagKey::ClubsEnabled, true)}, nullptr, CacheFile());
    kept.SetDatabaseFromContentLatest(nullptr);
    EXPECT_TRUE(kept.IsReady());
    EXPECT_TRUE(kept.IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
}

// Scene components register with themselves as owner and remove on destruction: a removed
// handler is never called again, a second add for the same owner replaces the first, other
// owners and the plain handlers keep theirs, and a restart's clear drops the owned ones too.
TEST_F(FeatureFlagsTest, OwnedHandlersAreRemovedByFlagAndOwner) {
    FeatureFlagsManager flags({Flag(FeatureFlagKey::ClubsEnabled, false), Flag(FeatureFlagKey::WebStoreEnabled, false)},
                              nullptr, CacheFile());
    std::vector<std::string> heard;
    const int first = 0;
    const int second = 0;
    const auto record = [&](std::string who) { return [&heard, who](bool v) { heard.push_back(who + (v ? "+" : "-")); }; };
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, &first, record("a"));
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, &first, record("a2"));  // replaces "a"
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, &second, record("b"));
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, &first, record("w"));
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, record("plain"));
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::SpinnersEnabled, &first, record("absent"));  // not listed

    flags.Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, true);
    flags.Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, true);  // unchanged: nobody is called
    EXPECT_EQ(heard, (std::vector<std::string>{"a2+", "b+", "plain+"}));
    EXPECT_TRUE(flags.IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));

    heard.clear();
    flags.RemoveOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, &first);
    flags.RemoveOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, &first);   // twice: nothing
    flags.RemoveOnFeatureFlagChangedCallback(FeatureFlagKey::SpinnersEnabled, &first);  // never added
    flags.Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, false);
    flags.Debug_SetFeatureFlagValue(FeatureFlagKey::WebStoreEnabled, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"b-", "plain-", "w+"}));

    heard.clear();
    flags.ClearOnFeatureFlagChangedCallbacks();
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, &second, record("b3"));
    flags.Debug_SetFeatureFlagValue(FeatureFlagKey::ClubsEnabled, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"b3+"}));
}

TEST_F(FeatureFlagsTest, TheReportComparesWithTheCacheAndRewritesIt) {
    // A cache from an earlier boot in which a provider had turned clubs off with a test id.
    {
        std::ofstream out(CacheFile());
        out << R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":false,"LastTestID":"t1"},)"
            << R"({"FeatureFlagKey":"NoSuchFlag","LastValue":true,"LastTestID":null}]})";
    }
    FeatureFlagsManager flags({Flag(FeatureFlagKey::ClubsEnabled, true, true, "clubs"), Flag(FeatureFlagKey::SpinnersEnabled, false, true)},
                              nullptr, CacheFile());
    ASSERT_EQ(flags.FeatureFlagsSaveData().size(), 1u);
    std::vector<std::tuple<std::string, bool, std::string, FeatureFlagsProviderName>> reports;
    flags.onFlagChanged = [&](const std::string& name, bool value, const std::string& test, FeatureFlagsProviderName provider) {
        reports.emplace_back(name, value, test, provider);
    };
    flags.ReportFeatureFlagChangedAnalytics();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_tuple(std::string("clubs"), true, std::string(""), FeatureFlagsProviderName::QZServer));
    // No provider set a flag this boot, so the new cache is empty and the next report is quiet.
    EXPECT_EQ(base::ReadWholeFile(CacheFile()).value_or(""), R"({"FeatureFlagsSaveData":[]})");
    FeatureFlagsManager next({Flag(FeatureFlagKey::ClubsEnabled, true, true)}, nullptr, CacheFile());
    next.onFlagChanged = flags.onFlagChanged;
    next.ReportFeatureFlagChangedAnalytics();
    EXPECT_EQ(reports.size(), 1u);
}

// The debug panel's clear forgets the values in memory and on disk: a manager made after it reads
// an empty cache.
TEST_F(FeatureFlagsTest, ClearingTheCacheEmptiesItInMemoryAndOnDisk) {
    {
        std::ofstream out(CacheFile());
        out << R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":false,"LastTestID":"t1"}]})";
    }
    FeatureFlagsManager flags({Flag(FeatureFlagKey::ClubsEnabled, true, true)}, nullptr, CacheFile());
    ASSERT_EQ(flags.FeatureFlagsSaveData().size(), 1u);
    flags.ClearFeatureFlagsCache();
    EXPECT_TRUE(flags.FeatureFlagsSaveData().empty());
    EXPECT_EQ(base::ReadWholeFile(CacheFile()).value_or(""), R"({"FeatureFlagsSaveData":[]})");
    FeatureFlagsManager next({Flag(FeatureFlagKey::ClubsEnabled, true, true)}, nullptr, CacheFile());
    EXPECT_TRUE(next.FeatureFlagsSaveData().empty());
}

TEST_F(FeatureFlagsTest, AnUnreadableCacheStartsEmptyAndClearingRemovesHandlers) {
    {
        std::ofstream out(CacheFile());
        out << "not json";
    }
    FeatureFlagsManager flags({Flag(FeatureFlagKey::ClubsEnabled, true)}, nullptr, CacheFile());
    EXPECT_TRUE(flags.FeatureFlagsSaveData().empty());
    int calls = 0;
    flags.AddOnFeatureFlagChangedCallback(FeatureFlagKey::ClubsEnabled, [&](bool) { ++calls; });
    flags.ClearOnFeatureFlagChangedCallbacks();
    flags.Dispose();
    EXPECT_EQ(calls, 0);
}

// A cache this client cannot take (not JSON, a flag value that is not a boolean, a folder where
// the file should be) never stops the start: the flags take the database's defaults and the bad
// cache is kept beside as ".bad" with what it held.
TEST_F(FeatureFlagsTest, ABadCacheIsKeptAsideAndTheFlagsStartFromTheirDefaults) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: a folder in the cache's place
    };
    const Case cases[] = {
        {"not json", "not json"},
        {"a value that is a text", R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":"yes"}]})"},
        {"a folder", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.text != nullptr) {
            std::ofstream out(CacheFile());
            out << c.text;
        } else {
            std::filesystem::create_directories(CacheFile() / "inside");
        }
        std::unique_ptr<FeatureFlagsManager> flags;
        ASSERT_NO_THROW(flags = std::make_unique<FeatureFlagsManager>(
                            std::vector<FeatureFlagInfoDTO>{Flag(FeatureFlagKey::ClubsEnabled, true)}, nullptr, CacheFile()));
        EXPECT_TRUE(flags->FeatureFlagsSaveData().empty());
        EXPECT_TRUE(flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled));
        const std::filesystem::path bad = CacheFile().string() + ".bad";
        EXPECT_TRUE(std::filesystem::exists(bad));
        if (c.text != nullptr) {
            EXPECT_EQ(base::ReadWholeFile(bad).value_or(""), c.text);
        }
        flags->Dispose();
    }
}

TEST(PlatformDataServicesTest, TheAppInstanceExistsAtOnceAndRemoteConfigIsCompleteFromTheStart) {
    PlatformDataSettings settings;
    settings.featureFlagsCacheFile = std::filesystem::temp_directory_path() / "i34p_unused_flags_cache";
    PlatformDataServices services(settings);
    EXPECT_TRUE(services.AppServices().HasAppInstance());
    EXPECT_TRUE(services.Suite().DependencyCheckSucceeded());
    bool answered = false;
    services.Suite().Initialize([&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);  // a later caller hears the known result at once

    auto remote = services.RemoteConfig();
    EXPECT_TRUE(remote->IsFetchComplete());
    int called = 0;
    const int handle = remote->AddOnDataFetchedCallback([&](const RemoteConfigData&) { ++called; });
    remote->FetchData("prod-env", "user-1", 3);
    EXPECT_TRUE(remote->IsFetchComplete());
    remote->RemoveOnDataFetchedCallback(handle);
    EXPECT_EQ(called, 0);

    services.ABTests()->Init();
    EXPECT_TRUE(services.ABTestManagerImpl()->IsInitialised());
    // Without a game clock the campaigns stay off; the deliveries are counted all the same, and
    // a later start with a clock hands them to the manager.
    services.Campaigns()->IncrementFirebaseFetchCount();
    services.Campaigns()->Init();
    EXPECT_EQ(services.CampaignManager()->Manager(), nullptr);
    services.Campaigns()->IncrementFirebaseFetchCount();
    EXPECT_EQ(services.Campaigns()->FirebaseFetchCount(), 2);
    double now = 0;
    CampaignSettings campaigns;
    campaigns.dataFolder = std::filesystem::temp_directory_path() / ("pitlune-campaigns-" + std::to_string(::getpid()));
    campaigns.client.now = [&now] { return now; };
    campaigns.manager.gameTime = [&now] { return now; };
    campaigns.manager.userId = [] { return std::optional<std::string>("user-1"); };
    services.CampaignManager()->Configure(campaigns);
    services.Campaigns()->Init();
    ASSERT_NE(services.CampaignManager()->Manager(), nullptr);
    services.CampaignManager()->Update();
    EXPECT_EQ(services.CampaignManager()->Manager()->CurrentState(), marketing::QZCampaignManager::State::Running);
    std::filesystem::remove_all(campaigns.dataFolder);

    // The marketing-messaging provider enables the in-app messages; none leaves them off.
    EventRouter router;
    EXPECT_TRUE(services.MakeInAppMessagingManager(InAppMessagingProvider::Braze, router)->IsEnabled());
    EXPECT_FALSE(services.MakeInAppMessagingManager(InAppMessagingProvider::None, router)->IsEnabled());

    services.CrashReporter().SetLogBufferSize(25);
    services.CrashReporter().SetUserMetadata("QuarnID", "q-1");
    EXPECT_EQ(services.Crash().LogBufferSize(), 25);
    EXPECT_EQ(services.Crash().UserMetadata().at("QuarnID"), "q-1");
}

TEST(PlatformDataServicesTest, AFailedDependencyCheckStillGivesTheAppInstance) {
    AppServices suite;
    suite.SetDependencyStatusForTests(false);
    std::vector<bool> results;
    suite.Initialize([&](bool ok) { results.push_back(ok); });
    suite.Initialize([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(suite.HasAppInstance());
}

// The check runs once however many ask: callers while it runs are queued and answered in the
// order they asked, a later caller at once; the start and end are timed; a failed status is
// logged with its name.
TEST(PlatformDataServicesTest, TheDependencyCheckRunsOnceAndAnswersEveryCallerInOrder) {
    for (const int32_t status : {0, 3}) {
        SCOPED_TRACE(status);
        StandInAppServicesSdk sdk;
        sdk.hold = true;
        sdk.status = status;
        double now = 1.5;
        DependencyCheck check(sdk, [&now] { return now; });
        std::vector<std::string> heard;
        for (const char* caller : {"notifications", "analytics", "crash reporter"})
            check.StartDependencyCheck([&heard, caller](bool ok) { heard.push_back(std::string(caller) + (ok ? " ok" : " failed")); });
        EXPECT_TRUE(check.DependenciesCheckStarted());
        EXPECT_FALSE(check.DependenciesCheckComplete());
        EXPECT_TRUE(heard.empty()) << "the check is still running";
        EXPECT_EQ(sdk.checks, 1);
        now = 4.0;
        std::vector<std::string> errors;
        base::ScopedEventHandle handle = QuarnCore::LogErrorEvent.Subscribe(
            [&errors](const std::string& text, const QuarnCore::Channels&, bool) { errors.push_back(text); });
        sdk.Release();
        const std::string outcome = status == 0 ? " ok" : " failed";
        EXPECT_EQ(heard, (std::vector<std::string>{"notifications" + outcome, "analytics" + outcome, "crash reporter" + outcome}));
        EXPECT_EQ(check.DependenciesCheckStartedTimeSinceStartup(), 1.5);
        EXPECT_EQ(check.DependenciesCheckCompleteTimeSinceStarted(), 4.0);
        EXPECT_EQ(check.DependencyStatus(), status);
        EXPECT_EQ(errors, status == 0 ? std::vector<std::string>{}
                                      : std::vector<std::string>{"Could not resolve all Firebase dependencies: Unavailable (3)"});
        check.StartDependencyCheck([&heard](bool) { heard.push_back("late"); });
        EXPECT_EQ(heard.back(), "late") << "answered at once";
        EXPECT_EQ(sdk.checks, 1) << "once per process";
    }
}

// The shared start-up over a check still running: each Initialize waits, and all hear the result
// with the app instance taken.
TEST(PlatformDataServicesTest, StartUpCallersWaitForTheRunningCheckAndGetTheAppInstance) {
    auto sdk = std::make_shared<StandInAppServicesSdk>();
    sdk->hold = true;
    AppServices suite(sdk);
    std::vector<int> order;
    suite.Initialize([&](bool ok) { order.push_back(ok ? 1 : -1); });
    suite.Initialize([&](bool ok) { order.push_back(ok ? 2 : -2); });
    EXPECT_FALSE(suite.HasAppInstance());
    suite.SetLogLevel(2);
    EXPECT_EQ(sdk->logLevel, 2);
    sdk->Release();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(suite.HasAppInstance());
    std::vector<std::pair<std::string, QuarnCore::Channels>> lines;
    base::ScopedEventHandle handle = QuarnCore::LogEvent.Subscribe(
        [&lines](const std::string& text, const QuarnCore::Channels& channels, bool) { lines.emplace_back(text, channels); });
    AppServices::Log("RemoteConfig", "fetched 3 values");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "QuarnAnalytics[RemoteConfig]: fetched 3 values");
    EXPECT_EQ(lines[0].second, (QuarnCore::Channels{"Firebase"}));
}

TEST(PlatformDataServicesTest, UserDetailsKeepsTheIdAndTellsListeners) {
    UserDetails details;
    std::string heard;
    base::ScopedEventHandle handle = UserDetails::UserIdUpdated.Subscribe([&](const std::string& id) { heard = id; });
    details.SetId("user-42");
    EXPECT_EQ(UserDetails::UserId(), "user-42");
    EXPECT_EQ(heard, "user-42");
}

}  // namespace
}  // namespace pitlune
