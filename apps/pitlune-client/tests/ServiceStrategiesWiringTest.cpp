// The booted program's outside-service providers and the analytics front's remote configuration.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"

#include "analytics/AnalyticsServices.h"
#include "analytics/ProviderStrategies.h"
#include "analytics/QuarnAnalytics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

namespace qa = Quarn::Analytics;

// What the offline SDKs were handed during the boot: (service, event) pairs.
class OfflineSdkWatch {
public:
    OfflineSdkWatch() {
        m_previous = qa::NamedRecordingProvider::SetInspector(
            [this](const char* provider, const std::string& eventName, const qa::EventParameters& payload) {
                if (std::string(provider).rfind("Offline", 0) == 0) seen.emplace(provider, eventName);
                if (m_previous) m_previous(provider, eventName, payload);
            });
    }
    ~OfflineSdkWatch() { qa::NamedRecordingProvider::SetInspector(m_previous); }
    std::set<std::pair<std::string, std::string>> seen;

private:
    qa::NamedRecordingProvider::Inspector m_previous;
};

// The service providers over their offline SDKs, the data platform's recording provider last;
// the front's remote configuration is made, and with no suite to fetch from its fetch ends
// complete without data by the first screen.
TEST(ServiceStrategiesWiringTest, TheBootedProgramLogsThroughTheServiceProvidersAndItsRemoteFetchEndsWithoutData) {
    {
        OfflineSdkWatch watch;
        std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-client-service-providers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        ProgramOptions options;
        options.client.dataFolder = data.string();
        options.client.textsFolder = DefaultTextsFolder();
        // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
        options.client.virtualTransferPacing = 1.0;
        ClientPlatform platform(fixture->BaseUrl(), options);
        ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        auto* services = dynamic_cast<qa::AnalyticsServices*>(parties.analytics);
        ASSERT_NE(services, nullptr);

        struct Seen {
            bool reached = false;
            std::vector<std::string> registered;
            std::vector<std::string> own;
            std::vector<bool> strategies;  // per registration: a service provider
            bool dataPlatformRecording = false;
            bool dataPlatformDrops = false;
            std::size_t dataPlatformKept = 0;
            bool remoteMade = false;
            bool remoteInFlight = true;
            bool abData = true;
            bool sampled = false;
            bool reporterReady = false;
        } seen;
        parties.playAtFirstScreen = [&](kiln::HeadlessHost&) {
            seen.reached = true;
            const auto& front = services->Front();
            if (!front) return ClientPlay{};
            seen.registered = front->RegistrationNames();
            seen.own = front->GetActiveProviderNames();
            for (const auto& provider : front->Providers())
                seen.strategies.push_back(dynamic_cast<qa::IAnalyticsStrategy*>(provider.get()) != nullptr);
            if (const auto slot = front->ProviderOfKind(qa::AnalyticsProviderKind::KelvoraDataPlatform)) {
                seen.dataPlatformRecording = true;
                seen.dataPlatformDrops = slot->KeepingMode() == qa::NamedRecordingProvider::Keeping::Drop;
                seen.dataPlatformKept = slot->events.size() + slot->jsonObjects.size() + slot->userProperties.size();
            }
            seen.remoteMade = front->RemoteConfig() != nullptr;
            seen.remoteInFlight = seen.remoteMade && front->RemoteConfig()->FetchInFlight();
            seen.abData = front->HasReceivedABTestData();
            seen.sampled = front->SampledForEvents();
            const auto reporter = front->GetProvider<qa::CrashReporterStrategy>("FirebaseCrashyltics");
            seen.reporterReady = reporter && reporter->Ready();
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
        std::filesystem::remove_all(data);

        EXPECT_EQ(boot.exitCode, 0) << out.str();
        ASSERT_TRUE(seen.reached) << out.str();
        EXPECT_EQ(seen.registered, (std::vector<std::string>{"AmplitudeAnalytics", "AppsflyerAnalytics", "FirebaseAnalytics",
                                                             "FirebaseCrashyltics", "QuarnSupportAnalytics", "KelvoraDataPlatformAnalytics"}));
        EXPECT_EQ(seen.own, (std::vector<std::string>{"Amplitude", "Appsflyer", "Firebase", "Crashlytics", "QuarnSupport",
                                                      "KelvoraDataPlatformProvider"}));
        EXPECT_EQ(seen.strategies, (std::vector<bool>{true, true, true, true, true, false}));
        EXPECT_TRUE(seen.dataPlatformRecording) << "no endpoint: the data platform stays the recording provider";
        EXPECT_TRUE(seen.dataPlatformDrops) << "no endpoint: the program keeps none of the platform's events";
        EXPECT_EQ(seen.dataPlatformKept, 0u);
        EXPECT_TRUE(seen.remoteMade);
        EXPECT_FALSE(seen.remoteInFlight);
        EXPECT_FALSE(seen.abData);
        EXPECT_TRUE(seen.sampled);
        EXPECT_TRUE(seen.reporterReady) << "the suite's start-up ended, so the crash reporter captures";
        // The boot's events, its start-up milestones among them, reached the services' SDKs in
        // each one's form (the suite's names cleaned), and the support desk its breadcrumb.
        const std::vector<std::pair<std::string, std::string>> reached = {
            {"OfflineProductAnalytics", "Flow.AgeGateFlowComplete"}, {"OfflineProductAnalytics", "start session"},
            // The boot's milestones and its boot-finished report.
            {"OfflineProductAnalytics", "Boot.LoginStarted"},        {"OfflineProductAnalytics", "Boot.SyncStarted"},
            {"OfflineProductAnalytics", "BootTime"},                 {"OfflineAppAnalytics", "BootLoginStarted"},
            {"OfflineAttribution", "Flow.AgeGateFlowComplete"},      {"OfflineAttribution", "start"},
            {"OfflineAppAnalytics", "FlowAgeGateFlowComplete"},      {"OfflineAppAnalytics", "collection"},
            {"OfflineSupport", "breadcrumb"},
        };
        for (const auto& pair : reached) EXPECT_EQ(watch.seen.count(pair), 1u) << pair.first << " " << pair.second;
    }
}

// Every call the offline SDKs are handed, with its payload's text, in order.
class OfflineSdkCalls {
public:
    OfflineSdkCalls() {
        m_previous = qa::NamedRecordingProvider::SetInspector(
            [this](const char* provider, const std::string& eventName, const qa::EventParameters& payload) {
                if (std::string(provider).rfind("Offline", 0) == 0) calls.push_back({provider, eventName, payload.dump()});
                if (m_previous) m_previous(provider, eventName, payload);
            });
    }
    ~OfflineSdkCalls() { qa::NamedRecordingProvider::SetInspector(m_previous); }
    struct Call {
        std::string service, eventName, payload;
    };
    // The services handed the event of that name (in the app-services suite's form: without its
    // dots; in the crash reporter's: a log line naming it).
    std::set<std::string> Reached(const std::string& event) const {
        std::string suiteName = event;
        std::erase(suiteName, '.');
        std::set<std::string> services;
        for (const Call& call : calls) {
            if (call.eventName == event || call.eventName == suiteName ||
                call.payload.find("Analytics Event: " + event + " ") != std::string::npos)
                services.insert(call.service);
        }
        return services;
    }
    std::vector<Call> calls;

private:
    qa::NamedRecordingProvider::Inspector m_previous;
};

// In the program, the product analytics, attribution, app-services analytics and crash reporter
// SDKs are handed an event on a frame after the one that logged it; an event still waiting when the
// program ends reaches them before it ends.
TEST(ServiceStrategiesWiringTest, TheServicesThatMayWaitTakeAnEventOnALaterFrameAndAllOfThemBeforeTheProgramEnds) {
    using Services = std::set<std::string>;
    OfflineSdkCalls sdk;
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-service-waits-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    auto* services = dynamic_cast<qa::AnalyticsServices*>(parties.analytics);
    ASSERT_NE(services, nullptr);
    Services atLog, afterFrames, lastAtLog;
    int32_t frames = 0;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        const auto& front = services->Front();
        if (!front) return ClientPlay{1, "no front"};
        front->Log("Test.WaitsAFrame", qa::EventParameters{{"Lap", 3}});
        atLog = sdk.Reached("Test.WaitsAFrame");
        // The boot's own events may still be waiting ahead of it, a few a frame.
        while (frames < 300 && sdk.Reached("Test.WaitsAFrame").size() < 4) {
            host.RunFrames(1, 30.0);
            ++frames;
        }
        afterFrames = sdk.Reached("Test.WaitsAFrame");
        front->Log("Test.LoggedLast", qa::EventParameters{{"Lap", 4}});
        lastAtLog = sdk.Reached("Test.LoggedLast");
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str() << boot.message;
    EXPECT_EQ(atLog, Services{});
    EXPECT_GE(frames, 1);
    EXPECT_EQ(afterFrames, (Services{"OfflineAppAnalytics", "OfflineAttribution", "OfflineCrashReporter", "OfflineProductAnalytics"}));
    EXPECT_EQ(lastAtLog, Services{});
    EXPECT_EQ(sdk.Reached("Test.LoggedLast"),
              (Services{"OfflineAppAnalytics", "OfflineAttribution", "OfflineCrashReporter", "OfflineProductAnalytics"}));
}

// The booted program reports what its backend and its flags tell it: an error answer of the
// backend reaches the service providers as "Server.Error" and its error line the crash reporter,
// and a flag whose cached state (what the last run left) differs from the live one as
// "Featureflags.Fetched".
TEST(ServiceStrategiesWiringTest, TheProgramsServerErrorsAndReportedFlagChangesReachTheProviders) {
    OfflineSdkWatch watch;
    // Refused on every try (the client retries twice before it gives up).
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({{"api/game/paddock/hasunclaimedprizes", "500"},
                                                                    {"api/game/paddock/hasunclaimedprizes", "500"},
                                                                    {"api/game/paddock/hasunclaimedprizes", "500"}});
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-reported-errors-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // What a last run left in the flags' cache: the clubs flag seen under an A/B test.
    std::filesystem::create_directories(data / "persistent");
    std::ofstream(data / "persistent" / "feature_flags_cache")
        << R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":true,"LastTestID":"clubs-test-1"}]})";
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    const auto heard = [&watch](const std::string& event) {
        for (const auto& [provider, name] : watch.seen)
            if (name == event) return true;
        return false;
    };
    bool serverError = false;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        serverError = boot_rig::RunUntil(host, [&] { return heard("Server.Error"); }, {.gameSeconds = 60.0});
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(boot.exitCode, 0) << out.str();
    EXPECT_TRUE(serverError) << "no provider heard the backend's error answer";
    EXPECT_TRUE(heard("Featureflags.Fetched")) << "no provider heard the flag's reported change";
    // The error line the refused check logs reaches the crash reporter's layer.
    EXPECT_EQ(watch.seen.count({"OfflineCrashReporter", "log"}), 1u) << "the crash reporter heard no log line";
}

}  // namespace
}  // namespace pitlune::client
