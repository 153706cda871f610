#include "analytics/AppServicesRemoteConfig.h"
#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <charconv>
#include <mutex>
#include <thread>

namespace Quarn::Analytics {
namespace {

// The suite's remote configuration, scripted: each fetch and activation ends on a worker thread
// when the test lets it, with the status and values the test set.
class ScriptedRemoteConfigSuite final : public IAppServicesRemoteConfigSdk {
public:
    void Fetch(int32_t cacheExpirationHours, std::function<void()> ended) override {
        std::lock_guard lock(m_lock);
        ++fetches;
        expiries.push_back(cacheExpirationHours);
        m_pendingFetch = std::move(ended);
    }
    FetchStatus LastFetchStatus() const override { return status; }
    void Activate(std::function<void()> ended) override {
        std::lock_guard lock(m_lock);
        ++activations;
        m_pendingActivation = std::move(ended);
    }
    std::vector<std::pair<std::string, std::string>> Values() const override { return active; }

    // Ends the waiting fetch (or activation) from a worker thread.
    void EndFetch() { EndOnWorker(m_pendingFetch); }
    void EndActivation(std::vector<std::pair<std::string, std::string>> values) {
        fetched = std::move(values);
        active = fetched;
        EndOnWorker(m_pendingActivation);
    }

    FetchStatus status = FetchStatus::Success;
    std::vector<std::pair<std::string, std::string>> fetched;
    std::vector<std::pair<std::string, std::string>> active;
    int fetches = 0;
    int activations = 0;
    std::vector<int32_t> expiries;

private:
    void EndOnWorker(std::function<void()>& pending) {
        std::function<void()> ended;
        {
            std::lock_guard lock(m_lock);
            ended = std::exchange(pending, nullptr);
        }
        ASSERT_TRUE(ended);
        std::thread(ended).join();
    }
    std::mutex m_lock;
    std::function<void()> m_pendingFetch;
    std::function<void()> m_pendingActivation;
};

struct RemoteConfigRig {
    RemoteConfigRig() {
        provider = std::make_shared<RecordingAnalyticsProvider>(1);
        analytics.Init(std::vector<std::shared_ptr<IAnalyticsProvider>>{provider});
        received = config.Received.Subscribe([this](const AppServicesRemoteConfiguration::Dictionary* d) {
            receivedWith.push_back(d ? std::optional(*d) : std::nullopt);
        });
    }
    pitlune::MainThreadExecutor executor;
    std::shared_ptr<ScriptedRemoteConfigSuite> suite = std::make_shared<ScriptedRemoteConfigSuite>();
    AppServicesRemoteConfiguration config{suite, executor.GetPoster()};
    QuarnAnalytics analytics;
    std::shared_ptr<RecordingAnalyticsProvider> provider;
    std::vector<std::optional<AppServicesRemoteConfiguration::Dictionary>> receivedWith;
    base::ScopedEventHandle received;
};

TEST(AppServicesRemoteConfigTest, TheFirstFetchIsReceivedWithoutDataAndSamplingChangesOnlyAfterActivation) {
    RemoteConfigRig rig;
    // A device whose identifier ends in 13: sampled out at rate 4, in at rate 13 or below 2.
    AppServicesRemoteConfigLink link(rig.analytics, rig.config, [] { return std::string("8b1c0f3e-0000-4000-8000-00000000000d"); });
    int abReceived = 0;
    base::ScopedEventHandle abHandle = rig.analytics.ABTestDataReceived().Subscribe([&] { ++abReceived; });

    rig.config.OnSuiteStarted();
    rig.config.Refresh();  // in flight: no second request
    EXPECT_EQ(rig.suite->fetches, 1);
    EXPECT_EQ(rig.suite->expiries, std::vector<int32_t>{0});
    rig.suite->EndFetch();
    EXPECT_TRUE(rig.receivedWith.empty());  // the worker's end waits for the main thread
    rig.executor.RunQueued();
    ASSERT_EQ(rig.receivedWith.size(), 1u);
    EXPECT_FALSE(rig.receivedWith[0].has_value());
    EXPECT_FALSE(rig.config.HasReceivedABTestData());
    EXPECT_FALSE(rig.config.FetchInFlight());
    EXPECT_EQ(rig.suite->activations, 1);

    rig.analytics.Log("Before.Activation");
    EXPECT_EQ(rig.provider->events.size(), 1u);  // the rate is still 1

    rig.suite->EndActivation({{"EventSamplingRate", "4"}, {"PlayerCohort", "3"}});
    EXPECT_FALSE(rig.config.HasReceivedABTestData());
    rig.executor.RunQueued();
    ASSERT_TRUE(rig.config.HasReceivedABTestData());
    EXPECT_EQ(link.EventSamplingRate(), 4);
    EXPECT_FALSE(rig.analytics.SampledForEvents());
    EXPECT_EQ(abReceived, 1);
    EXPECT_EQ(rig.analytics.GetABTestAttributeInt("PlayerCohort", 0), 3);
    rig.analytics.Log("After.Activation");
    EXPECT_EQ(rig.provider->events.size(), 1u);

    // A refresh: its received event carries the first activation's values; the next activation
    // samples the device in again.
    rig.config.Refresh();
    EXPECT_EQ(rig.suite->fetches, 2);
    rig.suite->EndFetch();
    rig.executor.RunQueued();
    ASSERT_EQ(rig.receivedWith.size(), 2u);
    ASSERT_TRUE(rig.receivedWith[1].has_value());
    EXPECT_EQ(rig.receivedWith[1]->at("EventSamplingRate"), "4");
    rig.suite->EndActivation({{"EventSamplingRate", "13"}});
    rig.executor.RunQueued();
    EXPECT_TRUE(rig.analytics.SampledForEvents());
    EXPECT_EQ(abReceived, 2);
}

TEST(AppServicesRemoteConfigTest, AFailedFetchIsStillReceivedKeepsTheLastValuesAndRunsNoProcessing) {
    RemoteConfigRig rig;
    AppServicesRemoteConfigLink link(rig.analytics, rig.config, [] { return std::string("0000000c"); });
    rig.config.OnSuiteStarted();
    rig.suite->EndFetch();
    rig.executor.RunQueued();
    rig.suite->EndActivation({{"EventSamplingRate", "4"}, {"Garage.Lift.Speed", "7"}});
    rig.executor.RunQueued();
    ASSERT_TRUE(rig.config.HasReceivedABTestData());

    for (auto status : {IAppServicesRemoteConfigSdk::FetchStatus::Failure, IAppServicesRemoteConfigSdk::FetchStatus::Pending}) {
        rig.suite->status = status;
        rig.config.Refresh();
        rig.suite->EndFetch();
        rig.executor.RunQueued();
        EXPECT_FALSE(rig.config.FetchInFlight());
    }
    EXPECT_EQ(rig.suite->fetches, 3);
    EXPECT_EQ(rig.suite->activations, 1);
    ASSERT_EQ(rig.receivedWith.size(), 3u);
    EXPECT_EQ(rig.receivedWith[2]->at("Garage.Lift.Speed"), "7");
    EXPECT_EQ(rig.config.ABTestData()->size(), 2u);
    EXPECT_TRUE(rig.analytics.SampledForEvents());  // 12 is a multiple of 4
}

TEST(AppServicesRemoteConfigTest, AnAnswerAfterTheConfigurationIsGoneIsDropped) {
    pitlune::MainThreadExecutor executor;
    auto suite = std::make_shared<ScriptedRemoteConfigSuite>();
    int processed = 0;
    {
        AppServicesRemoteConfiguration config(suite, executor.GetPoster());
        config.Initialize([&] { ++processed; });
        config.OnSuiteStarted();
    }
    suite->EndFetch();
    executor.RunQueued();
    EXPECT_EQ(suite->activations, 0);
    EXPECT_EQ(processed, 0);
}

TEST(AppServicesRemoteConfigTest, SamplingByRateAndAdvertisingIdentifier) {
    struct Case {
        int32_t rate;
        std::string id;
        bool previous;
        bool sampled;
    };
    const std::vector<Case> cases = {
        {1, "", false, true},
        {0, "0000000d", false, true},
        {-3, "0000000d", false, true},
        {4, "0000000c", false, true},
        {4, "0000000d", true, false},
        {4, "00000000-0000-0000-0000-000000000000", false, true},  // limited ad tracking
        {4, "  abcdef0C  ", false, true},
        {3, "ffffffff", false, true},  // 4294967295 is a multiple of 3 in unsigned arithmetic
        {7, "ffffffff", true, false},
        {4, "1234567", true, true},    // too short: the previous decision stands
        {4, "1234567", false, false},
        {4, "0x00000c", true, true},   // does not read as hexadecimal
        {4, "zzzzzzzz", false, false},
        {4, "", true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(DetermineEventSampling(c.rate, c.id, c.previous), c.sampled) << c.rate << " " << c.id;
}

TEST(AppServicesRemoteConfigTest, EventSamplingRateMissingEmptyOrNotANumberLeavesTheRate) {
    for (const std::string value : {"", "four", "4.5", "  "}) {
        SCOPED_TRACE(value);
        RemoteConfigRig rig;
        AppServicesRemoteConfigLink link(rig.analytics, rig.config, [] { return std::string("0000000d"); });
        rig.config.OnSuiteStarted();
        rig.suite->EndFetch();
        rig.executor.RunQueued();
        rig.suite->EndActivation({{"EventSamplingRate", value}});
        rig.executor.RunQueued();
        EXPECT_EQ(link.EventSamplingRate(), 1);
        EXPECT_TRUE(rig.analytics.SampledForEvents());
        EXPECT_TRUE(rig.analytics.HasReceivedABTestData());
    }
}

TEST(AppServicesRemoteConfigTest, KeysSplitIntoObjectComponentAndField) {
    struct Case {
        std::string key;
        ABTestAttributeName name;
    };
    const std::vector<Case> cases = {
        {"Garage.Lift.Speed", {"Garage", "Lift", "Speed"}},
        {"Garage.Speed", {"Garage", "Garage", "Speed"}},
        {"Speed", {"Speed", "Speed", "Speed"}},
        {"A.B.C.D", {"A", "B", "C"}},
        {"A..C", {"A", "", "C"}},
        {"", {"", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitAttributeName(c.key), c.name) << c.key;
}

struct LiftSettings {
    int32_t speed = 5;
    std::string colour = "red";
};

bool ParseInt32(const std::string& text, int32_t& into) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    into = value;
    return true;
}

struct RecordingReceiver final : IABTestAttributeReceiver {
    void SetAttribute(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

TEST(AppServicesRemoteConfigTest, OnlyRegisteredFieldsTakeRemoteValuesAndOnlyWhenTheyRead) {
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::string>> values;
        std::string itemName;
        int32_t speed;
        std::string colour;
        int set;
    };
    const std::vector<Case> cases = {
        {"an integer in digits", {{"Garage.Lift.speed", "12"}}, "", 12, "red", 1},
        {"letters for an integer", {{"Garage.Lift.speed", "twelve"}}, "", 5, "red", 0},
        {"an empty value", {{"Garage.Lift.speed", ""}}, "", 5, "red", 0},
        {"a text field", {{"Garage.Lift.colour", "blue"}}, "", 5, "blue", 1},
        {"a field nobody registered", {{"Garage.Lift.secret", "1"}, {"Garage.Lift.m_owner", "x"}}, "", 5, "red", 0},
        {"another component", {{"Garage.Jack.speed", "9"}}, "", 5, "red", 0},
        {"another object", {{"Paddock.Lift.speed", "9"}}, "", 5, "red", 0},
        {"the item's keys only", {{"Garage.Lift.speed", "8"}, {"Paddock.Lift.speed", "9"}}, "Paddock", 5, "red", 0},
        {"both, by item", {{"Garage.Lift.speed", "8"}, {"Garage.Lift.colour", "green"}}, "Garage", 8, "green", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pitlune::MainThreadExecutor executor;
        auto suite = std::make_shared<ScriptedRemoteConfigSuite>();
        suite->active = c.values;
        AppServicesRemoteConfiguration config(suite, executor.GetPoster());
        LiftSettings lift;
        auto speed = config.RegisterABTestField({"Garage", "Lift", "speed"}, [&](const std::string& t) { return ParseInt32(t, lift.speed); });
        auto colour = config.RegisterABTestField({"Garage", "Lift", "colour"}, [&](const std::string& t) {
            lift.colour = t;
            return true;
        });
        EXPECT_EQ(config.AutoApplyABTestAttributes(c.itemName), c.set);
        EXPECT_EQ(lift.speed, c.speed);
        EXPECT_EQ(lift.colour, c.colour);
    }
}

TEST(AppServicesRemoteConfigTest, ReceiversGetTheirKeysAsTextsAndNothingOnceUnregistered) {
    pitlune::MainThreadExecutor executor;
    auto suite = std::make_shared<ScriptedRemoteConfigSuite>();
    suite->active = {{"Garage.Lift.speed", "12"}, {"Garage.colour", "blue"}, {"Garage.Jack.speed", "3"}, {"Paddock.Lift.speed", "4"}};
    AppServicesRemoteConfiguration config(suite, executor.GetPoster());
    RecordingReceiver lift, garage, field;
    auto liftHandle = config.RegisterABTestReceiver("Garage", "Lift", &lift);
    auto garageHandle = config.RegisterABTestReceiver("Garage", "Garage", &garage);
    int32_t speed = 0;
    auto speedHandle = config.RegisterABTestField({"Garage", "Lift", "speed"}, [&](const std::string& t) { return ParseInt32(t, speed); });
    config.ApplyABTestAttributes();
    EXPECT_EQ(lift.texts, std::vector<std::string>{"speed.12"});
    EXPECT_EQ(garage.texts, std::vector<std::string>{"colour.blue"});
    EXPECT_EQ(speed, 0);  // sending texts sets no field

    liftHandle.Unsubscribe();
    speedHandle.Unsubscribe();
    config.ApplyABTestAttributes("Garage");
    EXPECT_EQ(config.AutoApplyABTestAttributes(), 0);
    EXPECT_EQ(lift.texts.size(), 1u);
    EXPECT_EQ(garage.texts.size(), 2u);
    EXPECT_EQ(speed, 0);
    EXPECT_EQ(config.GetABTestItemAttributeString("Garage", "colour", "red"), "blue");
    EXPECT_EQ(config.GetABTestAttributeString("Garage.tyres", "soft"), "soft");
    EXPECT_EQ(config.GetGameConfigValue("Garage.tyres"), "");
}

// The front owns its remote configuration: Init starts one, the suite's start fetches, a restart's
// Reset replaces it and keeps what the Reset keeps.
TEST(AppServicesRemoteConfigTest, TheFrontsResetReplacesTheConfigurationAndKeepsCounterSamplingAndAttribution) {
    pitlune::MainThreadExecutor executor;
    auto suite = std::make_shared<ScriptedRemoteConfigSuite>();
    int made = 0;
    QuarnAnalytics front;
    front.makeRemoteConfiguration = [&] {
        ++made;
        return std::make_unique<AppServicesRemoteConfiguration>(suite, executor.GetPoster());
    };
    front.advertisingIdentifier = [] { return std::string("8b1c0f3e-0000-4000-8000-00000000000d"); };
    AnalyticsConfiguration configuration;
    configuration.Providers = {AnalyticsProviderKind::Amplitude};
    configuration.Attribution = AttributionProviderKind::Appsflyer;
    configuration.AutoInitializeAttribution = true;
    front.Init(configuration);
    ASSERT_NE(front.RemoteConfig(), nullptr);
    EXPECT_EQ(suite->fetches, 0);  // the suite has not started yet
    front.OnRemoteSuiteStarted();
    suite->EndFetch();
    executor.RunQueued();
    suite->EndActivation({{"EventSamplingRate", "4"}, {"PlayerCohort", "2"}});
    executor.RunQueued();
    EXPECT_EQ(front.GetABTestAttributeInt("PlayerCohort", 0), 2);
    EXPECT_FALSE(front.SampledForEvents());
    front.SetUserID("u-1");
    front.Log("Error.PopUp", EventParameters{{"ErrorCode", 500}});
    const auto amplitude = front.ProviderOfKind(AnalyticsProviderKind::Amplitude);
    ASSERT_TRUE(amplitude);

    // A refresh still in flight at the reset: its answer comes to a configuration that is gone.
    AppServicesRemoteConfiguration* before = front.RemoteConfig();
    front.RemoteConfig()->Refresh();
    const std::string sessionBefore = front.SessionId();
    front.Reset();
    suite->EndFetch();
    executor.RunQueued();
    EXPECT_EQ(suite->activations, 1);

    struct Kept {
        const char* what;
        bool holds;
    };
    const std::vector<Kept> table = {
        {"a fresh configuration", front.RemoteConfig() != nullptr && front.RemoteConfig() != before && made == 2},
        {"the fresh one has no data", !front.RemoteConfig()->HasReceivedABTestData() && !front.HasReceivedABTestData()},
        {"no providers", front.Providers().empty() && front.RegistrationNames().empty()},
        {"no configuration", !front.Configuration().has_value()},
        {"a new session", front.SessionId() != sessionBefore},
        {"no user id", front.UserID().empty()},
        {"the counter kept", front.EventOrder() == 1},
        {"the rate kept", front.EventSamplingRate() == 4},
        {"the decision kept", !front.SampledForEvents()},
        {"still initialised", front.IsInitialised()},
        {"attribution kept", front.AttributionInitialised()},
    };
    for (const Kept& row : table) EXPECT_TRUE(row.holds) << row.what;

    // Before the next Init nothing reaches the old providers.
    front.Log("Error.PopUp", EventParameters{{"ErrorCode", 503}});
    EXPECT_EQ(amplitude->events.size(), 1u);
    EXPECT_EQ(front.EventOrder(), 2);

    // The next boot starts the fresh configuration; a value without a rate keeps the rate.
    front.Init(configuration);
    EXPECT_EQ(made, 2);
    front.OnRemoteSuiteStarted();
    suite->EndFetch();
    executor.RunQueued();
    suite->EndActivation({{"PlayerCohort", "3"}});
    executor.RunQueued();
    EXPECT_EQ(front.GetABTestAttributeInt("PlayerCohort", 0), 3);
    EXPECT_EQ(front.EventSamplingRate(), 4);
    EXPECT_FALSE(front.SampledForEvents());
}

}  // namespace
}  // namespace Quarn::Analytics
